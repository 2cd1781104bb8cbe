#include "dictionary/check.h"

#include "dictionary/check/bytespass.h"
#include "dictionary/check/chunkreader.h"
#include "dictionary/check/crossreferencepass.h"
#include "dictionary/check/fileaccess.h"
#include "dictionary/check/line.h"
#include "dictionary/check/linebytes.h"
#include "dictionary/check/manualpass.h"
#include "dictionary/check/messages.h"
#include "dictionary/check/picturepass.h"
#include "dictionary/check/plainrecords.h"
#include "dictionary/check/recordpass.h"
#include "dictionary/check/report.h"
#include "dictionary/linereader.h"

#include <algorithm>
#include <new>

namespace dictionary {

namespace {

using namespace checking;

// The checker reads the dictionary once, a chunk of lines at a time, and hands each line,
// classified once, to its passes: bytes and line ends, records and listings,
// cross-references and pictures. Runs of plain records, which worker threads find in the
// chunks ahead (plainrecords.h), go to the passes whole where the walk stands outside
// records. Then the manual beside it.
class Checker
{
public:
    Checker(const QString &path, const PictureProbe &probe, FileAccess &files)
        : path_(path), files_(files), bytes_(findings_, path), records_(findings_),
          crossReferences_(findings_, files, path), pictures_(findings_, files, path, probe),
          reader_(span_, passingOverPolicy)
    {
    }

    CheckReport run();

private:
    LineClass classify(std::string_view bytes, const RecordWalk &walk);
    void readFailed(const LineSource &source, bool outOfMemory);
    void take(const Chunk &chunk);
    void takeLines(const Chunk &chunk, size_t from, size_t to);
    void takeRun(const Chunk &chunk, size_t from, size_t to);
    bool mayTakeWhole(const PlainRecord &r) const;
    size_t wholeUpTo(const Chunk &chunk, size_t from, size_t to) const;
    void takeWhole(const Chunk &chunk, size_t from, size_t to);

    QString path_;
    FileAccess &files_;
    Findings findings_;
    BytesPass bytes_;
    RecordPass records_;
    CrossReferencePass crossReferences_;
    PicturePass pictures_;
    Line line_;
    qint64 lines_ = 0;
    qint64 chunkBase_ = 0; // lines before the chunk being taken
    // The searches' view of the records: the walk of a search that passes over the records
    // it does not take, as the headword search does (a record ends only at its "/"). Each
    // line is classified once, for the walk and for every pass.
    SpanLines span_;
    RecordReader<SpanLines> reader_;
};

// The sums of PlainRecord over a chunk's records before record i (i up to their count).
const PlainRecord &sumsBefore(const Chunk &chunk, size_t i)
{
    return i < chunk.records.size() ? chunk.records[i] : chunk.total;
}

// The lines from byte from to byte to of the chunk, one by one through every pass.
void Checker::takeLines(const Chunk &chunk, size_t from, size_t to)
{
    if (from == to)
        return;
    span_ = SpanLines(chunk.bytes.data() + from, chunk.bytes.data() + to);
    const auto classifyLine = [&](std::string_view bytes) {
        return classify(bytes, reader_.walk());
    };
    std::string_view bytes;
    while (reader_.next(bytes, line_.step, classifyLine)) {
        // Past "*end" no search reads a line.
        if (line_.step != RecordWalk::Step::Stopped)
            bytes_.line(line_);
        records_.line(line_);
        crossReferences_.line(line_);
        pictures_.line(line_);
    }
}

void Checker::take(const Chunk &chunk)
{
    chunkBase_ = lines_;
    const std::vector<PlainRecord> &plain = chunk.records;
    size_t at = 0;
    for (size_t i = 0; i < plain.size();) {
        takeLines(chunk, at, plain[i].begin);
        // A run of records one right after the other.
        size_t end = i + 1;
        while (end < plain.size() && plain[end].begin == plain[end - 1].end)
            ++end;
        takeRun(chunk, i, end);
        at = plain[end - 1].end;
        i = end;
    }
    takeLines(chunk, at, chunk.bytes.size());
}

// Whether the passes may take the record whole: the walk stands outside records at its
// marker line as the worker's did, which is not the file's first, and no pass waits for a
// line to tell something.
bool Checker::mayTakeWhole(const PlainRecord &r) const
{
    const RecordWalk &walk = reader_.walk();
    return !walk.inRecord() && !walk.stopped() && lines_ > 0 && records_.mayTakeWhole() &&
           !(r.titleMark && records_.titleLine() == 0);
}

void Checker::takeRun(const Chunk &chunk, size_t from, size_t to)
{
    const std::vector<PlainRecord> &plain = chunk.records;
    while (from < to) {
        const size_t upTo = mayTakeWhole(plain[from]) ? wholeUpTo(chunk, from, to) : from;
        if (upTo == from) {
            // The record that a listing stops at, or one the walk reads otherwise.
            takeLines(chunk, plain[from].begin, plain[from].end);
            ++from;
            continue;
        }
        takeWhole(chunk, from, upTo);
        from = upTo;
    }
}

// How far from from the records may be taken whole: up to the title, or to the record at
// which a listing stops, where the tables are full.
size_t Checker::wholeUpTo(const Chunk &chunk, size_t from, size_t to) const
{
    const std::vector<PlainRecord> &plain = chunk.records;
    if (records_.titleLine() == 0) {
        for (size_t i = from; i < to; ++i) {
            if (plain[i].titleMark) {
                to = i;
                break;
            }
        }
    }
    const int roomForAll = records_.listingRoom(allCategories);
    if (roomForAll >= 0)
        to = std::min(to, from + size_t(roomForAll));
    for (int code = 1; code < allCategories; ++code) {
        const int room = records_.listingRoom(code);
        const std::uint32_t before = plain[from].codesBefore[size_t(code)];
        if (room < 0 || sumsBefore(chunk, to).codesBefore[size_t(code)] - before <= unsigned(room))
            continue;
        // The last end that leaves no more than room records of the code.
        size_t low = from, high = to;
        while (low < high) {
            const size_t mid = low + (high - low + 1) / 2;
            if (sumsBefore(chunk, mid).codesBefore[size_t(code)] - before <= unsigned(room))
                low = mid;
            else
                high = mid - 1;
        }
        to = low;
    }
    return to;
}

// Records from to to of the chunk, one right after the other, taken whole.
void Checker::takeWhole(const Chunk &chunk, size_t from, size_t to)
{
    const std::vector<PlainRecord> &plain = chunk.records;
    const PlainRecord &first = plain[from];
    const PlainRecord &after = sumsBefore(chunk, to);
    const std::string_view bytes = chunk.bytes;
    std::array<Listings::Taken, 9> taken{};
    int wanted = 0; // categories whose last record is still to be found
    for (int code = 1; code < allCategories; ++code) {
        taken[size_t(code)].count =
            int(after.codesBefore[size_t(code)] - first.codesBefore[size_t(code)]);
        wanted += taken[size_t(code)].count > 0;
    }
    taken[allCategories].count = int(to - from);
    const auto note = [&](Listings::Taken &t, const PlainRecord &r) {
        t.line = chunkBase_ + r.line + 1;
        t.headword = bytes.substr(r.headword, r.headwordLength);
        t.related = r.related;
        t.pictures = r.pictures;
    };
    note(taken[allCategories], plain[to - 1]);
    for (size_t i = to; i-- > from && wanted > 0;) {
        Listings::Taken &t = taken[plain[i].code];
        if (t.line == 0) {
            note(t, plain[i]);
            --wanted;
        }
    }
    records_.tookWhole(taken, plain[to - 1].code);

    bool notUtf8 = false;
    if (bytes_.utf8Asked()) {
        for (size_t i = from; i < to && !notUtf8; ++i)
            notUtf8 = plain[i].notUtf8;
    }
    bytes_.tookWhole(after.highLinesBefore - first.highLinesBefore, notUtf8);
    crossReferences_.tookWhole(chunk.names, 2 * from, 2 * to);
    crossReferences_.tookWhole(chunk.crossReferences, first.crossReferencesBefore,
                               after.crossReferencesBefore, chunkBase_);
    for (size_t p = first.picturesBefore; p < after.picturesBefore; ++p) {
        const Chunk::PictureLine &picture = chunk.pictures[p];
        Line &l = line_;
        l.number = chunkBase_ + picture.line + 1;
        l.bytes = bytes.substr(picture.begin, picture.length);
        l.decoded = false;
        l.marker = 0;
        l.kind = BodyLine::Picture;
        l.step = RecordWalk::Step::Body;
        pictures_.line(l);
    }
    lines_ = chunkBase_ + plain[to - 1].line + plain[to - 1].lines;
}

LineClass Checker::classify(std::string_view bytes, const RecordWalk &walk)
{
    Line &l = line_;
    l.number = ++lines_;
    l.bytes = bytes;
    l.decoded = false;
    l.marker = markerCodeOf(bytes);
    // Past "*end" no search reads a line, and its bytes are not walked.
    if (walk.stopped()) {
        l.scan = LineBytes();
        l.kind = bodyLine(bytes);
    } else {
        // The walk over the bytes finds the arrow on the way.
        l.scan = scanBytes(bytes);
        l.kind = bodyLine(bytes, l.scan.arrow, l.scan.equalsSign);
    }
    return {l.marker, l.kind};
}

CheckReport Checker::run()
{
    CheckReport report;
    int error = 0;
    const std::unique_ptr<LineSource> source = files_.openLines(path_, error);
    if (!source) {
        findings_.add(Severity::Error, FindingCode::CannotOpen, 0,
                      error == 0 ? say(Text::CannotOpenNotOrdinary)
                                 : say(Text::CannotOpen, systemReason(error)));
        report.findings = findings_.take();
        return report;
    }
    // A line or a record larger than the memory left ends the reading as a failed read
    // does; so does a reader with no memory for its chunks.
    bool outOfMemory = false;
    try {
        ChunkReader chunks(*source);
        while (const Chunk *chunk = chunks.next())
            take(*chunk);
        outOfMemory = chunks.outOfMemory();
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
    }
    const bool failed = source->failed() || outOfMemory;
    if (failed)
        readFailed(*source, outOfMemory);
    try {
        records_.finish(reader_.walk(), lines_, failed);
        // Where a read failed, nothing is known of the records after it: a cross-reference
        // may name one of them.
        if (failed) {
            findings_.list(Findings::List::CrossReferences).clear();
        } else {
            crossReferences_.resolve(records_.lost());
            bytes_.finish(lines_);
        }
    } catch (const std::bad_alloc &) {
    }
    report.findings = findings_.take();
    return report;
}

void Checker::readFailed(const LineSource &source, bool outOfMemory)
{
    QString message;
    if (source.lineTooLong())
        message = say(Text::ReadLineTooLong, LineReader::maxLineLength >> 20);
    else if (outOfMemory)
        message = say(Text::ReadOutOfMemory);
    else
        message = say(Text::ReadFailed, systemReason(source.error()));
    findings_.add(Severity::Error, FindingCode::ReadError, lines_ + 1, message);
}

qint64 countOf(const std::vector<Finding> &findings, Severity severity)
{
    qint64 n = 0;
    for (const Finding &f : findings) {
        if (f.severity == severity)
            n += f.omitted ? f.omitted : 1;
    }
    return n;
}

} // namespace

qint64 CheckReport::errors() const
{
    return countOf(findings, Severity::Error);
}

qint64 CheckReport::warnings() const
{
    return countOf(findings, Severity::Warning);
}

CheckReport checkDictionary(const QString &path, const PictureProbe &probe, FileAccess &files)
{
    CheckReport report = Checker(path, probe, files).run();
    // A dictionary that cannot be opened is the one thing to mend first.
    if (report.findings.size() != 1 || report.findings[0].code != FindingCode::CannotOpen)
        checkManual(path, files, report);
    return report;
}

CheckReport checkDictionary(const QString &path, const PictureProbe &probe)
{
    return checkDictionary(path, probe, systemFiles());
}

} // namespace dictionary
