#include "dictionary/linereader.h"

#include "dictionary/leap.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace dictionary {

namespace {
constexpr size_t chunk = LineReader::chunkSize;
}

int openForReading(const QString &path, int *error)
{
    int ignored = 0;
    int &why = error ? *error : ignored;
    why = 0;
    const QByteArray name = path.toLocal8Bit();
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer (the file is refused
    // below in that case anyway), and it stays set: an ordinary file never blocks, and a
    // kernel file that only looks like one (a link to /proc/kmsg) then fails its read with
    // EAGAIN rather than holding the program up for good.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        why = errno;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        why = errno;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? EISDIR : 0;
        ::close(fd);
        return -1;
    }
    return fd;
}

bool readWholeFile(const QString &path, qint64 maxBytes, QByteArray &bytes, int *error)
{
    bytes.clear();
    int why = 0;
    const int fd = openForReading(path, &why);
    if (fd < 0) {
        if (error)
            *error = why;
        return false;
    }
    try {
        // The size the file has now, as a hint: it may still grow or shrink while read.
        struct stat st;
        if (::fstat(fd, &st) == 0 && st.st_size >= 0)
            bytes.reserve(qsizetype(std::min<qint64>(st.st_size, maxBytes) + 1));
        for (;;) {
            // One byte past the limit tells a file that is too long from one that just fits.
            const qint64 room = std::min<qint64>(maxBytes + 1 - bytes.size(), chunk);
            if (room <= 0) {
                why = EFBIG;
                break;
            }
            const qsizetype at = bytes.size();
            bytes.resize(at + room);
            const ssize_t n = ::read(fd, bytes.data() + at, size_t(room));
            if (n < 0 && errno == EINTR) {
                bytes.resize(at);
                continue;
            }
            if (n < 0)
                why = errno;
            bytes.resize(at + std::max<ssize_t>(n, 0));
            if (n <= 0)
                break;
        }
    } catch (const std::bad_alloc &) {
        why = ENOMEM;
    }
    ::close(fd);
    if (why != 0) {
        bytes.clear();
        if (error)
            *error = why;
        return false;
    }
    return true;
}

LineReader::~LineReader()
{
    close();
}

bool LineReader::open(const QString &path)
{
    close();
    failed_ = false;
    lineTooLong_ = false;
    notOrdinary_ = false;
    error_ = 0;
    eof_ = false;
    begin_ = end_ = 0;
    consumed_ = 0;
    const int fd = openForReading(path, &error_);
    if (fd < 0) {
        notOrdinary_ = error_ == 0;
        return false;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (capacity_ < chunk) {
        buffer_.reset(new (std::nothrow) char[chunk]);
        if (!buffer_) {
            capacity_ = 0;
            error_ = ENOMEM;
            ::close(fd);
            return false;
        }
        capacity_ = chunk;
    }
    fd_ = fd;
    return true;
}

void LineReader::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    begin_ = end_ = 0;
    eof_ = true;
}

bool LineReader::fail(int error, bool tooLong)
{
    failed_ = true;
    error_ = error;
    lineTooLong_ = tooLong;
    eof_ = true;
    return false;
}

// Moves the unread bytes to the front of the buffer and reads more behind them; grows the
// buffer only when one line is longer than it. Returns false when nothing more came.
bool LineReader::fill()
{
    if (eof_ || fd_ < 0)
        return false;
    if (begin_ > 0) {
        consumed_ += begin_;
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // The unread bytes are the start of one line, at most followed by the CR that may end
    // it: past the ceiling, that line is refused before the buffer grows any further.
    const size_t pending = end_ - (end_ > 0 && buffer_[end_ - 1] == '\r' ? 1 : 0);
    if (pending > maxLineLength)
        return fail(EFBIG, true);
    if (capacity_ - end_ < chunk / 2) {
        std::unique_ptr<char[]> larger(new (std::nothrow) char[capacity_ * 2]);
        if (!larger)
            return fail(ENOMEM, false);
        std::memcpy(larger.get(), buffer_.get(), end_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
        if (n > 0) {
            end_ += size_t(n);
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN too: a file whose read would block is a file that cannot be read.
        if (n < 0)
            return fail(errno, false);
        eof_ = true;
        return false;
    }
}

bool LineReader::hasFurtherLine()
{
    if (begin_ < end_)
        return true;
    return fill() && begin_ < end_;
}

bool LineReader::nextFrom(std::string_view &line, size_t searchFrom)
{
    for (;;) {
        const char *base = buffer_.get();
        const void *cr =
            searchFrom < end_ ? std::memchr(base + searchFrom, '\r', end_ - searchFrom) : nullptr;
        if (cr) {
            const size_t at = size_t(static_cast<const char *>(cr) - base);
            if (at + 1 < end_ || eof_) {
                if (at - begin_ > maxLineLength)
                    return fail(EFBIG, true);
                line = std::string_view(base + begin_, at - begin_);
                begin_ = at + 1;
                if (begin_ < end_ && base[begin_] == '\n')
                    ++begin_;
                return true;
            }
            // A CR at the very end of what was read: the next byte decides whether it
            // is CR LF, so read on before handing out the line.
            const size_t offset = at - begin_;
            if (offset > maxLineLength)
                return fail(EFBIG, true);
            if (!fill()) {
                line = std::string_view(buffer_.get() + begin_, offset);
                begin_ = end_;
                return !failed_;
            }
            searchFrom = begin_ + offset;
            continue;
        }
        const size_t scanned = end_ - begin_;
        if (!eof_ && fill()) {
            searchFrom = begin_ + scanned;
            continue;
        }
        if (failed_ || begin_ >= end_)
            return false;
        if (end_ - begin_ > maxLineLength)
            return fail(EFBIG, true);
        line = std::string_view(buffer_.get() + begin_, end_ - begin_);
        begin_ = end_;
        return true;
    }
}

bool LineReader::nextLines(std::string_view &lines)
{
    std::string_view first;
    if (!next(first))
        return false;
    const char *base = buffer_.get();
    const size_t start = size_t(first.data() - base);
    // A read that came back with nothing ended the file: every line left is whole, the last
    // one without its break too. Otherwise the lines up to the last CR that is not the last
    // byte read are whole: the byte after that one may be the LF of its CR LF.
    size_t stop = begin_;
    if (begin_ < end_ && eof_ && !failed_) {
        stop = end_;
    } else if (end_ - begin_ >= 2) {
        const void *cr = ::memrchr(base + begin_, '\r', end_ - 1 - begin_);
        if (cr) {
            stop = size_t(static_cast<const char *>(cr) - base) + 1;
            if (base[stop] == '\n')
                ++stop;
        }
    }
    // Lines that may pass the ceiling are handed out one at a time, which tests each.
    if (stop - begin_ > maxLineLength)
        stop = begin_;
    begin_ = stop;
    lines = std::string_view(base + start, stop - start);
    return true;
}

// Refuses the lines from a line start at from up to a line start or a CR at to when one of
// them is longer than the ceiling, leaving begin_ at its start. Looked at only where the
// bytes are that many.
bool LineReader::refuseLongLine(size_t from, size_t to)
{
    if (to - from <= maxLineLength)
        return false;
    const char *base = buffer_.get();
    for (size_t start = from; start < to;) {
        const void *cr = std::memchr(base + start, '\r', to - start);
        const size_t end = cr ? size_t(static_cast<const char *>(cr) - base) : to;
        if (end - start > maxLineLength) {
            begin_ = start;
            return !fail(EFBIG, true);
        }
        start = end + 1;
        if (start < to && base[start] == '\n')
            ++start;
    }
    return false;
}

void LineReader::leapAhead(Leap &leap)
{
    if (failed_ || begin_ >= end_)
        return;
    const size_t distance =
        leap.distance(std::string_view(buffer_.get() + begin_, end_ - begin_), consumed_ + begin_);
    if (distance == 0 || refuseLongLine(begin_, begin_ + distance))
        return;
    begin_ += distance;
}

bool LineReader::skipPastRecordEnd()
{
    for (;;) {
        const char *base = buffer_.get();
        size_t from = begin_;
        bool nearEnd = false;
        while (from < end_) {
            const void *found = std::memchr(base + from, '/', end_ - from);
            if (!found)
                break;
            const size_t at = size_t(static_cast<const char *>(found) - base);
            from = at + 1;
            // Only a slash that starts a line can be the line "/": begin_ is a line start,
            // a CR always ends a line, and an LF does only as the second byte of CR LF.
            const bool lineStart =
                at == begin_ || base[at - 1] == '\r' ||
                (base[at - 1] == '\n' && at >= begin_ + 2 && base[at - 2] == '\r');
            if (!lineStart)
                continue;
            if (at + 2 >= end_ && !eof_) {
                // Too near the end of what was read to see the whole line break: read on
                // from this line's start.
                if (refuseLongLine(begin_, at))
                    return false;
                begin_ = at;
                nearEnd = true;
                break;
            }
            // The lines passed over count against the ceiling as the lines read do.
            if ((at + 1 == end_ || base[at + 1] == '\r') && refuseLongLine(begin_, at))
                return false;
            if (at + 1 == end_) {
                begin_ = end_;
                return true;
            }
            if (base[at + 1] != '\r')
                continue;
            begin_ = at + 2;
            if (begin_ < end_ && base[begin_] == '\n')
                ++begin_;
            return true;
        }
        if (!nearEnd && begin_ < end_) {
            // Nothing here: keep only the line that the buffer's end cuts, which starts
            // after the last CR that is not the very last byte.
            const size_t limit = end_ - 1;
            const void *cr =
                limit > begin_ ? ::memrchr(base + begin_, '\r', limit - begin_) : nullptr;
            if (cr) {
                const size_t at = size_t(static_cast<const char *>(cr) - base);
                if (refuseLongLine(begin_, at))
                    return false;
                begin_ = at + 1;
                if (base[begin_] == '\n')
                    ++begin_;
            }
        }
        if (!fill() && (failed_ || !nearEnd)) {
            begin_ = end_;
            return false;
        }
        // After a fill that found the end of the file, the line cut short before is looked
        // at once more, now knowing that nothing follows it.
    }
}

} // namespace dictionary
