#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace viewer {

// The most memory, in megabytes, that decoding one picture may take, and the largest
// picture file read. A picture whose header declares more is refused before anything is
// allocated. The loader sets Qt's own allocation limit to this on every load, so the limit
// is this one wherever Qt's default or the environment would put it; jtntool check
// decodes through this loader and so refuses exactly the same pictures.
constexpr int pictureAllocationLimitMegabytes = 128;

// Decodes the picture file named by path, in any format Qt's image plugins read. A relative
// path is taken relative to the working directory; the path is used as it stands, spaces
// included. The file is read whole into memory without ever waiting on a read, and decoded
// from there. Nothing when the file is missing, is not an ordinary file, cannot be read or
// would block, is not a picture, ends before its picture data does (a JPEG without its end
// marker, a BMP shorter than its header declares, a GIF without its trailer), or is too
// large to decode.
std::optional<QImage> loadPicture(const QString &path);

} // namespace viewer
