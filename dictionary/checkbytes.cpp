#include "dictionary/checkbytes.h"

#include "dictionary/cp932.h"
#include "dictionary/recordformat.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dictionary::checking {

namespace {

// A mark's first two bytes as one number, lead byte high, as the walk reads a character.
constexpr unsigned leadingPair(std::string_view mark)
{
    return unsigned(static_cast<unsigned char>(mark[0])) << 8 | static_cast<unsigned char>(mark[1]);
}

constexpr unsigned arrowPair = leadingPair(arrowBytes);
constexpr unsigned titlePair = leadingPair(titleMarkBytes);      // "辞"
constexpr std::string_view titleRest = titleMarkBytes.substr(2); // "書"

// Every lead and trail byte that make a character, indexed lead * 256 + trail: the
// decoder's own answer, asked once for all pairs rather than once a character.
const std::vector<unsigned char> &validPairs()
{
    static const std::vector<unsigned char> valid = [] {
        std::vector<unsigned char> table(256 * 256);
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                table[size_t(lead) * 256 + size_t(trail)] = cp932Pair(lead, trail) != 0;
        }
        return table;
    }();
    return valid;
}

} // namespace

// One walk over a line's bytes, a character at a time as the decoder reads them. The tests
// that are rarely true are made on the whole character, so that the walk of a text of
// Japanese characters takes the same branches from one character to the next.
LineBytes scanBytes(std::string_view bytes)
{
    const std::vector<unsigned char> &valid = validPairs();
    static const std::array<bool, 256> isLead = [] {
        std::array<bool, 256> lead{};
        for (int b = 0; b < 256; ++b)
            lead[size_t(b)] = isCp932Lead(static_cast<unsigned char>(b));
        return lead;
    }();
    LineBytes line;
    BadBytes &bad = line.bad;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t n = bytes.size();
    bool lineFeed = false;
    bool high = false;
    // Reads the character at i, whatever it is.
    const auto step = [&](size_t &i) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            lineFeed |= b == '\n';
            if (b == pictureMarkBytes[0] && n - i >= pictureMarkBytes.size() &&
                std::memcmp(p + i, pictureMarkBytes.data(), pictureMarkBytes.size()) == 0)
                line.picture = true;
            ++i;
            return;
        }
        high = true;
        if (!isLead[b]) {
            ++i;
            return;
        }
        const unsigned pair = i + 1 < n ? unsigned(b) << 8 | p[i + 1] : 0;
        if (pair == 0 || !valid[pair]) {
            if (bad.first < 0)
                bad.first = qsizetype(i);
            ++bad.count;
            ++i;
            return;
        }
        if (pair == arrowPair) {
            line.arrow = true;
        } else if (pair == titlePair && n - i >= titleMarkBytes.size() &&
                   std::memcmp(p + i + 2, titleRest.data(), titleRest.size()) == 0) {
            line.title = true;
        }
        i += 2;
    };
    size_t i = 0;
    // Whether one of the four two-byte lanes of a word holds the two bytes of pattern.
    const auto holdsPair = [](std::uint64_t word, std::uint64_t pattern) {
        const std::uint64_t x = word ^ pattern;
        return ((x - 0x0001000100010001) & ~x & 0x8000800080008000) != 0;
    };
    const auto load = [](const unsigned char *at) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    };
    // A word of four copies of a character's two bytes, in the order they stand in memory.
    const auto fourTimes = [&load](std::string_view pair) {
        unsigned char copies[8];
        for (size_t k = 0; k < 8; ++k)
            copies[k] = static_cast<unsigned char>(pair[k % 2]);
        return load(copies);
    };
    static const std::uint64_t arrows = fourTimes(arrowBytes);                  // "→"
    static const std::uint64_t titles = fourTimes(titleMarkBytes.substr(0, 2)); // "辞"
    while (n - i >= 16) {
        // Most of a dictionary is runs of two-byte characters: eight of them are tested at
        // once, each pair independent of the others.
        unsigned allValid = 1;
        for (size_t k = 0; k < 16; k += 2)
            allValid &= valid[unsigned(p[i + k]) << 8 | p[i + k + 1]];
        const std::uint64_t low = load(p + i);
        const std::uint64_t highWord = load(p + i + 8);
        if (allValid && !holdsPair(low, titles) && !holdsPair(highWord, titles)) {
            high = true;
            if (holdsPair(low, arrows) || holdsPair(highWord, arrows))
                line.arrow = true;
            i += 16;
            continue;
        }
        // Up to the character that is not a plain two-byte one, and past it.
        const size_t stop = i + 16;
        while (i < stop)
            step(i);
    }
    while (i < n)
        step(i);
    line.lineFeed = lineFeed;
    line.high = high;
    return line;
}

BadBytes findBadBytes(std::string_view bytes)
{
    return scanBytes(bytes).bad;
}

bool looksLikeUtf8(std::string_view bytes)
{
    bool multiByte = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int follow = 0;
        if (b < 0x80)
            follow = 0;
        else if (b >= 0xC2 && b <= 0xDF)
            follow = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            follow = 2;
        else if (b >= 0xF0 && b <= 0xF4)
            follow = 3;
        else
            return false;
        for (int k = 1; k <= follow; ++k) {
            if (i + k >= bytes.size() || (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        multiByte = multiByte || follow > 0;
        i += size_t(follow) + 1;
    }
    return multiByte;
}

bool isBlankBytes(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == ' ')
            continue;
        if (bytes[i] == '\x81' && i + 1 < bytes.size() && bytes[i + 1] == '\x40') {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace dictionary::checking
