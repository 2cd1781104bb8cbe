#pragma once

#include <cstddef>
#include <string_view>

namespace dictionary {

// Byte searches for the scans. A two-byte code page 932 character is looked for as a pair
// of bytes: its lead byte alone (0x81, 0x82, 0x88...) stands on nearly every line of
// Japanese text, so a search for the lead byte stops everywhere.

// The first i >= from with bytes[i] == first and bytes[i + distance] == second, or npos.
// distance >= 1.
size_t findTwo(std::string_view bytes, char first, char second, size_t distance, size_t from);

// The first i >= from with bytes[i] == first and bytes[i + 1] == second, or npos.
inline size_t findPair(std::string_view bytes, char first, char second, size_t from = 0)
{
    return findTwo(bytes, first, second, 1, from);
}

// The first i >= from with bytes[i + offsets[j]] == values[j] for each j < 4, where
// 0 == offsets[0] <= offsets[1] <= offsets[2] <= offsets[3]; npos when there is none. Four
// bytes of a needle tested together: a text whose beginning is frequent stops the search
// only where its end stands too.
size_t findFour(std::string_view bytes, const char (&values)[4], const size_t (&offsets)[4],
                size_t from);

// The first place at or after from where mark stands, looked for by its last byte: for a
// mark whose last byte is rare in the text ("=" of "pic="), far fewer stops than by its
// first. npos when there is none.
size_t findByLastByte(std::string_view bytes, std::string_view mark, size_t from = 0);

// A screen for runs of marks between record ends, many places at a time: from from, passes
// over places while each mark (pair: two bytes, word: four) has stood fewer than its
// tooMany times since the last line "/" passed (a "/" after CR LF and before CR, with a
// byte after the CR). Returns where it stopped: before the last byte of the mark that may
// complete a run, or where too few places are left before stop or the end for a step.
// runStart is set to the place after the last such "/" passed over (left as it was when
// there is none). No run of tooMany marks without a line "/" between them that starts at
// or after from ends before the place returned, and the first run that ends later starts
// at or after runStart: a search from runStart finds it. Without AVX2, returns from.
size_t passUncrowdedRuns(std::string_view bytes, size_t from, size_t stop, std::string_view pair,
                         int pairTooMany, std::string_view word, int wordTooMany, size_t &runStart);

// The first i >= from with bytes[i] >= 0x80, the first byte that is no ASCII character, or
// with bytes[i] == also or bytes[i] == other; npos when there is none.
size_t findHighByteOr(std::string_view bytes, char also, char other, size_t from = 0);

// From from, where a character starts, passes over a run of two-byte code page 932
// characters of the rows that Japanese text is mostly written in (every full kanji row,
// hiragana, katakana and the first punctuation row: ranges of codes each of which the
// decoder takes for a character), 16 or 32 bytes at a time. Returns the first place, at or
// after from, where the next 16 bytes are not all such characters: the caller walks on
// from there a character at a time. held is set to true when a character passed over is
// the pair lead, trail (it is left as it was otherwise).
size_t passCommonPairs(std::string_view bytes, size_t from, char lead, char trail, bool &held);

// Finds one byte sequence in many texts; chooses once which of its bytes to look for.
class ByteFinder
{
public:
    static constexpr size_t npos = std::string_view::npos;

    ByteFinder() = default;
    explicit ByteFinder(std::string_view needle);
    // Looks for the needle's bytes at firstAt and secondAt (firstAt < secondAt) first.
    ByteFinder(std::string_view needle, size_t firstAt, size_t secondAt)
        : needle_(needle), at_{firstAt, firstAt, secondAt, secondAt}
    {
    }

    std::string_view needle() const { return needle_; }

    // The first place at or after from where the needle starts, or npos. An empty needle
    // is found at from.
    size_t find(std::string_view bytes, size_t from = 0) const;
    bool in(std::string_view bytes) const { return find(bytes) != npos; }

    // How many places of bytes hold the bytes looked for, at their distances, counted up
    // to enough: how often find stops to compare the whole needle.
    size_t places(std::string_view bytes, size_t enough) const;

private:
    size_t findCandidate(std::string_view bytes, size_t from) const;

    std::string_view needle_;
    // Offsets in the needle of the bytes looked for, in order (some may be the same).
    size_t at_[4] = {0, 0, 1, 1};
};

} // namespace dictionary
