#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace jtnexport {

// The rows of the kana syllabary by which the web edition's index and a book's navigation
// group the entries, by the first kana of their reading: hiragana, katakana or half-width
// katakana alike, voiced and small kana in the row of their plain kana (ゔ with あ, ん with
// わ); the last row for a reading that starts otherwise (a letter, a digit, a kanji, nothing).
inline constexpr int kanaRows = 11;
inline constexpr int otherRow = kanaRows - 1;
// Each row's name in the web edition's index, and its label in a book's navigation.
inline constexpr std::array<const char16_t *, kanaRows> kanaRowNames = {
    u"あ", u"か", u"さ", u"た", u"な", u"は", u"ま", u"や", u"ら", u"わ", u"他"};
inline constexpr std::array<const char16_t *, kanaRows> kanaRowLabels = {
    u"あ行", u"か行", u"さ行", u"た行", u"な行",       u"は行",
    u"ま行", u"や行", u"ら行", u"わ行", u"五十音以外",
};

// The row of a reading: 0 for あ to 9 for わ, otherRow for the rest.
int kanaRow(QStringView reading);

// A character as the rows sort it: katakana (full or half width) as hiragana, so that カ
// and か sort together, in the syllabary's order.
QChar sortedKana(QChar c);

// A reading for ordering entries within a row: each character as sortedKana gives it.
QString kanaSortKey(QStringView reading);

// Compares two readings in the rows' order (then as they are), as std::sort wants.
bool readingBefore(QStringView a, QStringView b);

} // namespace jtnexport
