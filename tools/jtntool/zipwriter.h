#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

struct z_stream_s;

namespace jtnexport {

// Writes a ZIP archive, one whole member at a time, to an open device. Members are stored
// or deflated; the archive has no ZIP64 records, so it stays below 4 GiB and 65535
// members, and add() fails beyond.
class ZipWriter
{
public:
    explicit ZipWriter(QIODevice *file) : file_(file) {}
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Adds a member named name (ASCII, '/' between folders).
    bool add(const std::string &name, const QByteArray &data, bool deflate);
    // Adds a deflated member in pieces, for one too large to hold: begin(), append() each
    // piece in order, end(). Its CRC and sizes follow its data (a data descriptor), since
    // they are known only at its end. No other member may be added in between.
    bool begin(const std::string &name);
    bool append(const char *data, qint64 size);
    bool end();
    // Writes the central directory; the archive is complete once it returns true.
    bool finish();

private:
    struct Member
    {
        std::string name;
        uint32_t crc;
        uint32_t compressedSize;
        uint32_t size;
        uint16_t method;
        uint32_t offset;
        uint16_t flags = 0; // 0x08: the CRC and sizes follow the data
    };
    bool write(const void *data, size_t size);
    bool deflatePiece(const char *data, qint64 size, int flush);

    QIODevice *file_;
    uint64_t offset_ = 0;
    std::vector<Member> members_;
    bool failed_ = false;
    // The member that begin() started, and its compressor.
    bool streaming_ = false;
    Member piece_{};
    uint64_t pieceSize_ = 0;
    uint64_t pieceCompressed_ = 0;
    ::z_stream_s *stream_ = nullptr;
};

} // namespace jtnexport
