#include "tools/jtntool/exportkana.h"

namespace jtnexport {

const std::array<const char16_t *, kanaRows> kanaRowLabels = {
    u"あ行", u"か行", u"さ行", u"た行", u"な行",       u"は行",
    u"ま行", u"や行", u"ら行", u"わ行", u"五十音以外",
};

namespace {

// Half-width katakana U+FF66 to U+FF9D, in their own order (ｦ ｧ ｨ ... ｯ ｰ ｱ ... ﾝ), as the
// full-width hiragana they stand for.
constexpr char16_t halfWidth[] = u"をぁぃぅぇぉゃゅょっーあいうえおかきくけこさしすせそたちつてと"
                                 u"なにぬねのはひふへほまみむめもやゆよらりるれろわん";

// The first hiragana of each row; ゔ (U+3094) counts with あ行 as う.
constexpr char16_t rowStarts[] = u"あかさたなはまやらわ";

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
        return otherKanaRow;
    char16_t u = sortedKana(reading.front()).unicode();
    if (u == 0x3094) // ゔ
        u = u'う';
    if (u == 0x3095) // ゕ
        u = u'か';
    if (u == 0x3096) // ゖ
        u = u'け';
    // A small kana stands just before its large one, which gives the row (ゃ is of や行).
    for (const char16_t small : u"ぁぃぅぇぉっゃゅょゎ") {
        if (u == small && small != 0)
            u = char16_t(u + 1);
    }
    if (u < u'ぁ' || u > u'ん')
        return otherKanaRow;
    int row = 0;
    for (int r = 0; r < kanaRows - 1; ++r) {
        if (u >= rowStarts[r])
            row = r;
    }
    return row;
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
