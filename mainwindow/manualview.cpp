// The manual view: the manual command shows the manual file in a list over the whole
// window and, chosen again, hides it for the cover picture. The file is read anew at each
// showing.

#include "dictionary/manualfile.h"
#include "dictionary/scans.h"
#include "mainwindow/borelamain.h"
#include "mainwindow/hourglass.h"
#include "mainwindow/listselection.h"
#include "mainwindow/messagetexts.h"
#include "mainwindow/modelayout.h"
#include "mainwindow/shownline.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStringList>

namespace {

// A line never decodes to fewer characters than half its bytes, so the bytes decoded of a
// long line are enough to show it cut.
constexpr size_t bytesShown = 2 * (longestLineShown + 1);

} // namespace

void BORELAMAIN::MANYUAL_Click()
{
    if (manyualmode != 1)
        showManual();
    else
        hideManual();
}

void BORELAMAIN::showManual()
{
    manyualmode = 1;

    // The keyboard scrolls the manual: the list takes the focus before the control that had
    // it is hidden, so that no hidden control keeps it, and so that the focus leaving the
    // cover picture (which shows the title label) comes before the title label is hidden.
    List3->show();
    List3->setFocus(Qt::OtherFocusReason);
    for (QWidget *control : {static_cast<QWidget *>(Picture1), static_cast<QWidget *>(Picture2),
                             static_cast<QWidget *>(Image2), static_cast<QWidget *>(Text1),
                             static_cast<QWidget *>(Text2), static_cast<QWidget *>(Text3),
                             static_cast<QWidget *>(Text4), static_cast<QWidget *>(List1),
                             static_cast<QWidget *>(List2), static_cast<QWidget *>(List4),
                             static_cast<QWidget *>(Label2)})
        control->hide();
    return1->setEnabled(false);

    List3->setGeometry(modelayout::toPixels(modelayout::manualList(outerWidth(), outerHeight())));
    List3->raise();
    clearList(*List3);

    QStringList rows;
    bool read = false;
    {
        const Hourglass hourglass;
        // One line more than is shown tells a manual that is cut from one that just fits.
        read = dictionary::readManual(dictionary::manualFileName, bytesShown, mostLinesShown + 1,
                                      [&rows](QString line) { rows << shownLine(line); });
    }
    if (rows.size() > mostLinesShown)
        rows.last() = lineCutMark;
    // The lines read before a failure stay in the list.
    fillList(*List3, rows);
    if (!read)
        showError(manualMissing);
}

void BORELAMAIN::hideManual()
{
    manyualmode = 0;
    Picture1->show();
    Picture2->hide();
    Image2->hide();
    List3->hide();
    Label2->hide();
    // As after startup: the focus rests on the cover picture, and leaving it shows the title.
    Picture1->setFocus(Qt::OtherFocusReason);
}
