#include "dictionary/scan.h"

#include "dictionary/leap.h"

#include <cerrno>

namespace dictionary {

namespace {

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

} // namespace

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
    } else if (tables && tables->hitCount() >= ResultTables::hitCapacity) {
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

} // namespace dictionary
