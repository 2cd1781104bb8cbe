// Where the main window opens and how large: its design place and size wherever the screen
// it opens on holds them, otherwise the largest size that the screen's available area holds,
// wholly inside it; and the cover picture drawn for the screen's density.

#include "mainwindow/mainwindow.h"

#include "mainwindow/controldesign.h"
#include "viewer/screenplace.h"
#include "viewer/viewerlayout.h"

#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

using modelayout::toPixels;

namespace {

// The cover picture is drawn at its own size and at twice it, for screens whose pixels are
// denser than the design's (a scale of more than 1); the larger is shown at the logical size
// of the smaller, so the cover keeps its place and size at every scale.
const QString coverResource = QStringLiteral(":/mainwindow/cover.jpg");
const QString denseCoverResource = QStringLiteral(":/mainwindow/cover@2x.jpg");

} // namespace

void MainWindow::openOnScreen(const QMargins &frameMargins)
{
    const QPoint designPlace(toPixels(controldesign::windowLeft),
                             toPixels(controldesign::windowTop));
    const QSize designSize(toPixels(modelayout::designClientWidth),
                           toPixels(modelayout::designClientHeight) + toPixels(menuBarHeight()));
    const QRect available = screenplace::availableAround(designPlace);
    QRect frame =
        screenplace::fitted(QRect(designPlace, designSize.grownBy(frameMargins)), available);
    if (placeAdjuster_)
        frame.moveTopLeft(placeAdjuster_(frame, available));
    move(frame.topLeft());
    resize(screenplace::clientSize(frame, frameMargins));
}

void MainWindow::setPlaceAdjuster(PlaceAdjuster adjuster)
{
    placeAdjuster_ = std::move(adjuster);
    openOnScreen(viewer::frameMarginsOf(*this));
}

// The window's frame is known only once the window system has framed the shown window: the
// first time it is, the window is fitted again with it, and a cover screen that the new size
// moved is laid out again. Deliberate: only this once; a reader's own resizing moves nothing.
void MainWindow::fitOnceFramed()
{
    if (framedFit_ || !isVisible())
        return;
    const QMargins frameMargins = viewer::frameMarginsOf(*this);
    if (frameMargins.isNull())
        return;
    framedFit_ = true;
    const QSize before = frameGeometry().size();
    openOnScreen(frameMargins);
    if (frameGeometry().size() != before && coverPicture->isVisibleTo(this) &&
        !hitList->isVisibleTo(this))
        placeCover();
}

void MainWindow::showCoverForDensity()
{
    const bool dense = devicePixelRatioF() > 1;
    if (dense == denseCover_ && !coverPicture->pixmap().isNull())
        return;
    QPixmap cover(dense ? denseCoverResource : coverResource);
    cover.setDevicePixelRatio(dense ? 2 : 1);
    coverPicture->setPixmap(cover);
    denseCover_ = dense;
}

bool MainWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (QWindow *window = windowHandle(); window && !screenWatched_) {
            connect(window, &QWindow::screenChanged, this, &MainWindow::showCoverForDensity);
            screenWatched_ = true;
        }
        showCoverForDensity();
        fitOnceFramed();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::UpdateRequest:
        fitOnceFramed();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}
