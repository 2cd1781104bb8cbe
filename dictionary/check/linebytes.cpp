#include "dictionary/check/linebytes.h"

#include "dictionary/bytesearch.h"
#include "dictionary/cp932.h"
#include "dictionary/recordformat.h"

#include <array>
#include <cstring>
#include <vector>

namespace dictionary::checking {

namespace {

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

LineBytes scanBytes(std::string_view bytes)
{
    LineBytes line;
    line.lineFeed = std::memchr(bytes.data(), '\n', bytes.size()) != nullptr;
    // Every byte before the first high one is an ASCII character of its own.
    size_t i = findHighByte(bytes);
    if (i == std::string_view::npos)
        return line;
    line.high = true;
    const std::vector<unsigned char> &valid = validPairs();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t n = bytes.size();
    BadBytes &bad = line.bad;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            i = findHighByte(bytes, i + 1);
            if (i == std::string_view::npos)
                break;
            continue;
        }
        // Most of a dictionary is runs of two-byte characters: eight of them are tested at
        // once, each pair independent of the others.
        if (n - i >= 16) {
            unsigned allValid = 1;
            for (size_t k = 0; k < 16; k += 2)
                allValid &= valid[unsigned(p[i + k]) << 8 | p[i + k + 1]];
            if (allValid) {
                i += 16;
                continue;
            }
        }
        if (!isCp932Lead(b)) {
            ++i; // a single byte that Windows maps, or decodes to U+FFFD on its own
            continue;
        }
        if (i + 1 < n && valid[unsigned(b) << 8 | p[i + 1]]) {
            i += 2;
            continue;
        }
        if (bad.first < 0)
            bad.first = qsizetype(i);
        ++bad.count;
        ++i;
    }
    return line;
}

bool holdsTitleMark(std::string_view bytes)
{
    const ByteFinder title(titleMarkBytes);
    for (size_t at = title.find(bytes); at != std::string_view::npos;
         at = title.find(bytes, at + 1)) {
        if (startsCharacter(bytes, at))
            return true;
    }
    return false;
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
