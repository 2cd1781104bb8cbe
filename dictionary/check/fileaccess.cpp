#include "dictionary/check/fileaccess.h"

#include "dictionary/linereader.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace dictionary::checking {

namespace {

class ReaderLines : public LineSource
{
public:
    bool open(const QString &path) { return reader_.open(path); }
    bool next(std::string_view &line) override { return reader_.next(line); }
    bool nextLines(std::string_view &lines) override { return reader_.nextLines(lines); }
    bool failed() const override { return reader_.failed(); }
    int error() const override { return reader_.error(); }
    bool lineTooLong() const override { return reader_.lineTooLong(); }
    int openError() const { return reader_.error(); }

private:
    LineReader reader_;
};

} // namespace

bool LineSource::nextLines(std::string_view &lines)
{
    lines_.clear();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    // A line break that the line reader takes as the one that ended the line: a line holds
    // no CR, and a CR LF is one break, whatever the line ends with.
    constexpr size_t enough = size_t(1) << 16;
    std::string_view line;
    try {
        while (!ended_ && lines_.size() < enough) {
            if (!next(line)) {
                ended_ = true;
                break;
            }
            lines_.append(line);
            lines_ += "\r\n";
        }
    } catch (...) {
        // The lines read before are handed out first, as next() handed them out.
        if (lines_.empty())
            throw;
        failure_ = std::current_exception();
    }
    lines = lines_;
    return !lines_.empty();
}

std::unique_ptr<LineSource> FileAccess::openLines(const QString &path, int &error)
{
    auto lines = std::make_unique<ReaderLines>();
    if (!lines->open(path)) {
        // The reason is copied out first, since the reader that holds it is destroyed on return.
        error = lines->openError();
        return nullptr;
    }
    error = 0;
    return lines;
}

int FileAccess::readError(const QString &path)
{
    int error = 0;
    const int fd = openForReading(path, &error);
    if (fd < 0)
        return error;
    // As far as the picture loader ever reads: a larger file is too large to show anyway.
    constexpr qint64 readAtMost = qint64(256) << 20;
    char buffer[1 << 16];
    for (qint64 read = 0; read < readAtMost;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // An interrupted read brought no bytes, so it is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Saved before close(), which may change errno; the end of the file gives 0.
        error = n < 0 ? errno : 0;
        if (n <= 0)
            break;
        // Full blocks reach the limit after 4096 reads; short ones may pass it by less than a
        // block.
        read += n;
    }
    ::close(fd);
    return error;
}

FileAccess &systemFiles()
{
    // Made once, at the first call, even if several threads make it together.
    static FileAccess files;
    return files;
}

} // namespace dictionary::checking
