#pragma once

#include "dictionary/bytesearch.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dictionary {

// The leap's tuning, all in one place. Each value is the one that the bench/run row named
// beside it was run with (rows and styles in bench/README.md); change one only with that
// row's ratios before and after.
struct LeapTuning
{
    // The first bytes read, on which the needle of each choice, and its pair of bytes that
    // is looked for, is chosen.
    // Row: body on the prefix style (the text's first two characters in one record of 300).
    size_t sampleBytes = size_t(1) << 16;
    // The pairs of a needle's bytes weighed on the sample: of the pairs of its first
    // widestPair bytes at most widestPair apart, the pairsWeighed whose bytes are rarest in
    // the sample, rarest first; the weighing stops at the first pair that the sample does
    // not hold. They bound the cost of the choice, which the rows pay once a search: on
    // EDICT the body search for jade (five choices, nine needles) chose in about 45 µs, 2 %
    // of its read (a profile of scanbench). Rows: body and search on the prefix style (the
    // headword search for ゼフィロン: 1.68 × read() with the widest pair that the sample does
    // not hold, 1.16 with the pair of the rarest bytes; the four-byte search had 1.25).
    size_t pairsWeighed = 24;
    size_t widestPair = 32;
    // An attempt to leap costs a pass over the bytes up to the needle and a search for a
    // record end before it. Where the needle stands in nearly every record, attempts pass
    // over little and the scan is faster reading on: a round of leapRound attempts that
    // passes over less than leapRoundGain bytes in all pauses the attempts. Row:
    // search-frequent.
    int leapRound = 16;
    uint64_t leapRoundGain = 16 * 1024;
    // In the same way, the test of a needle's records for every choice's needles pauses
    // when fewer than verifyRoundGain of a round of verifyRound tests let the leap go on.
    // Row: body-frequent.
    int verifyRound = 64;
    uint64_t verifyRoundGain = 16;
    // A pause lasts for a stretch of the file, twice as long each time, up to the longest.
    // Rows: search-frequent and body-frequent, on every style.
    uint64_t firstPause = uint64_t(1) << 18;
    uint64_t longestPause = uint64_t(1) << 22;
};
inline constexpr LeapTuning leapTuning;

// Lets a scan pass over records that cannot change its result without splitting them into
// lines. Every record that a search takes holds a needle (the bytes of its search text, or
// of one character of it); a stretch of the file without the needle holds no such record.
//
// Where a scan stands outside records, at a line start, it may go on from the line after a
// line "/" further on, provided that:
// - the two lines before that "/" are no marker letters: then the "/" is neither a headword
//   nor a reading, so whatever the scan's state before it, it stands outside records after
//   it (the "/" ends a record, or is a stray line that the marker scan passes over), and
//   since a further line follows, it makes no difference which of the two it was;
// - nothing in between could end the scan or fail it: no needle (a record that could be
//   taken), no line "*end" (it ends the scan outside records), and, for the body search,
//   which reads every record to its end, no record that could hold 22 cross-reference or 12
//   picture lines (it fails the search whether it is taken or not).
// A record cut by the end of what has been read is never passed over: the scan reads it.
//
// Where the search has several choices of needles, a stretch of records around the needle
// that lacks every needle of another choice is passed over as well: a record the scan takes
// holds one needle of each.
//
// Each attempt makes one pass over the window (passQuietSteps in dictionary/bytesearch), 64
// places a step, that looks at once for a pair of bytes of each chosen needle (the pair
// that stands most rarely in the first bytes read), for "*" and, for the body search, counts
// the marks of cross-reference and picture lines between record ends; it stops only at the
// steps that hold one of these places or that many marks, which are then looked at place
// by place.
class Leap
{
public:
    // Needles that every taken record holds at least one of.
    using Needles = std::vector<std::string>;

    // choices: each of them a set of needles that every taken record holds one of; the
    // choice whose needles are rarest in the first bytes read is looked for (one of at most
    // StepFilter::mostPairs needles). No choice: the scan never leaps. guardSlots: the scan
    // fails on a record with too many cross-reference or picture lines even when it does
    // not take it.
    Leap(std::vector<Needles> choices, bool guardSlots);

    // window: the bytes read but not yet scanned, starting at a line start where the scan
    // stands outside records; offset: where window starts in the file. Returns how many
    // bytes of window the scan may pass over (0 when none); the rest starts at a line start
    // outside records.
    size_t distance(std::string_view window, uint64_t offset);

private:
    size_t attempt(std::string_view window, uint64_t offset);
    size_t firstStop(std::string_view window, uint64_t offset);
    size_t stopInStep(std::string_view window, uint64_t offset, size_t i, size_t count,
                      const StepMasks &masks, MarkCounts &counts, size_t &needleFrom);
    void chooseNeedle(std::string_view sample);

    std::vector<Needles> choices_;
    bool guardSlots_;
    bool chosen_ = false;
    // The chosen needles, each looked for by a pair of its bytes: pair k of filter_ is the
    // needle's bytes at probeAt_[k] and probeAt_[k] + filter_.distance[k].
    StepFilter filter_;
    std::string probes_[StepFilter::mostPairs];
    size_t probeAt_[StepFilter::mostPairs] = {};
    // Every choice's needles: a stretch of records that lacks every needle of one choice
    // holds no record that the scan takes, even where it holds the chosen needle.
    std::vector<std::vector<ByteFinder>> allFinders_;
    // The last stop found (file offsets): nothing from lastFrom_ on stops the leap before
    // lastStop_.
    bool haveStop_ = false;
    uint64_t lastFrom_ = 0, lastStop_ = 0;
    uint64_t noLeapBefore_ = 0; // a limit for which no line to go on from was found
    // How the last tries of something that may not pay paid: a round of triesPerRound
    // tries that gained less than enough pauses it until a place in the file.
    struct Pause
    {
        int triesPerRound;
        uint64_t enough;
        int tries = 0;
        uint64_t gained = 0;
        uint64_t until = 0;
        uint64_t length = leapTuning.firstPause;
        void note(uint64_t gain, uint64_t at);
    };
    Pause leapPause_;   // leaps, gaining the bytes they pass over
    Pause verifyPause_; // tests of every choice, gaining 1 when they let the leap go on
};

// Within one stretch of bytes that starts at a line start: whether position at starts a
// line (after CR, or after CR LF).
inline bool startsLine(std::string_view bytes, size_t at)
{
    return at == 0 || bytes[at - 1] == '\r' ||
           (bytes[at - 1] == '\n' && at >= 2 && bytes[at - 2] == '\r');
}

} // namespace dictionary
