// The manual view: the manual command shows the manual file in a list over the whole
// window and, chosen again, hides it for the cover picture. The file is read anew at each
// showing.

#include "dictionary/cp932.h"
#include "dictionary/linereader.h"
#include "dictionary/scans.h"
#include "mainwindow/borelamain.h"
#include "mainwindow/hourglass.h"
#include "mainwindow/modelayout.h"
#include "mainwindow/shownline.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStringList>
#include <new>
#include <string_view>

namespace {

const QString manualMissing = QStringLiteral("quelvorajiten.txt が見つかりません");

// Reads the manual file line by line, as the dictionary file is read: code page 932, a line
// ending at CR LF or at a lone CR. Returns false when the file cannot be opened or a read
// fails; rows then holds the lines read before.
bool readManual(QStringList &rows)
{
    dictionary::LineReader reader;
    const dictionary::OpenFile file(reader, dictionary::manualFileName);
    if (!file)
        return false;
    // A line never decodes to fewer characters than half its bytes, so the bytes decoded of
    // a long line are enough to show it cut; the rest of it is never decoded.
    constexpr size_t bytesShown = 2 * (longestLineShown + 1);
    std::string_view line;
    try {
        while (reader.next(line))
            rows << shownLine(dictionary::decodeCp932(line.substr(0, bytesShown)));
    } catch (const std::bad_alloc &) {
        return false;
    }
    return !reader.failed();
}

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
    {
        const QSignalBlocker blocker(List3);
        List3->clear();
    }

    QStringList rows;
    bool read = false;
    {
        const Hourglass hourglass;
        read = readManual(rows);
    }
    // The lines read before a failure stay in the list.
    {
        const QSignalBlocker blocker(List3);
        List3->addItems(rows);
    }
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
