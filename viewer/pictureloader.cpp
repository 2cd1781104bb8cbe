#include "viewer/pictureloader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace viewer {

namespace {

// Qt's limit applies to every handler that allocates through it; keep it in force even
// where the environment has lifted it.
void keepAllocationLimit()
{
    const int limit = QImageReader::allocationLimit();
    if (limit == 0 || limit > pictureAllocationLimitMegabytes)
        QImageReader::setAllocationLimit(pictureAllocationLimitMegabytes);
}

// Shown on screen, every picture takes four bytes a pixel, whatever its format on file.
bool exceedsAllocationLimit(QSize declared)
{
    const qint64 bytes = qint64(declared.width()) * declared.height() * 4;
    return bytes > qint64(pictureAllocationLimitMegabytes) * 1024 * 1024;
}

// QFile reads a name beginning with ':' as one of the program's built-in resources; a
// picture path always names a file.
QString fileSystemName(const QString &path)
{
    return path.startsWith(u':') ? QStringLiteral("./") + path : path;
}

bool startsLikeJpeg(QIODevice &file)
{
    const QByteArray start = file.peek(2);
    return start.size() == 2 && uchar(start[0]) == 0xFF && uchar(start[1]) == 0xD8;
}

// Qt's JPEG decoder fills the rest of a picture whose file was cut short with grey and
// reports success, so the file's markers are walked to its end-of-image marker (FF D9).
// Every marker but the standalone ones starts a segment that gives its own length and is
// skipped whole; after a start of scan the compressed data runs up to the next marker, and
// inside it a 0xFF is followed by 0x00 (a data byte) or a restart marker.
bool jpegReachesItsEnd(QIODevice &file)
{
    uchar byte = 0;
    auto next = [&file, &byte] {
        char c;
        if (!file.getChar(&c))
            return false;
        byte = uchar(c);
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
        if (length < 2 || file.skip(length - 2) != length - 2)
            return false;
    }
}

} // namespace

std::optional<QImage> loadPicture(const QString &path)
{
    keepAllocationLimit();
    const QString fileName = fileSystemName(path);
    if (!QFileInfo(fileName).isFile())
        return std::nullopt;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const bool jpeg = startsLikeJpeg(file);

    // Given an open file rather than a name, the reader cannot go looking for the name with
    // image suffixes appended; it still takes the suffix as a hint of the format.
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize declared = reader.size();
    if (declared.isValid() && exceedsAllocationLimit(declared))
        return std::nullopt;
    QImage picture;
    if (!reader.read(&picture) || picture.isNull())
        return std::nullopt;
    if (jpeg && !(file.seek(0) && jpegReachesItsEnd(file)))
        return std::nullopt;
    // The reader takes a file whose name ends in "@2x" for a picture drawn at twice the
    // density, to be shown at half its size; every picture here is shown one logical pixel
    // for each of its pixels, whatever its name.
    picture.setDevicePixelRatio(1);
    return picture;
}

} // namespace viewer
