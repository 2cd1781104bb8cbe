#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace jtnexport {

// Writes a ZIP archive, one whole member at a time, to an open device. Members are stored
// or deflated; the archive has no ZIP64 records, so it stays below 4 GiB and 65535
// members, and add() fails beyond.
class ZipWriter
{
public:
    explicit ZipWriter(QIODevice *file) : file_(file) {}

    // Adds a member named name (ASCII, '/' between folders).
    bool add(const std::string &name, const QByteArray &data, bool deflate);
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
    };
    bool write(const void *data, size_t size);

    QIODevice *file_;
    uint64_t offset_ = 0;
    std::vector<Member> members_;
    bool failed_ = false;
};

} // namespace jtnexport
