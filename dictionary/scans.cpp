#include "dictionary/scans.h"

#include "dictionary/scan.h"

#include "dictionary/bytesearch.h"
#include "dictionary/cp932.h"
#include "dictionary/leap.h"
#include "dictionary/linereader.h"
#include "dictionary/recordformat.h"
#include "dictionary/recordgrammar.h"
#include "dictionary/text.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace dictionary {

namespace {

// Cheap byte test ahead of the decode: a line whose bytes do not hold needle cannot hold
// the character(s) whose only encoding needle is.
bool bytesMayContain(std::string_view line, std::string_view needle)
{
    return ByteFinder(needle).in(line);
}

// The hit title and the first lines of the hit body, written into buffers that a scan
// reuses from hit to hit (the result tables keep copies of them).
void writeHitTitle(QString &title, QStringView headword, QStringView reading)
{
    title.resize(0);
    appendHitTitle(title, headword, reading);
}

void startBody(QString &body, QStringView headword, QStringView reading)
{
    body.resize(0);
    appendBodyHeader(body, headword, reading);
}

// A cross-reference line goes into the record's next related slot and a picture line into
// its next picture slot; either leaves an empty line in the hit body.

// Puts a cross-reference or picture line into the record's next slot of its kind; false
// where it finds none.
bool putSlotLine(BodyLine kind, std::string_view raw, ResultTables &tables, QString &decoded)
{
    decoded.resize(0); // keeps the capacity, unlike clear()
    appendCp932(raw, decoded);
    return kind == BodyLine::CrossReference ? tables.putRelated(decoded)
                                            : tables.putPicture(decoded);
}

// Reads the body of a record that is taken as the next hit: its cross-reference and
// picture lines go into the record's slots, and every line is added to rest with CR LF, as
// its bytes (a slot line as an empty line). Stops at the line "/", or at the line "*end"
// (which is not added) where the policy ends the reading there or makes it the body's last
// line.
//
// The bytes are decoded only when the body is read, all at once: that gives the characters
// of each line on its own, because a lead byte at a line's end never pairs with the CR
// after it.
enum class BodyEnd {
    RecordEnd,
    FileEnd,  // "*end", which ends the reading
    LastLine, // "*end" as the body's last line; the reading goes on
    Broken,   // no further line, or a slot overflow
};

BodyEnd readTakenBody(Scan &scan, ResultTables &tables, std::string &rest, QString &line)
{
    std::string_view raw;
    RecordWalk::Step step;
    for (;;) {
        if (!scan.read(raw, step))
            return BodyEnd::Broken;
        switch (step) {
        case RecordWalk::Step::RecordEnd:
            return BodyEnd::RecordEnd;
        case RecordWalk::Step::FileEnd:
            return BodyEnd::FileEnd;
        case RecordWalk::Step::LastLine:
            return BodyEnd::LastLine;
        default:
            break;
        }
        const BodyLine kind = scan.kind();
        if (kind == BodyLine::CrossReference || kind == BodyLine::Picture) {
            if (!putSlotLine(kind, raw, tables, line))
                return BodyEnd::Broken;
        } else {
            rest.append(raw);
        }
        rest.append(crlfBytes);
    }
}

} // namespace

// Each operation catches an allocation failure at its boundary and ends as a failed read
// does: a file can hold a line or a record larger than the memory left.

void titleLookup(const QString &path, QString &dictionaryTitle, FailureDetail *why)
try {
    // The title line may stand anywhere: no record is read.
    Scan scan(path, passingOverPolicy);
    if (why)
        *why = FailureDetail();
    if (!scan.opened()) {
        if (why)
            *why = scan.failure(nullptr);
        return;
    }
    std::string_view line;
    while (scan.hasFurtherLine() && scan.read(line)) {
        if (!bytesMayContain(line, titleMarkBytes))
            continue;
        QString text = decodeCp932(line);
        if (text.contains(titleMark)) {
            dictionaryTitle = std::move(text);
            return;
        }
    }
    if (why && scan.failed())
        *why = scan.failure(nullptr);
} catch (const std::bad_alloc &) {
    if (why)
        *why = {FailureDetail::Reason::ReadError, ENOMEM, 0};
}

namespace {

// What a record's bytes must hold to match text, tested before anything is decoded.
struct RequiredBytes
{
    // When every character of text has one encoding only: text's bytes, which the
    // record's tested bytes must hold whole.
    std::string whole;
    bool everyCharacterUnique = true;
    // Otherwise: the encodings of the characters that have one, each of which they hold.
    std::vector<std::string> characters;

    bool heldBy(std::string_view bytes) const
    {
        if (everyCharacterUnique)
            return ByteFinder(whole).in(bytes);
        return std::all_of(characters.begin(), characters.end(),
                           [&](const std::string &c) { return ByteFinder(c).in(bytes); });
    }
};

RequiredBytes requiredBytes(const QString &text)
{
    RequiredBytes r;
    for (QChar c : text) {
        const std::string_view bytes = cp932UniqueEncoding(c.unicode());
        if (bytes.empty())
            r.everyCharacterUnique = false;
        r.whole.append(bytes);
        if (!bytes.empty() &&
            std::find(r.characters.begin(), r.characters.end(), bytes) == r.characters.end())
            r.characters.emplace_back(bytes);
    }
    return r;
}

// The headword search's needles: the bytes of each run of text's characters that have
// one encoding only, split at spaces. The part of text that a record's headword or reading
// holds has no line break in it, and text's spaces may be the two that join them.
std::vector<Leap::Needles> headwordNeedles(const QString &text)
{
    std::vector<Leap::Needles> runs(1, Leap::Needles(1));
    for (QChar c : text) {
        const std::string_view bytes = cp932UniqueEncoding(c.unicode());
        if (bytes.empty() || c == u' ' || c == u'\r') {
            if (!runs.back()[0].empty())
                runs.emplace_back(1);
            continue;
        }
        runs.back()[0].append(bytes);
    }
    return runs;
}

// The body search's needles. The text that it tests joins the record's lines with nothing
// between, so a taken record holds each character of text that has one encoding; and when
// every character has one, it holds either the whole text's bytes within one line, or the
// text's first k characters at the end of a line (then those characters' bytes and the CR
// that ends that line). The whole prefix, not only its last character, stays rare where
// lines often end in that character (English glosses, where a line ends in "d" or "e" one
// time in ten).
//
// A taken record holds each part of the text as well, whole within a line or split at a line
// end in the same way: the leap looks for the needles of one choice together, at most four
// of them (Leap), so a longer text gives the choices of its parts of four characters too.
std::vector<Leap::Needles> bodyNeedles(const QString &text, const RequiredBytes &required)
{
    std::vector<Leap::Needles> choices;
    for (const std::string &c : required.characters)
        choices.push_back({c});
    if (!required.everyCharacterUnique || text.size() < 2)
        return choices;
    // The needles of text[from, from + length).
    const auto split = [&](qsizetype from, qsizetype length) {
        Leap::Needles needles(1);
        std::string prefix;
        for (qsizetype k = from; k < from + length; ++k) {
            const std::string_view bytes = cp932UniqueEncoding(text[k].unicode());
            needles[0].append(bytes);
            if (k + 1 < from + length) {
                prefix.append(bytes);
                needles.push_back(prefix + '\r');
            }
        }
        return needles;
    };
    choices.push_back(split(0, text.size()));
    constexpr qsizetype part = 4, mostParts = 8;
    for (qsizetype from = 0; text.size() > part && from + part <= text.size() && from < mostParts;
         ++from)
        choices.push_back(split(from, part));
    return choices;
}

Outcome headwordScan(Scan &scan, const QString &text, ResultTables &tables)
{
    if (!scan.opened())
        return Outcome::Failed;

    const RequiredBytes required = requiredBytes(text);
    Leap leap(headwordNeedles(text), false);

    QString headword, reading, key, line, title, body;
    std::string keyBytes, rest;
    std::string_view raw;
    for (;;) {
        if (const Scan::Next next = scan.nextRecord(&leap); next != Scan::Next::Record)
            return next == Scan::Next::End ? Outcome::Completed : Outcome::Failed;
        HitOrigin origin = scan.markerOrigin();
        if (!scan.read(raw))
            return Outcome::Failed;
        // The key's bytes: headword, two spaces, reading.
        keyBytes.assign(raw);
        const size_t headwordSize = raw.size();
        if (!scan.read(raw))
            return Outcome::Failed;
        keyBytes.append("  ");
        keyBytes.append(raw);
        const bool mayMatch = required.heldBy(keyBytes);
        if (mayMatch) {
            const std::string_view bytes(keyBytes);
            headword.resize(0);
            appendCp932(bytes.substr(0, headwordSize), headword);
            reading.resize(0);
            appendCp932(bytes.substr(headwordSize + 2), reading);
            key = headword;
            key += headwordKeySeparator;
            key += reading;
        }
        if (!mayMatch || !key.contains(text)) {
            if (!scan.skipRecord())
                return Outcome::Failed;
            continue;
        }

        tables.beginRecord(true);
        startBody(body, headword, reading);
        rest.clear();
        switch (readTakenBody(scan, tables, rest, line)) {
        case BodyEnd::Broken:
            return Outcome::Failed;
        case BodyEnd::FileEnd:  // the record being read does not become a hit
        case BodyEnd::LastLine: // (never: the taking policy ends the reading at "*end")
            return Outcome::Completed;
        case BodyEnd::RecordEnd:
            writeHitTitle(title, headword, reading);
            origin.headwordLength = headword.size();
            if (!tables.storeHit(title, body, rest, origin))
                return Outcome::Failed;
        }
    }
}

Outcome bodyScan(Scan &scan, const QString &text, ResultTables &tables)
{
    if (!scan.opened())
        return Outcome::Failed;

    const RequiredBytes required = requiredBytes(text);
    Leap leap(bodyNeedles(text, required), true);

    // The record's headword, reading and body lines as bytes, one after another; each
    // line's place is kept so that it is decoded on its own, and only when the record may
    // match. A cross-reference or picture line is kept out of it (length -1): it is an
    // empty line of the hit body. Its bytes are kept apart, in slotBytes, and go into the
    // record's slots only when the record matches; until then only how many there are of
    // each kind counts, since too many of them fail the search whether it matches or not.
    struct Line
    {
        size_t start;
        ptrdiff_t length;
    };
    struct SlotLine
    {
        size_t start;
        size_t length;
        bool related;
    };
    std::string bytes, slotBytes;
    std::vector<Line> lines;
    std::vector<SlotLine> slotLines;
    std::vector<qsizetype> ends;
    std::string_view raw;
    QString decoded, joined, title, body;

    for (;;) {
        if (const Scan::Next next = scan.nextRecord(&leap); next != Scan::Next::Record)
            return next == Scan::Next::End ? Outcome::Completed : Outcome::Failed;

        HitOrigin origin = scan.markerOrigin();
        bytes.clear();
        lines.clear();
        slotBytes.clear();
        slotLines.clear();
        for (int i = 0; i < 2; ++i) { // the headword line and the reading line
            if (!scan.read(raw))
                return Outcome::Failed;
            lines.push_back({bytes.size(), ptrdiff_t(raw.size())});
            bytes.append(raw);
        }

        int related = 0, pictures = 0;
        RecordWalk::Step step;
        for (;;) {
            if (!scan.read(raw, step))
                return Outcome::Failed;
            if (step == RecordWalk::Step::FileEnd) // the taking policy ends the reading
                return Outcome::Completed;
            if (step == RecordWalk::Step::RecordEnd)
                break;
            const BodyLine kind = scan.kind();
            if (kind == BodyLine::CrossReference || kind == BodyLine::Picture) {
                // The 22nd cross-reference or 12th picture line finds no slot.
                const bool isRelated = kind == BodyLine::CrossReference;
                if (isRelated ? ++related > ResultTables::relatedSlots
                              : ++pictures > ResultTables::pictureSlots)
                    return Outcome::Failed;
                slotLines.push_back({slotBytes.size(), raw.size(), isRelated});
                slotBytes.append(raw);
                lines.push_back({bytes.size(), -1});
                continue;
            }
            lines.push_back({bytes.size(), ptrdiff_t(raw.size())});
            bytes.append(raw);
        }

        const std::string_view recordBytes(bytes);
        if (!required.heldBy(recordBytes))
            continue;
        // Each line is decoded on its own: a lead byte at a line's end never pairs with
        // the next line's first byte.
        joined.resize(0);
        ends.clear();
        for (const Line &l : lines) {
            if (l.length > 0)
                appendCp932(recordBytes.substr(l.start, size_t(l.length)), joined);
            ends.push_back(joined.size());
        }
        if (!joined.contains(text))
            continue;
        const QStringView all(joined);
        const QStringView headword = all.first(ends[0]);
        const QStringView reading = all.sliced(ends[0], ends[1] - ends[0]);
        startBody(body, headword, reading);
        for (size_t i = 2; i < lines.size(); ++i) {
            body += all.sliced(ends[i - 1], ends[i] - ends[i - 1]);
            body += crlf;
        }
        // The record is a hit: its slot lines fill its work lists, whatever the number of
        // hits so far, and fit (they were counted).
        tables.beginRecord(false);
        for (const SlotLine &l : slotLines) {
            putSlotLine(l.related ? BodyLine::CrossReference : BodyLine::Picture,
                        std::string_view(slotBytes).substr(l.start, l.length), tables, decoded);
        }
        writeHitTitle(title, headword, reading);
        origin.headwordLength = headword.size();
        if (!tables.storeHit(title, body, {}, origin))
            return Outcome::Failed;
    }
}

// The listing reports no failure to the window; Failed here only tells the failure detail
// that it stopped early.
Outcome listingScan(Scan &scan, ResultTables &tables)
{
    if (!scan.opened())
        return Outcome::Failed;

    QString headword, reading, line, title, body;
    std::string rest;
    for (;;) {
        if (const Scan::Next next = scan.nextRecord(); next != Scan::Next::Record)
            return next == Scan::Next::End ? Outcome::Completed : Outcome::Failed;
        HitOrigin origin = scan.markerOrigin();
        if (!scan.readDecoded(headword) || !scan.readDecoded(reading))
            return Outcome::Failed;

        tables.beginRecord(true);
        startBody(body, headword, reading);
        rest.clear();
        switch (readTakenBody(scan, tables, rest, line)) {
        case BodyEnd::Broken:
            return Outcome::Failed;
        case BodyEnd::LastLine:
            // A file end line inside a taken record is the last line of its body, and the
            // scan goes on after it.
            rest.append(fileEndLine);
            rest.append(crlfBytes);
            break;
        case BodyEnd::FileEnd: // (never: the listing's policy reads on after "*end")
        case BodyEnd::RecordEnd:
            break;
        }
        writeHitTitle(title, headword, reading);
        origin.headwordLength = headword.size();
        if (!tables.storeHit(title, body, rest, origin))
            return Outcome::Failed;
    }
}

// Runs a scan on the file at path and fills why after it, while the file is still open.
template <typename Run>
Outcome runScan(const QString &path, RecordPolicy policy, ResultTables &tables, FailureDetail *why,
                Run run)
{
    tables.empty();
    Scan scan(path, policy);
    Outcome outcome = Outcome::Failed;
    try {
        outcome = run(scan);
    } catch (const std::bad_alloc &) {
        scan.ranOutOfMemory();
    }
    if (why)
        *why = outcome == Outcome::Failed ? scan.failure(&tables) : FailureDetail();
    return outcome;
}

} // namespace

Outcome headwordSearch(const QString &path, const QString &text, ResultTables &tables,
                       FailureDetail *why)
{
    return runScan(path, takingPolicy, tables, why,
                   [&](Scan &scan) { return headwordScan(scan, text, tables); });
}

Outcome bodySearch(const QString &path, const QString &text, ResultTables &tables,
                   FailureDetail *why)
{
    return runScan(path, takingPolicy, tables, why,
                   [&](Scan &scan) { return bodyScan(scan, text, tables); });
}

void categoryListing(const QString &path, int code, ResultTables &tables, FailureDetail *why)
{
    runScan(path, listingPolicy(code), tables, why,
            [&](Scan &scan) { return listingScan(scan, tables); });
}

std::vector<qint64> markerLines(const QString &path, const ResultTables &tables)
{
    std::vector<qint64> numbers(size_t(std::max(tables.hitCount(), 0)), 0);
    LineReader reader;
    const OpenFile file(reader, path);
    if (!file)
        return numbers;
    // The hits stand in file order, so one walk finds each offset after the one before.
    qint64 lines = 0;
    std::string_view line;
    for (size_t hit = 0; hit < numbers.size(); ++hit) {
        const quint64 afterMarker = tables.origin(int(hit)).afterMarker;
        while (reader.position() < afterMarker && reader.next(line))
            ++lines;
        if (reader.position() != afterMarker)
            break;
        numbers[hit] = lines;
    }
    return numbers;
}

} // namespace dictionary
