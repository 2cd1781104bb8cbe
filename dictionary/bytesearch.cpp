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

constexpr unsigned char arrowLead = 0x81, arrowTrail = 0xA8;

// countStep's arithmetic, inlined into each loop: without a branch on the record ends,
// which stand in one step of a few in most files, at random. lastZeros: the leading zero
// bits of ends (any value when there are none).
inline __attribute__((always_inline)) bool countMarks(uint64_t arrows, uint64_t words,
                                                      uint64_t ends, unsigned lastZeros, size_t i,
                                                      MarkCounts &counts, int arrowsTooMany,
                                                      int wordsTooMany)
{
    // The places up to the last record end of the step (none without one) may all belong
    // to the run before it; those after it start a new one.
    const int before = -int(ends == 0); // all ones where the run before goes on
    const uint64_t upTo = (~uint64_t(0) >> (lastZeros & 63)) & ~uint64_t(int64_t(before));
    const int arrowsUpTo = counts.arrows + __builtin_popcountll(arrows & upTo);
    const int wordsUpTo = counts.words + __builtin_popcountll(words & upTo);
    const int arrowsAfter = (counts.arrows & before) + __builtin_popcountll(arrows & ~upTo);
    const int wordsAfter = (counts.words & before) + __builtin_popcountll(words & ~upTo);
    if (std::max(arrowsUpTo, arrowsAfter) >= arrowsTooMany ||
        std::max(wordsUpTo, wordsAfter) >= wordsTooMany)
        return false;
    counts.arrows = arrowsAfter;
    counts.words = wordsAfter;
    const size_t after = i + 64 - lastZeros; // the place after the last record end
    counts.runStart += (after - counts.runStart) & ~size_t(uint64_t(int64_t(before)));
    return true;
}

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

// The leap's steps (passQuietSteps) on processors that have AVX-512 (byte compares into
// mask registers, 64 places an instruction) or AVX2 (two halves of 32 places, their masks
// moved into one word). The marks are counted without a branch: the step stops the loop
// only where it holds a place of a pair or a "*", or where a run of marks may end.
#define QUELVORA_AVX512 __attribute__((target("avx512f,avx512bw,popcnt,lzcnt,bmi,bmi2")))

// The marks of each kind are counted in one half of a word each, from a bias that sets the
// half's top bit when the count reaches its limit: one test of both, and few registers.
constexpr uint64_t halfTop = uint64_t(1) << 31;
inline uint64_t markBias(int arrowsTooMany, int wordsTooMany)
{
    return (halfTop - uint64_t(arrowsTooMany)) | (halfTop - uint64_t(wordsTooMany)) << 32;
}

template <int Pairs, bool Guard>
QUELVORA_AVX512 size_t passQuietStepsAvx512(const char *s, size_t i, size_t last,
                                            const StepFilter &f, MarkCounts &counts,
                                            int arrowsTooMany, int wordsTooMany, StepMasks &masks,
                                            bool &found)
{
    __m512i first[Pairs > 0 ? Pairs : 1], second[Pairs > 0 ? Pairs : 1];
    const char *secondAt[Pairs > 0 ? Pairs : 1];
    for (int k = 0; k < Pairs; ++k) {
        first[k] = _mm512_set1_epi8(f.first[k]);
        second[k] = _mm512_set1_epi8(f.second[k]);
        secondAt[k] = s + f.distance[k];
    }
    const __m512i star = _mm512_set1_epi8('*');
    const __m512i lead = _mm512_set1_epi8(char(arrowLead)),
                  trail = _mm512_set1_epi8(char(arrowTrail));
    const __m512i equals = _mm512_set1_epi8('='), slash = _mm512_set1_epi8('/');
    const __m512i cr = _mm512_set1_epi8('\r'), lf = _mm512_set1_epi8('\n');
    const uint64_t bias = markBias(arrowsTooMany, wordsTooMany);
    const uint64_t tops = halfTop | halfTop << 32;
    uint64_t marks = bias + uint64_t(counts.arrows) + (uint64_t(counts.words) << 32);
    size_t runStart = counts.runStart;
    constexpr int xorOr = 0xBE; // ternary logic: (a ^ b) | c
    found = false;
    // The places of the step at i: the pairs' and "*" in any, the marks and record ends.
    uint64_t any = 0, arrows = 0, words = 0, ends = 0;
    const auto step = [&](size_t at) __attribute__((always_inline, target("avx512f,avx512bw")))
    {
        const __m512i x = _mm512_loadu_si512(s + at);
        any = _mm512_cmpeq_epi8_mask(x, star);
        for (int k = 0; k < Pairs; ++k)
            any |= _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(x, first[k]),
                                               _mm512_loadu_si512(secondAt[k] + at), second[k]);
        if constexpr (Guard) {
            const __m512i next = _mm512_loadu_si512(s + at + 1);
            arrows = _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(x, lead), next, trail);
            words = _mm512_cmpeq_epi8_mask(x, equals);
            __mmask64 e = _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(x, slash), next, cr);
            e = _mm512_mask_cmpeq_epi8_mask(e, _mm512_loadu_si512(s + at - 1), lf);
            ends = _mm512_mask_cmpeq_epi8_mask(e, _mm512_loadu_si512(s + at - 2), cr);
        }
    };
    for (;;) {
        // Four steps at a time, their marks counted together: where the four steps hold a
        // record end, the count goes on from all the marks of the four (more than those
        // after the last record end, never fewer), and the run from the first step's start.
        // Four steps that hold a place of a pair or "*", or whose marks may complete a run,
        // are looked at one step at a time. (The guard's pass over a 256 KiB window of the
        // prefix file, each step counted on its own: 13.5 to 17 µs; four together: 8.5 to
        // 10.6 µs; with the differences below: 6.2 to 9.4 µs, where the first took 10.7 to
        // 15.3 µs in the same minutes. Rows: body on every style.)
        //
        // Each kind of place is found as the lanes where the differences of the bytes from
        // its bytes are all zero (one XOR and an OR in one ternary-logic instruction a
        // byte), and the steps' lanes for the pairs, "*" and record ends are gathered with
        // a minimum: one test into a mask a kind for the four steps, as the compares into
        // masks are the pass's narrowest port.
        for (; i + 192 <= last; i += 256) {
            __m512i anyLanes = _mm512_set1_epi8(-1), endLanes = anyLanes;
            uint64_t marksOf = 0;
            for (int j = 0; j < 4; ++j) {
                const size_t at = i + 64 * size_t(j);
                const __m512i x = _mm512_loadu_si512(s + at);
                __m512i d = _mm512_xor_si512(x, star);
                for (int k = 0; k < Pairs; ++k) {
                    const __m512i y =
                        _mm512_xor_si512(_mm512_loadu_si512(secondAt[k] + at), second[k]);
                    d = _mm512_min_epu8(d, _mm512_ternarylogic_epi64(x, first[k], y, xorOr));
                }
                anyLanes = _mm512_min_epu8(anyLanes, d);
                if constexpr (Guard) {
                    const __m512i next = _mm512_loadu_si512(s + at + 1);
                    __m512i e = _mm512_xor_si512(_mm512_loadu_si512(s + at - 2), cr);
                    e = _mm512_ternarylogic_epi64(_mm512_loadu_si512(s + at - 1), lf, e, xorOr);
                    e = _mm512_ternarylogic_epi64(next, cr, e, xorOr);
                    e = _mm512_ternarylogic_epi64(x, slash, e, xorOr);
                    endLanes = _mm512_min_epu8(endLanes, e);
                    const __m512i a =
                        _mm512_ternarylogic_epi64(x, lead, _mm512_xor_si512(next, trail), xorOr);
                    const uint64_t blockArrows = _mm512_testn_epi8_mask(a, a);
                    const uint64_t blockWords = _mm512_cmpeq_epi8_mask(x, equals);
                    marksOf += uint64_t(__builtin_popcountll(blockArrows)) |
                               uint64_t(__builtin_popcountll(blockWords)) << 32;
                }
            }
            const uint64_t anyOf = _mm512_testn_epi8_mask(anyLanes, anyLanes);
            if constexpr (Guard) {
                const uint64_t upTo = marks + marksOf;
                if (((upTo & tops) | anyOf) != 0)
                    break;
                const uint64_t endsOf = _mm512_testn_epi8_mask(endLanes, endLanes);
                const uint64_t hasEnd = uint64_t(0) - uint64_t(endsOf != 0);
                marks = (upTo & ~hasEnd) | ((bias + marksOf) & hasEnd);
                runStart = (runStart & ~hasEnd) | (i & hasEnd);
            } else if (anyOf != 0) {
                break;
            }
        }
        // One step at a time, up to four, each counted on its own.
        const size_t blockEnd = i + 256;
        for (; i <= last && i < blockEnd; i += 64) {
            step(i);
            if constexpr (Guard) {
                const uint64_t zeros = _lzcnt_u64(ends);
                const uint64_t upTo = _bzhi_u64(~uint64_t(0), unsigned(64 - zeros));
                const uint64_t marksUpTo = uint64_t(__builtin_popcountll(arrows & upTo)) |
                                           uint64_t(__builtin_popcountll(words & upTo)) << 32;
                const uint64_t marksAfter = uint64_t(__builtin_popcountll(arrows & ~upTo)) |
                                            uint64_t(__builtin_popcountll(words & ~upTo)) << 32;
                // All ones where the step holds a record end (with masks, not a branch: the
                // compiler would branch on a choice).
                const uint64_t hasEnd = uint64_t(0) - uint64_t(zeros >> 6 ^ 1);
                const uint64_t before = (marks & ~hasEnd) | (bias & hasEnd);
                const uint64_t reached = ((marks + marksUpTo) | (before + marksAfter)) & tops;
                if ((any | reached) == 0) {
                    marks = before + marksAfter;
                    runStart = (runStart & ~hasEnd) | ((i + 64 - zeros) & hasEnd);
                    continue;
                }
            } else if (any == 0) {
                continue;
            }
            found = true;
            break;
        }
        if (found || i > last)
            break;
    }
    counts.arrows = int(uint32_t(marks) - uint32_t(bias));
    counts.words = int(uint32_t(marks >> 32) - uint32_t(bias >> 32));
    counts.runStart = runStart;
    if (found) {
        // The masks of the step where it stopped, each kind apart.
        const __m512i x = _mm512_loadu_si512(s + i);
        for (int k = 0; k < Pairs; ++k)
            masks.pair[k] =
                _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(x, first[k]),
                                            _mm512_loadu_si512(secondAt[k] + i), second[k]);
        masks.star = _mm512_cmpeq_epi8_mask(x, star);
        masks.arrows = arrows;
        masks.words = words;
        masks.ends = ends;
    }
    return i;
}

#define QUELVORA_AVX2_TARGET __attribute__((target("avx2,popcnt")))

// The 64 places of two halves as one word.
QUELVORA_AVX2_TARGET inline uint64_t bits(__m256i low, __m256i high)
{
    return uint64_t(unsigned(_mm256_movemask_epi8(low))) |
           uint64_t(unsigned(_mm256_movemask_epi8(high))) << 32;
}

QUELVORA_AVX2_TARGET inline __m256i at(const char *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

template <int Pairs, bool Guard>
QUELVORA_AVX2_TARGET size_t passQuietStepsAvx2(const char *s, size_t i, size_t last,
                                               const StepFilter &f, MarkCounts &counts,
                                               int arrowsTooMany, int wordsTooMany,
                                               StepMasks &masks, bool &found)
{
    __m256i first[Pairs > 0 ? Pairs : 1], second[Pairs > 0 ? Pairs : 1];
    size_t distance[Pairs > 0 ? Pairs : 1];
    for (int k = 0; k < Pairs; ++k) {
        first[k] = _mm256_set1_epi8(f.first[k]);
        second[k] = _mm256_set1_epi8(f.second[k]);
        distance[k] = f.distance[k];
    }
    const __m256i star = _mm256_set1_epi8('*');
    const __m256i lead = _mm256_set1_epi8(char(arrowLead)),
                  trail = _mm256_set1_epi8(char(arrowTrail));
    const __m256i equals = _mm256_set1_epi8('='), slash = _mm256_set1_epi8('/');
    const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
    MarkCounts c = counts;
    found = false;
    for (;;) {
        // Four steps at a time, as passQuietStepsAvx512 does; the places of each kind are
        // gathered with an OR of the compares' lanes, tested once for the four steps.
        for (; i + 192 <= last; i += 256) {
            __m256i anyLanes = _mm256_setzero_si256(), endLanes = anyLanes;
            int arrowsOf = 0, wordsOf = 0;
            for (int h = 0; h < 8; ++h) {
                const char *p = s + i + 32 * size_t(h);
                const __m256i x = at(p);
                anyLanes = _mm256_or_si256(anyLanes, _mm256_cmpeq_epi8(x, star));
                for (int k = 0; k < Pairs; ++k)
                    anyLanes = _mm256_or_si256(
                        anyLanes,
                        _mm256_and_si256(_mm256_cmpeq_epi8(x, first[k]),
                                         _mm256_cmpeq_epi8(at(p + distance[k]), second[k])));
                if constexpr (Guard) {
                    const __m256i next = at(p + 1);
                    arrowsOf += __builtin_popcount(unsigned(_mm256_movemask_epi8(_mm256_and_si256(
                        _mm256_cmpeq_epi8(x, lead), _mm256_cmpeq_epi8(next, trail)))));
                    wordsOf += __builtin_popcount(
                        unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, equals))));
                    endLanes = _mm256_or_si256(
                        endLanes,
                        _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(x, slash),
                                                          _mm256_cmpeq_epi8(next, cr)),
                                         _mm256_and_si256(_mm256_cmpeq_epi8(at(p - 1), lf),
                                                          _mm256_cmpeq_epi8(at(p - 2), cr))));
                }
            }
            if (!_mm256_testz_si256(anyLanes, anyLanes))
                break;
            if constexpr (Guard) {
                if (c.arrows + arrowsOf >= arrowsTooMany || c.words + wordsOf >= wordsTooMany)
                    break;
                const int hasEnd = -int(!_mm256_testz_si256(endLanes, endLanes));
                c.arrows = (c.arrows & ~hasEnd) + arrowsOf;
                c.words = (c.words & ~hasEnd) + wordsOf;
                c.runStart =
                    (c.runStart & ~size_t(int64_t(hasEnd))) | (i & size_t(int64_t(hasEnd)));
            }
        }
        // One step at a time, up to four, each counted on its own.
        const size_t blockEnd = i + 256;
        for (; i <= last && i < blockEnd; i += 64) {
            __m256i any[2], arrowHalf[2], wordHalf[2], endHalf[2];
            for (int h = 0; h < 2; ++h) {
                const char *p = s + i + 32 * h;
                const __m256i x = at(p);
                any[h] = _mm256_cmpeq_epi8(x, star);
                for (int k = 0; k < Pairs; ++k)
                    any[h] = _mm256_or_si256(
                        any[h],
                        _mm256_and_si256(_mm256_cmpeq_epi8(x, first[k]),
                                         _mm256_cmpeq_epi8(at(p + distance[k]), second[k])));
                if constexpr (Guard) {
                    const __m256i next = at(p + 1);
                    arrowHalf[h] = _mm256_and_si256(_mm256_cmpeq_epi8(x, lead),
                                                    _mm256_cmpeq_epi8(next, trail));
                    wordHalf[h] = _mm256_cmpeq_epi8(x, equals);
                    endHalf[h] = _mm256_and_si256(
                        _mm256_and_si256(_mm256_cmpeq_epi8(x, slash), _mm256_cmpeq_epi8(next, cr)),
                        _mm256_and_si256(_mm256_cmpeq_epi8(at(p - 1), lf),
                                         _mm256_cmpeq_epi8(at(p - 2), cr)));
                }
            }
            const __m256i either = _mm256_or_si256(any[0], any[1]);
            bool quiet = _mm256_testz_si256(either, either);
            uint64_t arrows = 0, words = 0, ends = 0;
            if constexpr (Guard) {
                arrows = bits(arrowHalf[0], arrowHalf[1]);
                words = bits(wordHalf[0], wordHalf[1]);
                ends = bits(endHalf[0], endHalf[1]);
                MarkCounts after = c;
                quiet &= countMarks(arrows, words, ends, unsigned(__builtin_clzll(ends | 1)), i,
                                    after, arrowsTooMany, wordsTooMany);
                if (quiet) {
                    c = after;
                    continue;
                }
            } else if (quiet) {
                continue;
            }
            found = true;
            for (int k = 0; k < Pairs; ++k) {
                __m256i half[2];
                for (int h = 0; h < 2; ++h) {
                    const char *p = s + i + 32 * h;
                    half[h] = _mm256_and_si256(_mm256_cmpeq_epi8(at(p), first[k]),
                                               _mm256_cmpeq_epi8(at(p + distance[k]), second[k]));
                }
                masks.pair[k] = bits(half[0], half[1]);
            }
            masks.star =
                bits(_mm256_cmpeq_epi8(at(s + i), star), _mm256_cmpeq_epi8(at(s + i + 32), star));
            masks.arrows = arrows;
            masks.words = words;
            masks.ends = ends;
            break;
        }
        if (found || i > last)
            break;
    }
    counts = c;
    return i;
}

using QuietSteps = size_t (*)(const char *, size_t, size_t, const StepFilter &, MarkCounts &, int,
                              int, StepMasks &, bool &);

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

void stepMasks(std::string_view bytes, size_t i, size_t count, const StepFilter &filter,
               StepMasks &masks)
{
    masks = StepMasks();
    const size_t n = bytes.size();
    const auto byte = [&](size_t p) { return p < n ? bytes[p] : '\0'; };
    for (size_t j = 0; j < count && i + j < n; ++j) {
        const size_t p = i + j;
        const uint64_t bit = uint64_t(1) << j;
        const char c = bytes[p];
        for (int k = 0; k < filter.pairs; ++k) {
            if (c == filter.first[k] && p + filter.distance[k] < n &&
                bytes[p + filter.distance[k]] == filter.second[k])
                masks.pair[k] |= bit;
        }
        if (c == '*')
            masks.star |= bit;
        if (!filter.guard)
            continue;
        if (c == char(arrowLead) && byte(p + 1) == char(arrowTrail))
            masks.arrows |= bit;
        if (c == '=')
            masks.words |= bit;
        if (c == '/' && p >= 2 && p + 2 < n && bytes[p + 1] == '\r' && bytes[p - 1] == '\n' &&
            bytes[p - 2] == '\r')
            masks.ends |= bit;
    }
}

bool countStep(const StepMasks &masks, size_t i, size_t count, MarkCounts &counts,
               int arrowsTooMany, int wordsTooMany)
{
    const uint64_t inStep = count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
    const uint64_t ends = masks.ends & inStep;
    return countMarks(masks.arrows & inStep, masks.words & inStep, ends,
                      unsigned(__builtin_clzll(ends | 1)), i, counts, arrowsTooMany, wordsTooMany);
}

size_t stepReach(const StepFilter &filter)
{
    size_t reach = 2;
    for (int k = 0; k < filter.pairs; ++k)
        reach = std::max(reach, filter.distance[k]);
    return reach;
}

namespace {

#if defined(QUELVORA_AVX2)
template <bool Guard> QuietSteps quietStepsFor(int pairs, bool avx512)
{
    switch (pairs) {
    case 0:
        return avx512 ? passQuietStepsAvx512<0, Guard> : passQuietStepsAvx2<0, Guard>;
    case 1:
        return avx512 ? passQuietStepsAvx512<1, Guard> : passQuietStepsAvx2<1, Guard>;
    case 2:
        return avx512 ? passQuietStepsAvx512<2, Guard> : passQuietStepsAvx2<2, Guard>;
    case 3:
        return avx512 ? passQuietStepsAvx512<3, Guard> : passQuietStepsAvx2<3, Guard>;
    default:
        return avx512 ? passQuietStepsAvx512<4, Guard> : passQuietStepsAvx2<4, Guard>;
    }
}

const bool hasAvx512 = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi2");
#endif

int widestStepVectors = 512;

} // namespace

void limitStepVectors(int bits)
{
    widestStepVectors = bits;
}

size_t passQuietSteps(std::string_view bytes, size_t i, const StepFilter &filter,
                      MarkCounts &counts, int arrowsTooMany, int wordsTooMany, StepMasks &masks,
                      bool &found)
{
    found = false;
#if defined(QUELVORA_AVX2)
    const size_t reach = stepReach(filter);
    if (!hasAvx2 || widestStepVectors < 256 || i < 2 || bytes.size() < 64 + reach ||
        i > bytes.size() - 64 - reach)
        return i;
    const bool avx512 = hasAvx512 && widestStepVectors >= 512;
    const QuietSteps steps = filter.guard ? quietStepsFor<true>(filter.pairs, avx512)
                                          : quietStepsFor<false>(filter.pairs, avx512);
    return steps(bytes.data(), i, bytes.size() - 64 - reach, filter, counts, arrowsTooMany,
                 wordsTooMany, masks, found);
#else
    (void)bytes, (void)filter, (void)counts, (void)arrowsTooMany, (void)wordsTooMany, (void)masks;
    (void)widestStepVectors;
    return i;
#endif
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
