// The manual view: the manual command shows the manual file in a list over the whole
// window and, chosen again, hides it for the cover picture. The file is read anew at each
// showing.

#include "dictionary/manualfile.h"
#include "dictionary/scans.h"
#include "mainwindow/hourglass.h"
#include "mainwindow/listselection.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/modelayout.h"
#include "mainwindow/shownline.h"
#include "viewer/readertexts.h"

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

void MainWindow::toggleManual()
{
    if (!manualShown)
        showManual();
    else
        hideManual();
}

void MainWindow::showManual()
{
    manualShown = true;

    // The keyboard scrolls the manual: the list takes the focus before the control that had
    // it is hidden, so that no hidden control keeps it, and so that the focus leaving the
    // cover picture (which shows the title label) comes before the title label is hidden.
    manualList->show();
    manualList->setFocus(Qt::OtherFocusReason);
    for (QWidget *control :
         {static_cast<QWidget *>(coverPicture), static_cast<QWidget *>(trackingBar),
          static_cast<QWidget *>(splitterBar), static_cast<QWidget *>(bodyView),
          static_cast<QWidget *>(jumpField), static_cast<QWidget *>(bodySearchField),
          static_cast<QWidget *>(headwordField), static_cast<QWidget *>(hitList),
          static_cast<QWidget *>(relatedList), static_cast<QWidget *>(pictureList),
          static_cast<QWidget *>(titleLabel)})
        control->hide();
    backAction->setEnabled(false);

    manualList->setGeometry(
        modelayout::toPixels(modelayout::manualList(outerWidth(), outerHeight())));
    manualList->raise();
    clearList(*manualList);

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
    fillList(*manualList, rows);
    if (!read)
        showError(readertexts::manualMissing);
}

void MainWindow::hideManual()
{
    manualShown = false;
    coverPicture->show();
    trackingBar->hide();
    splitterBar->hide();
    manualList->hide();
    titleLabel->hide();
    // As after startup: the focus rests on the cover picture, and leaving it shows the title.
    coverPicture->setFocus(Qt::OtherFocusReason);
}
