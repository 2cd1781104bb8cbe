/*
 * Writes ZIP members one after another to a device and records each in members_, from which
 * finish() builds the central directory. add() holds the whole member, so its local header already
 * has the CRC and sizes; begin(), append() and end() pass one through zlib in pieces and write
 * those values after the data. All output goes through write(), which advances offset_, the source
 * of the positions in the directory. A failure sets failed_, and from then on the adding calls and
 * finish() return false.
 */
#include "tools/jtntool/zipwriter.h"

#include <zlib.h>

namespace jtnexport {

namespace {

constexpr uint16_t storedMethod = 0;
constexpr uint16_t deflatedMethod = 8;
// 1980-01-01 00:00 in MS-DOS form: the archive does not depend on the time it is made.
constexpr uint16_t dosTime = 0;
// Year since 1980 from bit 9, month from bit 5, then the day, which gives 0x21. Month and day
// count from 1, so a plain zero would be no date.
constexpr uint16_t dosDate = (0 << 9) | (1 << 5) | 1;
constexpr uint64_t zip32Limit = UINT32_MAX;

void put16(std::string &out, uint16_t v)
{
    out += char(v & 0xFF);
    out += char(v >> 8);
}

// Low half first, as ZIP is little-endian: 0x04034b50 goes out as the bytes 50 4b 03 04.
void put32(std::string &out, uint32_t v)
{
    put16(out, uint16_t(v & 0xFFFF));
    put16(out, uint16_t(v >> 16));
}

} // namespace

bool ZipWriter::write(const void *data, size_t size)
{
    // A short write is a failure too: offset_ would no longer match the bytes on the device, and
    // every later position in the directory would be wrong.
    if (failed_ || file_->write(static_cast<const char *>(data), qint64(size)) != qint64(size)) {
        failed_ = true;
        return false;
    }
    offset_ += size;
    return true;
}

bool ZipWriter::add(const std::string &name, const QByteArray &data, bool deflate)
{
    // Checked before the casts below, which would silently cut larger values: the end record
    // counts members in 16 bits, and offsets and sizes have 32. The comma in the return sets
    // failed_ and yields false.
    if (failed_ || members_.size() >= 0xFFFF || offset_ > zip32Limit ||
        uint64_t(data.size()) > zip32Limit)
        return failed_ = true, false;

    Member m{
        name,
        uint32_t(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()))),
        0,
        uint32_t(data.size()),
        storedMethod,
        uint32_t(offset_)};
    QByteArray packed;
    if (deflate && !data.isEmpty()) {
        // Raw deflate (no zlib header), as ZIP wants it; the fastest level, since pages
        // of markup shrink well at any level.
        z_stream z{};
        // Negative window bits ask zlib for the raw stream; 15 is a window of 32 KiB.
        if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return failed_ = true, false;
        packed.resize(qsizetype(deflateBound(&z, uLong(data.size()))));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef *>(packed.data());
        z.avail_out = uInt(packed.size());
        // The buffer has the size deflateBound() gave, so one call with Z_FINISH can complete the
        // stream, and any result but Z_STREAM_END is an error.
        const int status = ::deflate(&z, Z_FINISH);
        deflateEnd(&z);
        if (status != Z_STREAM_END)
            return failed_ = true, false;
        packed.resize(qsizetype(z.total_out));
        // Deflated data is kept only when it is smaller. A member of one byte deflates to three,
        // so it stays stored.
        if (packed.size() < data.size())
            m.method = deflatedMethod;
    }
    const QByteArray &body = m.method == deflatedMethod ? packed : data;
    m.compressedSize = uint32_t(body.size());

    std::string header;
    put32(header, 0x04034b50);
    put16(header, 20); // version needed: 2.0
    put16(header, 0);  // no flags: sizes and CRC stand in this header
    put16(header, m.method);
    put16(header, dosTime);
    put16(header, dosDate);
    put32(header, m.crc);
    put32(header, m.compressedSize);
    put32(header, m.size);
    put16(header, uint16_t(name.size()));
    put16(header, 0); // no extra field
    header += name;
    if (!write(header.data(), header.size()) || !write(body.constData(), size_t(body.size())))
        return false;
    // Recorded only after header and data are written, so the directory lists no member whose
    // write failed.
    members_.push_back(std::move(m));
    return true;
}

// Frees the compressor of a member that end() did not complete. Nothing is written here: without
// finish() the archive has no directory.
ZipWriter::~ZipWriter()
{
    if (stream_) {
        deflateEnd(stream_);
        delete stream_;
    }
}

bool ZipWriter::begin(const std::string &name)
{
    if (failed_ || streaming_ || members_.size() >= 0xFFFF || offset_ > zip32Limit)
        return failed_ = true, false;
    stream_ = new z_stream{};
    if (deflateInit2(stream_, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return failed_ = true, false;
    streaming_ = true;
    // The CRC starts from zlib's initial value, which append() carries on. offset_ must be taken
    // before the header is written, since the directory points to the header's first byte.
    piece_ =
        Member{name, uint32_t(crc32(0, nullptr, 0)), 0, 0, deflatedMethod, uint32_t(offset_), 0x08};
    pieceSize_ = 0;
    pieceCompressed_ = 0;
    std::string header;
    put32(header, 0x04034b50);
    put16(header, 20);
    put16(header, 0x08); // the CRC and sizes follow the data
    put16(header, deflatedMethod);
    put16(header, dosTime);
    put16(header, dosDate);
    // CRC and both sizes are zero here, as flag 0x08 announces them after the data.
    put32(header, 0);
    put32(header, 0);
    put32(header, 0);
    put16(header, uint16_t(name.size()));
    put16(header, 0);
    header += name;
    return write(header.data(), header.size());
}

bool ZipWriter::deflatePiece(const char *data, qint64 size, int flush)
{
    char out[64 * 1024];
    stream_->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream_->avail_in = uInt(size);
    int status;
    do {
        stream_->next_out = reinterpret_cast<Bytef *>(out);
        stream_->avail_out = sizeof out;
        status = ::deflate(stream_, flush);
        // Z_BUF_ERROR is no failure: without a flush it only means that there was nothing to do,
        // as when the call before filled out exactly. Then made is 0 and the loop ends.
        if (status == Z_STREAM_ERROR)
            return failed_ = true, false;
        const size_t made = sizeof out - stream_->avail_out;
        pieceCompressed_ += made;
        if (made > 0 && !write(out, made))
            return false;
    } while (stream_->avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    return true;
}

bool ZipWriter::append(const char *data, qint64 size)
{
    if (failed_ || !streaming_)
        return failed_ = true, false;
    // CRC and pieceSize_ count the bytes before compression. zlib may hold a piece back and give
    // it out in a later call, so pieceCompressed_ is final only after end() has flushed.
    piece_.crc = uint32_t(crc32_z(piece_.crc, reinterpret_cast<const Bytef *>(data), size_t(size)));
    pieceSize_ += uint64_t(size);
    return deflatePiece(data, size, Z_NO_FLUSH);
}

bool ZipWriter::end()
{
    if (failed_ || !streaming_ || !deflatePiece(nullptr, 0, Z_FINISH))
        return failed_ = true, false;
    deflateEnd(stream_);
    delete stream_;
    stream_ = nullptr;
    streaming_ = false;
    // The totals are kept in 64 bits so that a member past the limit is noticed here instead of
    // wrapping round in the 32-bit fields.
    if (pieceSize_ > zip32Limit || pieceCompressed_ > zip32Limit)
        return failed_ = true, false;
    piece_.size = uint32_t(pieceSize_);
    piece_.compressedSize = uint32_t(pieceCompressed_);
    std::string descriptor;
    put32(descriptor, 0x08074b50);
    put32(descriptor, piece_.crc);
    put32(descriptor, piece_.compressedSize);
    put32(descriptor, piece_.size);
    if (!write(descriptor.data(), descriptor.size()))
        return false;
    members_.push_back(std::move(piece_));
    return true;
}

bool ZipWriter::finish()
{
    if (failed_ || offset_ > zip32Limit)
        return false;
    const uint64_t directoryStart = offset_;
    std::string directory;
    for (const Member &m : members_) {
        put32(directory, 0x02014b50);
        // The high byte, 3 for Unix, tells readers to take the upper half of the external
        // attributes below as a Unix file mode.
        put16(directory, (3 << 8) | 20); // made by: Unix, 2.0
        put16(directory, 20);
        put16(directory, m.flags);
        put16(directory, m.method);
        put16(directory, dosTime);
        put16(directory, dosDate);
        put32(directory, m.crc);
        put32(directory, m.compressedSize);
        put32(directory, m.size);
        put16(directory, uint16_t(m.name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        // A regular file, writable by its owner and readable by everyone.
        put32(directory, uint32_t(0100644) << 16);
        put32(directory, m.offset);
        directory += m.name;
    }
    // Taken before the end record joins the same string, since that record states the size of the
    // entries alone. With no members it is 0, and the archive is just the 22-byte end record.
    const uint64_t directorySize = directory.size();
    if (directoryStart + directorySize > zip32Limit)
        return failed_ = true, false;
    put32(directory, 0x06054b50);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, uint16_t(members_.size()));
    put16(directory, uint16_t(members_.size()));
    put32(directory, uint32_t(directorySize));
    put32(directory, uint32_t(directoryStart));
    put16(directory, 0);
    return write(directory.data(), directory.size());
}

} // namespace jtnexport
