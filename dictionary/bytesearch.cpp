#include "dictionary/bytesearch.h"

#include "dictionary/cp932.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUELVORA_AVX2 1
#endif

namespace dictionary {

namespace {

#if defined(QUELVORA_AVX2)
// The same comparison 64 places at a time, on processors that have AVX2 (chosen at run
// time: SSE2 is all that every x86-64 has). Returns where the search stopped without a
// hit when fewer than 64 + distance bytes are left, for the narrower loop to go on from.
__attribute__((target("avx2"))) size_t findTwoAvx2(const char *s, size_t n, char first, char second,
                                                   size_t distance, size_t i, bool &hit)
{
    const __m256i a = _mm256_set1_epi8(first);
    const __m256i b = _mm256_set1_epi8(second);
    while (i + 64 + distance <= n) {
        const auto *p = reinterpret_cast<const __m256i *>(s + i);
        const auto *q = reinterpret_cast<const __m256i *>(s + i + distance);
        const __m256i h0 = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(p), a),
                                            _mm256_cmpeq_epi8(_mm256_loadu_si256(q), b));
        const __m256i h1 = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(p + 1), a),
                                            _mm256_cmpeq_epi8(_mm256_loadu_si256(q + 1), b));
        const __m256i both = _mm256_or_si256(h0, h1);
        if (!_mm256_testz_si256(both, both)) {
            hit = true;
            const unsigned m0 = unsigned(_mm256_movemask_epi8(h0));
            if (m0 != 0)
                return i + size_t(__builtin_ctz(m0));
            return i + 32 + size_t(__builtin_ctz(unsigned(_mm256_movemask_epi8(h1))));
        }
        i += 64;
    }
    hit = false;
    return i;
}

// The four-byte comparison 64 places at a time, then 32; like findTwoAvx2, returns where it
// stopped without a hit when fewer than 32 + offsets[3] bytes are left.
__attribute__((target("avx2"))) size_t findFourAvx2(const char *s, size_t n,
                                                    const char (&values)[4],
                                                    const size_t (&offsets)[4], size_t i, bool &hit)
{
    const __m256i v0 = _mm256_set1_epi8(values[0]), v1 = _mm256_set1_epi8(values[1]),
                  v2 = _mm256_set1_epi8(values[2]), v3 = _mm256_set1_epi8(values[3]);
    const size_t d1 = offsets[1], d2 = offsets[2], d3 = offsets[3];
#define QUELVORA_FOUR_AT(at)                                                                       \
    _mm256_and_si256(                                                                              \
        _mm256_and_si256(                                                                          \
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + (at))),     \
                              v0),                                                                 \
            _mm256_cmpeq_epi8(                                                                     \
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + (at) + d1)), v1)),        \
        _mm256_and_si256(                                                                          \
            _mm256_cmpeq_epi8(                                                                     \
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + (at) + d2)), v2),         \
            _mm256_cmpeq_epi8(                                                                     \
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + (at) + d3)), v3)))
    while (i + 64 + d3 <= n) {
        const __m256i h0 = QUELVORA_FOUR_AT(i);
        const __m256i h1 = QUELVORA_FOUR_AT(i + 32);
        const __m256i both = _mm256_or_si256(h0, h1);
        if (!_mm256_testz_si256(both, both)) {
            hit = true;
            const unsigned m0 = unsigned(_mm256_movemask_epi8(h0));
            if (m0 != 0)
                return i + size_t(__builtin_ctz(m0));
            return i + 32 + size_t(__builtin_ctz(unsigned(_mm256_movemask_epi8(h1))));
        }
        i += 64;
    }
    while (i + 32 + d3 <= n) {
        const __m256i h = QUELVORA_FOUR_AT(i);
        if (!_mm256_testz_si256(h, h)) {
            hit = true;
            return i + size_t(__builtin_ctz(unsigned(_mm256_movemask_epi8(h))));
        }
        i += 32;
    }
#undef QUELVORA_FOUR_AT
    hit = false;
    return i;
}

// passUncrowdedRuns on processors that have AVX2, 64 places at a time: the marks are
// counted without a branch, and only 64 places that hold a "/" before CR are looked at
// one by one. The word is counted by its last byte, as if it stood wherever that byte does:
// more places than there are, never fewer.
__attribute__((target("avx2"))) size_t passUncrowdedRunsAvx2(const char *s, size_t n, size_t i,
                                                             size_t stop, std::string_view pair,
                                                             int pairTooMany, char wordLast,
                                                             int wordTooMany, size_t &runStart)
{
    // (No lambdas: they would not be compiled for AVX2.)
    const __m256i pair0 = _mm256_set1_epi8(pair[0]), pair1 = _mm256_set1_epi8(pair[1]);
    const __m256i last = _mm256_set1_epi8(wordLast);
    const __m256i slash = _mm256_set1_epi8('/'), cr = _mm256_set1_epi8('\r');
    int pairs = 0, words = 0; // marks since the last line "/"
    while (i + 64 <= stop && i + 64 + 2 <= n) {
        const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i));
        const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i + 1));
        const __m256i y0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i + 32));
        const __m256i y1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i + 33));
        const __m256i pairX =
            _mm256_and_si256(_mm256_cmpeq_epi8(x0, pair0), _mm256_cmpeq_epi8(x1, pair1));
        const __m256i pairY =
            _mm256_and_si256(_mm256_cmpeq_epi8(y0, pair0), _mm256_cmpeq_epi8(y1, pair1));
        const __m256i wordX = _mm256_cmpeq_epi8(x0, last);
        const __m256i wordY = _mm256_cmpeq_epi8(y0, last);
        const __m256i endX =
            _mm256_and_si256(_mm256_cmpeq_epi8(x0, slash), _mm256_cmpeq_epi8(x1, cr));
        const __m256i endY =
            _mm256_and_si256(_mm256_cmpeq_epi8(y0, slash), _mm256_cmpeq_epi8(y1, cr));
        const auto mask = [](__m256i low, __m256i high) __attribute__((target("avx2")))
        {
            return uint64_t(unsigned(_mm256_movemask_epi8(low))) |
                   uint64_t(unsigned(_mm256_movemask_epi8(high))) << 32;
        };
        const uint64_t pairMask = mask(pairX, pairY);
        const uint64_t wordMask = mask(wordX, wordY);
        const __m256i slashes = _mm256_or_si256(endX, endY);
        if (_mm256_testz_si256(slashes, slashes)) {
            // No "/" here (the common case, taken without a branch on the marks).
            pairs += __builtin_popcountll(pairMask);
            words += __builtin_popcountll(wordMask);
            if (pairs >= pairTooMany || words >= wordTooMany)
                return i;
            i += 64;
            continue;
        }
        // A "/" before CR is a line "/" when CR LF stand before it.
        uint64_t ends = 0;
        for (uint64_t slash = mask(endX, endY); slash != 0; slash &= slash - 1) {
            const size_t at = i + size_t(__builtin_ctzll(slash));
            if (at >= 2 && s[at - 1] == '\n' && s[at - 2] == '\r')
                ends |= slash & -slash;
        }
        if (ends != 0) {
            // The places up to the last "/" may all belong to the run before it; those
            // after it start a new one.
            const int lastEnd = 63 - __builtin_clzll(ends);
            const uint64_t upTo = lastEnd == 63 ? ~uint64_t(0) : (uint64_t(2) << lastEnd) - 1;
            if (pairs + __builtin_popcountll(pairMask & upTo) >= pairTooMany ||
                words + __builtin_popcountll(wordMask & upTo) >= wordTooMany)
                return i;
            pairs = __builtin_popcountll(pairMask & ~upTo);
            words = __builtin_popcountll(wordMask & ~upTo);
            runStart = i + size_t(lastEnd) + 1;
        } else {
            pairs += __builtin_popcountll(pairMask);
            words += __builtin_popcountll(wordMask);
        }
        if (pairs >= pairTooMany || words >= wordTooMany)
            return i;
        i += 64;
    }
    return i;
}

const bool hasAvx2 = __builtin_cpu_supports("avx2");
#endif

// The intervals of two-byte codes (lead byte * 256 + trail byte) in which Japanese text is
// mostly written, where every code whose trail is a trail byte (0x40..0x7E, 0x80..0xFC)
// is a character to the decoder (cp932Pair; the tests check every code): the first
// punctuation row, full-width digits and letters, hiragana, katakana, the kanji rows and
// the NEC, IBM and user-defined rows.
struct PairInterval
{
    unsigned short first, last;
};
constexpr PairInterval commonPairIntervals[] = {
    {0x8140, 0x81AC}, {0x824F, 0x8258}, {0x8260, 0x8279}, {0x8281, 0x829A},
    {0x829F, 0x82F1}, {0x8340, 0x8396}, {0x889F, 0x9872}, {0x989F, 0x9FFC},
    {0xE040, 0xEAA4}, {0xED40, 0xEEEC}, {0xF040, 0xFC4B},
};

// A value in each of the 16 lanes, kept in memory: a loop compares with it there, and a
// call sets nothing up.
struct alignas(32) Splat
{
    unsigned short lanes[16];
};
constexpr Splat splat(unsigned short value)
{
    Splat s{};
    for (unsigned short &lane : s.lanes)
        lane = value;
    return s;
}
struct IntervalSplats
{
    Splat first[std::size(commonPairIntervals)];
    Splat span[std::size(commonPairIntervals)]; // last - first
};
constexpr IntervalSplats intervalSplats = [] {
    IntervalSplats splats{};
    for (size_t k = 0; k < std::size(commonPairIntervals); ++k) {
        const PairInterval &r = commonPairIntervals[k];
        splats.first[k] = splat(r.first);
        splats.span[k] = splat(static_cast<unsigned short>(r.last - r.first));
    }
    return splats;
}();
// The trail bytes 0x40..0xFC (first, span), the one among them that is none (0x7F), and
// the mask of a lane's low byte.
constexpr Splat trailSplats[4] = {splat(0x40), splat(0xFC - 0x40), splat(0x7F), splat(0xFF)};

template <typename Lanes>
inline __attribute__((always_inline)) void loadLanes(const void *at, Lanes &x)
{
    std::memcpy(&x, at, sizeof x);
}

// Which 16-bit lanes of x (lead byte low, trail byte high, as they stand in memory) hold
// a character of the common intervals: all ones there, zero elsewhere. Written with the
// compiler's vector types, so that one body serves each vector width; inlined into the
// function of that width, it is compiled with its instructions (the vectors go by
// reference: no call of another width's ABI is ever made).
template <typename Lanes>
inline __attribute__((always_inline)) void commonPairLanes(const Lanes &x, Lanes &common)
{
    // The compiler would write each constant into the loop again as an immediate: hidden
    // behind the pointer, they are loaded once a call or compared in memory.
    const IntervalSplats *splats = &intervalSplats;
    const Splat *trail = trailSplats;
    asm("" : "+r"(splats), "+r"(trail));
    Lanes low, first, span, noTrail;
    loadLanes(trail[3].lanes, low);
    const Lanes trailByte = x >> 8;
    const Lanes code = ((x & low) << 8) | trailByte;
    loadLanes(trail[0].lanes, first);
    loadLanes(trail[1].lanes, span);
    loadLanes(trail[2].lanes, noTrail);
    const Lanes isTrail = (Lanes)((trailByte - first) <= span) & (Lanes)(trailByte != noTrail);
    Lanes inAny = {};
    for (size_t k = 0; k < std::size(commonPairIntervals); ++k) {
        loadLanes(splats->first[k].lanes, first);
        loadLanes(splats->span[k].lanes, span);
        inAny |= (Lanes)((code - first) <= span);
    }
    common = isTrail & inAny;
}

#if defined(__SSE2__)
using Lanes128 = unsigned short __attribute__((vector_size(16)));
#endif

#if defined(QUELVORA_AVX2)
using Lanes256 = unsigned short __attribute__((vector_size(32)));

// 32 bytes at a time; returns where it stopped: fewer than 32 bytes before the end, or
// before 32 bytes that are not all common characters.
__attribute__((target("avx2"))) size_t passCommonPairsAvx2(const char *s, size_t n, size_t i,
                                                           unsigned short pair, bool &held)
{
    Lanes256 seen = {};
    while (i + 32 <= n) {
        Lanes256 x, common;
        loadLanes(s + i, x);
        commonPairLanes(x, common);
        if (unsigned(_mm256_movemask_epi8(__m256i(common))) != 0xFFFFFFFFu)
            break;
        seen |= (Lanes256)(x == pair);
        i += 32;
    }
    if (!_mm256_testz_si256(__m256i(seen), __m256i(seen)))
        held = true;
    return i;
}
#endif

} // namespace

size_t findTwo(std::string_view bytes, char first, char second, size_t distance, size_t from)
{
    const char *s = bytes.data();
    const size_t n = bytes.size();
    size_t i = from;
#if defined(QUELVORA_AVX2)
    if (hasAvx2 && i + 64 + distance <= n) {
        bool hit = false;
        i = findTwoAvx2(s, n, first, second, distance, i, hit);
        if (hit)
            return i;
    }
#endif
#if defined(__SSE2__)
    // Compares 32 places at a time: the bytes at i.. with first, those at i + distance..
    // with second; a place where both hold is a hit.
    const __m128i a = _mm_set1_epi8(first);
    const __m128i b = _mm_set1_epi8(second);
    auto hits = [&](size_t at) {
        const auto *p = reinterpret_cast<const __m128i *>(s + at);
        const __m128i x = _mm_loadu_si128(p);
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at + distance));
        return _mm_and_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(y, b));
    };
    while (i + 32 + distance <= n) {
        const __m128i h0 = hits(i);
        const __m128i h1 = hits(i + 16);
        if (_mm_movemask_epi8(_mm_or_si128(h0, h1)) != 0) {
            const unsigned m0 = unsigned(_mm_movemask_epi8(h0));
            if (m0 != 0)
                return i + size_t(__builtin_ctz(m0));
            return i + 16 + size_t(__builtin_ctz(unsigned(_mm_movemask_epi8(h1))));
        }
        i += 32;
    }
    while (i + 16 + distance <= n) {
        const unsigned m = unsigned(_mm_movemask_epi8(hits(i)));
        if (m != 0)
            return i + size_t(__builtin_ctz(m));
        i += 16;
    }
    // The last places, fewer than 16, in one comparison of the last 16 + distance bytes,
    // of which the places before i are dropped: a line of a few dozen bytes takes no byte
    // loop.
    if (n >= 16 + distance && i + distance < n) {
        const size_t last = n - 16 - distance;
        const unsigned m = unsigned(_mm_movemask_epi8(hits(last))) >> (i - last) << (i - last);
        return m != 0 ? last + size_t(__builtin_ctz(m)) : std::string_view::npos;
    }
#endif
    // A short text, or no vector instructions: looks for the second byte, the rarer where
    // the two are a character's lead and trail bytes.
    while (i + distance < n) {
        const void *at = std::memchr(s + i + distance, second, n - i - distance);
        if (at == nullptr)
            return std::string_view::npos;
        const size_t j = size_t(static_cast<const char *>(at) - s) - distance;
        if (s[j] == first)
            return j;
        i = j + 1;
    }
    return std::string_view::npos;
}

size_t passUncrowdedRuns(std::string_view bytes, size_t from, size_t stop, std::string_view pair,
                         int pairTooMany, std::string_view word, int wordTooMany, size_t &runStart)
{
#if defined(QUELVORA_AVX2)
    if (hasAvx2 && pair.size() == 2 && word.size() == 4)
        return passUncrowdedRunsAvx2(bytes.data(), bytes.size(), from, std::min(stop, bytes.size()),
                                     pair, pairTooMany, word.back(), wordTooMany, runStart);
#else
    (void)bytes, (void)stop, (void)pair, (void)pairTooMany, (void)word, (void)wordTooMany,
        (void)runStart;
#endif
    return from;
}

size_t passCommonPairs(std::string_view bytes, size_t from, char lead, char trail, bool &held)
{
    const char *s = bytes.data();
    const size_t n = bytes.size();
    size_t i = from;
    // The pair as a 16-bit lane holds it: lead byte low.
    const auto pair = static_cast<unsigned short>(static_cast<unsigned char>(lead) |
                                                  static_cast<unsigned char>(trail) << 8);
#if defined(QUELVORA_AVX2)
    if (hasAvx2 && i + 32 <= n)
        i = passCommonPairsAvx2(s, n, i, pair, held);
#endif
#if defined(__SSE2__)
    while (i + 16 <= n) {
        Lanes128 x, common;
        loadLanes(s + i, x);
        commonPairLanes(x, common);
        if (_mm_movemask_epi8(__m128i(common)) != 0xFFFF)
            break;
        if (_mm_movemask_epi8(__m128i((Lanes128)(x == pair))) != 0)
            held = true;
        i += 16;
    }
#else
    (void)s;
    (void)n;
    (void)pair;
#endif
    return i;
}

size_t findHighByteOr(std::string_view bytes, char also, char other, size_t from)
{
    const char *s = bytes.data();
    const size_t n = bytes.size();
    size_t i = from;
#if defined(__SSE2__)
    // The high bit of 16 bytes at a time, and the bytes equal to also or other.
    const __m128i a = _mm_set1_epi8(also);
    const __m128i o = _mm_set1_epi8(other);
    const auto stops = [&](size_t at) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at));
        return unsigned(_mm_movemask_epi8(
            _mm_or_si128(x, _mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, o)))));
    };
    while (i + 32 <= n) {
        const unsigned m0 = stops(i);
        const unsigned m1 = stops(i + 16);
        if ((m0 | m1) != 0)
            return i + size_t(__builtin_ctz(m0 != 0 ? m0 : m1 << 16));
        i += 32;
    }
    if (i + 16 <= n) {
        if (const unsigned m = stops(i); m != 0)
            return i + size_t(__builtin_ctz(m));
        i += 16;
    }
    // The last bytes, fewer than 16, in one comparison of the text's last 16 bytes, of
    // which those before i are dropped: a short line takes no byte loop.
    if (i < n && n >= 16) {
        const size_t last = n - 16;
        const unsigned m = stops(last) >> (i - last) << (i - last);
        return m != 0 ? last + size_t(__builtin_ctz(m)) : std::string_view::npos;
    }
#endif
    for (; i < n; ++i) {
        if (static_cast<unsigned char>(s[i]) >= 0x80 || s[i] == also || s[i] == other)
            return i;
    }
    return std::string_view::npos;
}

size_t findByLastByte(std::string_view bytes, std::string_view mark, size_t from)
{
    if (mark.empty())
        return from <= bytes.size() ? from : std::string_view::npos;
    const size_t before = mark.size() - 1;
    for (size_t at = from + before; at < bytes.size();) {
        const void *p = std::memchr(bytes.data() + at, mark.back(), bytes.size() - at);
        if (p == nullptr)
            return std::string_view::npos;
        const size_t last = size_t(static_cast<const char *>(p) - bytes.data());
        if (bytes.compare(last - before, before, mark.substr(0, before)) == 0)
            return last - before;
        at = last + 1;
    }
    return std::string_view::npos;
}

ByteFinder::ByteFinder(std::string_view needle) : needle_(needle)
{
    // A needle of up to four bytes: all of them. A longer one: the last bytes of its first
    // two characters and its last two bytes, the trail bytes of the characters at both ends
    // where they are two-byte ones. Its beginning alone may stand on many lines (a frequent
    // word that the text starts with), or its end alone; both together stand rarely.
    const size_t n = needle.size();
    if (n <= 2) {
        // A pair (or one byte): the two-byte search.
        at_[2] = at_[3] = n == 2 ? 1 : 0;
        return;
    }
    if (n <= 4) {
        for (size_t j = 0; j < 4; ++j)
            at_[j] = std::min(j, n - 1);
        return;
    }
    const auto characterEnd = [&](size_t start) {
        return isCp932Lead(static_cast<unsigned char>(needle[start])) ? start + 1 : start;
    };
    const size_t first = characterEnd(0);
    const size_t second = std::min(characterEnd(first + 1), n - 3);
    at_[0] = first;
    at_[1] = std::max(second, first);
    at_[2] = n - 2;
    at_[3] = n - 1;
}

size_t findFour(std::string_view bytes, const char (&values)[4], const size_t (&offsets)[4],
                size_t from)
{
    const char *s = bytes.data();
    const size_t n = bytes.size();
    const size_t span = offsets[3];
    size_t i = from;
    if (i >= n || n - i <= span)
        return std::string_view::npos;
#if defined(QUELVORA_AVX2)
    if (hasAvx2 && i + 32 + span <= n) {
        bool hit = false;
        i = findFourAvx2(s, n, values, offsets, i, hit);
        if (hit)
            return i;
    }
#endif
#if defined(__SSE2__)
    const __m128i v0 = _mm_set1_epi8(values[0]), v1 = _mm_set1_epi8(values[1]),
                  v2 = _mm_set1_epi8(values[2]), v3 = _mm_set1_epi8(values[3]);
    const auto load = [&](size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at));
    };
    while (i + 16 + span <= n) {
        const __m128i h = _mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi8(load(i), v0), _mm_cmpeq_epi8(load(i + offsets[1]), v1)),
            _mm_and_si128(_mm_cmpeq_epi8(load(i + offsets[2]), v2),
                          _mm_cmpeq_epi8(load(i + offsets[3]), v3)));
        const unsigned m = unsigned(_mm_movemask_epi8(h));
        if (m != 0)
            return i + size_t(__builtin_ctz(m));
        i += 16;
    }
#endif
    for (; i + span < n; ++i) {
        if (s[i] == values[0] && s[i + offsets[1]] == values[1] && s[i + offsets[2]] == values[2] &&
            s[i + offsets[3]] == values[3])
            return i;
    }
    return std::string_view::npos;
}

// The first place at or after from (a place of the needle's start) where the bytes looked
// for stand, or npos.
size_t ByteFinder::findCandidate(std::string_view bytes, size_t from) const
{
    const size_t n = needle_.size();
    // The place of the first byte looked for runs from from + at_[0] to the last place
    // where the whole needle still fits.
    const std::string_view region = bytes.substr(0, bytes.size() - n + at_[3] + 1);
    const char values[4] = {needle_[at_[0]], needle_[at_[1]], needle_[at_[2]], needle_[at_[3]]};
    const size_t offsets[4] = {0, at_[1] - at_[0], at_[2] - at_[0], at_[3] - at_[0]};
    const size_t at = at_[1] == at_[0] && at_[3] == at_[2]
                          ? findTwo(region, values[0], values[3], offsets[3], from + at_[0])
                          : findFour(region, values, offsets, from + at_[0]);
    return at == npos ? npos : at - at_[0];
}

size_t ByteFinder::find(std::string_view bytes, size_t from) const
{
    const size_t n = needle_.size();
    if (n == 0)
        return from <= bytes.size() ? from : npos;
    if (from > bytes.size() || bytes.size() - from < n)
        return npos;
    if (n == 1) {
        const void *at = std::memchr(bytes.data() + from, needle_[0], bytes.size() - from);
        return at ? size_t(static_cast<const char *>(at) - bytes.data()) : npos;
    }
    for (size_t start = findCandidate(bytes, from); start != npos;
         start = findCandidate(bytes, start + 1)) {
        if (std::memcmp(bytes.data() + start, needle_.data(), n) == 0)
            return start;
    }
    return npos;
}

size_t ByteFinder::places(std::string_view bytes, size_t enough) const
{
    if (needle_.size() < 2)
        return 0;
    size_t count = 0;
    for (size_t at = findCandidate(bytes, 0); at != npos && count < enough;
         at = findCandidate(bytes, at + 1))
        ++count;
    return count;
}

} // namespace dictionary
