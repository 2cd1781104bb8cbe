#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dictionary {

class Leap;

// Streams a file through one buffer and hands out its lines as bytes.
//
// A line ends at CR LF or at a lone CR; a lone LF is an ordinary character of its line.
// The line break is not part of the line, and a file that ends with a line break has no
// further, empty line after it. CR and LF never occur inside a two-byte code page 932
// character, so line ends are found on the bytes alone.
class LineReader
{
public:
    // Bytes asked of the file at each read. 256 KiB keeps the bytes just read in the cache
    // while they are scanned; a line longer than that grows the buffer.
    static constexpr size_t chunkSize = size_t(1) << 18;

    // The longest line the reader hands out, line break not counted: 64 MiB, thousands of
    // times any line a dictionary or a manual holds. A longer line is a read failure, found
    // as soon as the reader holds that many bytes of it, so a file that is one endless line
    // never takes the buffer past a few times this (failed() and lineTooLong() tell).
    static constexpr size_t maxLineLength = size_t(64) << 20;

    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    // Opens an ordinary file for reading. A directory, a FIFO or any other kind of file
    // is refused without blocking, and no read ever waits: a file whose read would block
    // (a kernel file that only looks ordinary) fails at that read (see openForReading).
    bool open(const QString &path);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // The test "the file has a further line".
    bool hasFurtherLine();

    // Reads the next line. The view stays valid until the next call on the reader.
    // Returns false when the file has no further line or a read failed (failed() tells).
    bool next(std::string_view &line);

    // Reads the next lines: the line that next() would hand out, and every whole line that
    // the buffer holds after it, in one view with their line breaks (the last line of the
    // file may have none), valid until the next call on the reader. The lines are those
    // that next() would hand out one by one, up to where a read fails as well.
    bool nextLines(std::string_view &lines);

    // Reads lines up to and including the next line that is exactly "/", testing nothing
    // else. Returns false when the file ends first. Faster than reading line by line: it
    // looks only at the slashes and the bytes around them.
    bool skipPastRecordEnd();

    // Where the scan stands outside records, at a line start: passes over the bytes read
    // so far that leap allows (the lines of records that cannot change the scan's result).
    // The lines passed over count against the ceiling as the lines read do: a longer one
    // among them fails the reader there, as next() would.
    void leapAhead(Leap &leap);

    // True after a read error of the operating system, a read that would block, a line
    // longer than maxLineLength or no memory for the buffer (not at a plain end of file).
    bool failed() const { return failed_; }
    // True when the failure was a line longer than maxLineLength.
    bool lineTooLong() const { return lineTooLong_; }

    // Why open() or a read failed: the errno of the system call (EAGAIN for a read that
    // would block, ENOMEM when the buffer could not grow, EFBIG for a line longer than
    // maxLineLength); 0 when open() refused a file that is not an ordinary file
    // (notOrdinary() tells).
    int error() const { return error_; }
    bool notOrdinary() const { return notOrdinary_; }

    // Bytes of the file ahead of the first unread byte: the lines handed out (or skipped)
    // so far, line breaks included.
    quint64 position() const { return consumed_ + begin_; }

private:
    // next(), the CR looked for from searchFrom on.
    bool nextFrom(std::string_view &line, size_t searchFrom);
    bool fill();
    bool fail(int error, bool tooLong);
    bool refuseLongLine(size_t from, size_t to);

    int fd_ = -1;
    // Not zero-filled: only the bytes up to end_ are ever read.
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t begin_ = 0; // first unread byte, always at the start of a line
    size_t end_ = 0;   // one past the last byte read into the buffer
    bool eof_ = false;
    bool failed_ = false;
    bool lineTooLong_ = false;
    bool notOrdinary_ = false;
    int error_ = 0;
    quint64 consumed_ = 0; // bytes dropped from the front of the buffer since open()
};

inline bool LineReader::next(std::string_view &line)
{
#if defined(__SSE2__)
    // Most lines of a dictionary are short (EDICT's 13 bytes on average): their CR is found
    // among the next 16 bytes in one compare, without a call.
    if (end_ - begin_ >= 17) {
        const char *base = buffer_.get();
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(base + begin_));
        const unsigned cr = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
        if (cr != 0) {
            // The CR is followed by a byte read, which tells a CR LF.
            const size_t at = begin_ + size_t(__builtin_ctz(cr));
            line = std::string_view(base + begin_, at - begin_);
            begin_ = at + 1 + (base[at + 1] == '\n');
            return true;
        }
        return nextFrom(line, begin_ + 16);
    }
#endif
    return nextFrom(line, begin_);
}

// Opens path for reading as an ordinary file and returns its descriptor, or -1 when it
// cannot be opened or is no ordinary file (a directory, a FIFO, a device), without ever
// waiting on the open. The descriptor stays non-blocking: a read that would block fails
// with EAGAIN instead of holding up the program. On -1, error (when given) is the errno of
// the failing call, EISDIR for a directory, or 0 for any other file that is not ordinary.
int openForReading(const QString &path, int *error = nullptr);

// Reads the whole ordinary file at path through openForReading, at most maxBytes of it.
// Returns false when it cannot be opened, a read fails or would block, or it holds more
// than maxBytes; the picture loader and the exports take their files this way. On false,
// error (when given) says why: openForReading's error when it cannot be opened, the errno
// of a failed read, EFBIG when it holds more than maxBytes, ENOMEM when there was no memory
// for it.
bool readWholeFile(const QString &path, qint64 maxBytes, QByteArray &bytes, int *error = nullptr);

// Opens and closes a reader with the scope of a run: the file is closed on every path.
class OpenFile
{
public:
    OpenFile(LineReader &reader, const QString &path) : reader_(reader), ok_(reader.open(path)) {}
    ~OpenFile() { reader_.close(); }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    explicit operator bool() const { return ok_; }

private:
    LineReader &reader_;
    bool ok_;
};

} // namespace dictionary
