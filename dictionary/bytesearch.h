#pragma once

#include <cstddef>
#include <cstdint>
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

// The leap's one pass over a window (dictionary/leap.cpp), 64 places a step: in each step it
// finds the places of a few pairs of bytes (the needles' bytes that are looked for), of "*"
// (a line "*end" may start there) and, for the guard against crowded records, of the marks
// "→" and "=" (the last byte of "pic=") and of the record ends between them.
struct StepFilter
{
    static constexpr int mostPairs = 4;
    // Pair k stands at place p where bytes[p] == first[k] and bytes[p + distance[k]] ==
    // second[k] (distance 0: a single byte).
    int pairs = 0;
    char first[mostPairs] = {};
    char second[mostPairs] = {};
    size_t distance[mostPairs] = {};
    // Whether the marks and record ends are found too.
    bool guard = false;
};

// What one step holds: bit j stands for place i + j of the step that starts at i.
struct StepMasks
{
    uint64_t pair[StepFilter::mostPairs] = {};
    uint64_t star = 0;   // "*"
    uint64_t arrows = 0; // the two bytes of "→" (0x81 0xA8)
    uint64_t words = 0;  // "="
    // The "/" of a line "/" after CR LF, with its CR and a byte after that: a record end.
    uint64_t ends = 0;
};

// The marks counted since the last record end passed (or the start), and the place after
// that end.
struct MarkCounts
{
    int arrows = 0;
    int words = 0;
    size_t runStart = 0;
};

// The masks of the count places from i (count <= 64), byte by byte; bytes outside bytes
// hold nothing.
void stepMasks(std::string_view bytes, size_t i, size_t count, const StepFilter &filter,
               StepMasks &masks);

// Counts the marks of the step at i into counts. Returns false, with counts unchanged,
// where a run of arrowsTooMany arrows or wordsTooMany words with no record end between
// them may end in the step: the marks before a record end of the step are counted with
// those before the step, those after its last record end start a new run. A run that this
// passes over holds fewer places than that; a run that ends in the step it refuses starts
// at or after counts.runStart.
bool countStep(const StepMasks &masks, size_t i, size_t count, MarkCounts &counts,
               int arrowsTooMany, int wordsTooMany);

// From i, passes over steps of 64 places that hold no place of a pair, no "*" and (with the
// guard) no step that countStep refuses, while the bytes a step reads lie in bytes (from
// i - 2 to i + 66, and each pair's distance past the step). Returns the start of the step
// where it stopped, with found true and that step's masks (counts as before it), or where
// too few bytes are left (found false). counts has every step passed over counted. With
// neither AVX-512 nor AVX2, returns i with found false.
size_t passQuietSteps(std::string_view bytes, size_t i, const StepFilter &filter,
                      MarkCounts &counts, int arrowsTooMany, int wordsTooMany, StepMasks &masks,
                      bool &found);

// How many bytes past a step's 64 places the step reads.
size_t stepReach(const StepFilter &filter);

// For the tests and the benchmarks: the widest vectors that passQuietSteps uses, in bits
// (512, AVX-512, where the processor has it; 256, AVX2; 0, none: every step byte by byte).
void limitStepVectors(int bits);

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
