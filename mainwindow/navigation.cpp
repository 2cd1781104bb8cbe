// Reading and navigation: the hit selection, the related-term selection, the jump field with
// its jump search, and Back.

#include "mainwindow/mainwindow.h"

#include "dictionary/cp932.h"
#include "dictionary/text.h"
#include "mainwindow/listselection.h"
#include "mainwindow/shownline.h"
#include "viewer/readertexts.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <new>
#include <optional>

namespace {

// A hit body counts each CR LF line break as two characters, while the body text box holds
// each line break as one position: the box position of an offset into the body.
int boxPosition(const QString &body, qsizetype offset)
{
    qsizetype lineBreaks = 0;
    for (qsizetype i = 1; i < offset; ++i) {
        if (body[i - 1] == u'\r' && body[i] == u'\n')
            ++lineBreaks;
    }
    return int(offset - lineBreaks);
}

} // namespace

void MainWindow::showSelectedHit()
{
    const int i = selectedRow(*hitList);
    // A hit's body is stored as its bytes and decoded here: a body of tens of megabytes may
    // need more memory than is left. Then the reader gets the failure message, as from a
    // search that ran out of memory, and the box shows no other hit's body.
    std::optional<QString> body;
    std::optional<QString> title;
    QString shownBody;
    QString t; // the body search's text, as the file holds it
    try {
        body = tables.body(i);
        title = tables.title(i);
        if (!body || !title)
            return;
        shownBody = shownLines(*body);
        if (bodySearchMode)
            t = dictionary::trimSpaces(dictionary::foldToCp932(searchText));
    } catch (const std::bad_alloc &) {
        bodyView->clear();
        showError(readertexts::readFailed);
        return;
    }
    bodyView->setPlainText(shownBody);

    // Every hit title holds "《": the text before it is the headword and one space.
    // Deliberate: the space stays, so the current term is the headword and one space.
    const qsizetype p = title->indexOf(dictionary::readingOpen.trimmed());
    headwordField->setText(p < 0 ? *title : title->left(p));
    if (currentTerm != headwordField->text())
        previousTerm = currentTerm;
    currentTerm = headwordField->text();
    if (!previousTerm.isEmpty())
        backAction->setEnabled(true);

    if (bodySearchMode) {
        // The body search matches across line ends where the body has marks and breaks, so a
        // hit need not hold the search text. Then the related-term list, the picture list and
        // the jump field keep what they held, as the picture-row click expects.
        const qsizetype q = body->indexOf(t);
        if (q < 0)
            return;
        bodyView->setFocus();
        // The box shows long lines cut: the text is selected where the box shows it, and
        // not at all when it stands only in the part of a line that was cut.
        const qsizetype shownAt = shownBody.indexOf(t);
        if (shownAt >= 0) {
            QTextCursor selection(bodyView->document());
            selection.setPosition(boxPosition(shownBody, shownAt));
            selection.setPosition(boxPosition(shownBody, shownAt + t.size()),
                                  QTextCursor::KeepAnchor);
            bodyView->setTextCursor(selection);
            bodyView->ensureCursorVisible();
        }
    }

    fillRelatedAndPictureLists(i);
    // Emptying the jump field runs the jump search, which ends at once on the blank text.
    jumpField->setText(QString());
}

void MainWindow::followRelatedTerm()
{
    // Right after a search no hit is selected and the list shows hit 0's related terms.
    const int hit = std::max(selectedRow(*hitList), 0);
    const std::optional<QString> line = tables.relatedLine(hit, selectedRow(*relatedList));
    if (!line)
        return;
    // Deliberate: the first character goes, whatever it is, as crossReferenceTerm cuts it.
    jumpField->setText(dictionary::crossReferenceTerm(*line).toString());
}

void MainWindow::jumpToTypedTerm()
{
    const QString T = jumpField->text();
    if (dictionary::isBlank(T))
        return;
    listedCategory = 0;
    previousTerm = currentTerm;
    searchText = T;
    headwordField->setText(T);
    // The search field changes, the layout does not: after a jump from body-search mode the
    // body variant stays, with the headword field in the body-search field's place, and takes the
    // focus if bodySearchField had it.
    const QPointer<QWidget> focused = focusWidget();
    bodySearchField->hide();
    headwordField->show();
    handFocusOnIfHidden(focused, headwordField);
    currentTerm = headwordField->text();
    clearList(*pictureList);

    if (searchAndShow(dictionary::jumpSearch, T, jumpField) == Shown::NothingFound) {
        // After the reader has closed the warning.
        jumpField->clear();
        bodyView->clear();
        headwordField->clear();
    }
}

void MainWindow::goBack()
{
    jumpField->setText(previousTerm);
}
