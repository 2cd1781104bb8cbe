#include "dictionary/check.h"

#include "dictionary/check/bytespass.h"
#include "dictionary/check/crossreferencepass.h"
#include "dictionary/check/fileaccess.h"
#include "dictionary/check/line.h"
#include "dictionary/check/linebytes.h"
#include "dictionary/check/manualpass.h"
#include "dictionary/check/messages.h"
#include "dictionary/check/picturepass.h"
#include "dictionary/check/recordpass.h"
#include "dictionary/check/report.h"
#include "dictionary/linereader.h"

#include <new>

namespace dictionary {

namespace {

using namespace checking;

// The checker reads the dictionary once, line by line, and hands each line, classified
// once, to its passes: bytes and line ends, records and listings, cross-references and
// pictures. Then the manual beside it.
class Checker
{
public:
    Checker(const QString &path, const PictureProbe &probe, FileAccess &files)
        : path_(path), files_(files), bytes_(findings_, path), records_(findings_),
          crossReferences_(findings_, files, path), pictures_(findings_, files, path, probe)
    {
    }

    CheckReport run();

private:
    LineClass classify(std::string_view bytes, const RecordWalk &walk);
    void readFailed(const LineSource &source, bool outOfMemory);

    QString path_;
    FileAccess &files_;
    Findings findings_;
    BytesPass bytes_;
    RecordPass records_;
    CrossReferencePass crossReferences_;
    PicturePass pictures_;
    Line line_;
    qint64 lines_ = 0;
};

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
    // A line or a record larger than the memory left ends the reading as a failed read does.
    bool outOfMemory = false;
    // The searches' view of the records: the walk of a search that passes over the records
    // it does not take, as the headword search does (a record ends only at its "/"). Each
    // line is classified once, for the walk and for every pass.
    RecordReader<LineSource> records(*source, passingOverPolicy);
    const auto classifyLine = [&](std::string_view bytes) {
        return classify(bytes, records.walk());
    };
    try {
        std::string_view bytes;
        while (records.next(bytes, line_.step, classifyLine)) {
            // Past "*end" no search reads a line.
            if (line_.step != RecordWalk::Step::Stopped)
                bytes_.line(line_);
            records_.line(line_);
            crossReferences_.line(line_);
            pictures_.line(line_);
        }
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
    }
    const bool failed = source->failed() || outOfMemory;
    if (failed)
        readFailed(*source, outOfMemory);
    try {
        records_.finish(records.walk(), lines_, failed);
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
