#include "dictionary/check/linebytes.h"

#include "dictionary/bytesearch.h"
#include "dictionary/cp932.h"
#include "dictionary/recordformat.h"

#include <array>
#include <cstdint>

namespace dictionary::checking {

namespace {

// Every lead and trail byte that make a character, one bit for each pair lead * 256 +
// trail: the decoder's own answer, asked once for all pairs rather than once a character,
// in 8 KiB that stay in the processor's nearest cache.
class ValidPairs
{
public:
    ValidPairs()
    {
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (cp932Pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)))
                    bits_[(lead << 8 | trail) >> 6] |= std::uint64_t(1) << (trail & 63);
            }
        }
    }
    bool operator()(unsigned pair) const { return bits_[pair >> 6] >> (pair & 63) & 1; }

private:
    std::array<std::uint64_t, 1024> bits_{};
};

const ValidPairs &validPairs()
{
    static const ValidPairs valid;
    return valid;
}

constexpr unsigned arrowPair = unsigned(static_cast<unsigned char>(arrowBytes[0])) << 8 |
                               static_cast<unsigned char>(arrowBytes[1]);

} // namespace

LineBytes scanBytes(std::string_view bytes)
{
    LineBytes line;
    const ValidPairs &valid = validPairs();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t n = bytes.size();
    BadBytes &bad = line.bad;
    // Where the vector walk is tried again after it found characters of other rows or
    // ASCII among the next 16 bytes: not before those 16 bytes are walked.
    size_t vectorFrom = 0;
    // Runs of ASCII are passed over up to the next high byte, line feed or "="; a line that
    // starts with a high byte (a headword, a reading) starts the walk at once.
    size_t i = n != 0 && p[0] >= 0x80 ? 0 : findHighByteOr(bytes, '\n', '=');
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            // Any ASCII byte: after a two-byte character the walk stands on whatever follows.
            if (b == '\n')
                line.lineFeed = true;
            else if (b == '=')
                line.equalsSign = true;
            i = findHighByteOr(bytes, '\n', '=', i + 1);
            continue;
        }
        line.high = true;
        // Most of a dictionary is runs of two-byte characters of a few rows, passed over
        // by vector compares; such a run holds no line feed and no "=".
        // (Not where the next character or the eighth is no two-byte character: the run
        // is shorter than the vector.)
        if (n - i >= 16 && i >= vectorFrom && p[i + 2] >= 0x80 && p[i + 14] >= 0x80) {
            const size_t past = passCommonPairs(bytes, i, arrowBytes[0], arrowBytes[1], line.arrow);
            if (past != i) {
                i = past;
                continue;
            }
            vectorFrom = i + 16;
        }
        if (!isCp932Lead(b)) {
            ++i; // a single byte that Windows maps
            continue;
        }
        const unsigned pair = i + 1 < n ? unsigned(b) << 8 | p[i + 1] : 0;
        if (pair != 0 && valid(pair)) {
            line.arrow = line.arrow || pair == arrowPair;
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
