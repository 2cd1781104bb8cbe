// Reading and navigation driven as a reader drives them: clicks on the lists' rows, keys
// and the Back command, under the offscreen platform. Message boxes are recorded instead of
// shown.

#include "navigationfixtures.h"

#include <QSignalSpy>
#include <QTextCursor>

using namespace navigationfixtures;

namespace {

const QString harborTitle = QStringLiteral("harbor 《 minato 》");
const QString oldLighthouseTitle = QStringLiteral("old lighthouse 《 furui toudai 》");
const QString lighthouseTitle = QStringLiteral("lighthouse 《 toudai 》");

} // namespace

class NavigationTest : public QObject
{
    Q_OBJECT

private slots:
    void stateThroughASequence();
    void jumpFieldRunsOnlyOnAChange();
    void sameRelatedTermAfterAJumpSearchesNothing();
    void relatedTermBeforeAnyHitIsSelected();
    void shortRelatedRows_data();
    void shortRelatedRows();
    void jumpWithoutHits();
    void jumpFails_data();
    void jumpFails();
    void jumpFromBodySearchMode();
    void sampleCrossReferencesJumpAndBackReturns();

    void bodyHighlight_data();
    void bodyHighlight();
    void highlightNotFoundKeepsTheLists();
    void highlightInALongBodyIsScrolledIntoView();

    void focusSelectsNothing();
    void clearingRunsNothing();
    void clickingTheSelectedHitRunsNothing();
    void ctrlKeepsTheHitSelected();
    void keysMoveTheSelectedHit();
};

// ---- The terms and the jump field ---------------------------------------------------------

// The current and previous term and Back along a reader's way: a search, a hit, a related
// term, Back, the hit of the same term, Back and Back again.
void NavigationTest::stateThroughASequence()
{
    struct Step
    {
        const char *what;
        QString text4;
        QString currentTerm;
        QString previousTerm;
        bool back;
        QStringList hits;
        QString body; // the body text box begins with it
    };
    const QStringList harbor = {harborTitle};
    const QStringList lighthouse = {oldLighthouseTitle, lighthouseTitle};
    const QList<Step> steps = {
        {"search", "harbor", "", "", false, harbor, "【harbor】"},
        {"hit 0", "harbor ", "harbor ", "", false, harbor, "【harbor】"},
        {"related 0", "lighthouse", "lighthouse", "harbor ", true, lighthouse,
         "【old lighthouse】"},
        {"back", "harbor ", "harbor ", "lighthouse", true, harbor, "【harbor】"},
        {"hit 0", "harbor ", "harbor ", "lighthouse", true, harbor, "【harbor】"},
        {"back", "lighthouse", "lighthouse", "harbor ", true, lighthouse, "【old lighthouse】"},
        {"back", "harbor ", "harbor ", "lighthouse", true, harbor, "【harbor】"},
    };

    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    int number = 0;
    for (const Step &step : steps) {
        const QByteArray what(step.what);
        if (what == "search")
            session.search("Text4", "harbor");
        else if (what == "hit 0")
            session.click("List1", 0);
        else if (what == "related 0")
            session.click("List2", 0);
        else
            session.choose("return1");

        const QByteArray where = "step " + QByteArray::number(++number) + ", " + what;
        QVERIFY2(session.shown.isEmpty(), where);
        QVERIFY2(session.field("Text4")->text() == step.text4, where);
        QVERIFY2(session.state().currentTerm == step.currentTerm, where);
        QVERIFY2(session.state().previousTerm == step.previousTerm, where);
        QVERIFY2(session.command("return1")->isEnabled() == step.back, where);
        QVERIFY2(session.rows("List1") == step.hits, where);
        QVERIFY2(session.bodyView()->toPlainText().startsWith(step.body), where);
        QVERIFY2(!session.visible("Text2"), where);
        QVERIFY2(QGuiApplication::overrideCursor() == nullptr, where);
    }
}

// The jump field's change comes only when its text changes: setting the text it holds
// already, also from code, runs nothing.
void NavigationTest::jumpFieldRunsOnlyOnAChange()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    QLineEdit *jump = session.field("Text2");
    QSignalSpy changes(jump, &QLineEdit::textChanged);

    jump->setText(QStringLiteral("keeper"));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(session.rows("List1"), QStringList{QStringLiteral("keeper 《 moribito 》")});
    QCOMPARE(session.state().currentTerm, QStringLiteral("keeper"));

    session.folder.removeDictionary(); // a search now would fail and say so
    jump->setText(QStringLiteral("keeper"));
    QCOMPARE(changes.size(), 1);
    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.state().previousTerm, QString());
    QCOMPARE(session.rows("List1"), QStringList{QStringLiteral("keeper 《 moribito 》")});
}

// Right after a jump for a term, a related term of the same text leaves the jump field as it
// is: nothing is searched. After a hit selection has emptied the field it searches again.
void NavigationTest::sameRelatedTermAfterAJumpSearchesNothing()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "harbor");
    session.click("List1", 0);
    session.click("List2", 0); // →lighthouse: old lighthouse and lighthouse
    QCOMPARE(session.rows("List2").first(), QStringLiteral("→lighthouse"));
    QCOMPARE(session.field("Text2")->text(), QStringLiteral("lighthouse"));
    const QString currentTerm = session.state().currentTerm;
    const QString previousTerm = session.state().previousTerm;

    session.folder.removeDictionary(); // a search now would fail and say so
    session.click("List2", 0);         // old lighthouse's →lighthouse

    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.state().currentTerm, currentTerm);
    QCOMPARE(session.state().previousTerm, previousTerm);
    QCOMPARE(session.rows("List1"), (QStringList{oldLighthouseTitle, lighthouseTitle}));

    session.folder.writeDictionary(harborDictionary);
    session.click("List1", 0); // old lighthouse; the jump field is emptied
    QCOMPARE(session.field("Text2")->text(), QString());
    session.click("List2", 0);
    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.state().currentTerm, QStringLiteral("lighthouse"));
    QCOMPARE(session.state().previousTerm, QStringLiteral("old lighthouse "));
}

// Right after a search no hit is selected: the related-term list shows hit 0's lines and a
// row is taken from hit 0.
void NavigationTest::relatedTermBeforeAnyHitIsSelected()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "to"); // harbor, old lighthouse, lighthouse, keeper
    QCOMPARE(session.rows("List1").size(), 4);
    QCOMPARE(session.selected("List1"), -1);

    session.click("List2", 1); // harbor's →mill

    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.state().searchText, QStringLiteral("mill"));
    QCOMPARE(session.rows("List1"), QStringList{QStringLiteral("mill 《 mizuguruma 》")});
}

void NavigationTest::shortRelatedRows_data()
{
    QTest::addColumn<int>("row"); // of old lighthouse's related-term rows

    QTest::newRow("the arrow alone") << 1;
    QTest::newRow("a row without a related term") << 7;
}

// A related-term row of fewer than two characters empties the jump field; the blank text
// searches nothing.
void NavigationTest::shortRelatedRows()
{
    QFETCH(int, row);

    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "harbor");
    session.click("List2", 0); // →lighthouse: old lighthouse's rows
    QCOMPARE(session.field("Text2")->text(), QStringLiteral("lighthouse"));
    const QString currentTerm = session.state().currentTerm;
    const QString previousTerm = session.state().previousTerm;
    session.folder.removeDictionary(); // a search now would fail and say so

    session.click("List2", row);

    QCOMPARE(session.field("Text2")->text(), QString());
    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.state().currentTerm, currentTerm);
    QCOMPARE(session.state().previousTerm, previousTerm);
    QCOMPARE(session.rows("List1"), (QStringList{oldLighthouseTitle, lighthouseTitle}));
}

// A jump that finds nothing: the message, then every field and list empty; the terms have
// moved and Back is as it was, now leading to the former current term.
void NavigationTest::jumpWithoutHits()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "lighthouse");
    session.click("List1", 1);
    QCOMPARE(session.state().currentTerm, QStringLiteral("lighthouse "));
    QVERIFY(!session.command("return1")->isEnabled());

    session.click("List2", 2); // →nowhere

    QCOMPARE(session.shown.size(), 1);
    const Shown &message = session.shown.first();
    QCOMPARE(message.message, fixtures::noHits);
    QVERIFY2(!message.hourglass, "the pointer is back before the message shows");
    // While the message shows, the jump text still stands in the search field.
    QCOMPARE(message.text4, QStringLiteral("nowhere"));
    QCOMPARE(message.text1, QString());
    QCOMPARE(message.text2, QString());
    QCOMPARE(message.related, 0);

    for (const char *name : {"List1", "List2", "List4"})
        QCOMPARE(session.list(name)->count(), 0);
    for (const char *name : {"Text2", "Text4"})
        QCOMPARE(session.field(name)->text(), QString());
    QCOMPARE(session.bodyView()->toPlainText(), QString());
    QCOMPARE(session.state().currentTerm, QStringLiteral("nowhere"));
    QCOMPARE(session.state().previousTerm, QStringLiteral("lighthouse "));
    QCOMPARE(session.state().searchText, QStringLiteral("nowhere"));
    QVERIFY2(!session.command("return1")->isEnabled(), "Back keeps its state");

    // Back, once a display has enabled it, searches for the former current term.
    session.shown.clear();
    session.search("Text4", "keeper");
    QVERIFY(session.command("return1")->isEnabled());
    session.choose("return1");
    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.rows("List1"), (QStringList{oldLighthouseTitle, lighthouseTitle}));
    QCOMPARE(session.state().currentTerm, QStringLiteral("lighthouse "));
    QCOMPARE(session.state().previousTerm, QStringLiteral("nowhere"));
}

void NavigationTest::jumpFails_data()
{
    QTest::addColumn<bool>("fileMissing"); // else the file ends inside the record taken

    QTest::newRow("no dictionary file") << true;
    QTest::newRow("file ends inside a record") << false;
}

// A failed jump says so; what it had done stays done, the rest keeps its content.
void NavigationTest::jumpFails()
{
    QFETCH(bool, fileMissing);

    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "harbor");
    session.click("List1", 0);
    const QString body = session.bodyView()->toPlainText();
    const QStringList related = session.rows("List2");
    if (fileMissing)
        session.folder.removeDictionary();
    else
        session.folder.writeDictionary(fixtures::titleLine +
                                       fixtures::crlfLines({"H", "lighthouse", "toudai"}));

    session.click("List2", 0); // →lighthouse

    QCOMPARE(session.shown.size(), 1);
    const Shown &message = session.shown.first();
    QCOMPARE(message.message, fixtures::readFailure);
    QVERIFY2(!message.hourglass, "the pointer is back before the message shows");
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    QCOMPARE(session.state().previousTerm, QStringLiteral("harbor "));
    QCOMPARE(session.state().currentTerm, QStringLiteral("lighthouse"));
    QCOMPARE(session.state().searchText, QStringLiteral("lighthouse"));
    QCOMPARE(session.field("Text4")->text(), QStringLiteral("lighthouse"));
    QCOMPARE(session.field("Text2")->text(), QStringLiteral("lighthouse"));
    QCOMPARE(session.list("List1")->count(), 0); // emptied before the scan
    QCOMPARE(session.list("List4")->count(), 0);
    QCOMPARE(session.bodyView()->toPlainText(), body);
    QCOMPARE(session.rows("List2"), related);
}

// A jump from body-search mode swaps the search fields without a new layout and stays in
// body-search mode: later hit selections mark the jump text.
void NavigationTest::jumpFromBodySearchMode()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("honbun1");
    session.search("Text3", "lake");
    QCOMPARE(session.rows("List1"), QStringList{harborTitle});
    const QRect related = session.control("List2")->geometry();
    const QRect pictures = session.control("List4")->geometry();

    session.click("List2", 0); // →lighthouse

    QVERIFY(session.visible("Text4"));
    QVERIFY(!session.visible("Text3"));
    QVERIFY(!session.visible("Text2"));
    QCOMPARE(session.field("Text4")->text(), QStringLiteral("lighthouse"));
    QCOMPARE(session.control("List2")->geometry(), related);
    QCOMPARE(session.control("List4")->geometry(), pictures);
    QCOMPARE(session.state().bodySearchMode, true);
    QCOMPARE(session.state().listedCategory, 0);

    session.click("List1", 0); // old lighthouse
    QCOMPARE(QApplication::focusWidget(), session.control("Text1"));
    QCOMPARE(session.bodyView()->textCursor().selectedText(), QStringLiteral("lighthouse"));
    QCOMPARE(session.bodyView()->textCursor().selectionStart(), 5); // 【old lighthouse】
}

// The sample encyclopedia read through the window: every related term of every entry finds
// entries, and Back leads to the entry again.
void NavigationTest::sampleCrossReferencesJumpAndBackReturns()
{
    Session session(sampleFile(QStringLiteral("quelvora.jtn")), pictures);
    QVERIFY(session.start());
    session.choose("zenyogo"); // every entry
    const QStringList entries = session.rows("List1");
    QVERIFY(entries.size() >= 100);

    int jumps = 0;
    for (int entry = 0; entry < entries.size(); ++entry) {
        for (int row = 0;; ++row) {
            session.choose("zenyogo");
            session.click("List1", entry);
            const QString line = session.rows("List2").value(row);
            if (line.isEmpty())
                break;
            const QByteArray where = (entries[entry] + QLatin1Char(' ') + line).toUtf8();

            session.click("List2", row);
            QVERIFY2(session.shown.isEmpty(), where);
            QVERIFY2(session.state().currentTerm == line.mid(1), where);
            QVERIFY2(session.list("List1")->count() > 0, where);

            session.choose("return1");
            QVERIFY2(session.shown.isEmpty(), where);
            QVERIFY2(session.rows("List1").contains(entries[entry]), where);
            ++jumps;
        }
    }
    QVERIFY(jumps >= 300);
}

// ---- The mark in body-search mode ----------------------------------------------------------

void NavigationTest::bodyHighlight_data()
{
    QTest::addColumn<QByteArray>("dictionary");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<int>("hit");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<int>("lineBreaksBefore"); // in the body, before the mark

    QTest::newRow("in the header line") << millDictionary << "mill" << 0 << "mill" << 0;
    QTest::newRow("after seven line breaks") << millDictionary << "flour" << 0 << "flour" << 7;
    QTest::newRow("search text between spaces") << millDictionary << " flour " << 0 << "flour" << 7;
    QTest::newRow("second hit, after six line breaks")
        << millDictionary << "e river" << 1 << "e river" << 6;
    QTest::newRow("Japanese, after six line breaks")
        << fixtures::small << QStringLiteral("二行目") << 0 << QStringLiteral("二行目") << 6;
}

// The hit body counts each line break as two characters, the body text box as one
// position: the mark covers the trimmed search text itself, wherever it stands.
void NavigationTest::bodyHighlight()
{
    QFETCH(QByteArray, dictionary);
    QFETCH(QString, searched);
    QFETCH(int, hit);
    QFETCH(QString, marked);
    QFETCH(int, lineBreaksBefore);

    Session session(dictionary, pictures);
    QVERIFY(session.start());
    session.choose("honbun1");
    session.search("Text3", searched);
    QVERIFY(session.list("List1")->count() > hit);

    session.click("List1", hit);

    QPlainTextEdit *box = session.bodyView();
    QCOMPARE(QApplication::focusWidget(), box);
    const QTextCursor cursor = box->textCursor();
    QCOMPARE(cursor.selectedText(), marked);
    const QString text = box->toPlainText();
    QCOMPARE(cursor.selectionStart(), text.indexOf(marked));
    QCOMPARE(text.left(cursor.selectionStart()).count(u'\n'), lineBreaksBefore);
    // The hit selection went on to its end.
    QCOMPARE(session.rows("List2"), session.expectedRelated(hit));
    QCOMPARE(session.field("Text2")->text(), QString());
}

// The body search matches across line ends: a hit whose body does not hold the search text
// is shown without a mark, and the related-term list, the picture list and the jump field
// keep what they held.
void NavigationTest::highlightNotFoundKeepsTheLists()
{
    Session session(millDictionary, pictures);
    QVERIFY(session.start());
    session.choose("honbun1");
    session.search("Text3", "river.The");
    QCOMPARE(session.rows("List1"), (QStringList{QStringLiteral("ferry 《 watashi 》"),
                                                 QStringLiteral("mill 《 mizuguruma 》")}));
    const QStringList related = session.rows("List2");
    const QStringList pictures = session.rows("List4");
    const QString jump = session.field("Text2")->text();
    QVERIFY(!jump.isEmpty());

    session.click("List1", 1); // mill

    QVERIFY(session.bodyView()->toPlainText().startsWith(QStringLiteral("【mill】")));
    QVERIFY(!session.bodyView()->textCursor().hasSelection());
    QCOMPARE(QApplication::focusWidget(), session.control("List1"));
    QCOMPARE(session.field("Text4")->text(), QStringLiteral("mill "));
    QCOMPARE(session.state().currentTerm, QStringLiteral("mill "));
    QCOMPARE(session.rows("List2"), related);
    QCOMPARE(session.rows("List4"), pictures);
    QCOMPARE(session.field("Text2")->text(), jump);

    // The hit that holds it gets the mark, its lists and an empty jump field.
    session.click("List1", 0);
    QCOMPARE(session.bodyView()->textCursor().selectedText(), QStringLiteral("river.The"));
    QCOMPARE(session.state().previousTerm, QStringLiteral("mill "));
    QVERIFY(session.command("return1")->isEnabled());
    QCOMPARE(session.field("Text2")->text(), QString());
}

void NavigationTest::highlightInALongBodyIsScrolledIntoView()
{
    QByteArray dictionary = fixtures::titleLine + "Y\r\nlong\r\nnagai\r\n";
    for (int line = 0; line < 200; ++line)
        dictionary += "line " + QByteArray::number(line) + "\r\n";
    dictionary += "the end\r\n/\r\n*end\r\n";

    Session session(dictionary, pictures);
    QVERIFY(session.start());
    session.choose("honbun1");
    session.search("Text3", "the end");
    session.click("List1", 0);

    QPlainTextEdit *box = session.bodyView();
    QCOMPARE(box->textCursor().selectedText(), QStringLiteral("the end"));
    QVERIFY(box->viewport()->rect().contains(box->cursorRect()));
}

// ---- Which event runs which handler ---------------------------------------------------------

// A list that gains the focus makes a row current without selecting it: no handler runs.
void NavigationTest::focusSelectsNothing()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "h"); // harbor, old lighthouse, lighthouse
    const QStringList hits = session.rows("List1");

    for (const char *name : {"List1", "List2", "List4"}) {
        session.list(name)->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), session.control(name));
        QCOMPARE(session.list(name)->currentRow(), 0);
        QCOMPARE(session.selected(name), -1);
    }
    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.field("Text4")->text(), QStringLiteral("h")); // no hit selection
    QCOMPARE(session.state().currentTerm, QString());              // no jump
    QCOMPARE(session.rows("List1"), hits);
    QCOMPARE(session.state().picturePath, QString()); // no picture
    QCOMPARE(Session::openViewer(), nullptr);
}

// Emptying lists that have a selected row runs none of their handlers.
void NavigationTest::clearingRunsNothing()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "lighthouse");
    session.click("List1", 1); // lighthouse; the jump field is emptied
    session.click("List2", 5); // an empty row: the field stays empty
    session.click("List4", 0); // pics/lamp.png
    const QPointer<QWidget> viewer = Session::openViewer();
    QVERIFY(viewer);
    for (const char *name : {"List1", "List2", "List4"})
        QVERIFY(session.selected(name) >= 0);
    session.folder.removeDictionary(); // a search now would fail and say so

    session.choose("SERCH"); // empties all three lists

    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.bodyView()->toPlainText(), QString());
    QCOMPARE(session.state().currentTerm, QStringLiteral("lighthouse "));
    QCOMPARE(Session::openViewer(), viewer.data()); // not opened anew
}

// The hit on display clicked again is no change of the selected row: nothing runs, so in
// body-search mode the focus stays where the click put it.
void NavigationTest::clickingTheSelectedHitRunsNothing()
{
    Session session(millDictionary, pictures);
    QVERIFY(session.start());
    session.choose("honbun1");
    session.search("Text3", "flour");
    session.click("List1", 0);
    QPlainTextEdit *box = session.bodyView();
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(4, 4)); // the reader reads
    QVERIFY(!box->textCursor().hasSelection());

    session.click("List1", 0);

    QCOMPARE(QApplication::focusWidget(), session.control("List1"));
    QVERIFY(!box->textCursor().hasSelection());
}

// Ctrl with a click, or with Space, would take the selection from the hit on display; it
// stays selected and nothing runs, so a related term still comes from the hit on display.
void NavigationTest::ctrlKeepsTheHitSelected()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "h"); // harbor, old lighthouse, lighthouse
    session.click("List1", 2);    // lighthouse

    session.click("List1", 2, Qt::ControlModifier);
    QCOMPARE(session.selected("List1"), 2);
    QTest::keyClick(session.list("List1"), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(session.selected("List1"), 2);
    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.state().previousTerm, QString());

    session.click("List2", 0); // lighthouse's →harbor, not harbor's →lighthouse
    QCOMPARE(session.state().currentTerm, QStringLiteral("harbor"));
    QCOMPARE(session.rows("List1"), QStringList{harborTitle});

    // Ctrl+click on another hit selects it as a click does.
    session.search("Text4", "h");
    session.click("List1", 0);
    session.click("List1", 2, Qt::ControlModifier);
    QCOMPARE(session.selected("List1"), 2);
    QCOMPARE(session.state().currentTerm, QStringLiteral("lighthouse "));
}

// The keys move the selected hit, and each move is a hit selection.
void NavigationTest::keysMoveTheSelectedHit()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "to"); // harbor, old lighthouse, lighthouse, keeper
    QListWidget *hits = session.list("List1");
    hits->setFocus(Qt::TabFocusReason); // row 0 current, nothing selected

    // The first Down selects the first row, which nothing selected before.
    QTest::keyClick(hits, Qt::Key_Down);
    QCOMPARE(session.selected("List1"), 0);
    QCOMPARE(session.state().currentTerm, QStringLiteral("harbor "));
    QTest::keyClick(hits, Qt::Key_Down);
    QCOMPARE(session.selected("List1"), 1);
    QCOMPARE(session.state().currentTerm, QStringLiteral("old lighthouse "));
    QTest::keyClick(hits, Qt::Key_Down);
    QCOMPARE(session.state().currentTerm, QStringLiteral("lighthouse "));
    QCOMPARE(session.state().previousTerm, QStringLiteral("old lighthouse "));
    QTest::keyClick(hits, Qt::Key_Home);
    QCOMPARE(session.state().currentTerm, QStringLiteral("harbor "));
    QVERIFY(session.bodyView()->toPlainText().startsWith(QStringLiteral("【harbor】")));
    QCOMPARE(session.rows("List2"), session.expectedRelated(0));
}

QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
