/*
 * Turns the lines of a dictionary file into records with two state machines, each fed one line per
 * call. A marker line opens a record, the next two lines are its headword and reading, and body
 * lines follow until the record closes. Both readers reuse one record object, so a caller takes
 * the result when feed returns true, before feeding on. They part at "*end" inside a body:
 * EntryReader closes the record there, while JumpRecordReader notes it and reads on to "/".
 */
#include "tools/jtntool/exportentries.h"

#include "dictionary/cp932.h"
#include "dictionary/recordformat.h"
#include "dictionary/resulttables.h"
#include "dictionary/text.h"

namespace jtnexport {

namespace {

using dictionary::arrowBytes;
using dictionary::arrowMark;
using dictionary::fileEndLine;
using dictionary::pictureMark;
using dictionary::pictureMarkBytes;
using dictionary::recordEndLine;

void decode(std::string_view bytes, QString &out)
{
    out.resize(0);
    dictionary::appendCp932(bytes, out);
}

// Bytes that hold no "→" may still decode to one only if a byte pair straddles
// characters; the byte test is a filter, the decoded text decides.
bool containsMark(std::string_view line, std::string_view bytes, const QString &mark,
                  QString &decoded)
{
    // On this early return decoded still holds an earlier line's text, so callers may use it only
    // after a true result.
    if (line.find(bytes) == std::string_view::npos)
        return false;
    decode(line, decoded);
    return decoded.contains(mark);
}

} // namespace

bool isCrossReference(std::string_view line, QString &decoded)
{
    return containsMark(line, arrowBytes, arrowMark, decoded);
}

// A line with both marks is a cross-reference: the scans take "→" first and leave an empty
// line behind, which holds no "pic=".
bool isPicture(std::string_view line, QString &decoded)
{
    return containsMark(line, pictureMarkBytes, pictureMark, decoded) &&
           !decoded.contains(arrowMark);
}

void EntryReader::startRecord(char marker, qint64 number)
{
    entry_.line = number;
    entry_.marker = marker;
    entry_.headword.resize(0);
    entry_.reading.resize(0);
    entry_.body.resize(0);
    entry_.related.clear();
    entry_.relatedLines.clear();
    entry_.pictures.clear();
    entry_.pictureLines.clear();
    // The marker line is not counted; counting starts with the headword line.
    entry_.rawBytes = 0;
}

bool EntryReader::feed(std::string_view line, qint64 number)
{
    switch (state_) {
    case State::Ended:
        return false;
    case State::Between:
        if (line == fileEndLine)
            state_ = State::Ended;
        else if (isAnyMarker(line)) {
            startRecord(line[0], number);
            state_ = State::Headword;
        }
        return false;
    case State::Headword:
        // Taken as it stands: even "/" or "*end" here is a headword, since only Between and Body
        // test for them.
        decode(line, entry_.headword);
        entry_.rawBytes += qint64(line.size());
        state_ = State::Reading;
        return false;
    case State::Reading:
        decode(line, entry_.reading);
        entry_.rawBytes += qint64(line.size());
        if (compose_)
            entry_.body = dictionary::bodyHeader(entry_.headword, entry_.reading);
        state_ = State::Body;
        return false;
    case State::Body:
        return bodyLine(line, number);
    }
    return false;
}

bool EntryReader::bodyLine(std::string_view line, qint64 number)
{
    // Added before the tests, so the closing line counts too: a headword of 4 bytes, a reading of
    // 6, one body line of 10 and "/" give 21.
    entry_.rawBytes += qint64(line.size());
    // Collected even without composing, because the index takes its jump texts from these lines;
    // pictures are gathered only for bodies.
    if (isCrossReference(line, decoded_)) {
        entry_.related.push_back(decoded_);
        entry_.relatedLines.push_back(number);
        if (compose_)
            entry_.body += dictionary::crlf;
        return false;
    }
    if (compose_ && isPicture(line, decoded_)) {
        entry_.pictures.push_back(decoded_);
        entry_.pictureLines.push_back(number);
        entry_.body += dictionary::crlf;
        return false;
    }
    if (line == recordEndLine) {
        state_ = State::Between;
        return true;
    }
    if (line == fileEndLine) {
        // The listing keeps the file end line as the body's last line and reads on.
        if (compose_)
            entry_.body += QLatin1StringView("*end") + dictionary::crlf;
        // Between, not Ended: ended() stays false and a later marker line opens another record.
        state_ = State::Between;
        return true;
    }
    if (compose_) {
        dictionary::appendCp932(line, entry_.body);
        entry_.body += dictionary::crlf;
    }
    return false;
}

bool JumpRecordReader::feed(std::string_view line, qint64 number)
{
    switch (state_) {
    case State::Ended:
        return false;
    case State::Between:
        // Feeds failsAtEnd(): a file ending right at "/" leaves 0 and passes, one further line
        // leaves 1 and fails.
        ++linesSinceRecord_;
        if (line == fileEndLine) {
            state_ = State::Ended;
        } else if (isAnyMarker(line)) {
            record_.line = number;
            state_ = State::Headword;
        }
        return false;
    case State::Headword:
        decode(line, record_.headword);
        state_ = State::Reading;
        return false;
    case State::Reading:
        decode(line, record_.reading);
        record_.takenEnd = TakenEnd::RecordEnd;
        decided_ = false;
        related_ = pictures_ = 0;
        state_ = State::Body;
        return false;
    case State::Body:
        // A search that skips the record reads to "/" and tests nothing else; one that
        // takes it stops at the first of "/", "*end" and a slot overflow.
        if (line == recordEndLine) {
            state_ = State::Between;
            linesSinceRecord_ = 0;
            return true;
        }
        // The first outcome stands: a "*end" after an overflow changes nothing, but lines are
        // still read up to "/".
        if (decided_)
            return false;
        if (isCrossReference(line, decoded_)) {
            // Counted before comparing, so with 21 slots the 21st line still fits and the 22nd
            // overflows.
            if (++related_ > dictionary::ResultTables::relatedSlots) {
                record_.takenEnd = TakenEnd::Overflow;
                decided_ = true;
            }
        } else if (isPicture(line, decoded_)) {
            if (++pictures_ > dictionary::ResultTables::pictureSlots) {
                record_.takenEnd = TakenEnd::Overflow;
                decided_ = true;
            }
        } else if (line == fileEndLine) {
            record_.takenEnd = TakenEnd::FileEnd;
            decided_ = true;
        }
        return false;
    }
    return false;
}

// Returns a view into the caller's text, which must outlive it.
QStringView withoutTrailingBlankLines(QStringView body)
{
    for (;;) {
        qsizetype end = body.size();
        while (end > 0 && (body[end - 1] == u'\r' || body[end - 1] == u'\n'))
            --end;
        body.truncate(end);
        // The last line, from the break before it.
        qsizetype start = end;
        while (start > 0 && body[start - 1] != u'\r' && body[start - 1] != u'\n')
            --start;
        // The first line stays even when blank. Otherwise a blank last line is cut and the next
        // pass removes the break before it: "a\r\n\r\n" becomes "a" in one pass.
        if (start == 0 || !dictionary::isBlank(body.sliced(start).toString()))
            return body;
        body.truncate(start);
    }
}

} // namespace jtnexport
