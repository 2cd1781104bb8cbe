// Reading and navigation: the hit selection, the related-term selection, the jump field with
// its jump search, and Back.

#include "mainwindow/borelamain.h"

#include "dictionary/cp932.h"
#include "dictionary/text.h"
#include "mainwindow/listselection.h"
#include "mainwindow/messagetexts.h"
#include "mainwindow/shownline.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <new>
#include <optional>

namespace {

// The reading of a hit title stands between "《" and "》".
constexpr QChar readingOpens = u'《';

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

void BORELAMAIN::List1_Click()
{
    const int i = selectedRow(*List1);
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
        if (honbunmode == 1)
            t = dictionary::trimSpaces(dictionary::foldToCp932(kensakugo));
    } catch (const std::bad_alloc &) {
        Text1->clear();
        showError(readFailed);
        return;
    }
    Text1->setPlainText(shownBody);

    // Every hit title holds "《": the text before it is the headword and one space.
    const qsizetype p = title->indexOf(readingOpens);
    Text4->setText(p < 0 ? *title : title->left(p));
    if (genzai != Text4->text())
        mae = genzai;
    genzai = Text4->text();
    if (!mae.isEmpty())
        return1->setEnabled(true);

    if (honbunmode == 1) {
        // The body search matches across line ends where the body has marks and breaks, so a
        // hit need not hold the search text. Then the related-term list, the picture list and
        // the jump field keep what they held, as the picture-row click expects.
        const qsizetype q = body->indexOf(t);
        if (q < 0)
            return;
        Text1->setFocus();
        // The box shows long lines cut: the text is selected where the box shows it, and
        // not at all when it stands only in the part of a line that was cut.
        const qsizetype shownAt = shownBody.indexOf(t);
        if (shownAt >= 0) {
            QTextCursor selection(Text1->document());
            selection.setPosition(boxPosition(shownBody, shownAt));
            selection.setPosition(boxPosition(shownBody, shownAt + t.size()),
                                  QTextCursor::KeepAnchor);
            Text1->setTextCursor(selection);
            Text1->ensureCursorVisible();
        }
    }

    fillRelatedAndPictureLists(i);
    // Emptying the jump field runs the jump search, which ends at once on the blank text.
    Text2->setText(QString());
}

void BORELAMAIN::List2_Click()
{
    // Right after a search no hit is selected and the list shows hit 0's related terms.
    const int hit = std::max(selectedRow(*List1), 0);
    const std::optional<QString> line = tables.relatedLine(hit, selectedRow(*List2));
    if (!line)
        return;
    // The term follows the arrow: the first character goes, whatever it is.
    Text2->setText(line->mid(1));
}

void BORELAMAIN::Text2_Change()
{
    const QString T = Text2->text();
    if (dictionary::isBlank(T))
        return;
    bunrui = 0;
    mae = genzai;
    kensakugo = T;
    Text4->setText(T);
    // The search field changes, the layout does not: after a jump from body-search mode the
    // body variant stays, with Text4 in Text3's place, and takes the focus if Text3 had it.
    const QPointer<QWidget> focused = focusWidget();
    Text3->hide();
    Text4->show();
    handFocusOnIfHidden(focused, Text4);
    genzai = Text4->text();
    clearList(*List4);

    if (searchAndShow(dictionary::jumpSearch, T, Text2) == Shown::NothingFound) {
        // After the reader has closed the warning.
        Text2->clear();
        Text1->clear();
        Text4->clear();
    }
}

void BORELAMAIN::return1_Click()
{
    Text2->setText(mae);
}
