#include "dictionary/scans.h"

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

// Lines of one run, read through the record grammar with the scan's policy. Every read but
// the record loop's "further line" test expects a line: when the file has none (or the read
// failed) that read fails, and so does the search.
class Scan
{
public:
    Scan(const QString &path, RecordPolicy policy)
        : path_(path), file_(reader_, path), records_(reader_, policy)
    {
    }
    bool opened() const { return bool(file_); }
    bool hasFurtherLine() { return reader_.hasFurtherLine(); }
    bool failed() const { return reader_.failed(); }
    // The next line and what the record grammar made of it.
    bool read(std::string_view &line, RecordWalk::Step &step)
    {
        return noteRead(records_.next(line, step), line);
    }
    bool read(std::string_view &line)
    {
        RecordWalk::Step step;
        return read(line, step);
    }
    bool readDecoded(QString &out)
    {
        std::string_view line;
        if (!read(line))
            return false;
        out.resize(0); // keeps the capacity, unlike clear()
        appendCp932(line, out);
        return true;
    }
    // What the last line read is inside a body.
    BodyLine kind() const { return records_.kind(); }

    // Why the run that has just failed failed: called before the file is closed.
    FailureDetail failure(const ResultTables *tables);
    // The run ended at an allocation failure: a line or a record larger than the memory
    // left.
    void ranOutOfMemory() { outOfMemory_ = true; }

    // The record loop's step to the next record: when the file has a further line, the
    // grammar reads until "*end" or a line that starts a record of the policy's category.
    // End: no further line, or "*end". Broken: a read found no line, or a read failed. With
    // a leap, the records that it allows are passed over first.
    enum class Next { Record, End, Broken };
    Next nextRecord(Leap *leap = nullptr)
    {
        if (leap) {
            reader_.leapAhead(*leap);
            // A line over the ceiling among the lines the leap would pass over.
            if (reader_.failed())
                return Next::Broken;
        }
        if (!reader_.hasFurtherLine())
            return reader_.failed() ? Next::Broken : Next::End;
        std::string_view line;
        RecordWalk::Step step;
        for (;;) {
            if (!read(line, step))
                return Next::Broken;
            if (step == RecordWalk::Step::RecordStart)
                return Next::Record;
            if (step != RecordWalk::Step::PassedOver)
                return Next::End; // "*end"
        }
    }

    // Where the record whose marker line nextRecord has just read stands: its letter and
    // the offset past that line.
    HitOrigin markerOrigin() const
    {
        return {reader_.position(), last_.empty() ? '\0' : last_.front(), 0};
    }

    // Passes over the rest of the record up to and including its "/", testing nothing else.
    bool skipRecord()
    {
        ranOut_ = !records_.passOverRecord();
        return !ranOut_;
    }

private:
    // Keeps what the failure detail needs: whether a read found no line, and the last line
    // read, which a slot overflow names (its bytes stay in the reader's buffer until the
    // next read).
    bool noteRead(bool read, std::string_view line)
    {
        ranOut_ = !read;
        if (read)
            last_ = line;
        return read;
    }

    QString path_;
    LineReader reader_;
    OpenFile file_;
    RecordReader<LineReader> records_;
    bool ranOut_ = false;
    bool outOfMemory_ = false;
    std::string_view last_;
};

// The number of lines in the first bytes of the file at path, as the line reader counts
// them: every CR ends a line, and bytes after the last one make one more line.
qint64 linesIn(const QString &path, quint64 bytes)
{
    LineReader counter;
    const OpenFile file(counter, path);
    if (!file)
        return 0;
    qint64 lines = 0;
    std::string_view line;
    while (counter.position() < bytes && counter.next(line))
        ++lines;
    return lines;
}

FailureDetail Scan::failure(const ResultTables *tables)
{
    using Reason = FailureDetail::Reason;
    FailureDetail why;
    if (!opened()) {
        why.reason = reader_.notOrdinary() ? Reason::NotOrdinaryFile : Reason::CannotOpen;
        why.error = reader_.error();
        return why;
    }
    const qint64 linesRead = linesIn(path_, reader_.position());
    if (reader_.lineTooLong()) {
        why.reason = Reason::LineTooLong;
        why.line = linesRead + 1;
    } else if (outOfMemory_) {
        why.reason = Reason::ReadError;
        why.error = ENOMEM;
        why.line = linesRead + 1;
    } else if (reader_.failed()) {
        why.reason = Reason::ReadError;
        why.error = reader_.error();
        why.line = linesRead + 1;
    } else if (ranOut_) {
        why.reason = Reason::EndOfFile;
        why.line = linesRead;
    } else if (tables && tables->kensu() >= ResultTables::hitCapacity) {
        why.reason = Reason::TooManyHits;
        why.line = linesRead;
    } else {
        // The only other failure: a taken record with more cross-reference or picture
        // lines than its slots hold; the last line read is the one that found no slot.
        why.reason = holdsArrow(last_) ? Reason::TooManyRelated : Reason::TooManyPictures;
        why.line = linesRead;
    }
    return why;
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

void titleLookup(const QString &path, QString &jisyomei, FailureDetail *why)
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
            jisyomei = std::move(text);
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
// text's first k characters at the end of a line (then the k-th character's bytes and the
// CR that ends that line).
std::vector<Leap::Needles> bodyNeedles(const QString &text, const RequiredBytes &required)
{
    std::vector<Leap::Needles> choices;
    for (const std::string &c : required.characters)
        choices.push_back({c});
    if (required.everyCharacterUnique && text.size() >= 2) {
        Leap::Needles split{required.whole};
        for (qsizetype k = 0; k + 1 < text.size(); ++k)
            split.push_back(std::string(cp932UniqueEncoding(text[k].unicode())) + '\r');
        choices.push_back(std::move(split));
    }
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
    std::vector<qint64> numbers(size_t(std::max(tables.kensu(), 0)), 0);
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
