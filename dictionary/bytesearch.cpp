#include "dictionary/bytesearch.h"

#include "dictionary/cp932.h"

#include <cstring>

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
// hit when fewer than 65 bytes are left, for the narrower loop to go on from.
__attribute__((target("avx2"))) size_t findPairAvx2(const char *s, size_t n, char first,
                                                    char second, size_t i, bool &hit)
{
    const __m256i a = _mm256_set1_epi8(first);
    const __m256i b = _mm256_set1_epi8(second);
    while (i + 65 <= n) {
        const auto *p = reinterpret_cast<const __m256i *>(s + i);
        const auto *q = reinterpret_cast<const __m256i *>(s + i + 1);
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

const bool hasAvx2 = __builtin_cpu_supports("avx2");
#endif

} // namespace

size_t findPair(std::string_view bytes, char first, char second, size_t from)
{
    const char *s = bytes.data();
    const size_t n = bytes.size();
    size_t i = from;
#if defined(QUELVORA_AVX2)
    if (hasAvx2 && i + 65 <= n) {
        bool hit = false;
        i = findPairAvx2(s, n, first, second, i, hit);
        if (hit)
            return i;
    }
#endif
#if defined(__SSE2__)
    // Compares 32 places at a time: the bytes at i.. with first, those at i + 1.. with
    // second; a place where both hold is a hit.
    const __m128i a = _mm_set1_epi8(first);
    const __m128i b = _mm_set1_epi8(second);
    auto hits = [&](size_t at) {
        const auto *p = reinterpret_cast<const __m128i *>(s + at);
        const __m128i x = _mm_loadu_si128(p);
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at + 1));
        return _mm_and_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(y, b));
    };
    while (i + 33 <= n) {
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
    while (i + 17 <= n) {
        const unsigned m = unsigned(_mm_movemask_epi8(hits(i)));
        if (m != 0)
            return i + size_t(__builtin_ctz(m));
        i += 16;
    }
    // The last places, fewer than 16, in one comparison of the last 17 bytes, of which
    // the places before i are dropped: a line of a few dozen bytes takes no byte loop.
    if (n >= 17 && i + 1 < n) {
        const size_t last = n - 17;
        const unsigned m = unsigned(_mm_movemask_epi8(hits(last))) >> (i - last) << (i - last);
        return m != 0 ? last + size_t(__builtin_ctz(m)) : std::string_view::npos;
    }
#endif
    // A short text, or no vector instructions: the second byte of a pair is rarer than its
    // lead.
    while (i + 1 < n) {
        const void *at = std::memchr(s + i + 1, second, n - i - 1);
        if (at == nullptr)
            return std::string_view::npos;
        const size_t j = size_t(static_cast<const char *>(at) - s);
        if (s[j - 1] == first)
            return j - 1;
        i = j;
    }
    return std::string_view::npos;
}
ByteFinder::ByteFinder(std::string_view needle) : needle_(needle)
{
    // Looks for the first kanji's two bytes, else the first two-byte character's, else
    // the needle's first two bytes.
    size_t twoByte = npos;
    for (size_t i = 0; i + 1 < needle.size(); ++i) {
        const auto lead = static_cast<unsigned char>(needle[i]);
        if (!isCp932Lead(lead))
            continue;
        if (lead >= 0x88) {
            pairAt_ = i;
            return;
        }
        if (twoByte == npos)
            twoByte = i;
        ++i;
    }
    pairAt_ = twoByte == npos ? 0 : twoByte;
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
    // The pair's place in bytes runs from from + pairAt_ to the last place where the whole
    // needle still fits.
    const std::string_view region = bytes.substr(0, bytes.size() - n + pairAt_ + 2);
    size_t at = from + pairAt_;
    for (;;) {
        at = findPair(region, needle_[pairAt_], needle_[pairAt_ + 1], at);
        if (at == npos)
            return npos;
        const size_t start = at - pairAt_;
        if (std::memcmp(bytes.data() + start, needle_.data(), n) == 0)
            return start;
        ++at;
    }
}

} // namespace dictionary
