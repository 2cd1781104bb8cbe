/*
 * Derives the viewer's client size from its picture by adding fixed allowances in twips, then
 * taking the frame off in whole pixels.
 */
#include "viewer/viewerlayout.h"

#include "viewer/twips.h"

#include <QRect>
#include <QWidget>

namespace viewer {

QSize outerSizeTwips(QSize pictureTwips)
{
    return pictureTwips + QSize(500, 800);
}

QSize clientSizeForPicture(QSize picturePixels, const QMargins &frameMargins)
{
    const QSize outer = outerSizeTwips(QSize(int(twips::toTwips(picturePixels.width())),
                                             int(twips::toTwips(picturePixels.height()))));
    // A picture of 400 by 300 pixels is 6000 by 4500 twips, so 6500 by 5300 outside: 433 by 353
    // pixels.
    const QSize outerPixels(twips::toPixels(outer.width()), twips::toPixels(outer.height()));
    const QSize frame(frameMargins.left() + frameMargins.right(),
                      frameMargins.top() + frameMargins.bottom());
    return (outerPixels - frame).expandedTo(QSize(1, 1));
}

QMargins frameMarginsOf(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    // QRect's right() and bottom() lie one pixel short of the true edge, which cancels out in
    // these differences.
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

} // namespace viewer
