/*
 * Converts between code page 932 bytes and UTF-16 through one table of single bytes and one of
 * pairs. Decoding takes a pair if the two bytes make a character, and otherwise one byte, and the
 * character-boundary test steps the same way. The two reverse lookups and the flat pair table are
 * each built from those tables on first use and kept for the life of the process, so the views
 * handed out stay valid. Folding is separate: it swaps characters for others by a sorted table and
 * touches no bytes.
 */
#include "dictionary/cp932.h"

#include <algorithm>
#include <iterator>

namespace dictionary {

namespace {

#include "dictionary/cp932folding.inc"
#include "dictionary/cp932table.inc"

// Single bytes: ASCII as itself, the half-width katakana 0xA1..0xDF at U+FF61..U+FF9F, and
// the bytes Windows maps on its own. Lead bytes and nothing else are 0 here.
constexpr auto singleByteTable = [] {
    struct Table
    {
        char16_t v[256];
    } t{};
    for (int b = 0; b < 0x80; ++b)
        t.v[b] = char16_t(b);
    t.v[0x80] = 0x0080;
    t.v[0xA0] = 0xF8F0;
    for (int b = 0xA1; b <= 0xDF; ++b)
        t.v[b] = char16_t(0xFF61 + (b - 0xA1));
    t.v[0xFD] = 0xF8F1;
    t.v[0xFE] = 0xF8F2;
    t.v[0xFF] = 0xF8F3;
    return t;
}();

constexpr char16_t replacementCharacter = 0xFFFD;

inline int leadRow(unsigned char lead)
{
    // Closes the gap between the two lead ranges: 0x81..0x9F take rows 0 to 30, and 0xE0 follows
    // at row 31.
    return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
}

inline char16_t pairOf(unsigned char lead, unsigned char trail)
{
    // Keeps the column within the table, whose first column is trail byte 0x40. The lead byte is
    // not checked here, so callers must do it.
    if (trail < 0x40 || trail > 0xFC)
        return 0;
    return cp932PairTable[leadRow(lead)][trail - 0x40];
}

} // namespace

char16_t cp932Pair(unsigned char lead, unsigned char trail)
{
    return isCp932Lead(lead) ? pairOf(lead, trail) : 0;
}

std::string_view cp932UniqueEncoding(char16_t c)
{
    // For every character, how many byte sequences decode to it and the last one seen.
    struct Reverse
    {
        unsigned char count[65536];
        unsigned char bytes[65536][2];
    };
    static const Reverse *const reverse = [] {
        auto *r = new Reverse{};
        auto note = [r](char16_t ch, unsigned char b0, unsigned char b1) {
            // Stops at 255 so that the count cannot wrap round to 1 and make a shared character
            // look unique.
            if (r->count[ch] < 255)
                ++r->count[ch];
            r->bytes[ch][0] = b0;
            r->bytes[ch][1] = b1;
        };
        for (int b = 0; b < 256; ++b) {
            // Lead bytes hold 0 in the table and would otherwise count as further encodings of
            // U+0000.
            if (!isCp932Lead(b))
                note(singleByteTable.v[b], b, 0);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isCp932Lead(lead))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (const char16_t ch = pairOf(lead, trail))
                    note(ch, lead, trail);
            }
        }
        return r;
    }();
    if (c == replacementCharacter || reverse->count[c] != 1)
        return {};
    const auto *b = reinterpret_cast<const char *>(reverse->bytes[c]);
    // The length follows from the first byte, so U+0000 gives a view of one zero byte, not an
    // empty one.
    return std::string_view(b, isCp932Lead(reverse->bytes[c][0]) ? 2 : 1);
}

std::string_view cp932Encoding(char16_t c)
{
    struct Forward
    {
        unsigned char bytes[65536][2];
        unsigned char length[65536];
    };
    static const Forward *const forward = [] {
        auto *f = new Forward{};
        unsigned rank[65536];
        std::fill(std::begin(rank), std::end(rank), ~0u);
        // Keeps the lowest rank offered for each character, whatever the order of the offers.
        // Single bytes rank below 0x100 and pairs from 0x8140 up; 0xED40 ranks as 0x1ED40, behind
        // every code that starts with 0xFA to 0xFC.
        auto offer = [&](char16_t ch, unsigned r, unsigned char b0, unsigned char b1, int n) {
            if (ch == replacementCharacter || r >= rank[ch])
                return;
            rank[ch] = r;
            f->bytes[ch][0] = b0;
            f->bytes[ch][1] = b1;
            f->length[ch] = static_cast<unsigned char>(n);
        };
        for (int b = 0; b < 256; ++b) {
            if (!isCp932Lead(b))
                offer(singleByteTable.v[b], unsigned(b), b, 0, 1);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isCp932Lead(lead))
                continue;
            // The NEC-selected IBM extensions rank after the IBM extensions themselves.
            const unsigned base = lead == 0xED || lead == 0xEE ? 0x10000u : 0u;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (const char16_t ch = pairOf(lead, trail))
                    offer(ch, base + unsigned(lead * 256 + trail), lead, trail, 2);
            }
        }
        return f;
    }();
    // A character that was never offered has length 0, which makes the view empty.
    return std::string_view(reinterpret_cast<const char *>(forward->bytes[c]), forward->length[c]);
}

namespace {
// The character of every two-byte code, indexed by lead byte * 256 + trail byte; 0 where
// the two bytes make no character (also where the first is no lead byte).
const char16_t *pairTable()
{
    // Covers all 65536 byte pairs, so the decoding loops can index it with any two bytes and need
    // no range or lead check first.
    static const auto *const table = [] {
        auto *t = new char16_t[65536]();
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isCp932Lead(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                t[lead << 8 | trail] =
                    pairOf(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
        }
        return t;
    }();
    return table;
}
} // namespace

// Each step consumes at least as many bytes as the units it writes, which is why room for
// bytes.size() units is enough.
qsizetype decodeCp932Into(std::string_view bytes, char16_t *out)
{
    const char16_t *const pairs = pairTable();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    char16_t *o = out;
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            *o++ = b;
            ++p;
            continue;
        }
        // A lead byte at the very end has no partner and falls through to become U+FFFD.
        if (p + 1 < end) {
            if (const char16_t c = pairs[unsigned(b) << 8 | p[1]]) {
                *o++ = c;
                p += 2;
                continue;
            }
        }
        // A single byte, or a lead byte that makes no character with the next byte.
        *o++ = isCp932Lead(b) ? replacementCharacter : singleByteTable.v[b];
        // Steps over one byte even after a failed pair: 0x81 0x20 gives U+FFFD and then a space.
        ++p;
    }
    return o - out;
}

// Walks from the start because a trail byte can have the value of a lead or ASCII byte and cannot
// be recognised alone. If a pair straddles the position, the walk oversteps it: asked for byte 1
// of a two-byte character, it ends at 2 and returns false.
bool startsCharacter(std::string_view bytes, size_t at)
{
    const char16_t *const pairs = pairTable();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    size_t i = 0;
    // As the decoder steps: two bytes for a lead byte that makes a character with the
    // next, one for any other byte.
    while (i < at)
        i += i + 1 < bytes.size() && pairs[unsigned(p[i]) << 8 | p[i + 1]] ? 2 : 1;
    return i == at;
}

void appendCp932(std::string_view bytes, QString &out)
{
    const qsizetype old = out.size();
    // Grows to the longest possible result first, then cuts back to what was written; the text
    // already in out is kept.
    out.resize(old + qsizetype(bytes.size()));
    const qsizetype n = decodeCp932Into(bytes, reinterpret_cast<char16_t *>(out.data()) + old);
    out.truncate(old + n);
}

QString decodeCp932(std::string_view bytes)
{
    QString out;
    appendCp932(bytes, out);
    return out;
}

char16_t cp932Folding(char16_t c)
{
    // The binary search needs the table sorted by its first column. It lands on the first entry
    // not below c, which may be the end or another character, so both are checked before the
    // second column is used.
    const auto *row =
        std::lower_bound(std::begin(cp932FoldingTable), std::end(cp932FoldingTable), c,
                         [](const auto &entry, char16_t key) { return entry[0] < key; });
    return row != std::end(cp932FoldingTable) && (*row)[0] == c ? (*row)[1] : char16_t(0);
}

QString foldToCp932(const QString &text)
{
    QString folded = text;
    // Replaces one unit by one, so the length and every position in the text stay the same.
    for (QChar &c : folded) {
        if (const char16_t stored = cp932Folding(c.unicode()))
            c = QChar(stored);
    }
    return folded;
}

} // namespace dictionary
