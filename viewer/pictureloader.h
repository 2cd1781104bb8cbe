#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <optional>

namespace viewer {

// The most memory, in megabytes, that decoding one picture may take, and the largest
// picture file read. A picture whose header declares more is refused before anything is
// allocated. The loader sets Qt's own allocation limit to this on every load, so the limit
// is this one wherever Qt's default or the environment would put it; jtntool check
// decodes through this loader and so refuses exactly the same pictures.
constexpr int pictureAllocationLimitMegabytes = 128;

// The picture formats shown, by the names Qt's image plugins give them: the raster formats
// that Qt reads itself and those of the Debian package qt6-image-formats-plugins but MNG (an
// animation) and ICNS (a bundle of icons). A picture in any other format is refused, whatever
// plugin could read it: above all SVG and SVGZ, a program for their renderer, whose drawing
// and unpacking no size declared up front bounds (a file of 1.5 MB that unpacks to 1.5 GiB, or
// 300,000 translucent circles, held the window for minutes).
inline constexpr std::array<const char *, 17> shownPictureFormats = {
    "bmp", "gif", "jpeg", "jpg", "png", "pbm",  "pgm",  "ppm", "xbm",
    "xpm", "ico", "cur",  "tga", "tif", "tiff", "wbmp", "webp"};

// Decodes the picture file named by path, in one of the shownPictureFormats. A relative path
// is taken relative to the working directory; the path is used as it stands, spaces
// included. The file is read whole into memory without ever waiting on a read, and decoded
// from there. Nothing when the file is missing, is not an ordinary file, cannot be read or
// would block, is not a picture, is a picture in another format, ends before its picture
// data does (a JPEG without its end marker, a BMP shorter than its header declares or whose
// run-length data has no size, a GIF without its trailer), or is too large to decode.
//
// For a picture in a format that is not shown, refusedFormat, where given, receives the
// format's name in capitals ("SVG", "SVGZ", "MNG"); otherwise it is emptied.
std::optional<QImage> loadPicture(const QString &path, QString *refusedFormat = nullptr);

} // namespace viewer
