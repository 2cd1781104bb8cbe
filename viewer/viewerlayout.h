#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

namespace viewer {

// The viewer's outer size in twips, frame and title bar included, for a picture of the
// given size in twips: the picture with a purple margin around it, the frame and the title.
QSize outerSizeTwips(QSize pictureTwips);

// The client size in pixels that gives the viewer its outer size for a picture of the given
// size in pixels. The frame is known only once a window is shown, so the caller passes the
// margins of a window that has one; zero margins leave the client area the whole outer size.
QSize clientSizeForPicture(QSize picturePixels, const QMargins &frameMargins);

// The margins between a window's frame and its client area; zero before it has a frame.
QMargins frameMarginsOf(const QWidget &window);

} // namespace viewer
