#pragma once

#include "dictionary/bytesearch.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dictionary {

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
class Leap
{
public:
    // Needles that every taken record holds at least one of.
    using Needles = std::vector<std::string>;

    // choices: each of them a set of needles that every taken record holds one of; the
    // choice whose needles are rarest in the first bytes read is looked for. No choice: the
    // scan never leaps. guardSlots: the scan fails on a record with too many
    // cross-reference or picture lines even when it does not take it.
    Leap(std::vector<Needles> choices, bool guardSlots);

    // window: the bytes read but not yet scanned, starting at a line start where the scan
    // stands outside records; offset: where window starts in the file. Returns how many
    // bytes of window the scan may pass over (0 when none); the rest starts at a line start
    // outside records.
    size_t distance(std::string_view window, uint64_t offset);

private:
    struct Found
    {
        bool found = false;
        uint64_t at = 0;      // where it was found (file offset), when found
        uint64_t scanned = 0; // when not found: nothing starts before this
    };
    size_t attempt(std::string_view window, uint64_t offset);
    uint64_t nextTakeable(std::string_view window, uint64_t offset, uint64_t limit);
    uint64_t nextNeedle(std::string_view window, uint64_t offset);
    uint64_t nextFileEnd(std::string_view window, uint64_t offset);
    uint64_t nextCrowdedRecord(std::string_view window, uint64_t offset, uint64_t limit);
    void chooseNeedle(std::string_view sample);

    std::vector<Needles> choices_;
    bool guardSlots_;
    bool chosen_ = false;
    std::vector<ByteFinder> finders_; // the chosen needles
    // Every choice's needles: a stretch of records that lacks every needle of one choice
    // holds no record that the scan takes, even where it holds the chosen needle.
    std::vector<std::vector<ByteFinder>> allFinders_;
    std::vector<Found> needles_; // where each was found
    Found fileEnd_;
    Found crowded_;
    uint64_t guardedTo_ = 0;    // the guard found no crowded record before this line start
    bool countMarks_ = false;   // the guard counts marks many bytes at a time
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
        uint64_t length = uint64_t(1) << 18;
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
