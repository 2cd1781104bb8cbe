#pragma once

// Picture files that the viewer and jtntool check must refuse: SVG in its forms, a format
// that Qt reads but the viewer does not show, and BMP headers that do not say what their
// pixel data holds. Shared by the viewer's tests and check's.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>
#include <QtEndian>

namespace strangepictures {

struct StrangePicture
{
    const char *name; // the file's name, which is also the row's
    QByteArray bytes;
    QString format; // the format that check names; empty for a file that is no whole picture
};

inline QByteArray littleEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i));
    return out;
}

// A gzip member of data: its header, the deflate stream, its CRC-32 and its size.
inline QByteArray gzip(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFF;
    for (char c : data) {
        crc ^= uchar(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    // qCompress gives its own 4-byte size, then a zlib stream: a 2-byte header, the deflate
    // stream and a 4-byte checksum.
    const QByteArray zlib = qCompress(data, 9).mid(4);
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10) + zlib.mid(2).chopped(4) +
           littleEndian(~crc, 4) + littleEndian(quint32(data.size()), 4);
}

// An SVG drawing of circles translucent circles.
inline QByteArray svg(int circles)
{
    QByteArray drawing = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                         "width=\"400\" height=\"300\">\n";
    for (int i = 0; i < circles; ++i)
        drawing += "<circle cx=\"" + QByteArray::number(i % 400) + "\" cy=\"" +
                   QByteArray::number(i % 300) + "\" r=\"150\" fill-opacity=\"0.1\"/>\n";
    return drawing + "</svg>\n";
}

// A BMP of 16 x 16 pixels at 8 bits a pixel, run-length coded: each row one run and its end.
// Whether its header gives the data's size (or 0), how many rows the file holds, and
// whether it ends as a whole picture does.
inline QByteArray rle8Bmp(bool sizeGiven, int rows, bool ended)
{
    QByteArray data;
    for (int row = 0; row < rows; ++row)
        data += QByteArray::fromHex("10") + char(row) + QByteArray::fromHex("0000");
    if (ended)
        data += QByteArray::fromHex("0001");
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette += char(i) + QByteArray(1, char(255 - i)) + char(i / 2) + '\0';
    const quint32 pixelsAt = 14 + 40 + 1024;
    const QByteArray info = littleEndian(40, 4) + littleEndian(16, 4) + littleEndian(16, 4) +
                            littleEndian(1, 2) + littleEndian(8, 2) + littleEndian(1, 4) +
                            littleEndian(sizeGiven ? quint32(data.size()) : 0, 4) +
                            littleEndian(2835, 4) + littleEndian(2835, 4) + littleEndian(256, 4) +
                            littleEndian(0, 4);
    return "BM" + littleEndian(pixelsAt + quint32(data.size()), 4) + littleEndian(0, 4) +
           littleEndian(pixelsAt, 4) + info + palette + data;
}

// An uncompressed BMP whose header declares width x height pixels at 32 bits a pixel, with
// 64 bytes of pixel data.
inline QByteArray bmpDeclaring(quint32 width, quint32 height)
{
    const quint32 pixelsAt = 14 + 40;
    const QByteArray info = littleEndian(40, 4) + littleEndian(width, 4) + littleEndian(height, 4) +
                            littleEndian(1, 2) + littleEndian(32, 2) + littleEndian(0, 4) +
                            littleEndian(0, 4) + littleEndian(2835, 4) + littleEndian(2835, 4) +
                            littleEndian(0, 4) + littleEndian(0, 4);
    return "BM" + littleEndian(pixelsAt + 64, 4) + littleEndian(0, 4) + littleEndian(pixelsAt, 4) +
           info + QByteArray(64, '\x7f');
}

inline QByteArray written(const QByteArray &format)
{
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(picture);
    return buffer.data();
}

// Every file here is refused, by the viewer and by check.
inline QList<StrangePicture> refused()
{
    const QByteArray drawing = svg(3);
    return {
        {"drawing.svg", drawing, "SVG"},
        // 16 MB of 300,000 circles, each over a third of the drawing.
        {"circles.svg", svg(300'000), "SVG"},
        // 64 MiB unpacked from a file of some kilobytes.
        {"bomb.svgz",
         gzip(drawing.chopped(7) + "<!--" + QByteArray(64 << 20, ' ') + "-->\n</svg>\n"), "SVGZ"},
        {"drawing-named.png", drawing, "SVG"},
        // A format that Qt reads (qt6-image-formats-plugins), outside those shown.
        {"icon.icns", written("icns"), "ICNS"},
        // Without its size the run-length data cannot be told whole from cut short.
        {"rle8-without-size.bmp", rle8Bmp(false, 3, false), QString()},
        {"rle8-without-size-whole.bmp", rle8Bmp(false, 16, true), QString()},
        // 2^31 - 1 by 2^31 rows at 32 bits: more bytes than 64 bits count.
        {"overflowing-header.bmp", bmpDeclaring(0x7fffffff, 0x80000000), QString()},
        {"overflowing-header-upward.bmp", bmpDeclaring(0x80000000, 0x7fffffff), QString()},
    };
}

// Pictures that are shown, whatever their names say.
inline QList<StrangePicture> shown()
{
    return {
        {"rle8-with-size.bmp", rle8Bmp(true, 16, true), QString()},
        {"picture.tiff", written("tiff"), QString()},
        {"picture.webp", written("webp"), QString()},
        {"picture-named.svg", written("png"), QString()},
        {"picture-named.icns", written("png"), QString()},
    };
}

} // namespace strangepictures
