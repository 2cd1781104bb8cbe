#include "tools/jtntool/dictzipwriter.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace jtnexport {

namespace {

void appendLittle16(QByteArray &out, unsigned value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void appendLittle32(QByteArray &out, uint32_t value)
{
    appendLittle16(out, value & 0xFFFF);
    appendLittle16(out, value >> 16);
}

} // namespace

DictzipWriter::DictzipWriter(int scratch) : scratch_(scratch)
{
    pending_.reserve(chunkLength);
    crc_ = crc32(0, nullptr, 0);
    // Raw deflate: the gzip framing is written here. The fastest level, as for the EPUB's
    // pages: markup compresses well at any level, and the export's time is what a person
    // waits for.
    streamReady_ =
        deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

DictzipWriter::~DictzipWriter()
{
    if (streamReady_)
        deflateEnd(&stream_);
}

bool DictzipWriter::write(const char *data, qint64 size)
{
    if (!streamReady_) {
        error_ = QStringLiteral("the compressor cannot start");
        return false;
    }
    crc_ = crc32_z(crc_, reinterpret_cast<const Bytef *>(data), size_t(size));
    size_ += size;
    while (size > 0) {
        const qint64 room = chunkLength - pending_.size();
        const qint64 taken = std::min(room, size);
        pending_.append(data, qsizetype(taken));
        data += taken;
        size -= taken;
        if (pending_.size() == chunkLength && !compressChunk(Z_FULL_FLUSH))
            return false;
    }
    return true;
}

bool DictzipWriter::compressChunk(int flush)
{
    // The end of the stream, which finish() leaves out of the list, may come after the
    // last chunk that the header can list.
    if (flush != Z_FINISH && int(chunkSizes_.size()) >= maxChunks) {
        error_ = QStringLiteral("the dictionary's articles are larger than dictzip can index "
                                "(%1 chunks of %2 bytes)")
                     .arg(maxChunks)
                     .arg(chunkLength);
        return false;
    }
    packed_.resize(qsizetype(deflateBound(&stream_, uLong(pending_.size())) + 64));
    stream_.next_in = reinterpret_cast<Bytef *>(pending_.data());
    stream_.avail_in = uInt(pending_.size());
    stream_.next_out = reinterpret_cast<Bytef *>(packed_.data());
    stream_.avail_out = uInt(packed_.size());
    const int status = deflate(&stream_, flush);
    if ((status != Z_OK && status != Z_STREAM_END) || stream_.avail_in != 0) {
        error_ = QStringLiteral("the compressor failed");
        return false;
    }
    const qint64 made = packed_.size() - qint64(stream_.avail_out);
    if (made > 0xFFFF) {
        error_ = QStringLiteral("a compressed chunk does not fit its 16 bits");
        return false;
    }
    const char *at = packed_.constData();
    qint64 left = made;
    while (left > 0) {
        const ssize_t n = ::write(scratch_, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = QStringLiteral("cannot write the scratch file of the articles: %1")
                         .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        at += n;
        left -= n;
    }
    scratchSize_ += made;
    chunkSizes_.push_back(uint16_t(made));
    pending_.resize(0);
    return true;
}

bool DictzipWriter::finish(const std::function<bool(const char *data, qint64 size)> &out)
{
    // The last chunk too ends with a full flush, since the readers inflate every chunk
    // alike and take the end of the stream inside a chunk for an error; the final empty
    // block follows the chunks, listed in none.
    if (!streamReady_ || (!pending_.isEmpty() && !compressChunk(Z_FULL_FLUSH)) ||
        !compressChunk(Z_FINISH))
        return false;
    chunkSizes_.pop_back();

    QByteArray header;
    header += "\x1f\x8b\x08";  // gzip, deflate
    header += char(0x04);      // FEXTRA
    appendLittle32(header, 0); // no time: the same dictionary gives the same bytes
    header += char(0x00);      // XFL
    header += char(0x03);      // Unix
    const unsigned fieldLength = 6 + 2 * unsigned(chunkSizes_.size());
    appendLittle16(header, fieldLength + 4);
    header += "RA";
    appendLittle16(header, fieldLength);
    appendLittle16(header, 1); // version
    appendLittle16(header, chunkLength);
    appendLittle16(header, unsigned(chunkSizes_.size()));
    for (uint16_t size : chunkSizes_)
        appendLittle16(header, size);
    if (!out(header.constData(), header.size()))
        return false;

    if (::lseek(scratch_, 0, SEEK_SET) != 0) {
        error_ = QStringLiteral("cannot read back the scratch file of the articles: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    QByteArray block(1 << 20, Qt::Uninitialized);
    qint64 left = scratchSize_;
    while (left > 0) {
        const ssize_t n =
            ::read(scratch_, block.data(), size_t(std::min<qint64>(left, block.size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = QStringLiteral("cannot read back the scratch file of the articles: %1")
                         .arg(n == 0 ? QStringLiteral("it is shorter than written")
                                     : QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        if (!out(block.constData(), n))
            return false;
        left -= n;
    }

    QByteArray trailer;
    appendLittle32(trailer, uint32_t(crc_));
    appendLittle32(trailer, uint32_t(size_ & 0xFFFFFFFF));
    return out(trailer.constData(), trailer.size());
}

} // namespace jtnexport
