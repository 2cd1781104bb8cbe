// The list splitter: the reader drags the bar between the hit list and the body text box.
// During the drag only the red tracking bar follows the pointer; the release gives the hit
// list its new height and lays out the body text box and both bars under it.
//
// Qt grabs the mouse for the widget that took a press until every button is up again, so
// from a press on the splitter bar to the release, every move and the release reach the
// bar's handlers, also over other controls, over the tracking bar or outside the window.

#include "mainwindow/mainwindow.h"
#include "mainwindow/modelayout.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

using modelayout::toPixels;
using modelayout::toTwips;

void MainWindow::startSplitterDrag()
{
    dragging = true;
    trackingBar->show(); // where the last layout left it: on the splitter bar
    // The release works from the last recorded top. Recording it here too makes a press
    // and release without a move between them lay the list out where it already stands.
    dragTop = toTwips(trackingBar->y());
}

void MainWindow::followSplitterDrag(const QMouseEvent &mouse)
{
    if (!dragging)
        return;
    trackingBar->raise();
    const double L = toTwips(hitList->height());
    const double Y = mouse.position().y() * modelayout::twipsPerPixel; // from the bar's top
    trackingBar->setGeometry(toPixels(modelayout::trackingBar(L, Y, outerWidth())));
    dragTop = toTwips(trackingBar->y());
}

void MainWindow::endSplitterDrag()
{
    dragging = false;
    trackingBar->hide();

    // visiblePixels: a list given 1 twip keeps one pixel rather than rounding to none.
    const auto layout = modelayout::splitterRelease(dragTop, outerWidth(), outerHeight(),
                                                    modelayout::visiblePixels);
    dragTop = layout.dragTop;
    QRect list = toPixels(layout.hitList);
    list.setHeight(toPixels(modelayout::visiblePixels(layout.hitList.height)));
    hitList->setGeometry(list);
    bodyView->setGeometry(toPixels(layout.bodyView));
    splitterBar->setGeometry(toPixels(layout.splitterBar));
    trackingBar->setGeometry(toPixels(layout.trackingBar));
}
