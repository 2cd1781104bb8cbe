#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

// Where a top-level window of the program opens on the screen it opens on: the main window
// and the picture viewer have a designed place and size, which a small or scaled screen may
// not hold. Rectangles are in Qt's logical pixels, frames included where named so.
namespace screenplace {

// The frame rectangle a window opens at, given the frame rectangle it wants and the screen's
// available area: where the whole frame fits, exactly what it wants; otherwise no wider and
// no taller than the area, moved the least that brings it wholly inside the area.
QRect fitted(const QRect &wantedFrame, const QRect &available);

// The available area (without panels and docks) of the screen that holds the point, or of
// the primary screen where no screen does, one pixel inside each edge at a scale that is not
// a whole number. Empty when there is no screen at all.
QRect availableAround(QPoint point);

// The window's size without its frame for a frame rectangle, never smaller than one pixel.
QSize clientSize(const QRect &frame, const QMargins &frameMargins);

} // namespace screenplace
