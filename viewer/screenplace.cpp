#include "viewer/screenplace.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace screenplace {

namespace {

// The start of a span of the given length within [first, first + room): where it wants to
// start if it fits there, else the nearest start that keeps it inside.
int clampedStart(int wanted, int length, int first, int room)
{
    return std::clamp(wanted, first, first + std::max(0, room - length));
}

} // namespace

QRect fitted(const QRect &wantedFrame, const QRect &available)
{
    if (available.isEmpty())
        return wantedFrame;
    const QSize size = wantedFrame.size().boundedTo(available.size());
    return {clampedStart(wantedFrame.x(), size.width(), available.x(), available.width()),
            clampedStart(wantedFrame.y(), size.height(), available.y(), available.height()),
            size.width(), size.height()};
}

QRect availableAround(QPoint point)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // At a scale that is not a whole number (1.25, 1.5, 1.75) a logical pixel's edge can fall
    // inside a device pixel, and a frame's edges, which the window manager draws in device
    // pixels, round either way: the area is taken one logical pixel inside each edge, so
    // that no device pixel of a frame lies past the screen's.
    const qreal scale = screen->devicePixelRatio();
    const int inset = scale == std::floor(scale) ? 0 : 1;
    return screen->availableGeometry().adjusted(inset, inset, -inset, -inset);
}

QSize clientSize(const QRect &frame, const QMargins &frameMargins)
{
    return frame.size().shrunkBy(frameMargins).expandedTo(QSize(1, 1));
}

} // namespace screenplace
