#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace jtnexport {

// The rows of the Japanese syllabary by which a book's navigation groups the entries, by the
// first character of their reading: あ行 to わ行 (ん and ゔ with わ and あ), then one row for
// readings that begin with anything else (a letter, a digit, a kanji, nothing).
inline constexpr int kanaRows = 11;
inline constexpr int otherKanaRow = kanaRows - 1;
// The label of each row, as the navigation shows it.
extern const std::array<const char16_t *, kanaRows> kanaRowLabels;

// The row of a reading, by its first character: hiragana and katakana, full or half width,
// small or voiced, all count.
int kanaRow(QStringView reading);

// The reading as the rows sort it: katakana as hiragana, so that both kinds of reading sort
// together, in the syllabary's order.
QChar sortedKana(QChar c);

// Compares two readings in the rows' order (then as they are), as std::sort wants.
bool readingBefore(QStringView a, QStringView b);

} // namespace jtnexport
