#include "tools/jtntool/exportkana.h"

#include <algorithm>

namespace jtnexport {

namespace {

// Half-width katakana U+FF66 to U+FF9D, in their own order (ｦ ｧ ｨ ... ｯ ｰ ｱ ... ﾝ), as the
// full-width hiragana they stand for.
constexpr char16_t halfWidth[] = u"をぁぃぅぇぉゃゅょっーあいうえおかきくけこさしすせそたちつてと"
                                 u"なにぬねのはひふへほまみむめもやゆよらりるれろわん";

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

} // namespace

QChar sortedKana(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x30A1 && u <= 0x30F6) // katakana ァ to ヶ
        return QChar(char16_t(u - 0x60));
    if (u >= 0xFF66 && u <= 0xFF9D)
        return QChar(halfWidth[u - 0xFF66]);
    return c;
}

int kanaRow(QStringView reading)
{
    if (reading.isEmpty())
        return otherRow;
    const char16_t c = reading.front().unicode();
    if (c >= 0x30F7 && c <= 0x30FA) // ヷ ヸ ヹ ヺ
        return 9;
    const char16_t kana = sortedKana(QChar(c)).unicode();
    if (kana >= 0x3041 && kana <= 0x3096)
        return hiraganaRow(kana);
    return otherRow;
}

QString kanaSortKey(QStringView reading)
{
    QString key = reading.toString();
    for (QChar &c : key)
        c = sortedKana(c);
    return key;
}

bool readingBefore(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = sortedKana(a[i]).unicode();
        const char16_t y = sortedKana(b[i]).unicode();
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

} // namespace jtnexport
