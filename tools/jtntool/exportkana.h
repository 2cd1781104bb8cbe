#pragma once

#include <QStringView>
#include <array>

namespace jtnexport {

// The rows of the kana syllabary by which the web edition's index is browsed: the first
// kana of an entry's reading, hiragana, katakana or half-width katakana alike, voiced and
// small kana in the row of their plain kana; "他" for a reading that starts otherwise.
inline constexpr int kanaRows = 11;
inline constexpr std::array<const char16_t *, kanaRows> kanaRowNames = {
    u"あ", u"か", u"さ", u"た", u"な", u"は", u"ま", u"や", u"ら", u"わ", u"他"};
inline constexpr int otherRow = kanaRows - 1;

// The row of a reading: 0 for あ to 9 for わ, otherRow for the rest.
int kanaRow(QStringView reading);

// A reading for ordering entries within a row: katakana as hiragana, so that カ and か
// sort together.
QString kanaSortKey(QStringView reading);

} // namespace jtnexport
