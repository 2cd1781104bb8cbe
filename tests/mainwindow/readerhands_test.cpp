// The window under a reader's hands: sequences of real mouse and key events on every list,
// right after each kind of search, with rows empty and filled. A handler that a click or key
// runs may empty and refill the very list whose event is still being delivered; whatever
// runs after it must not touch a row of the list as it was. Each sequence checks what the
// reader then sees. Under the sanitizers, this table is where a stale row shows up.

#include "navigationfixtures.h"

#include "mainwindow/translations.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTextCursor>

using namespace navigationfixtures;

namespace {

// The steps of a sequence, one a word group, separated by ";":
//   search TEXT      headword-search mode, TEXT typed, Enter
//   body TEXT        body-search mode, TEXT typed, Enter
//   menu NAME        the menu command NAME
//   click LIST ROW   a click on a row; also "double", "ctrl", "shift" for a double click, a
//                    Ctrl+click and a Shift+click
//   drag LIST A B    the button pressed on row A, moved to row B and released there
//   key LIST KEY     a key on a list, which takes the focus first (Down, Up, Home, End,
//                    PageDown, PageUp, Space, CtrlSpace)
//   focus LIST       the list takes the focus by Tab, no row selected
void run(Session &session, const QString &sequence)
{
    static const QMap<QString, Qt::Key> keys = {
        {"Down", Qt::Key_Down},         {"Up", Qt::Key_Up},
        {"Home", Qt::Key_Home},         {"End", Qt::Key_End},
        {"PageDown", Qt::Key_PageDown}, {"Space", Qt::Key_Space},
        {"PageUp", Qt::Key_PageUp},
    };
    for (const QString &step : sequence.split(u';', Qt::SkipEmptyParts)) {
        const QStringList word = step.trimmed().split(u' ');
        const QString &verb = word[0];
        if (verb == "search" || verb == "body") {
            const bool body = verb == "body";
            session.choose(body ? "honbun1" : "SERCH");
            session.search(body ? "Text3" : "Text4", word.mid(1).join(u' '));
        } else if (verb == "menu") {
            session.choose(word[1]);
        } else if (verb == "focus") {
            session.list(word[1])->setFocus(Qt::TabFocusReason);
        } else if (verb == "key") {
            QListWidget *list = session.list(word[1]);
            list->setFocus(Qt::TabFocusReason);
            if (word[2] == "CtrlSpace")
                QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
            else
                QTest::keyClick(list, keys.value(word[2]));
        } else {
            QListWidget *list = session.list(word[1]);
            QListWidgetItem *item = list->item(word[2].toInt());
            QVERIFY2(item, qPrintable(step));
            const QPoint at = list->visualItemRect(item).center();
            QWidget *viewport = list->viewport();
            if (verb == "click") {
                QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
            } else if (verb == "ctrl") {
                QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, at);
            } else if (verb == "shift") {
                QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, at);
            } else if (verb == "double") {
                QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
            } else if (verb == "drag") {
                QListWidgetItem *to = list->item(word[3].toInt());
                QVERIFY2(to, qPrintable(step));
                const QPoint end = list->visualItemRect(to).center();
                QTest::mousePress(viewport, Qt::LeftButton, {}, at);
                QTest::mouseMove(viewport, end);
                QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
            } else {
                QFAIL(qPrintable("unknown step " + step));
            }
        }
        QCoreApplication::processEvents();
    }
}

// The headwords of the hit list's rows, as "harbor|lighthouse".
QString headwords(const Session &session)
{
    QStringList words;
    for (const QString &title : session.rows("List1"))
        words << title.left(title.indexOf(QStringLiteral(" 《")));
    return words.join(u'|');
}

void writeManual(const Session &session)
{
    QFile manual(QDir(session.folder.path()).filePath(QStringLiteral("quelvorajiten.txt")));
    QVERIFY(manual.open(QIODevice::WriteOnly));
    manual.write("one\r\ntwo\r\nthree\r\n");
}

// Closes the picture viewer if one is open, and gives the main window back the keyboard.
void closeViewer(const Session &session)
{
    if (QWidget *viewer = Session::openViewer()) {
        viewer->close();
        session.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(session.window.get(), 60'000));
    }
}

QString viewerTitle()
{
    QWidget *viewer = Session::openViewer();
    return viewer ? viewer->windowTitle() : QStringLiteral("-");
}

// Every control the reader can see, and which of them holds the focus.
QStringList visibleControls(const Session &session)
{
    QStringList names;
    for (QWidget *child :
         session.control("client")->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            names << child->objectName();
    return names;
}

} // namespace

class ReaderHandsTest : public QObject
{
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();

    void focusStaysOnAVisibleControl_data();
    void focusStaysOnAVisibleControl();
    void manualThenDownOpensNothing();

    void tabLeavesTheBodyTextBox();
    void firstKeySelectsTheFirstRow_data();
    void firstKeySelectsTheFirstRow();
    void movementKeysStartFromTheTop_data();
    void movementKeysStartFromTheTop();
    void viewerClosesFromTheKeyboard_data();
    void viewerClosesFromTheKeyboard();
    void accessKeysFromEveryControl_data();
    void accessKeysFromEveryControl();

    void typedTextIsSearchedAsTheFileHoldsIt_data();
    void typedTextIsSearchedAsTheFileHoldsIt();

    void everyControlHasAnAccessibleName();
    void accessibilityClientMeetsOnlyCellsThatExist();
    void qtTextsAreJapanese();
};

// ---- Nested handlers ----------------------------------------------------------------------

void ReaderHandsTest::sequences_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QString>("hits");   // headwords of the hit list
    QTest::addColumn<QString>("text4");  // the headword-search field
    QTest::addColumn<bool>("back");      // Back enabled
    QTest::addColumn<QString>("viewer"); // title of the open picture viewer, or "-"
    auto row = [](const char *name, const char *sequence, const char *hits, const char *text4,
                  bool back, const char *viewer) {
        QTest::newRow(name) << sequence << hits << text4 << back << viewer;
    };
    const char *lighthouses = "old lighthouse|lighthouse";
    const char *h = "harbor|old lighthouse|lighthouse";

    // keeper has one related term, →lighthouse, and empty slot rows under it.
    // clang-format off
    row("related term after an empty row (the crash)",
        "search keeper; click List2 1; click List2 0", lighthouses, "lighthouse", false, "-");
    row("related term after an empty row, by Up",
        "search keeper; click List2 1; key List2 Up", lighthouses, "lighthouse", false, "-");
    row("related term double-clicked",
        "search keeper; double List2 0", lighthouses, "lighthouse", false, "-");
    row("related term Ctrl+clicked after an empty row",
        "search keeper; click List2 1; ctrl List2 0", lighthouses, "lighthouse", false, "-");
    row("related term Shift+clicked after an empty row",
        "search keeper; click List2 1; shift List2 0", lighthouses, "lighthouse", false, "-");
    row("pressed on an empty row, released on the term",
        "search keeper; drag List2 1 0", lighthouses, "lighthouse", false, "-");
    row("pressed on the term, released on an empty row",
        "search keeper; drag List2 0 3", lighthouses, "lighthouse", false, "-");
    row("related term by keys after a hit, then Back",
        "search keeper; click List1 0; key List2 Down; menu return1", "keeper", "keeper ", true, "-");
    row("related terms by End and Home",
        "search lighthouse; click List1 1; key List2 End; key List2 Home", "harbor", "harbor", true, "-");
    row("related term by PageDown",
        "search keeper; focus List2; key List2 PageDown", "keeper", "keeper", false, "-");
    // The second click on →lighthouse sets the jump field to what it holds: nothing runs.
    row("related terms one after another, Back twice",
        "search harbor; click List1 0; click List2 0; click List2 1; click List2 0; "
        "menu return1; menu return1", lighthouses, "lighthouse", true, "-");
    row("related term right after a listing",
        "menu zenyogo; click List2 1", "mill", "mill", false, "-");
    row("related term right after a body search",
        "body lamp; click List2 0", lighthouses, "lighthouse", false, "-");
    row("related term after Back, Ctrl+Space on it",
        "search harbor; click List1 0; click List2 0; menu return1; key List2 Down; key List2 CtrlSpace",
        lighthouses, "lighthouse", true, "-");

    row("hits clicked, Ctrl+clicked, Shift+clicked",
        "search h; click List1 1; ctrl List1 1; shift List1 2; ctrl List1 0", h, "harbor ", true, "-");
    row("hits by keys",
        "search h; key List1 Down; key List1 End; key List1 Up; key List1 PageDown; key List1 Home",
        h, "harbor ", true, "-");
    row("hit pressed on one row, released on another",
        "search h; drag List1 0 2; double List1 1", h, "old lighthouse ", true, "-");
    row("hit after a jump, then its related term",
        "search harbor; click List2 0; click List1 1; click List2 1", "keeper", "keeper", true, "-");

    // Right after a search a picture row selects hit 0 and opens hit 0's first picture; a
    // release on another row than the press selects that row and opens its picture.
    row("picture right after a search",
        "search h; click List4 1", h, "harbor ", false, "pics/harbor.png");
    row("picture of another hit, by keys",
        "search h; click List1 2; key List4 Down; key List4 Down", h, "lighthouse ", false, "pics/lamp.png");
    row("picture double-clicked, Ctrl+clicked, dragged",
        "search harbor; double List4 1; ctrl List4 1; drag List4 1 0", "harbor", "harbor ", false,
        "pics/harbor.png");
    row("picture after a jump and Back",
        "search harbor; click List1 0; click List2 0; menu return1; click List4 0", "harbor", "harbor ",
        true, "pics/harbor.png");
    row("picture after a listing, by End",
        "menu zenyogo; key List4 End", "harbor|old lighthouse|lighthouse|keeper|mill", "harbor ", false,
        "pics/harbor.png");

    row("empty lists right after the mode",
        "menu SERCH; key List1 Down; key List2 Down; key List4 Down; key List1 End", "", "", false, "-");
    row("nothing found, then the empty lists",
        "search nothing; key List1 Down; key List2 Home; key List4 PageDown", "", "", false, "-");
    row("empty rows of a hit without terms or pictures",
        "search keeper; click List4 3; key List4 Down; ctrl List2 5; drag List2 4 6", "keeper", "keeper ",
        false, "-");
    row("the manual, then back to the hits",
        "search harbor; menu MANYUAL; key List3 Down; key List3 End; menu MANYUAL; menu SERCH; "
        "search harbor; click List2 0", lighthouses, "lighthouse", false, "-");
    // clang-format on
}

void ReaderHandsTest::sequences()
{
    QFETCH(QString, sequence);
    Session session(harborDictionary, pictures);
    writeManual(session);
    QVERIFY(session.start());

    run(session, sequence);
    if (QTest::currentTestFailed())
        return;

    QTEST(headwords(session), "hits");
    QTEST(session.field("Text4")->text(), "text4");
    QTEST(session.command("return1")->isEnabled(), "back");
    QTEST(viewerTitle(), "viewer");
    // The list on display shows what the tables hold for the hit on display.
    if (session.list("List1")->count() > 0) {
        const int hit = std::max(session.selected("List1"), 0);
        QCOMPARE(session.rows("List2"), session.expectedRelated(hit));
    }
}

// ---- The focus ----------------------------------------------------------------------------

namespace {

// What the hidden controls hold: rows and selected row of each list, the text of each text
// box (the jump field, never shown, excepted), the picture viewer and Back.
QStringList hiddenState(const Session &session)
{
    QStringList state;
    for (QListWidget *list : session.control("client")->findChildren<QListWidget *>()) {
        if (!list->isVisible())
            state << list->objectName() + ": " + session.rows(list->objectName()).join(u'|') +
                         " @" + QString::number(session.selected(list->objectName()));
    }
    for (QLineEdit *field : session.control("client")->findChildren<QLineEdit *>()) {
        if (!field->isVisible() && field->objectName() != "Text2")
            state << field->objectName() + ": " + field->text();
    }
    if (!session.bodyView()->isVisible())
        state << "Text1: " + session.bodyView()->toPlainText();
    if (session.visible("List3"))
        state << QStringLiteral("Back %1").arg(session.command("return1")->isEnabled());
    state << "viewer " + viewerTitle();
    return state;
}

const QStringList screens = {"cover", "headword", "body", "listing", "manual", "jumped"};
const QMap<QString, QString> reachScreen = {
    {"cover", ""},
    {"headword", "search h"},
    {"body", "body lamp; click List1 0"},
    {"listing", "menu zenyogo"},
    {"manual", "search harbor; key List4 Home; menu MANYUAL"},
    {"jumped", "search harbor; click List1 0; click List2 0"},
};

} // namespace

void ReaderHandsTest::focusStaysOnAVisibleControl_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("command");
    for (const QString &screen : screens) {
        for (const char *command : {"SERCH", "honbun1", "zenyogo", "MANYUAL", "return1"})
            QTest::addRow("%s, %s", qPrintable(screen), command) << screen << command;
    }
}

// Whatever screen a command leaves, the focus is on a control the reader sees, and the keys
// that move through a list or type change nothing hidden.
void ReaderHandsTest::focusStaysOnAVisibleControl()
{
    QFETCH(QString, screen);
    QFETCH(QString, command);
    Session session(harborDictionary, pictures);
    writeManual(session);
    QVERIFY(session.start());
    run(session, reachScreen[screen]);
    closeViewer(session); // one opened on the way

    session.choose(command);

    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QCOMPARE(focused->window(), session.window.get());
    QVERIFY2(focused->isVisible(), qPrintable(focused->objectName() + " is hidden"));
    const QStringList hidden = hiddenState(session);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_X}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(hiddenState(session), hidden);
    }
}

// A hit with pictures on display, the manual shown: Down scrolls the manual, and neither
// opens a picture nor selects a hit behind it. Hidden again, the manual leaves the cover
// with the focus on its picture, so that leaving the cover shows the title again.
void ReaderHandsTest::manualThenDownOpensNothing()
{
    Session session(harborDictionary, pictures);
    writeManual(session);
    QVERIFY(session.start());
    run(session, "search harbor; click List4 0");
    QVERIFY(Session::openViewer());
    closeViewer(session);
    session.list("List4")->setFocus(Qt::MouseFocusReason);
    session.list("List1")->clearSelection();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
    QVERIFY(session.visible("List3"));
    QCOMPARE(QApplication::focusWidget(), session.control("List3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);

    QCOMPARE(Session::openViewer(), nullptr);
    QCOMPARE(session.selected("List1"), -1);
    QVERIFY(!session.command("return1")->isEnabled());
    QCOMPARE(session.selected("List3"), 0);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), session.control("Picture1"));
    QVERIFY(!session.visible("Label2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QVERIFY(session.visible("Label2"));
    QCOMPARE(session.control<QLabel>("Label2")->text(), fixtures::titleText);
    QCOMPARE(QApplication::focusWidget(), session.control("Text4"));
}

// ---- The keyboard -------------------------------------------------------------------------

// Tab and Shift+Tab leave the body text box along the tab order and write nothing into it.
void ReaderHandsTest::tabLeavesTheBodyTextBox()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    run(session, "search harbor");
    const QString body = session.bodyView()->toPlainText();
    QPlainTextEdit *box = session.bodyView();

    for (int round = 0; round < 5; ++round) {
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), session.control("List2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), session.control("List1"));
    }
    QCOMPARE(box->toPlainText(), body);
}

void ReaderHandsTest::firstKeySelectsTheFirstRow_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("genzai"); // the current term afterwards
    QTest::addColumn<QString>("viewer");
    for (const char *key : {"Down", "Up", "Home"}) {
        QTest::addRow("List1 %s", key) << "List1" << key << "harbor "
                                       << "-";
        QTest::addRow("List2 %s", key) << "List2" << key << "lighthouse"
                                       << "-";
        QTest::addRow("List4 %s", key) << "List4" << key << "harbor "
                                       << "pics/harbor.png";
    }
}

// A list that takes the focus with no row selected: the first Down, Up or Home selects
// row 0, not the row after it.
void ReaderHandsTest::firstKeySelectsTheFirstRow()
{
    QFETCH(QString, list);
    QFETCH(QString, key);
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    run(session, "search h");

    run(session, "key " + list + " " + key);

    QTEST(session.state().currentTerm, "genzai");
    QTEST(viewerTitle(), "viewer");
    if (list != "List2")
        QCOMPARE(session.selected(list), 0);
}

namespace {

// The row that PageDown reaches from row 0 in a list like list: the same size, font and rows,
// row 0 selected.
int pageDownFromTop(const QListWidget &list)
{
    QListWidget probe;
    probe.setUniformItemSizes(list.uniformItemSizes());
    probe.setFont(list.font());
    probe.setFrameShape(list.frameShape());
    probe.resize(list.size());
    for (int row = 0; row < list.count(); ++row)
        probe.addItem(list.item(row)->text());
    probe.show();
    QCoreApplication::processEvents();
    probe.setFocus();
    probe.setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(&probe, Qt::Key_PageDown);
    return probe.currentRow();
}

} // namespace

void ReaderHandsTest::movementKeysStartFromTheTop_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("key");
    // Each leaves the lists filled; all but the search refill them while one has the focus.
    const QList<QPair<const char *, QString>> contexts = {
        {"after a search", "search h"},
        {"after a listing", "search h; click List1 0; menu zenyogo"},
        {"after a jump", "search harbor; click List2 0"},
        {"after Back", "search lighthouse; click List1 1; click List1 0; menu return1"},
    };
    for (const auto &[context, before] : contexts) {
        for (const char *list : {"List1", "List2", "List4"}) {
            for (const char *key : {"Down", "Up", "Home", "End", "PageDown", "PageUp"})
                QTest::addRow("%s, %s %s", context, list, key) << before << list << key;
        }
    }
    for (const char *key : {"Down", "Up", "Home", "End", "PageDown", "PageUp"})
        QTest::addRow("after the manual, List3 %s", key) << "menu MANYUAL"
                                                         << "List3" << key;
}

// From no selected row, every movement key acts as from the top, whether the list took the
// focus or was refilled while it had it: Down, Up, Home and PageUp reach row 0, End the last
// row, PageDown the row a page below row 0. What the row reached does is what a click on it
// does: a related term jumps, a picture opens (the first hit's first, when no hit is
// selected).
void ReaderHandsTest::movementKeysStartFromTheTop()
{
    QFETCH(QString, before);
    QFETCH(QString, list);
    QFETCH(QString, key);
    Session session(harborDictionary, pictures);
    {
        QFile manual(QDir(session.folder.path()).filePath(QStringLiteral("quelvorajiten.txt")));
        QVERIFY(manual.open(QIODevice::WriteOnly));
        for (int line = 1; line <= 120; ++line)
            manual.write("manual line " + QByteArray::number(line) + "\r\n");
    }
    QVERIFY(session.start());
    run(session, before);
    closeViewer(session);
    QListWidget *target = session.list(list);
    QVERIFY(target->count() > 1);
    QCOMPARE(session.selected(list), -1);
    const int reached = key == "End"        ? target->count() - 1
                        : key == "PageDown" ? pageDownFromTop(*target)
                                            : 0;
    if (key == "PageDown")
        QVERIFY2(reached > 0, "the list shows every row: PageDown would tell nothing");
    const QString text = target->item(reached)->text();
    const bool hitSelected = session.selected("List1") >= 0;
    const QString currentTerm = session.state().currentTerm;
    const qsizetype messages = session.shown.size();

    run(session, "key " + list + " " + key);

    if (list == "List2" && !text.isEmpty()) {
        QCOMPARE(session.state().currentTerm, text.mid(1)); // the jump to the term
    } else if (list == "List4" && (!hitSelected || !text.isEmpty())) {
        const QString line =
            hitSelected ? text : session.tables().pictureLine(0, 0).value_or(QString());
        if (line.isEmpty()) {
            QCOMPARE(viewerTitle(), u"-"_qs);
            QCOMPARE(session.shown.size(), messages);
        } else if (viewerTitle() != line.mid(4)) {
            QCOMPARE(session.shown.size(), messages + 1);
            QCOMPARE(session.shown.last().message, fixtures::pictureFailure);
        }
    } else {
        QCOMPARE(session.selected(list), reached);
        if (list != "List1")
            QCOMPARE(session.state().currentTerm, currentTerm);
    }
}

void ReaderHandsTest::viewerClosesFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
}

void ReaderHandsTest::viewerClosesFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    run(session, "search harbor; click List4 0");
    QWidget *viewer = Session::openViewer();
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowActive(viewer, 60'000));

    QTest::keyClick(viewer, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QTRY_COMPARE_WITH_TIMEOUT(Session::openViewer(), nullptr, 60'000);
    QVERIFY(session.window->isVisible());
}

void ReaderHandsTest::accessKeysFromEveryControl_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("letter");
    QTest::addColumn<QStringList>("commands"); // one of them runs
    const QList<QPair<QString, QString>> places = {
        {"cover", "Picture1"}, {"headword", "Text4"}, {"headword", "List1"}, {"headword", "Text1"},
        {"headword", "List2"}, {"headword", "List4"}, {"body", "Text3"},     {"manual", "List3"},
    };
    const QList<QPair<Qt::Key, QStringList>> letters = {
        {Qt::Key_S, {"SERCH"}},       {Qt::Key_H, {"honbun1", "jinmei"}},
        {Qt::Key_T, {"yogoichiran"}}, {Qt::Key_P, {"jinmei2"}},
        {Qt::Key_D, {"chimei"}},      {Qt::Key_U, {"yogoichiran2"}},
        {Qt::Key_K, {"kousya"}},      {Qt::Key_C, {"kyokai"}},
        {Qt::Key_Z, {"zenyogo"}},     {Qt::Key_M, {"MANYUAL"}},
        {Qt::Key_R, {"return1"}},
    };
    for (const auto &[screen, control] : places) {
        for (const auto &[letter, commands] : letters)
            QTest::addRow("%s %s Alt+%c", qPrintable(screen), qPrintable(control), char(letter))
                << screen << control << int(letter) << commands;
    }
}

// Every access key of the menu bar runs its command whichever control has the focus (Back
// only where it is enabled). Alt+Q is left out: it would end the test's event loop.
void ReaderHandsTest::accessKeysFromEveryControl()
{
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(int, letter);
    QFETCH(QStringList, commands);
    Session session(harborDictionary, pictures);
    writeManual(session);
    QVERIFY(session.start());
    run(session, screen == "cover" ? "" : reachScreen[screen]);
    closeViewer(session);
    session.control(control)->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), session.control(control));
    bool enabled = false;
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (const QString &command : commands) {
        spies << std::make_shared<QSignalSpy>(session.command(command), &QAction::triggered);
        enabled = enabled || session.command(command)->isEnabled();
    }

    QTest::keyClick(session.control(control), Qt::Key(letter), Qt::AltModifier);

    int runs = 0;
    for (const auto &spy : spies)
        runs += spy->count();
    QCOMPARE(runs, enabled ? 1 : 0);
}

// ---- Typed text ----------------------------------------------------------------------------

void ReaderHandsTest::typedTextIsSearchedAsTheFileHoldsIt_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("marked"); // what the body text box selects; body search only
    // U+301C WAVE DASH is stored as 81 60 and reads back as U+FF5E; U+2212 MINUS SIGN as
    // 81 7C, read as U+FF0D; U+2016 as 81 61, read as U+2225.
    QTest::newRow("headword, wave dash") << "SERCH" << u"波\u301C線"_qs << "";
    QTest::newRow("headword, as the file holds it") << "SERCH" << u"波\uFF5E線"_qs << "";
    QTest::newRow("body, minus sign") << "honbun1" << u"1\u22122"_qs << u"1\uFF0D2"_qs;
    QTest::newRow("body, double bar, after a space")
        << "honbun1" << u" a\u2016b"_qs << u"a\u2225b"_qs;
}

// A character typed or pasted that the file stores under another character's code finds
// what the reader sees in the field; the field keeps what was typed.
void ReaderHandsTest::typedTextIsSearchedAsTheFileHoldsIt()
{
    QFETCH(QString, mode);
    QFETCH(QString, typed);
    QFETCH(QString, marked);
    // 波～線 (94 67 81 60 90 FC), reading nami, body "1－2 a∥b".
    Session session(fixtures::titleLine + "Y\r\n\x94\x67\x81\x60\x90\xFC\r\nnami\r\n1\x81\x7C"
                                          "2 a\x81\x61"
                                          "b\r\n/\r\n*end\r\n",
                    pictures);
    QVERIFY(session.start());
    session.choose(mode);
    const QString field = mode == "SERCH" ? "Text4" : "Text3";

    session.search(field, typed);

    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.rows("List1"), QStringList{u"波\uFF5E線 《 nami 》"_qs});
    QCOMPARE(session.field(field)->text(), typed);
    if (!marked.isEmpty()) {
        session.click("List1", 0);
        QCOMPARE(session.bodyView()->textCursor().selectedText(), marked);
    }
}

// ---- Accessible names ---------------------------------------------------------------------

// A screen reader names every list, text box and picture of both windows.
void ReaderHandsTest::everyControlHasAnAccessibleName()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    run(session, "search harbor; click List4 0");
    QWidget *viewer = Session::openViewer();
    QVERIFY(viewer);

    QList<QWidget *> controls;
    for (QWidget *child :
         session.control("client")->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        controls << child;
    controls << viewer->findChild<QWidget *>("Picture1");
    QStringList names;
    for (QWidget *control : controls) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        const QString name = accessible->text(QAccessible::Name);
        QVERIFY2(!name.isEmpty(), qPrintable(control->objectName() + " has no name"));
        QVERIFY2(!names.contains(name), qPrintable(name + " names two controls"));
        names << name;
    }
}

namespace {

// What Qt tells of the accessibility of the lists while a client reads them.
QStringList accessibilityWarnings;

void recordAccessibilityWarnings(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (text.contains(u"QAccessible"_qs))
        accessibilityWarnings << text;
}

// A client as a screen reader is: at each event it reads the object the event is about, the
// child it names, and every cell of a list.
void readAsAClient(QAccessibleEvent *event)
{
    if (QAccessibleInterface *about = event->accessibleInterface())
        about->text(QAccessible::Name);
    QAccessibleInterface *object = QAccessible::queryAccessibleInterface(event->object());
    if (!object)
        return;
    for (int i = 0; i < object->childCount(); ++i) {
        if (QAccessibleInterface *child = object->child(i))
            child->text(QAccessible::Name);
    }
    if (QAccessibleTableInterface *table = object->tableInterface()) {
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 0; column < table->columnCount(); ++column)
                table->cellAt(row, column);
        }
        table->selectedCells();
    }
}

} // namespace

// With a client attached, no list is asked for a cell it does not have, whatever the reader
// does: searches that empty and refill the lists while one has the focus, keys on empty and
// filled lists, jumps, Back, the manual.
void ReaderHandsTest::accessibilityClientMeetsOnlyCellsThatExist()
{
    // The offscreen platform has no accessibility bridge: e2e.accessibility runs this on X
    // with an accessibility bus.
    if (QGuiApplication::platformName() == u"offscreen"_qs)
        QSKIP("no accessibility bridge on the offscreen platform");
    Session session(harborDictionary, pictures);
    writeManual(session);
    QVERIFY(session.start());
    accessibilityWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordAccessibilityWarnings);
    const QAccessible::UpdateHandler previousClient =
        QAccessible::installUpdateHandler(readAsAClient);
    // The platform's bridge takes a moment to see the accessibility bus.
    QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 20000),
             "no client can be attached on this platform");
    for (const char *list : {"List1", "List2", "List4"})
        QAccessible::queryAccessibleInterface(session.list(list));

    run(session, "menu SERCH; focus List1; key List1 Down; key List2 End; key List4 PageDown");
    run(session, "search h; key List1 End; key List1 PageDown; click List1 1; menu kyokai");
    run(session, "key List1 End; menu zenyogo; click List1 0; menu jinmei2; key List1 Home");
    run(session, "search harbor; click List2 0; key List2 Down; click List1 1; menu return1");
    run(session, "body lamp; key List1 Down; menu honbun1; focus List1; key List1 Up");
    closeViewer(session);
    run(session, "menu MANYUAL; key List3 End; key List3 PageUp; menu MANYUAL; menu MANYUAL");

    QAccessible::installUpdateHandler(previousClient);
    qInstallMessageHandler(previous);
    QVERIFY2(accessibilityWarnings.isEmpty(), qPrintable(accessibilityWarnings.join(u'\n')));
}

// Qt's own texts, such as the context menu of a text box, are Japanese whatever the locale.
void ReaderHandsTest::qtTextsAreJapanese()
{
    QLocale::setDefault(QLocale::c());
    QVERIFY(installQtTranslations());
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    QVERIFY(texts.size() >= 5);
    for (const QString &english : {"&Undo", "&Copy", "Select All"})
        QVERIFY2(!texts.contains(english), qPrintable(texts.join(u',')));
    QVERIFY2(texts.join(QString()).contains(QStringLiteral("コピー")),
             qPrintable(texts.join(u',')));
}

QTEST_MAIN(ReaderHandsTest)
#include "readerhands_test.moc"
