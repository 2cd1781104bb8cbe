#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace viewer {

// The most memory, in megabytes, that decoding one picture may take. A picture whose
// header declares more is refused before anything is allocated.
constexpr int pictureAllocationLimitMegabytes = 256;

// Decodes the picture file named by path, in any format Qt's image plugins read. A relative
// path is taken relative to the working directory; the path is used as it stands, spaces
// included. Nothing when the file is missing, is not an ordinary file, cannot be read, is
// not a picture, ends before its picture data does, or is too large to decode.
std::optional<QImage> loadPicture(const QString &path);

} // namespace viewer
