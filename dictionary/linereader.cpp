#include "dictionary/linereader.h"

#include "dictionary/leap.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dictionary {

namespace {
constexpr size_t kChunk = LineReader::chunkSize;
}

LineReader::~LineReader()
{
    close();
}

bool LineReader::open(const QString &path)
{
    close();
    failed_ = false;
    notOrdinary_ = false;
    error_ = 0;
    eof_ = false;
    begin_ = end_ = 0;
    consumed_ = 0;
    const QByteArray name = path.toLocal8Bit();
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the file is
    // refused below in that case anyway.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error_ = errno;
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error_ = S_ISDIR(st.st_mode) ? EISDIR : 0;
        notOrdinary_ = error_ == 0;
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    fd_ = fd;
    if (capacity_ < kChunk) {
        buffer_.reset(new char[kChunk]);
        capacity_ = kChunk;
    }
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
    if (capacity_ - end_ < kChunk / 2) {
        std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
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
        if (n < 0) {
            failed_ = true;
            error_ = errno;
        }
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

bool LineReader::next(std::string_view &line)
{
    size_t searchFrom = begin_;
    for (;;) {
        const char *base = buffer_.get();
        const void *cr =
            searchFrom < end_ ? std::memchr(base + searchFrom, '\r', end_ - searchFrom) : nullptr;
        if (cr) {
            const size_t at = size_t(static_cast<const char *>(cr) - base);
            if (at + 1 < end_ || eof_) {
                line = std::string_view(base + begin_, at - begin_);
                begin_ = at + 1;
                if (begin_ < end_ && base[begin_] == '\n')
                    ++begin_;
                return true;
            }
            // A CR at the very end of what was read: the next byte decides whether it
            // is CR LF, so read on before handing out the line.
            const size_t offset = at - begin_;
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
        line = std::string_view(buffer_.get() + begin_, end_ - begin_);
        begin_ = end_;
        return true;
    }
}

void LineReader::leapAhead(Leap &leap)
{
    if (begin_ < end_)
        begin_ += leap.distance(std::string_view(buffer_.get() + begin_, end_ - begin_),
                                consumed_ + begin_);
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
                begin_ = at;
                nearEnd = true;
                break;
            }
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
