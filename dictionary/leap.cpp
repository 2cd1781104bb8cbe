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

// How many places of sample hold first and, distance bytes after it, second, counted up to
// enough.
size_t pairPlaces(std::string_view sample, char first, char second, size_t distance, size_t enough)
{
    size_t count = 0;
    if (distance == 0) {
        for (size_t at = 0; count < enough; ++at, ++count) {
            const void *p = std::memchr(sample.data() + at, first, sample.size() - at);
            if (p == nullptr)
                break;
            at = size_t(static_cast<const char *>(p) - sample.data());
        }
        return count;
    }
    for (size_t at = findTwo(sample, first, second, distance, 0); at != npos && count < enough;
         at = findTwo(sample, first, second, distance, at + 1))
        ++count;
    return count;
}

// How often each byte stands in sample.
struct ByteCounts
{
    uint32_t of[256] = {};
    explicit ByteCounts(std::string_view sample)
    {
        // Four tables, so that a run of one byte does not wait on its own count.
        uint32_t part[4][256] = {};
        size_t at = 0;
        for (; at + 4 <= sample.size(); at += 4) {
            for (size_t j = 0; j < 4; ++j)
                ++part[j][static_cast<unsigned char>(sample[at + j])];
        }
        for (; at < sample.size(); ++at)
            ++part[0][static_cast<unsigned char>(sample[at])];
        for (size_t c = 0; c < 256; ++c)
            of[c] = part[0][c] + part[1][c] + part[2][c] + part[3][c];
    }
    // How often the two bytes would stand together if they stood independently, scaled.
    uint64_t together(char first, char second) const
    {
        return uint64_t(of[static_cast<unsigned char>(first)] + 1) *
               (of[static_cast<unsigned char>(second)] + 1);
    }
};

// The pair of needle's bytes that stands least often in sample: where in the needle its
// first byte stands, how far the second stands from it, and how often the pair stands in
// sample. Of pairs that stand as rarely (in a sample of a few hundred records, often none),
// the one whose bytes are rarest in the sample: a pair of frequent bytes (the lead byte of
// katakana, a letter) that the sample does not hold together stands together often in a
// larger part of the file. Weighed: the pairsWeighed pairs of the rarest bytes among the
// needle's first widestPair bytes, at most widestPair apart.
struct Pair
{
    size_t at = 0, distance = 0, places = npos;
    uint64_t together = 0;
};
Pair rarestPair(std::string_view needle, std::string_view sample, const ByteCounts &counts)
{
    Pair best;
    if (needle.size() == 1) {
        best.places = pairPlaces(sample, needle[0], needle[0], 0, npos);
        best.together = counts.together(needle[0], needle[0]);
        return best;
    }
    std::vector<Pair> pairs;
    for (size_t at = 0; at + 1 < needle.size() && at < leapTuning.widestPair; ++at) {
        for (size_t second = at + 1; second < needle.size() && second - at <= leapTuning.widestPair;
             ++second)
            pairs.push_back({at, second - at, npos, counts.together(needle[at], needle[second])});
    }
    // The rarest bytes first: the pairs after the first that the sample does not hold need
    // no search.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair &a, const Pair &b) { return a.together < b.together; });
    if (pairs.size() > leapTuning.pairsWeighed)
        pairs.resize(leapTuning.pairsWeighed);
    for (Pair &pair : pairs) {
        if (best.places == 0)
            break;
        // Rarer in the sample, or as rare with rarer bytes (never: sorted).
        pair.places = pairPlaces(sample, needle[pair.at], needle[pair.at + pair.distance],
                                 pair.distance, best.places);
        if (pair.places < best.places)
            best = pair;
    }
    return best;
}

// The marks since the last record end before end (as passQuietSteps finds record ends and
// counts marks: the pair of "→", each "=") from counts.runStart on, counted one by one into
// counts; false when they are as many as a run that fails the search.
bool recountMarks(std::string_view w, size_t end, MarkCounts &counts)
{
    size_t from = counts.runStart;
    for (size_t before = end; before > from;) {
        const void *p = ::memrchr(w.data() + from, '/', before - from);
        if (p == nullptr)
            break;
        const size_t a = size_t(static_cast<const char *>(p) - w.data());
        if (a >= 2 && a + 2 < w.size() && w[a + 1] == '\r' && w[a - 1] == '\n' &&
            w[a - 2] == '\r') {
            from = a + 1;
            break;
        }
        before = a;
    }
    int arrows = 0, words = 0;
    const std::string_view upToEnd = w.substr(0, std::min(end + 1, w.size()));
    for (size_t at = findPair(upToEnd, arrowBytes[0], arrowBytes[1], from); at != npos && at < end;
         at = findPair(upToEnd, arrowBytes[0], arrowBytes[1], at + 1))
        ++arrows;
    for (size_t at = from; at < end; ++at) {
        const void *p = std::memchr(w.data() + at, '=', end - at);
        if (p == nullptr)
            break;
        at = size_t(static_cast<const char *>(p) - w.data());
        ++words;
    }
    counts = {arrows, words, from};
    return arrows < tooManyRelated && words < tooManyPictures;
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

void Leap::chooseNeedle(std::string_view sample)
{
    chosen_ = true;
    // The choice whose pairs stand least often in the sample (each place a stop of the
    // pass); of those that stand as rarely, the one of fewer needles.
    const ByteCounts counts(sample);
    size_t best = npos, bestSize = 0;
    uint64_t bestTogether = 0;
    for (const Needles &choice : choices_) {
        if (choice.size() > size_t(StepFilter::mostPairs))
            continue;
        Pair pairs[StepFilter::mostPairs];
        size_t total = 0;
        uint64_t together = 0;
        for (size_t k = 0; k < choice.size(); ++k) {
            pairs[k] = rarestPair(choice[k], sample, counts);
            total += pairs[k].places;
            together += pairs[k].together;
        }
        if (total > best ||
            (total == best &&
             (choice.size() > bestSize || (choice.size() == bestSize && together >= bestTogether))))
            continue;
        best = total;
        bestSize = choice.size();
        bestTogether = together;
        filter_ = StepFilter();
        filter_.pairs = int(choice.size());
        for (size_t k = 0; k < choice.size(); ++k) {
            probes_[k] = choice[k];
            probeAt_[k] = pairs[k].at;
            filter_.first[k] = choice[k][pairs[k].at];
            filter_.second[k] = choice[k][pairs[k].at + pairs[k].distance];
            filter_.distance[k] = pairs[k].distance;
        }
    }
    filter_.guard = guardSlots_;
    for (const Needles &choice : choices_) {
        std::vector<ByteFinder> &finders = allFinders_.emplace_back();
        for (const std::string &needle : choice)
            finders.emplace_back(needle);
    }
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

// What stops the leap in the step of count places at i, whose masks are given: the first
// needle that the scan may take, line "*end" or cross-reference (picture) line of a crowded
// record, or npos. counts: the marks before the step, which take the step's when nothing
// stops the leap there. needleFrom: needles before it stand in records that the scan does
// not take.
size_t Leap::stopInStep(std::string_view w, uint64_t offset, size_t i, size_t count,
                        const StepMasks &m, MarkCounts &counts, size_t &needleFrom)
{
    const size_t n = w.size();
    size_t stop = npos;
    if (guardSlots_ && !countStep(m, i, count, counts, tooManyRelated, tooManyPictures)) {
        // A run may end in the step: the runs of either kind, looked for mark by mark from
        // the place after the last record end counted. The earlier one lies in the first
        // crowded stretch between lines "/", and is its first line of that kind, or both lie
        // in it.
        const size_t end = std::min(i + count, n);
        const auto nextArrow = [&](size_t from) {
            return findPair(w, arrowBytes[0], arrowBytes[1], from);
        };
        const auto nextPic = [&](size_t from) { return findByLastByte(w, pictureMarkBytes, from); };
        const size_t first =
            std::min(firstCrowdedRun(w, nextArrow, counts.runStart, end, tooManyRelated),
                     firstCrowdedRun(w, nextPic, counts.runStart, end, tooManyPictures));
        if (first != npos)
            return first;
        // None ends there: the count held marks of records before the last record end (the
        // pass counts several steps together), or "=" that are no picture marks. The marks
        // after the last record end, counted one by one, go on; where they are still too
        // many ("="), the leap stops at the step.
        if (!recountMarks(w, end, counts))
            stop = i;
    }
    for (uint64_t b = m.star; b != 0; b &= b - 1) {
        const size_t a = i + size_t(__builtin_ctzll(b));
        if (a >= stop)
            break;
        // Cut by the window's end, a line that may still turn out to be "*end" counts.
        if (startsLine(w, a) && fileEndLine.starts_with(w.substr(a, 4))) {
            stop = a;
            break;
        }
    }
    for (;;) {
        // The first needle of the step, before what stops the leap so far.
        size_t at = npos;
        for (int k = 0; k < filter_.pairs; ++k) {
            const std::string &needle = probes_[k];
            for (uint64_t b = m.pair[k]; b != 0; b &= b - 1) {
                const size_t p = i + size_t(__builtin_ctzll(b));
                if (p < probeAt_[k] || p - probeAt_[k] < needleFrom)
                    continue;
                const size_t start = p - probeAt_[k];
                if (start >= std::min(stop, at))
                    break;
                if (start + needle.size() <= n &&
                    std::memcmp(w.data() + start, needle.data(), needle.size()) == 0) {
                    at = start;
                    break;
                }
            }
        }
        if (at == npos)
            break;
        if (allFinders_.size() < 2 || offset + at < verifyPause_.until)
            return at;
        // The records around the needle: from the line after the last record end before it
        // (or the window's start, where the scan stands outside records) to the line after
        // the next record end. A record the scan takes there holds a needle of every choice.
        const size_t end = lineAfterNextRecordEnd(w, at);
        if (end == npos)
            return at;
        const size_t start = lineAfterLastRecordEnd(w, at);
        const std::string_view stretch = w.substr(start, end - start);
        const auto held = [&](const std::vector<ByteFinder> &choice) {
            return std::any_of(choice.begin(), choice.end(),
                               [&](const ByteFinder &f) { return f.in(stretch); });
        };
        const bool takeable = std::all_of(allFinders_.begin(), allFinders_.end(), held);
        verifyPause_.note(takeable ? 0 : 1, offset + at);
        if (takeable)
            return at;
        needleFrom = end;
    }
    return stop;
}

// The first place in w that stops the leap (a needle that the scan may take, a line "*end",
// a line of a crowded record), or w.size(): one pass over the window, 64 places a step,
// which stops only at steps that hold a pair of a needle's bytes, a "*" or many marks.
size_t Leap::firstStop(std::string_view w, uint64_t offset)
{
    const size_t n = w.size();
    MarkCounts counts;
    size_t needleFrom = 0;
    StepMasks masks;
    for (size_t i = 0; i < n;) {
        size_t count = 64;
        bool found = false;
        if (i >= 2)
            i = passQuietSteps(w, i, filter_, counts, tooManyRelated, tooManyPictures, masks,
                               found);
        if (!found) {
            if (i >= n)
                break;
            // The window's first two places (the vector steps read two bytes before theirs),
            // its last steps, or every step without vectors, byte by byte.
            count = i < 2 ? 2 - i : std::min<size_t>(64, n - i);
            stepMasks(w, i, count, filter_, masks);
        }
        const size_t stop = stopInStep(w, offset, i, count, masks, counts, needleFrom);
        if (stop != npos)
            return stop;
        i += count;
    }
    return n;
}

size_t Leap::attempt(std::string_view w, uint64_t offset)
{
    if (!chosen_)
        chooseNeedle(w.substr(0, leapTuning.sampleBytes));
    if (filter_.pairs == 0)
        return 0;
    // A stop found by an attempt from before this one is the first from here on too.
    uint64_t limit;
    if (haveStop_ && lastFrom_ <= offset && offset <= lastStop_) {
        limit = lastStop_;
    } else {
        const size_t stop = firstStop(w, offset);
        limit = offset + stop;
        haveStop_ = stop < w.size();
        lastFrom_ = offset;
        lastStop_ = limit;
    }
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
