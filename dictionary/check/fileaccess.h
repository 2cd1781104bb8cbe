#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace dictionary::checking {

// The lines of one file, as the line reader hands them out.
class LineSource
{
public:
    virtual ~LineSource() = default;
    // The next line, valid until the next call; false at the end of the file or when a read
    // failed (failed() tells).
    virtual bool next(std::string_view &line) = 0;
    virtual bool failed() const = 0;
    // Why the read failed: the errno of the system call (ENOMEM when no memory was left for
    // the line, EFBIG for a line longer than the reader's ceiling).
    virtual int error() const = 0;
    virtual bool lineTooLong() const = 0;

    // The next lines, many at once: whole lines, each followed by its line break (the
    // file's last line may have none), in one view valid until the next call; false where
    // next() would give no further line. The lines, and where a read fails, are those that
    // next() would hand out one by one. By default next()'s lines, each with a CR LF.
    virtual bool nextLines(std::string_view &lines);

private:
    std::string lines_;
    std::exception_ptr failure_; // thrown by next() after the lines before it were given
    bool ended_ = false;
};

// How the checker reaches the files that it reads: the dictionary and the manual line by
// line, and a picture whole. The system's files by default; a test puts another in its
// place to make a read fail where and as it chooses.
class FileAccess
{
public:
    virtual ~FileAccess() = default;

    // The lines of the ordinary file at path, read from its start; nothing when it cannot
    // be opened, with error set to the errno of the open, or to 0 when it is no ordinary
    // file.
    virtual std::unique_ptr<LineSource> openLines(const QString &path, int &error);

    // Reads the file at path through as the picture loader reads it, keeping nothing, to
    // tell whether it can be read: 0 when it can, else the errno of the open or the read
    // that failed (0 too for a file that is no ordinary file, which is missing to the
    // viewer).
    virtual int readError(const QString &path);
};

// The system's files, for a checker given no other.
FileAccess &systemFiles();

} // namespace dictionary::checking
