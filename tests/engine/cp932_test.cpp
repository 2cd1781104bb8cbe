#include "dictionary/bytesearch.h"
#include "dictionary/cp932.h"
#include "dictionary/text.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <random>

#include <string>
#include <vector>

using dictionary::decodeCp932;

namespace {

// The system's converter, for the codes it accepts.
std::u32string iconvCp932(const std::string &bytes, bool &ok)
{
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    std::u32string out(bytes.size() + 4, U'\0');
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = bytes.size();
    char *o = reinterpret_cast<char *>(out.data());
    size_t outLeft = out.size() * 4;
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    ok = r != size_t(-1) && inLeft == 0;
    out.resize(out.size() - outLeft / 4);
    return out;
}

std::u16string decoded(const std::string &bytes)
{
    const QString s = decodeCp932(bytes);
    return std::u16string(reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size()));
}

bool isLead(int b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace

TEST(Cp932, EveryPairAgreesWithTheSystemConverterOrSplits)
{
    int valid = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLead(lead))
            continue;
        for (int trail = 0x00; trail <= 0xFF; ++trail) {
            const std::string bytes{char(lead), char(trail)};
            bool ok = false;
            const std::u32string expected = iconvCp932(bytes, ok);
            const std::u16string got = decoded(bytes);
            if (ok && expected.size() == 1) {
                ++valid;
                ASSERT_EQ(got, std::u16string(1, char16_t(expected[0])))
                    << std::hex << lead << " " << trail;
            } else {
                // A lead byte without a partner is one U+FFFD; the next byte is decoded
                // afresh and never swallowed.
                ASSERT_EQ(got.size(), 2u) << std::hex << lead << " " << trail;
                ASSERT_EQ(got[0], u'\uFFFD');
                ASSERT_EQ(got.substr(1), decoded(std::string(1, char(trail))));
            }
        }
    }
    EXPECT_EQ(valid, 9604);
}

// The scans tell a mark's bytes from the same bytes straddling two characters by where the
// decoder starts a character: where cutting the bytes there decodes to the same text.
// The vector walk over runs of two-byte characters passes over a code only where the
// decoder takes it for a character: every code, in runs of the two vector widths (16
// bytes, 64 bytes) and after a character of another row.
TEST(Cp932, CommonPairRunsPassOnlyCharacters)
{
    int passed = 0;
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            const std::string pair{char(lead), char(trail)};
            for (const size_t copies : {8, 32}) {
                std::string run;
                for (size_t k = 0; k < copies; ++k)
                    run += pair;
                bool held = false;
                const size_t past = dictionary::passCommonPairs(run, 0, pair[0], pair[1], held);
                ASSERT_TRUE(past == 0 || dictionary::cp932Pair(uchar(lead), uchar(trail)) != 0)
                    << std::hex << lead << ' ' << trail;
                EXPECT_EQ(held, past > 0);
                passed += past > 0;
            }
        }
    }
    // Kanji, kana and punctuation rows: the walk passes over most codes.
    EXPECT_GT(passed, 2 * 7000);
}

TEST(Cp932, CommonPairRunsStopBeforeAnyOtherCharacter)
{
    const std::string kanji = "\x8A\xBF\x8E\x9A"; // 漢字
    const std::string arrow = "\x81\xA8";
    struct Case
    {
        std::string bytes;
        size_t from;
        size_t past; // where the walk stops
        bool held;   // whether it passed over the arrow
    };
    std::string thirtyTwo;
    for (int k = 0; k < 8; ++k)
        thirtyTwo += kanji;
    const std::vector<Case> cases = {
        // 32 bytes of kanji, then 16 of kanji and an ASCII byte inside the next 16.
        {thirtyTwo + kanji + kanji + kanji + kanji + "a" + kanji + kanji + kanji, 0, 48, false},
        // A bad pair (trail 0x7F) in the third block of 16.
        {thirtyTwo + "\x8A\x7F" + thirtyTwo, 0, 32, false},
        // The arrow among the characters passed over, and among those after the stop.
        {arrow + thirtyTwo.substr(2) + "x" + thirtyTwo, 0, 32, true},
        {thirtyTwo + "x" + arrow + thirtyTwo, 0, 32, false},
        // A row that is no common row (NEC special characters, 0x87) stops it at once.
        {std::string("\x87\x40") + thirtyTwo, 0, 0, false},
        // From a place inside the text.
        {"ab" + thirtyTwo, 2, 34, false},
        // Fewer than 16 bytes left: nothing is passed over.
        {kanji + kanji + kanji, 0, 0, false},
    };
    for (const Case &c : cases) {
        bool held = false;
        EXPECT_EQ(dictionary::passCommonPairs(c.bytes, c.from, arrow[0], arrow[1], held), c.past)
            << c.bytes.size() << " bytes from " << c.from;
        EXPECT_EQ(held, c.held) << c.bytes.size() << " bytes from " << c.from;
    }
}

TEST(Cp932, StartsCharacterWhereTheDecoderDoes)
{
    const char alphabet[] = {'\x81', '\xA8', '\x82', '\x70', 'a', '\r', '\xA0', '\xFC', '\x40'};
    std::mt19937 random(932);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 24, 'a');
        for (char &c : bytes)
            c = alphabet[random() % sizeof alphabet];
        const std::u16string whole = decoded(bytes);
        for (size_t at = 0; at < bytes.size(); ++at) {
            const bool cut = decoded(bytes.substr(0, at)) + decoded(bytes.substr(at)) == whole;
            ASSERT_EQ(dictionary::startsCharacter(bytes, at), cut)
                << testing::PrintToString(bytes) << " at " << at;
        }
    }
}

// A search text is folded to what the file can hold: for every character of the Basic
// Multilingual Plane, what iconv makes of it written as CP932 and read back, or the
// character itself when iconv cannot write it.
TEST(Cp932, FoldingAgreesWithTheSystemConverter)
{
    iconv_t encode = iconv_open("CP932", "UTF-32LE");
    ASSERT_NE(encode, iconv_t(-1));
    int folded = 0;
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        iconv(encode, nullptr, nullptr, nullptr, nullptr);
        char32_t in32 = c;
        char *in = reinterpret_cast<char *>(&in32);
        size_t inLeft = 4;
        char stored[8];
        char *o = stored;
        size_t outLeft = sizeof stored;
        const bool encodable = iconv(encode, &in, &inLeft, &o, &outLeft) != size_t(-1);
        char32_t expected = c;
        if (encodable) {
            bool ok = false;
            const std::u32string back = iconvCp932(std::string(stored, o), ok);
            ASSERT_TRUE(ok && back.size() == 1) << std::hex << unsigned(c);
            expected = back[0];
        }
        const QString got = dictionary::foldToCp932(QString(QChar(char16_t(c))));
        ASSERT_EQ(got, QString(QChar(char16_t(expected)))) << std::hex << unsigned(c);
        folded += expected != c;
    }
    iconv_close(encode);
    EXPECT_GT(folded, 0);
}

TEST(Cp932, FoldingKeepsEverythingElse)
{
    struct Case
    {
        const char16_t *typed;
        const char16_t *folded;
    };
    const std::vector<Case> cases = {
        {u"波\u301C線", u"波\uFF5E線"},                     // WAVE DASH, as input methods type it
        {u"\u2212\u2016\u2014", u"\uFF0D\u2225\u2015"},     // minus, double bar, em dash
        {u"\u00A2\u00A3\u00AC", u"\uFFE0\uFFE1\uFFE2"},     // cent, pound, not
        {u"\uFF5E\uFF0D", u"\uFF5E\uFF0D"},                 // already as the file holds them
        {u"caf\u00E9 \U0001F600", u"caf\u00E9 \U0001F600"}, // no CP932 form: as typed
        {u"", u""},
    };
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        EXPECT_EQ(dictionary::foldToCp932(typed), QString::fromUtf16(c.folded))
            << typed.toStdString();
    }
}

TEST(Cp932, MapsAsWindowsDoes)
{
    struct Case
    {
        std::string bytes;
        std::u16string text;
    };
    const std::vector<Case> cases = {
        {"\x81\x60", u"\uFF5E"},
        {"\x81\x7C", u"\uFF0D"},
        {"\x81\x5F", u"\uFF3C"},
        {"\x81\x91", u"\uFFE0"},
        {"\x81\xCA", u"\uFFE2"},
        {"\x87\x40", u"\u2460"},
        {"\xFA\x40", u"\u2170"},
        {"\xED\x40", u"\u7E8A"},
        {"\xF0\x40", u"\uE000"},
        {"\xF9\xFC", u"\uE757"},
        {"\x5C\x7E", u"\\~"},
        {"\x80", u"\u0080"},
        {"\xA0", u"\uF8F0"},
        {"\xFD\xFE\xFF", u"\uF8F1\uF8F2\uF8F3"},
        {"\xA1\xDF", u"\uFF61\uFF9F"},
        {"\x85\x40", u"\uFFFD@"},          // unassigned row: the "@" survives
        {"\x82\x0D", u"\uFFFD\r"},         // control byte after a lead
        {"abc\x82", u"abc\uFFFD"},         // lead byte at the end of a line
        {"\x82\xA0\x82", u"\u3042\uFFFD"}, // a full character, then a cut one
        {std::string("\0a", 2), std::u16string(u"\0a", 2)},
        {"\x8E\xAB\x8F\x91", u"辞書"},
        {"\x81\xA8", u"→"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decoded(c.bytes), c.text) << c.bytes;
}

TEST(Text, TrimRemovesOnlyAsciiAndIdeographicSpaces)
{
    struct Case
    {
        QString in;
        QString trimmed;
        bool blank;
    };
    const std::vector<Case> cases = {
        {"", "", true},
        {"   ", "", true},
        {u"\u3000 \u3000"_qs, "", true},
        {u" \u3000語\u3000 "_qs, u"語"_qs, false},
        {"\tword\t", "\tword\t", false},
        {" a b ", "a b", false},
        {"\r\n", "\r\n", false},
        {u"\u00A0x\u00A0"_qs, u"\u00A0x\u00A0"_qs, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dictionary::trimSpaces(c.in), c.trimmed) << c.in.toStdString();
        EXPECT_EQ(dictionary::isBlank(c.in), c.blank) << c.in.toStdString();
    }
}
