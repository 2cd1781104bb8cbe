#include "tools/jtntool/exportkana.h"

#include <QString>

namespace jtnexport {

namespace {

// The last hiragana of each row from あ to わ (ゎ..ん close the わ row).
constexpr char16_t rowEnds[] = {0x304A, 0x3054, 0x305E, 0x3069, 0x306E,
                                0x307D, 0x3082, 0x3088, 0x308D, 0x3093};

int hiraganaRow(char16_t c)
{
    if (c < 0x3041)
        return otherRow;
    for (int row = 0; row < 10; ++row) {
        if (c <= rowEnds[row])
            return row;
    }
    if (c == 0x3094) // ゔ
        return 0;
    if (c == 0x3095 || c == 0x3096) // ゕ ゖ
        return 1;
    return otherRow;
}

int halfWidthRow(char16_t c)
{
    // ｦ ｧ-ｫ ｬ-ｮ ｯ ｰ ｱ-ｵ ｶ-ｺ ｻ-ｿ ﾀ-ﾄ ﾅ-ﾉ ﾊ-ﾎ ﾏ-ﾓ ﾔ-ﾖ ﾗ-ﾛ ﾜ ﾝ
    if (c == 0xFF66 || c == 0xFF9C || c == 0xFF9D)
        return 9;
    if (c >= 0xFF67 && c <= 0xFF6B)
        return 0;
    if (c >= 0xFF6C && c <= 0xFF6E)
        return 7;
    if (c == 0xFF6F)
        return 3;
    if (c >= 0xFF71 && c <= 0xFF93) // five to a row from ｱ to ﾓ
        return (c - 0xFF71) / 5;
    if (c >= 0xFF94 && c <= 0xFF96)
        return 7;
    if (c >= 0xFF97 && c <= 0xFF9B)
        return 8;
    return otherRow;
}

} // namespace

int kanaRow(QStringView reading)
{
    if (reading.isEmpty())
        return otherRow;
    const char16_t c = reading.front().unicode();
    if (c >= 0x3041 && c <= 0x3096)
        return hiraganaRow(c);
    if (c >= 0x30A1 && c <= 0x30F6)
        return hiraganaRow(char16_t(c - 0x60));
    if (c >= 0x30F7 && c <= 0x30FA) // ヷ ヸ ヹ ヺ
        return 9;
    if (c >= 0xFF66 && c <= 0xFF9D)
        return halfWidthRow(c);
    return otherRow;
}

QString kanaSortKey(QStringView reading)
{
    QString key = reading.toString();
    for (QChar &c : key) {
        if (c.unicode() >= 0x30A1 && c.unicode() <= 0x30F6)
            c = QChar(char16_t(c.unicode() - 0x60));
    }
    return key;
}

} // namespace jtnexport
