// The web edition's index by the first kana of the reading: hiragana, katakana and
// half-width katakana fall in the same row, voiced and small kana in the row of their
// plain kana, anything else under "他".

#include "tools/jtntool/exportkana.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using jtnexport::kanaRow;

TEST(KanaRows, TakeTheFirstKanaOfTheReading)
{
    const struct
    {
        const char *reading;
        const char *row;
    } cases[] = {
        {"あぶらつぼ", "あ"}, {"ぁ", "あ"},   {"おおぎり", "あ"}, {"ゔぁ", "あ"},
        {"ヴェルタ", "あ"},   {"ｱﾌﾞﾗ", "あ"}, {"ｫ", "あ"},        {"かぜ", "か"},
        {"がっこう", "か"},   {"ゖ", "か"},   {"ｶ", "か"},        {"ごま", "か"},
        {"さ", "さ"},         {"ぞう", "さ"}, {"ｿ", "さ"},        {"た", "た"},
        {"っ", "た"},         {"ど", "た"},   {"ｯ", "た"},        {"ﾄ", "た"},
        {"な", "な"},         {"ﾉ", "な"},    {"ぱん", "は"},     {"ポ", "は"},
        {"ﾎ", "は"},          {"ま", "ま"},   {"ﾓ", "ま"},        {"ゃ", "や"},
        {"よ", "や"},         {"ﾔ", "や"},    {"ｮ", "や"},        {"ﾖ", "や"},
        {"ら", "ら"},         {"ﾛ", "ら"},    {"わたし", "わ"},   {"を", "わ"},
        {"ん", "わ"},         {"ヲ", "わ"},   {"ヷ", "わ"},       {"ｦ", "わ"},
        {"ﾝ", "わ"},          {"ﾜ", "わ"},    {"", "他"},         {"abc", "他"},
        {"油", "他"},         {"ー", "他"},   {"ｰ", "他"},        {"゛", "他"},
        {"　あ", "他"},
    };
    for (const auto &c : cases) {
        const int row = kanaRow(QString::fromUtf8(c.reading));
        EXPECT_EQ(QString::fromUtf16(jtnexport::kanaRowNames[size_t(row)]),
                  QString::fromUtf8(c.row))
            << c.reading;
    }
}

// Within a row, katakana sorts with the hiragana it stands for.
TEST(KanaRows, SortKatakanaWithHiragana)
{
    EXPECT_EQ(jtnexport::kanaSortKey(u"カゼヨケ"), QStringLiteral("かぜよけ"));
    EXPECT_LT(jtnexport::kanaSortKey(u"カイ"), jtnexport::kanaSortKey(u"かう"));
}

} // namespace
