#include "dictionary/leap.h"

#include "dictionary/recordformat.h"
#include "dictionary/resulttables.h"

#include <algorithm>
#include <cstring>

namespace dictionary {

namespace {

constexpr size_t npos = std::string_view::npos;
// A record with this many cross-reference or picture lines fails the body search.
constexpr int tooManyRelated = ResultTables::relatedSlots + 1;
constexpr int tooManyPictures = ResultTables::pictureSlots + 1;

bool isMarkerLetter(char c)
{
    return c != '\0' && markerLetters.find(c) != std::string_view::npos;
}

// A line that is exactly "/" at a, with its CR seen and room for the LF after it.
bool isRecordEndLine(std::string_view w, size_t a)
{
    return w[a] == '/' && a + 2 < w.size() && w[a + 1] == '\r' && startsLine(w, a);
}

// The next line "/" at or after from, or npos.
size_t nextRecordEndLine(std::string_view w, size_t from)
{
    while (from < w.size()) {
        const void *p = std::memchr(w.data() + from, '/', w.size() - from);
        if (p == nullptr)
            return npos;
        const size_t a = size_t(static_cast<const char *>(p) - w.data());
        if (isRecordEndLine(w, a))
            return a;
        from = a + 1;
    }
    return npos;
}

// The line that ends just before line start s (s > 0): its start, and whether it is one
// marker letter. The window's start is a line start; nothing before it is looked at.
size_t lineBefore(std::string_view w, size_t s, bool &isMarker)
{
    const size_t end = w[s - 1] == '\n' ? s - 2 : s - 1; // the CR that ends it
    isMarker = end >= 1 && isMarkerLetter(w[end - 1]) && startsLine(w, end - 1);
    if (isMarker)
        return end - 1;
    const void *cr = end > 0 ? ::memrchr(w.data(), '\r', end) : nullptr;
    if (cr == nullptr)
        return 0;
    size_t start = size_t(static_cast<const char *>(cr) - w.data()) + 1;
    if (start < end && w[start] == '\n')
        ++start;
    return start;
}

// Whether the line at line start a follows two lines that are no marker letters (lines
// before the window's start are not looked at).
bool afterTwoOrdinaryLines(std::string_view w, size_t a)
{
    if (a == 0)
        return true;
    bool marker = false;
    const size_t previous = lineBefore(w, a, marker);
    if (marker)
        return false;
    if (previous > 0)
        lineBefore(w, previous, marker);
    return !marker;
}

// The latest line start at or before limit, with a byte after it, that follows a line "/"
// whose two lines before are no marker letters (lines before the window's start are not
// looked at: the scan stands outside records there), or 0.
size_t lineAfterLastRecordEnd(std::string_view w, size_t limit)
{
    size_t before = limit;
    while (before > 0) {
        const void *p = ::memrchr(w.data(), '/', before);
        if (p == nullptr)
            return 0;
        const size_t a = size_t(static_cast<const char *>(p) - w.data());
        before = a;
        if (!isRecordEndLine(w, a))
            continue;
        size_t after = a + 2;
        if (w[after] == '\n')
            ++after;
        // The scan must find a further line where it goes on: a stray "/" leaves it in the
        // marker scan, where the file's end fails it, and a record end at the record loop,
        // where the file's end completes it.
        if (after > limit || after >= w.size())
            continue;
        if (!afterTwoOrdinaryLines(w, a))
            continue;
        return after;
    }
    return 0;
}

// The line start after the first line "/" at or after from whose two lines before are no
// marker letters, with a byte after it; npos when the window holds none.
size_t lineAfterNextRecordEnd(std::string_view w, size_t from)
{
    for (size_t a = nextRecordEndLine(w, from); a != npos; a = nextRecordEndLine(w, a + 1)) {
        size_t after = a + 2;
        if (w[after] == '\n')
            ++after;
        if (after >= w.size())
            return npos;
        if (afterTwoOrdinaryLines(w, a))
            return after;
    }
    return npos;
}

} // namespace

Leap::Leap(std::vector<Needles> choices, bool guardSlots)
    : choices_(std::move(choices)),
      guardSlots_(guardSlots), leapPause_{leapTuning.leapRound, leapTuning.leapRoundGain},
      verifyPause_{leapTuning.verifyRound, leapTuning.verifyRoundGain}
{
    // An empty needle is found everywhere: a choice that holds one cannot serve.
    std::erase_if(choices_, [](const Needles &needles) {
        return needles.empty() || std::any_of(needles.begin(), needles.end(),
                                              [](const std::string &n) { return n.empty(); });
    });
}

namespace {

size_t countIn(std::string_view sample, const ByteFinder &finder, size_t enough)
{
    size_t count = 0;
    for (size_t at = finder.find(sample); at != npos && count < enough;
         at = finder.find(sample, at + 1))
        ++count;
    return count;
}

// The finder for needle whose two bytes looked for stand together most rarely in sample
// (ByteFinder's own choice, or one of the needle's pairs of bytes), and how often the
// needle stands there.
ByteFinder rarestPairFinder(const std::string &needle, std::string_view sample, size_t &count)
{
    ByteFinder best(needle);
    if (needle.size() >= 2) {
        size_t fewest = best.places(sample, npos);
        for (size_t at = 0; at + 1 < needle.size() && at < leapTuning.pairsWeighed && fewest > 0;
             ++at) {
            const ByteFinder pair(needle, at, at + 1);
            const size_t places = pair.places(sample, fewest);
            if (places < fewest) {
                fewest = places;
                best = pair;
            }
        }
    }
    count = countIn(sample, best, npos);
    return best;
}

} // namespace

void Leap::chooseNeedle(std::string_view sample)
{
    chosen_ = true;
    size_t best = npos;
    for (const Needles &choice : choices_) {
        std::vector<ByteFinder> finders;
        size_t total = 0;
        for (const std::string &needle : choice) {
            size_t count = 0;
            finders.push_back(rarestPairFinder(needle, sample, count));
            total += count;
        }
        if (total < best) {
            best = total;
            finders_ = std::move(finders);
        }
    }
    needles_.assign(finders_.size(), Found{});
    size_t arrows = 0;
    for (size_t at = findPair(sample, arrowBytes[0], arrowBytes[1]); at != npos;
         at = findPair(sample, arrowBytes[0], arrowBytes[1], at + 1))
        ++arrows;
    countMarks_ = arrows * leapTuning.bytesPerArrowToCount >= sample.size();
    for (const Needles &choice : choices_) {
        std::vector<ByteFinder> &finders = allFinders_.emplace_back();
        for (const std::string &needle : choice)
            finders.emplace_back(needle);
    }
}

uint64_t Leap::nextNeedle(std::string_view w, uint64_t offset)
{
    const uint64_t end = offset + w.size();
    uint64_t first = end;
    for (size_t i = 0; i < finders_.size(); ++i) {
        Found &needle = needles_[i];
        if (needle.found && needle.at >= offset) {
            first = std::min(first, needle.at);
            continue;
        }
        // A needle cut by the window's end starts at most its length - 1 before it.
        const size_t overlap = finders_[i].needle().size() - 1;
        uint64_t from = offset;
        if (!needle.found && needle.scanned > offset + overlap)
            from = needle.scanned - overlap;
        const size_t at = finders_[i].find(w, size_t(from - offset));
        if (at == npos) {
            needle = {false, 0, end};
            continue;
        }
        needle = {true, offset + at, 0};
        first = std::min(first, needle.at);
    }
    return first;
}

uint64_t Leap::nextFileEnd(std::string_view w, uint64_t offset)
{
    const uint64_t end = offset + w.size();
    if (fileEnd_.found && fileEnd_.at >= offset)
        return fileEnd_.at;
    size_t from = 0;
    if (!fileEnd_.found && fileEnd_.scanned > offset + 3)
        from = size_t(fileEnd_.scanned - 3 - offset);
    while (from < w.size()) {
        const void *p = std::memchr(w.data() + from, '*', w.size() - from);
        if (p == nullptr)
            break;
        const size_t a = size_t(static_cast<const char *>(p) - w.data());
        // Cut by the window's end, a line that may still turn out to be "*end" counts.
        const std::string_view rest = w.substr(a, 4);
        if (startsLine(w, a) && fileEndLine.starts_with(rest)) {
            fileEnd_ = {true, offset + a, 0};
            return fileEnd_.at;
        }
        from = a + 1;
    }
    fileEnd_ = {false, 0, end};
    return end;
}

namespace {

// The last line "/" at a with from <= a < before, or npos.
size_t lastRecordEndLineIn(std::string_view w, size_t from, size_t before)
{
    while (before > from) {
        const void *p = ::memrchr(w.data() + from, '/', before - from);
        if (p == nullptr)
            return npos;
        const size_t a = size_t(static_cast<const char *>(p) - w.data());
        if (isRecordEndLine(w, a))
            return a;
        before = a;
    }
    return npos;
}

// The first of the first tooMany places (next(from) gives the next place at or after from)
// that stand before stop with no line "/" between the first and the last of them; npos
// when there are none. The places are found once each and the last tooMany kept: where
// a line "/" stands among them, those before it are dropped. The search for lines "/"
// goes back from the last place kept to the last such line only, so a stretch of records
// that hold a few places each costs no search of every record's end.
template <typename Next>
size_t firstCrowdedRun(std::string_view w, Next next, size_t begin, size_t stop, int tooMany)
{
    constexpr int most = tooManyRelated > tooManyPictures ? tooManyRelated : tooManyPictures;
    size_t kept[most];
    int first = 0; // kept[first], kept[first + 1]... (modulo most), count of them
    int count = 0;
    for (size_t p = next(begin); p < stop; p = next(p + 1)) {
        kept[(first + count) % most] = p;
        if (++count < tooMany)
            continue;
        const size_t end = lastRecordEndLineIn(w, kept[first] + 1, p);
        if (end == npos)
            return kept[first];
        while (count > 0 && kept[first] < end) {
            first = (first + 1) % most;
            --count;
        }
    }
    return npos;
}

} // namespace

// The first cross-reference (or picture) line of the first run of 22 such lines (or 12)
// with no line "/" between them, before limit; limit when there is none. Bytes "→" and
// "pic=" that are not such lines (a trail byte before them, a headword) only make the run
// longer, never shorter.
uint64_t Leap::nextCrowdedRecord(std::string_view w, uint64_t offset, uint64_t limit)
{
    if (crowded_.found && crowded_.at >= offset)
        return std::min(crowded_.at, limit);
    const uint64_t from = std::max(guardedTo_, offset);
    if (from >= limit)
        return limit;
    const size_t begin = size_t(from - offset);
    const size_t stop = size_t(limit - offset);

    const auto nextArrow = [&](size_t from) {
        return findPair(w, arrowBytes[0], arrowBytes[1], from);
    };
    const auto nextPic = [&](size_t from) { return findByLastByte(w, pictureMarkBytes, from); };
    // Counting the marks between record ends with vector compares passes over most of the
    // stretch; the places are looked for one by one only from the record where a run may
    // have been completed, or in the last few bytes.
    size_t runStart = begin;
    if (countMarks_)
        passUncrowdedRuns(w, begin, stop, arrowBytes, tooManyRelated, pictureMarkBytes,
                          tooManyPictures, runStart);
    // The runs of either kind: the earlier one lies in the first crowded stretch between
    // lines "/", and is its first line of that kind, or both lie in it.
    const size_t first = std::min(firstCrowdedRun(w, nextArrow, runStart, stop, tooManyRelated),
                                  firstCrowdedRun(w, nextPic, runStart, stop, tooManyPictures));
    if (first != npos) {
        crowded_ = {true, offset + first, 0};
        return std::min(crowded_.at, limit);
    }
    // Without a crowded one, what is guarded reaches the line after the last line "/"
    // before limit (with its CR LF before limit).
    const size_t lastEnd = stop >= begin + 3 ? lastRecordEndLineIn(w, begin, stop - 2) : npos;
    guardedTo_ = offset + (lastEnd == npos ? begin : lastEnd + 2);
    return limit;
}

void Leap::Pause::note(uint64_t gain, uint64_t at)
{
    gained += gain;
    if (++tries < triesPerRound)
        return;
    if (gained < enough) {
        until = at + length;
        length = std::min(2 * length, leapTuning.longestPause);
    } else {
        length = leapTuning.firstPause;
    }
    tries = 0;
    gained = 0;
}

size_t Leap::distance(std::string_view w, uint64_t offset)
{
    if (choices_.empty() || w.empty() || offset < leapPause_.until)
        return 0;
    const size_t to = attempt(w, offset);
    leapPause_.note(to, offset + to);
    return to;
}

uint64_t Leap::nextTakeable(std::string_view w, uint64_t offset, uint64_t limit)
{
    uint64_t from = offset;
    for (;;) {
        const uint64_t at = nextNeedle(w.substr(size_t(from - offset)), from);
        if (at >= limit || allFinders_.size() < 2 || at < verifyPause_.until)
            return std::min(at, limit);
        // The records around the needle: from the line after the last record end before it
        // (or the window's start, where the scan stands outside records) to the line after
        // the next record end. A record the scan takes there holds a needle of every choice.
        const size_t p = size_t(at - offset);
        const size_t end = lineAfterNextRecordEnd(w, p);
        if (end == npos)
            return at;
        const size_t start = lineAfterLastRecordEnd(w, p);
        const std::string_view stretch = w.substr(start, end - start);
        const auto held = [&](const std::vector<ByteFinder> &choice) {
            return std::any_of(choice.begin(), choice.end(),
                               [&](const ByteFinder &f) { return f.in(stretch); });
        };
        const bool takeable = std::all_of(allFinders_.begin(), allFinders_.end(), held);
        verifyPause_.note(takeable ? 0 : 1, at);
        if (takeable)
            return at;
        from = offset + end;
    }
}

size_t Leap::attempt(std::string_view w, uint64_t offset)
{
    if (!chosen_)
        chooseNeedle(w.substr(0, leapTuning.sampleBytes));
    uint64_t limit = nextTakeable(w, offset, nextFileEnd(w, offset));
    if (guardSlots_)
        limit = nextCrowdedRecord(w, offset, limit);
    if (limit <= offset || limit == noLeapBefore_)
        return 0;
    const size_t to = lineAfterLastRecordEnd(w, size_t(limit - offset));
    if (to == 0) {
        noLeapBefore_ = limit;
        return 0;
    }
    return to;
}

} // namespace dictionary
