// The list splitter: the reader drags the bar between the hit list and the body text box.
// During the drag only the red tracking bar follows the pointer; the release gives the hit
// list its new height and lays out the body text box and both bars under it.
//
// Qt grabs the mouse for the widget that took a press until every button is up again, so
// from a press on the splitter bar to the release, every move and the release reach the
// bar's handlers, also over other controls, over the tracking bar or outside the window.

#include "mainwindow/borelamain.h"
#include "mainwindow/modelayout.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

using modelayout::toPixels;
using modelayout::toTwips;

void BORELAMAIN::Image2_MouseDown(int, int, float, float)
{
    idou = 1;
    Picture2->show(); // where the last layout left it: on the splitter bar
    // The release works from the last recorded top. Recording it here too makes a press
    // and release without a move between them lay the list out where it already stands.
    idoutop = static_cast<float>(toTwips(Picture2->y()));
}

void BORELAMAIN::Image2_MouseMove(int, int, float, float Y)
{
    if (idou != 1)
        return;
    Picture2->raise();
    const double L = toTwips(List1->height());
    Picture2->setGeometry(toPixels(modelayout::trackingBar(L, Y, outerWidth())));
    idoutop = static_cast<float>(toTwips(Picture2->y()));
}

void BORELAMAIN::Image2_MouseUp(int, int, float, float)
{
    idou = 0;
    Picture2->hide();

    // visiblePixels: a list given 1 twip keeps one pixel rather than rounding to none.
    const auto layout = modelayout::splitterRelease(idoutop, outerWidth(), outerHeight(),
                                                    modelayout::visiblePixels);
    idoutop = static_cast<float>(layout.idoutop);
    QRect list = toPixels(layout.List1);
    list.setHeight(toPixels(modelayout::visiblePixels(layout.List1.height)));
    List1->setGeometry(list);
    Text1->setGeometry(toPixels(layout.Text1));
    Image2->setGeometry(toPixels(layout.Image2));
    Picture2->setGeometry(toPixels(layout.Picture2));
}
