#pragma once

#include "dictionary/cp932.h"
#include "dictionary/linereader.h"
#include "dictionary/recordgrammar.h"
#include "dictionary/resulttables.h"
#include "dictionary/scans.h"

#include <QString>

#include <string_view>

namespace dictionary {

class Leap;

// The scans' own reader (scans.cpp): the lines of one run, read through the record grammar
// with the scan's policy. Every read but the record loop's "further line" test expects a
// line: when the file has none (or the read failed) that read fails, and so does the
// search.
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
        if (!noteRead(records_.nextNotPassedOver(line, step), line))
            return Next::Broken;
        // A record start, or "*end".
        return step == RecordWalk::Step::RecordStart ? Next::Record : Next::End;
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

} // namespace dictionary
