#include "viewer/pictureloader.h"

#include "dictionary/linereader.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace viewer {

namespace {

constexpr qint64 limitBytes = qint64(pictureAllocationLimitMegabytes) * 1024 * 1024;

// Qt's limit applies to every handler that allocates through it. It is set on every load,
// so that the limit is this program's own whatever Qt's default is and wherever the
// environment has lifted it.
void setAllocationLimit()
{
    QImageReader::setAllocationLimit(pictureAllocationLimitMegabytes);
}

// Shown on screen, every picture takes four bytes a pixel, whatever its format on file.
bool exceedsAllocationLimit(QSize declared)
{
    return qint64(declared.width()) * declared.height() * 4 > limitBytes;
}

// QFile reads a name beginning with ':' as one of the program's built-in resources; a
// picture path always names a file.
QString fileSystemName(const QString &path)
{
    return path.startsWith(u':') ? QStringLiteral("./") + path : path;
}

// The bytes of a picture file, read at offsets that may lie past their end.
class Bytes
{
public:
    explicit Bytes(const QByteArray &bytes) : bytes_(bytes) {}
    qint64 size() const { return bytes_.size(); }
    bool has(qint64 at, qint64 count = 1) const
    {
        return at >= 0 && count >= 0 && at <= size() - count;
    }
    uchar byte(qint64 at) const { return uchar(bytes_[qsizetype(at)]); }
    quint32 le16(qint64 at) const { return byte(at) | quint32(byte(at + 1)) << 8; }
    quint32 le32(qint64 at) const { return le16(at) | le16(at + 2) << 16; }
    bool startsWith(const char *prefix) const { return bytes_.startsWith(prefix); }

private:
    const QByteArray &bytes_;
};

// Qt's JPEG decoder fills the rest of a picture whose file was cut short with grey and
// reports success, so the file's markers are walked to its end-of-image marker (FF D9).
// Every marker but the standalone ones starts a segment that gives its own length and is
// skipped whole; after a start of scan the compressed data runs up to the next marker, and
// inside it a 0xFF is followed by 0x00 (a data byte) or a restart marker.
bool jpegReachesItsEnd(const Bytes &file)
{
    qint64 at = 0;
    uchar byte = 0;
    auto next = [&file, &at, &byte] {
        if (!file.has(at))
            return false;
        byte = file.byte(at++);
        return true;
    };
    if (!next() || byte != 0xFF || !next() || byte != 0xD8)
        return false;
    for (;;) {
        if (!next())
            return false;
        if (byte != 0xFF)
            continue;
        do {
            if (!next())
                return false;
        } while (byte == 0xFF); // fill bytes before a marker
        const uchar marker = byte;
        if (marker == 0xD9)
            return true;
        const bool standalone =
            marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
        if (standalone)
            continue;
        if (!next())
            return false;
        const int high = byte;
        if (!next())
            return false;
        const qint64 length = high * 256 + byte;
        if (length < 2 || !file.has(at, length - 2))
            return false;
        at += length - 2;
    }
}

// Qt's BMP decoder shows a file cut short as the part that is there over black. Its pixel
// data starts at the offset the file header gives (bytes 10 to 13); uncompressed, it holds
// |height| rows of width * bits-per-pixel bits, each row padded to four bytes; compressed,
// the info header gives its size (bytes 34 to 37), when it does.
bool bmpHoldsItsPixels(const Bytes &file)
{
    if (!file.has(0, 18))
        return false;
    const qint64 pixelsAt = file.le32(10);
    const quint32 infoSize = file.le32(14);
    qint64 width = 0, height = 0, bitsPerPixel = 0, compression = 0, dataSize = 0;
    if (infoSize == 12) { // the OS/2 core header: 16-bit sizes, no compression
        if (!file.has(14, 12))
            return false;
        width = file.le16(18);
        height = file.le16(20);
        bitsPerPixel = file.le16(24);
    } else {
        if (infoSize < 40 || !file.has(14, 40))
            return false;
        width = qint32(file.le32(18));
        height = qint32(file.le32(22));
        bitsPerPixel = file.le16(28);
        compression = file.le32(30);
        dataSize = file.le32(34);
    }
    // 0: none, 3 and 6: bit fields, which change no sizes; 1, 2: run-length, 4, 5: JPEG, PNG.
    qint64 needed = 0;
    if (compression == 0 || compression == 3 || compression == 6) {
        // A row is at most 2^31 pixels of 65535 bits; the rows together are compared with
        // the file's size by division, as their product may not fit in 64 bits.
        const qint64 rowBytes = (std::abs(width) * bitsPerPixel + 31) / 32 * 4;
        const qint64 rows = std::abs(height);
        if (rows != 0 && rowBytes > file.size() / rows)
            return false;
        needed = rowBytes * rows;
    } else {
        // Compressed data without its size cannot be told whole from cut short: Qt's
        // decoder shows what is there over black.
        if (dataSize == 0)
            return false;
        needed = dataSize;
    }
    return needed <= file.size() && file.has(pixelsAt, needed);
}

// Qt's GIF decoder shows a file cut short as the frames and rows that are there. A GIF is
// a header, a screen descriptor and blocks, each an image or an extension, and ends with
// the trailer byte 0x3B: the blocks are walked to it. An image's and an extension's data is
// a run of sub-blocks, each a length byte and that many bytes, ended by a zero length.
bool gifReachesItsTrailer(const Bytes &file)
{
    if (!file.has(0, 13))
        return false;
    qint64 at = 13;
    auto colourTable = [&](uchar flags) {
        if (flags & 0x80)
            at += 3 * (qint64(2) << (flags & 0x07));
    };
    auto subBlocks = [&] {
        for (;;) {
            if (!file.has(at))
                return false;
            const uchar length = file.byte(at++);
            if (length == 0)
                return true;
            at += length;
        }
    };
    colourTable(file.byte(10));
    for (;;) {
        if (!file.has(at))
            return false;
        switch (file.byte(at++)) {
        case 0x3B:
            return true;
        case 0x21: // extension: its label, then its sub-blocks
            ++at;
            if (!subBlocks())
                return false;
            break;
        case 0x2C: // image: its descriptor, its colour table, the LZW code size, its data
            if (!file.has(at, 9))
                return false;
            colourTable(file.byte(at + 8));
            at += 9 + 1;
            if (!subBlocks())
                return false;
            break;
        default: // no GIF block: what follows is for the decoder to refuse or pass over
            return true;
        }
    }
}

// SVG and SVGZ are refused before any plugin sees them, and named whether or not Qt's SVG
// plugin is installed: an SVGZ file is gzip data; an SVG file is XML text whose first part
// holds its "<svg" element.
QString svgFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("\x1f\x8b"))
        return QStringLiteral("SVGZ");
    const QByteArray start = bytes.first(std::min<qsizetype>(bytes.size(), 4096));
    qsizetype at = start.startsWith("\xef\xbb\xbf") ? 3 : 0; // a UTF-8 byte order mark
    while (at < start.size() && std::isspace(uchar(start[at])))
        ++at;
    if (at < start.size() && start[at] == '<' && start.contains("<svg"))
        return QStringLiteral("SVG");
    return {};
}

bool isShownFormat(const QByteArray &format)
{
    return std::any_of(shownPictureFormats.begin(), shownPictureFormats.end(),
                       [&format](const char *shown) { return format == shown; });
}

// The formats whose decoder takes a file cut short for a whole picture.
bool reachesItsEnd(const Bytes &file)
{
    if (file.has(0, 2) && file.byte(0) == 0xFF && file.byte(1) == 0xD8)
        return jpegReachesItsEnd(file);
    if (file.startsWith("BM"))
        return bmpHoldsItsPixels(file);
    if (file.startsWith("GIF87a") || file.startsWith("GIF89a"))
        return gifReachesItsTrailer(file);
    return true;
}

} // namespace

std::optional<QImage> loadPicture(const QString &path, QString *refusedFormat)
{
    QString ignored;
    QString &refused = refusedFormat ? *refusedFormat : ignored;
    refused.clear();
    setAllocationLimit();
    const QString fileName = fileSystemName(path);
    // Read through the same open as the dictionary: no wait on a FIFO at the open, none on
    // a file whose read would block, and no more bytes than the limit.
    QByteArray bytes;
    if (!dictionary::readWholeFile(fileName, limitBytes, bytes))
        return std::nullopt;
    refused = svgFormat(bytes);
    if (!refused.isEmpty())
        return std::nullopt;
    if (!reachesItsEnd(Bytes(bytes)))
        return std::nullopt;

    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The format is the one the content shows; only where no plugin knows the content by
    // itself (a TGA or WBMP file has no signature) does the name's suffix tell it, when that
    // format's plugin reads the bytes. A name never makes a plugin that is not shown read a
    // file, nor makes a shown picture refused.
    QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    buffer.seek(0);
    if (format.isEmpty()) {
        const QByteArray suffix = QFileInfo(fileName).suffix().toLower().toLatin1();
        QImageReader named(&buffer, suffix);
        named.setAutoDetectImageFormat(false);
        if (!suffix.isEmpty() && named.canRead())
            format = suffix;
        buffer.seek(0);
    }
    if (format.isEmpty())
        return std::nullopt; // no plugin reads it: not a picture
    if (!isShownFormat(format)) {
        refused = QString::fromLatin1(format).toUpper();
        return std::nullopt;
    }
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QSize declared = reader.size();
    if (declared.isValid() && exceedsAllocationLimit(declared))
        return std::nullopt;
    QImage picture;
    if (!reader.read(&picture) || picture.isNull())
        return std::nullopt;
    // Every picture here is shown one logical pixel for each of its pixels, whatever its
    // name (Qt takes a name ending in "@2x" for a picture drawn at twice the density).
    picture.setDevicePixelRatio(1);
    return picture;
}

} // namespace viewer
