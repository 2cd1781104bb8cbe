#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include <zlib.h>

namespace jtnexport {

// Compresses a stream of bytes into the dictzip form of gzip, which dictionary programs read
// at any offset without inflating what comes before: one gzip member whose deflate stream is
// cut, by a full flush, into chunks of chunkLength input bytes that each inflate alone, and
// whose header holds the extra field "RA" with the compressed size of every chunk.
//
// The header, which lists the chunks, comes first in the file, but their sizes are known only
// once all are compressed: so the chunks go, as they are made, into a scratch file that the
// caller provides (bounded memory, whatever the size), and finish() hands out the header,
// the chunks read back, and the trailer.
class DictzipWriter
{
public:
    // Input bytes in one chunk, as the dictzip program makes them: a chunk of incompressible
    // bytes still fits in the 16 bits that the header gives its compressed size.
    static constexpr int chunkLength = 58315;
    // The extra field of gzip is at most 65535 bytes long, two of them for each chunk.
    static constexpr int maxChunks = (65535 - 10) / 2;

    // scratch: a file open for reading and writing, empty, that the writer may fill.
    explicit DictzipWriter(int scratch);
    ~DictzipWriter();
    DictzipWriter(const DictzipWriter &) = delete;
    DictzipWriter &operator=(const DictzipWriter &) = delete;

    // Adds bytes; false, with error() set, when the scratch file cannot be written or the
    // input grows beyond what the header can list.
    bool write(const char *data, qint64 size);
    // The input bytes taken so far.
    qint64 size() const { return size_; }
    // Compresses what is left, then gives the whole file to out in order. False, with
    // error() set, when the scratch file cannot be read back; out's own failure is told by
    // the caller.
    bool finish(const std::function<bool(const char *data, qint64 size)> &out);
    const QString &error() const { return error_; }

private:
    bool compressChunk(int flush);

    int scratch_;
    z_stream stream_{};
    bool streamReady_ = false;
    QByteArray pending_; // input bytes of the chunk being filled
    QByteArray packed_;  // one compressed chunk
    std::vector<uint16_t> chunkSizes_;
    uLong crc_ = 0;
    qint64 size_ = 0;
    qint64 scratchSize_ = 0;
    QString error_;
};

} // namespace jtnexport
