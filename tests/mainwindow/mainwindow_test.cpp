// The main window driven as a reader drives it: menu commands, keys and the focus, under
// the offscreen platform. Message boxes are recorded instead of shown.

#include "session.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using fixtures::allControls;
using fixtures::pixels;
using fixtures::Session;
using fixtures::Shown;
using modelayout::toPixels;

namespace {

using fixtures::noHits;
using fixtures::readFailure;

// Hit bodies as the body text box holds them: one line break per CR LF.
QString shownBody(const QString &body)
{
    // The parameter is const and QString::replace works in place, so the change is made on a copy.
    // Expected bodies here carry CR LF, while QPlainTextEdit::toPlainText() gives a lone LF for a
    // line end, so comparing the two unconverted would fail on a body of more than one line.
    QString text = body;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The expected hit titles join a record's second and third lines: the headword, then the reading
// between 《 and 》 with a space inside each bracket. They must follow the records in
// fixtures::small, as a changed headword or reading there changes them too.
const QString churchTitle = QStringLiteral("教会 《 きょうかい 》");
const QString headquartersTitle = QStringLiteral("教会本部 《 きょうかいほんぶ 》");
const QString personTitle = QStringLiteral("アルト 《 あると 》");
// The body opens with the headword and reading, then an empty line. Four line ends follow the
// first sentence: its own, and one for each of the record's next three lines, the cross-reference,
// the picture line and the empty line. The first two go to their own lists and leave an empty line
// behind in the text.
const QString churchBody =
    QStringLiteral("【教会】 《 きょうかい 》\r\n\r\n教会は信仰の場である。\r\n\r\n\r\n\r\n"
                   "二行目の本文。\r\n");

} // namespace

// QtTest runs a slot once for each row of the slot with the same name plus _data, or once if there
// is none. A test builds its Session as a local, so a row gets a fresh window and can change the
// dictionary file without touching the next row. The calls go in a fixed order: create the
// Session, start() it, choose a command, then search.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void startup_data();
    void startup();
    void coverScreenFocusAndPlaces();
    void designSettings_data();
    void designSettings();
    void japaneseTextHasAFont();
    void tabOrderAndStacking();
    void menuBar();
    void accessKeys_data();
    void accessKeys();
    void twoCommandsShareAltH();
    void searchFieldsHaveNoLengthLimit();

    void modes_data();
    void modes();
    void modePlacesFollowTheWindowSize();
    void listingFromTheCoverKeepsTheVersionLabel();

    void enterKey_data();
    void enterKey();
    void inputMethodCommitStartsNothing();
    void searchWithHits_data();
    void searchWithHits();
    void searchWithoutHits_data();
    void searchWithoutHits();
    void searchFails_data();
    void searchFails();
    void hitListHeight_data();
    void hitListHeight();
    void listingWithoutHits();
    void displayEnablesBackAfterAPreviousTerm();

    void titleLabelWhenLeavingTheCover_data();
    void titleLabelWhenLeavingTheCover();
    void titleLabelNotOnWindowSwitch();
    void titleLabelReadsTheFileAtEveryFocus();
    void titleLabelWithoutTitleLine();

    void quitEndsTheProgram();
    void closingTheWindowEndsTheProgram();
};

// ---- Startup --------------------------------------------------------------------------

void MainWindowTest::startup_data()
{
    QTest::addColumn<QString>("present"); // what stands under the dictionary's name
    QTest::addColumn<bool>("warned");

    QTest::newRow("dictionary file") << "file" << false;
    QTest::newRow("no dictionary file") << "nothing" << true;
    // The name exists in this row but cannot be read as a file, so a plain test for existence
    // would not give the warning that is expected here.
    QTest::newRow("a directory of that name") << "directory" << true;
}

// The Session is made without file content so that the row decides what lies in the folder. That
// has to be settled before start(), because the warning is expected to be recorded by the time
// start() returns.
void MainWindowTest::startup()
{
    QFETCH(QString, present);
    QFETCH(bool, warned);

    Session session;
    if (present == "file")
        session.folder.writeDictionary(fixtures::small);
    else if (present == "directory")
        QVERIFY(QDir(session.folder.path()).mkdir("quelvora.jtn"));
    QVERIFY(session.start());

    if (warned) {
        QCOMPARE(session.shown.size(), 1);
        const Shown &warning = session.shown.first();
        QCOMPARE(warning.message, fixtures::missingDictionary);
        QVERIFY2(!warning.windowVisible, "the warning comes before the window shows");
    } else {
        QVERIFY(session.shown.isEmpty());
    }

    // The cover screen, the same with or without the file.
    QCOMPARE(session.visibleControls(), (QStringList{"Picture1", "Label1"}));
    QVERIFY(!session.command("return1")->isEnabled());
    QVERIFY(session.command("MANYUAL")->isEnabled());
    QCOMPARE(session.window->windowTitle(), QStringLiteral("改訂ヴェルタ事典"));
    QVERIFY(!session.window->windowIcon().isNull());
}

void MainWindowTest::coverScreenFocusAndPlaces()
{
    Session session(fixtures::small);
    QVERIFY(session.start());

    QCOMPARE(QApplication::focusWidget(), session.control("Picture1"));

    // Centred in the design window: client area 12840 x 9360 twips plus the menu bar.
    const double menuBar = modelayout::toTwips(session.window->menuBar()->height());
    // At 15 twips to the pixel, 12840 x 9360 twips are the 856 x 624 pixels that the client widget
    // is checked for below. The menu bar's height is added because the cover is centred in the
    // height that includes it.
    const auto cover = modelayout::coverLayout(12840, 9360 + menuBar);
    QCOMPARE(session.control("Picture1")->geometry(), pixels(cover.coverPicture));
    QCOMPARE(session.control("Label1")->geometry(), pixels(cover.versionLabel));
    QCOMPARE(session.control("client")->size(), QSize(856, 624));

    // The cover picture shows unscaled in the top-left corner of its box.
    const QLabel *picture = session.label("Picture1");
    // The pixmap is 20 pixels narrower and 3 pixels lower than its box. Different sizes together
    // with scaling switched off show that the picture is not stretched to fill the box.
    QCOMPARE(picture->pixmap().size(), QSize(381, 414));
    QCOMPARE(picture->size(), QSize(401, 417));
    QVERIFY(!picture->hasScaledContents());

    // The version label's top edge is 200 twips (13 1/3 pixels) under the picture.
    const int gap =
        session.control("Label1")->y() - session.control("Picture1")->geometry().bottom() - 1;
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1 taken off the gap.
    // Both edges sit on whole pixels, so an error of one pixel is allowed: 13 pixels are 195 twips
    // and 14 are 210, which pass, while 12 (180) and 15 (225) are more than 15 twips off and fail.
    QVERIFY2(qAbs(gap * 15 - 200) <= 15, qPrintable(QString::number(gap)));

    // Resizing the window moves nothing.
    const QRect before = session.control("Picture1")->geometry();
    session.window->resize(1000, 800);
    // The wait lets the event loop deliver what the resize has posted. Without it the comparison
    // could pass just because the window had not reacted yet.
    QTest::qWait(10);
    QCOMPARE(session.control("Picture1")->geometry(), before);
}

void MainWindowTest::designSettings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("foreground"); // invalid: the system's text colour
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("text");

    const QColor system; // the system's text colour
    const QColor none;   // no background: transparent
    // QColor built from a QRgb ignores the alpha byte and is opaque, so the six-digit values can
    // be given as they are. It is also valid in every case, which means this helper cannot make a
    // row with a transparent background.
    auto row = [](const char *name, QRgb back, QColor fore, int points, const char *toolTip,
                  Qt::CursorShape cursor, const char *text) {
        QTest::newRow(name) << QString(name) << QColor(back) << fore << points
                            << QString::fromUtf8(toolTip) << int(cursor) << QString::fromUtf8(text);
    };
    const QColor black(Qt::black);
    row("List1", 0x00FFFF, black, 12, "", Qt::ArrowCursor, "");
    row("Text2", 0xFFFFFF, system, 12, "検索文字を入れてください", Qt::IBeamCursor, "Text2");
    row("Text1", 0xE0E0E0, black, 12, "", Qt::IBeamCursor, "Text1");
    row("Picture2", 0xFF0000, system, 9, "", Qt::SizeVerCursor, "");
    row("Label1", 0x400040, QColor(0x808000), 12, "", Qt::ArrowCursor,
        "改訂　ヴェルタ事典　検索ソフト　Ver. 1.0");
    row("List2", 0xFFFFC0, system, 12, "関連用語", Qt::ArrowCursor, "");
    row("List3", 0x404040, QColor(Qt::white), 12, "", Qt::ArrowCursor, "");
    row("Label2", 0x004040, QColor(0xFFFF80), 9, "", Qt::ArrowCursor, "");
    row("Text3", 0xFFC0C0, system, 12, "本文検索", Qt::IBeamCursor, "Text3");
    row("Text4", 0xFFFF80, system, 12, "検索文字を入力して下さい", Qt::IBeamCursor, "Text4");
    row("List4", 0xFFC0FF, system, 12, "関連画像表示", Qt::ArrowCursor, "");
    // This row is written out by hand because its background must stay an invalid QColor; that is
    // what sends designSettings() into its branch for a transparent control. The null strings do
    // no harm, as a null and an empty QString compare equal.
    QTest::newRow("Image2") << QString("Image2") << none << system << 9 << QString()
                            << int(Qt::SizeVerCursor) << QString();
}

void MainWindowTest::designSettings()
{
    QFETCH(QString, name);
    QFETCH(QColor, background);
    QFETCH(QColor, foreground);
    QFETCH(int, pointSize);
    QFETCH(QString, toolTip);
    QFETCH(int, cursor);
    QFETCH(QString, text);

    Session session(fixtures::small);
    QVERIFY(session.start());
    QWidget *control = session.control(name);
    QVERIFY(control);

    // A QLabel takes its colours from the Window and WindowText roles, while edit fields and lists
    // take theirs from Base and Text. Asking for the wrong role would return a system colour
    // instead of the one set for the control.
    const QPalette::ColorRole backRole =
        qobject_cast<QLabel *>(control) ? QPalette::Window : QPalette::Base;
    const QPalette::ColorRole foreRole =
        qobject_cast<QLabel *>(control) ? QPalette::WindowText : QPalette::Text;
    if (background.isValid()) {
        QCOMPARE(control->palette().color(backRole), background);
    } else {
        QVERIFY2(!control->autoFillBackground(), "the splitter bar is transparent");
    }
    // Without a colour of its own the control must match what the application palette gives for
    // its widget class. Comparing with a fixed black would tie the test to one system theme.
    if (foreground.isValid())
        QCOMPARE(control->palette().color(foreRole), foreground);
    else
        QCOMPARE(control->palette().color(foreRole),
                 QApplication::palette(control).color(foreRole));

    QCOMPARE(control->font().family(), QStringLiteral("ＭＳ ゴシック"));
    // pointSize() gives -1 for a font whose size was set in pixels, so this also checks that the
    // size was set in points.
    QCOMPARE(control->font().pointSize(), pointSize);
    QCOMPARE(control->toolTip(), toolTip);
    QCOMPARE(int(control->cursor().shape()), cursor);

    // The text column counts for line fields, the body box and Label1. Lists have no single text,
    // and Label2 is left out because its text comes from the dictionary file and not from the
    // design.
    if (auto *field = qobject_cast<QLineEdit *>(control))
        QCOMPARE(field->text(), text);
    else if (auto *box = qobject_cast<QPlainTextEdit *>(control))
        QCOMPARE(box->toPlainText(), text);
    else if (auto *label = qobject_cast<QLabel *>(control); label && name.startsWith("Label1"))
        QCOMPARE(label->text(), text);
}

// The font family asked for may not be installed, in which case Qt puts another in its place. The
// test therefore looks for glyphs and not for a name: U+8F9E is the 辞 of 辞書. On failure the
// message names the family that was really used.
void MainWindowTest::japaneseTextHasAFont()
{
    Session session(fixtures::small);
    QVERIFY(session.start());
    for (const QString &name : {"List1", "Label1", "Text4"}) {
        const QFont font = session.control(name)->font();
        QVERIFY2(QFontMetrics(font).inFontUcs4(0x8F9E), qPrintable(QFontInfo(font).family()));
        QVERIFY(QFontMetrics(font).inFontUcs4(0x30F4)); // ヴ
    }
    QVERIFY(QFontMetrics(session.window->menuBar()->font()).inFontUcs4(0x691C)); // 検
}

void MainWindowTest::tabOrderAndStacking()
{
    Session session(fixtures::small);
    QVERIFY(session.start());

    // The focus chain of the controls that take the focus, from hitList on.
    const QStringList tabOrder = {"List1", "Text2", "Text1", "Picture2", "Picture1",
                                  "List2", "List3", "Text3", "Text4",    "List4"};
    // The focus chain is a ring that also runs through widgets that take no focus and through
    // inner ones such as viewports, so names outside tabOrder are passed over. The walk ends after
    // ten matches, or after 40 steps so that a missing control cannot keep it going. A control met
    // too early or too late changes the order and fails the comparison.
    QStringList chain;
    QWidget *widget = session.control("List1");
    for (int step = 0; step < 40 && chain.size() < tabOrder.size(); ++step) {
        if (tabOrder.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    }
    QCOMPARE(chain, tabOrder);
    for (const QString &name : {"Label1", "Label2", "Image2"})
        QCOMPARE(session.control(name)->focusPolicy(), Qt::NoFocus);

    // Siblings stack in the order of their list, back to front.
    auto stacking = [&] {
        // Qt keeps child widgets in stacking order, the last one in front, and raise() moves a
        // widget to the end. Reading children() thus gives the order from back to front. Children
        // whose names are not in allControls are skipped.
        QStringList names;
        for (QObject *child : session.control("client")->children())
            if (allControls.contains(child->objectName()))
                names << child->objectName();
        return names;
    };
    QCOMPARE(stacking(),
             (QStringList{"Label1", "Label2", "Image2", "List1", "Text1", "Picture2", "Picture1",
                          "Text2", "List2", "List3", "Text3", "Text4", "List4"}));

    // The display brings the hit list to the front.
    session.choose("SERCH");
    session.search("Text4", "教会");
    QCOMPARE(stacking().last(), QStringLiteral("List1"));
}

// The order of the entries is part of the check, since actions are compared by position. The
// letter after & is the access key; H occurs twice, which twoCommandsShareAltH() looks at. No
// entry may have a submenu or a shortcut of its own, so the menu bar's Alt keys are the only keys
// checked for them.
void MainWindowTest::menuBar()
{
    Session session(fixtures::small);
    QVERIFY(session.start());

    const QList<QPair<QString, QString>> expected = {
        {"SERCH", "検索(&S)"},     {"honbun1", "本文検索(&H)"},    {"yogoichiran", "用語(&T)"},
        {"jinmei2", "人物(&P)"},   {"chimei", "地名(&D)"},         {"yogoichiran2", "書籍(&U)"},
        {"kousya", "その他(&K)"},  {"jinmei", "教会本部関連(&H)"}, {"kyokai", "教会(&C)"},
        {"zenyogo", "全用語(&Z)"}, {"MANYUAL", "ﾏﾆｭｱﾙ(&M)"},       {"return1", "←戻る(&R)"},
        {"OWARI", "終了(&Q)"}};
    const QList<QAction *> actions = session.window->menuBar()->actions();
    QCOMPARE(actions.size(), expected.size());
    for (int i = 0; i < actions.size(); ++i) {
        QCOMPARE(actions[i]->objectName(), expected[i].first);
        QCOMPARE(actions[i]->text(), expected[i].second);
        QVERIFY(!actions[i]->menu());
        QVERIFY(actions[i]->shortcut().isEmpty());
        QCOMPARE(actions[i]->isEnabled(), expected[i].first != "return1");
    }
    // Every command stands on the menu bar itself, none folded away.
    for (QAction *action : actions)
        QVERIFY2(session.window->menuBar()->actionGeometry(action).right() <
                     session.window->menuBar()->width(),
                 qPrintable(action->objectName()));
}

// Three letters of the menu bar are left out on purpose. H belongs to two commands and R to a
// disabled one, so neither fits the pattern of one key and one signal, and Q would end the
// program; each is tested elsewhere in this class.
void MainWindowTest::accessKeys_data()
{
    QTest::addColumn<int>("letter");
    QTest::addColumn<QString>("command");

    QTest::newRow("S") << int(Qt::Key_S) << "SERCH";
    QTest::newRow("T") << int(Qt::Key_T) << "yogoichiran";
    QTest::newRow("P") << int(Qt::Key_P) << "jinmei2";
    QTest::newRow("D") << int(Qt::Key_D) << "chimei";
    QTest::newRow("U") << int(Qt::Key_U) << "yogoichiran2";
    QTest::newRow("K") << int(Qt::Key_K) << "kousya";
    QTest::newRow("C") << int(Qt::Key_C) << "kyokai";
    QTest::newRow("Z") << int(Qt::Key_Z) << "zenyogo";
    QTest::newRow("M") << int(Qt::Key_M) << "MANYUAL";
}

void MainWindowTest::accessKeys()
{
    QFETCH(int, letter);
    QFETCH(QString, command);

    Session session(fixtures::small);
    QVERIFY(session.start());
    // The spy has to exist before the key is pressed, as it counts just the signals sent after it
    // was made.
    QSignalSpy chosen(session.command(command), &QAction::triggered);
    session.altKey(Qt::Key(letter));
    QCOMPARE(chosen.size(), 1);

    // Back is disabled at start: Alt+R does nothing.
    QSignalSpy back(session.command("return1"), &QAction::triggered);
    session.altKey(Qt::Key_R);
    QCOMPARE(back.size(), 0);
}

// 本文検索(&H) and 教会本部関連(&H): each Alt+H picks the next of the two in turn.
void MainWindowTest::twoCommandsShareAltH()
{
    Session session(fixtures::small);
    QVERIFY(session.start());
    QSignalSpy body(session.command("honbun1"), &QAction::triggered);
    QSignalSpy headquarters(session.command("jinmei"), &QAction::triggered);

    // Which of the two commands comes first is left open, so the counts are checked in a way that
    // fits either order. After one key press the sum is 1, after two each command has run once,
    // and after three the sum is 3 with the counts one apart, 2 and 1 or 1 and 2.
    session.altKey(Qt::Key_H);
    QCOMPARE(body.size() + headquarters.size(), 1);
    session.altKey(Qt::Key_H);
    QCOMPARE(body.size(), 1);
    QCOMPARE(headquarters.size(), 1);
    session.altKey(Qt::Key_H);
    QCOMPARE(body.size() + headquarters.size(), 3);
    QVERIFY(qAbs(body.size() - headquarters.size()) == 1);
}

void MainWindowTest::searchFieldsHaveNoLengthLimit()
{
    Session session(fixtures::small);
    QVERIFY(session.start());
    // QLineEdit holds 32,767 characters unless told otherwise and setText() cuts off the rest. A
    // text of 40,000 characters therefore comes back shorter if a field still has the default
    // limit.
    const QString longText(40000, QChar(u'語'));
    for (const QString &name : {"Text2", "Text3", "Text4"}) {
        session.field(name)->setText(longText);
        // A change of the jump field runs a jump search for its whole text, which finds
        // nothing here and empties the field again.
        const QString held =
            name == "Text2" ? session.state().searchText : session.field(name)->text();
        QCOMPARE(held.size(), longText.size());
    }
}

// ---- Search modes -----------------------------------------------------------------------

void MainWindowTest::modes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("hits");
    QTest::addColumn<int>("relatedRows");
    QTest::addColumn<int>("pictureRows");

    // Each row starts from a headword search for 教会 that showed two hits.
    QTest::newRow("headword search")
        << "SERCH" << QStringList{"List1", "Text1", "List2", "Text4", "List4", "Image2"} << "Text4"
        << QStringList{} << 0 << 0;
    QTest::newRow("body search") << "honbun1" << QStringList{"List1", "Text1", "List2",
                                                             "Text3", "List4", "Image2"}
                                 << "Text3" << QStringList{} << 0
                                 << 10; // the picture list keeps its rows
    QTest::newRow("listing of terms")
        << "yogoichiran" << QStringList{"List1", "Text1", "List2", "Text4", "List4", "Image2"} << ""
        << QStringList{churchTitle} << 20 << 10;
    QTest::newRow("listing of all")
        << "zenyogo" << QStringList{"List1", "Text1", "List2", "Text4", "List4", "Image2"} << ""
        << QStringList{churchTitle, headquartersTitle, personTitle} << 20 << 10;
}

// The search comes first so that the lists and the body box hold something when the command under
// test runs. A mode that forgets to empty a list, or that empties one it should keep, then shows
// in the row counts; from an empty window both mistakes would pass unseen.
void MainWindowTest::modes()
{
    QFETCH(QString, command);
    QFETCH(QStringList, visible);
    QFETCH(QString, focus);
    QFETCH(QStringList, hits);
    QFETCH(int, relatedRows);
    QFETCH(int, pictureRows);

    Session session(fixtures::small);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "教会");
    QCOMPARE(session.list("List1")->count(), 2);

    session.choose(command);

    QStringList expectedVisible = visible;
    expectedVisible << "Label2"; // shown when the focus left the cover, and kept
    for (const QString &name : allControls)
        QVERIFY2(session.control(name)->isVisible() == expectedVisible.contains(name),
                 qPrintable(name));
    // An empty name in the focus column means that the row makes no claim about the focus, as with
    // the listings.
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget(), session.control(focus));
    QCOMPARE(session.rows("List1"), hits);
    QCOMPARE(session.list("List2")->count(), relatedRows);
    QCOMPARE(session.list("List4")->count(), pictureRows);
    QVERIFY(session.command("MANYUAL")->isEnabled());

    // The shown search field and the body text box start empty, unless a listing filled it.
    QCOMPARE(session.field(command == "honbun1" ? "Text3" : "Text4")->text(), QString());
    // A listing displays its first hit straight away, so the body box must hold the first stored
    // body. bodies[0] is read just when the row expects hits, which keeps the index valid for the
    // search modes, where nothing has been listed.
    QCOMPARE(session.bodyView()->toPlainText(),
             hits.isEmpty() ? QString() : shownBody(session.tables().bodies[0]));
    QCOMPARE(session.state().bodySearchMode, command == "honbun1");
    QVERIFY(session.shown.isEmpty());
}

// Two window sizes are used so that places that are right for one size but fixed in the code would
// be caught. The expected rectangles are worked out from the window's present size, after the wait
// has let the resize take effect.
void MainWindowTest::modePlacesFollowTheWindowSize()
{
    Session session(fixtures::small);
    QVERIFY(session.start());

    for (QSize size : {QSize(856, 650), QSize(900, 700)}) {
        session.window->resize(size);
        QTest::qWait(10);
        for (const auto &[command, variant] :
             {std::pair{"SERCH", modelayout::Variant::Headword},
              std::pair{"honbun1", modelayout::Variant::Body},
              std::pair{"kyokai", modelayout::Variant::Headword}}) {
            session.choose(command);
            const auto layout =
                modelayout::modeLayout(session.W(), session.H(), variant, modelayout::wholePixels);
            QCOMPARE(session.control("List2")->geometry(), pixels(layout.relatedList));
            QCOMPARE(session.control("List4")->geometry(), pixels(layout.pictureList));
            // command is a plain character pointer here, so one side is made a std::string to
            // compare the letters and not the addresses.
            if (command == std::string("kyokai"))
                continue; // the display has set the hit list's height
            QCOMPARE(session.control("List1")->geometry(), pixels(layout.hitList));
            QCOMPARE(session.control("Text1")->geometry(), pixels(layout.bodyView));
            QCOMPARE(session.control("Image2")->geometry(), pixels(layout.splitterBar));
            QCOMPARE(session.control("Picture2")->geometry(), pixels(layout.trackingBar));
        }
    }
    // The picture list covers the right-hand part of the related-term list.
    session.choose("honbun1");
    // Overlap alone does not say which list is seen in the shared part. A later place among the
    // children means nearer the front, so the picture list must have the higher index or its rows
    // would be hidden.
    QVERIFY(session.control("List4")->geometry().intersects(session.control("List2")->geometry()));
    QVERIFY(session.control("client")->children().indexOf(session.control("List4")) >
            session.control("client")->children().indexOf(session.control("List2")));
}

// A listing does not hide the version label by itself. In modes() the label is gone after a
// listing because a search screen was entered before it; here the listing is the first command
// after the cover, so the label must stay, and in the same place.
void MainWindowTest::listingFromTheCoverKeepsTheVersionLabel()
{
    Session session(fixtures::small);
    QVERIFY(session.start());
    const QRect label = session.control("Label1")->geometry();
    session.choose("jinmei"); // 教会本部関連
    QVERIFY(session.control("Label1")->isVisible());
    QCOMPARE(session.control("Label1")->geometry(), label);
    QCOMPARE(session.rows("List1"), QStringList{headquartersTitle});
    QCOMPARE(session.state().listedCategory, 3);
}

// ---- Typed searches ---------------------------------------------------------------------

void MainWindowTest::enterKey_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<bool>("consumed");    // the field never saw the key
    QTest::addColumn<QString>("searched"); // searchText after the key; empty: no search
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("bodySearchMode");

    // bodySearchMode is 1 at the start of each row (body-search mode was entered first).
    QTest::newRow("Text4 empty") << "Text4"
                                 << "" << int(Qt::Key_Return) << false << false << "" << 0 << 1;
    // Blanks count as input: the key is taken and the search mode goes back to 0, but no search
    // runs and the search text stays empty. An empty field, in the row before, lets the key
    // through and changes nothing.
    QTest::newRow("Text4 spaces only")
        << "Text4"
        << "   " << int(Qt::Key_Return) << false << true << "" << 0 << 0;
    // The ideographic space U+3000 is what a Japanese input method types for the space bar, and it
    // must count as blank like the ASCII space.
    QTest::newRow("Text4 ideographic space only")
        << "Text4"
        << "　" << int(Qt::Key_Return) << false << true << "" << 0 << 0;
    // The hit count alone would not show whether the space was kept, since the reading without it
    // fits the same two records. The searched column does: it must still begin with the space. The
    // titles of both hits have a space in front of the reading, after 《.
    QTest::newRow("Text4 leading space kept")
        << "Text4"
        << " きょう" << int(Qt::Key_Return) << false << true << " きょう" << 2 << 0;
    // The keypad's Enter arrives as Qt::Key_Enter and the main one as Qt::Key_Return, two
    // different key codes, so a handler that knows just one of them fails one of these rows.
    QTest::newRow("Text4 keypad Enter")
        << "Text4"
        << "アルト" << int(Qt::Key_Enter) << true << true << "アルト" << 1 << 0;
    QTest::newRow("Text4 other key") << "Text4"
                                     << "教会" << int(Qt::Key_A) << false << false << "" << 0 << 1;
    QTest::newRow("Text3 empty") << "Text3"
                                 << "" << int(Qt::Key_Return) << false << false << "" << 0 << 1;
    QTest::newRow("Text3 spaces only")
        << "Text3"
        << "  " << int(Qt::Key_Return) << false << true << "" << 0 << 1;
    QTest::newRow("Text3 body text")
        << "Text3"
        << "信仰" << int(Qt::Key_Return) << false << true << "信仰" << 1 << 1;
    // Two bodies hold 説明, that of the headquarters and that of the person, while 信仰 in the row
    // before stands in one.
    QTest::newRow("Text3 keypad Enter")
        << "Text3"
        << "説明" << int(Qt::Key_Enter) << true << true << "説明" << 2 << 1;
}

// The spy on returnPressed tells who handled the key. QLineEdit sends that signal when Enter
// reaches it, so no signal means that the window took the key first, and one signal means that the
// field got it.
void MainWindowTest::enterKey()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(bool, consumed);
    QFETCH(QString, searched);
    QFETCH(int, hits);
    QFETCH(int, bodySearchMode);

    Session session(fixtures::small);
    QVERIFY(session.start());
    // Body-search mode is entered first in each row, and choosing SERCH afterwards leaves the flag
    // set, as the check below confirms. A flag that is 0 at the end was therefore cleared by the
    // key in Text4 and not by the menu command.
    session.choose("honbun1");
    if (field == "Text4")
        session.choose("SERCH");
    QCOMPARE(session.state().bodySearchMode, true);

    session.typeInto(field, text);
    QSignalSpy reachedField(session.field(field), &QLineEdit::returnPressed);
    session.press(field, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);

    // The other key is an ordinary letter, so the proof that it got through is the letter added to
    // the text; returnPressed says nothing about it.
    if (key == Qt::Key_A)
        QCOMPARE(session.field(field)->text(), text + "a");
    else
        QCOMPARE(reachedField.size(), consumed ? 0 : 1);
    QCOMPARE(session.state().searchText, searched);
    QCOMPARE(session.list("List1")->count(), hits);
    QCOMPARE(session.state().bodySearchMode, bodySearchMode != 0);
    QVERIFY(session.shown.isEmpty());
    if (hits > 0)
        QCOMPARE(session.field(field)->text(), text); // the field keeps what was typed
}

// Japanese typed through an input method arrives as committed text; the Enter that commits
// it is no key press, and only a later Enter searches.
void MainWindowTest::inputMethodCommitStartsNothing()
{
    Session session(fixtures::small);
    QVERIFY(session.start());
    session.choose("SERCH");
    QLineEdit *field = session.field("Text4");

    // The first event carries text still being composed, which QLineEdit shows but leaves out of
    // text(). The second one commits 教会 and ends the composition. Neither is a key event, so the
    // hit list and the search text must be as empty as before.
    QInputMethodEvent composing(QStringLiteral("きょうかい"), {});
    QApplication::sendEvent(field, &composing);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("教会"));
    QApplication::sendEvent(field, &commit);
    QCOMPARE(field->text(), QStringLiteral("教会"));
    QCOMPARE(session.list("List1")->count(), 0);
    QCOMPARE(session.state().searchText, QString());

    session.press("Text4", Qt::Key_Return);
    QCOMPARE(session.rows("List1"), (QStringList{churchTitle, headquartersTitle}));
}

void MainWindowTest::searchWithHits_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("headword") << "SERCH"
                              << "Text4"
                              << "教会" << QStringList{churchTitle, headquartersTitle};
    QTest::newRow("body") << "honbun1"
                          << "Text3"
                          << "場である" << QStringList{churchTitle};
}

// The two rows take different routes to a result: 教会 is found in two headwords, and 場である in the
// body of one record. Both have the same first hit, so the body, the related terms and the
// pictures expected below are the same.
void MainWindowTest::searchWithHits()
{
    QFETCH(QString, command);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, titles);

    Session session(fixtures::small);
    QVERIFY(session.start());
    session.choose(command);

    // A QSignalSpy can be neither copied nor moved, so the vector holds pointers. The spies are
    // made after the mode command and before the search, so what they count comes from the search.
    std::vector<std::unique_ptr<QSignalSpy>> listSignals;
    for (const QString &name : {"List1", "List2", "List4"}) {
        listSignals.push_back(
            std::make_unique<QSignalSpy>(session.list(name), &QListWidget::currentRowChanged));
        listSignals.push_back(
            std::make_unique<QSignalSpy>(session.list(name), &QListWidget::itemSelectionChanged));
    }
    session.search(field, text);

    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.rows("List1"), titles);
    QCOMPARE(session.bodyView()->toPlainText(), shownBody(churchBody));
    // The two lists have a fixed number of rows, 20 and 10, whatever the record holds. The church
    // record has one cross-reference and one picture line, which take row 0 of their lists; the
    // other rows are expected as empty strings.
    QStringList related(20), pictures(10);
    related[0] = QStringLiteral("→教会本部");
    pictures[0] = QStringLiteral("pic=pics/church.jpg");
    QCOMPARE(session.rows("List2"), related);
    QCOMPARE(session.rows("List4"), pictures);
    QCOMPARE(session.field(field)->text(), text);
    // A null override cursor means that the hourglass set for the search has been taken off again.
    // One left on the stack would stay over the whole application.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // Filling the lists ran none of their handlers and selected nothing.
    for (const auto &spy : listSignals)
        QCOMPARE(spy->size(), 0);
    for (const QString &name : {"List1", "List2", "List4"})
        QVERIFY(session.list(name)->selectedItems().isEmpty());
    QVERIFY(!session.command("return1")->isEnabled()); // no previous term yet
}

void MainWindowTest::searchWithoutHits_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("field");

    QTest::newRow("headword") << "SERCH"
                              << "Text4";
    QTest::newRow("body") << "honbun1"
                          << "Text3";
}

// The first search fills the lists so that the second has something to clear and something to
// keep. The hit list, the related terms, the body and the field are emptied; the picture rows and
// the title stay.
void MainWindowTest::searchWithoutHits()
{
    QFETCH(QString, command);
    QFETCH(QString, field);

    Session session(fixtures::small);
    QVERIFY(session.start());
    session.choose(command);
    session.search(field, "教会");
    const QStringList pictures = session.rows("List4");
    const QString title = session.label("Label2")->text();

    session.search(field, "どこにもない");

    // The record of messages runs from the start of the session, so a count of 1 also shows that
    // the start and the first search put up none.
    QCOMPARE(session.shown.size(), 1);
    const Shown &message = session.shown.first();
    QCOMPARE(message.message, noHits);
    QVERIFY2(!message.hourglass, "the pointer is back before the message shows");
    QCOMPARE(session.list("List1")->count(), 0);
    QCOMPARE(session.list("List2")->count(), 0);
    QCOMPARE(session.bodyView()->toPlainText(), QString());
    QCOMPARE(session.field(field)->text(), QString());
    QCOMPARE(session.rows("List4"), pictures); // as it was
    QCOMPARE(session.label("Label2")->text(), title);
    // The field has been emptied, but the text searched for is still held in the state.
    QCOMPARE(session.state().searchText, QStringLiteral("どこにもない"));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void MainWindowTest::searchFails_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("fileMissing"); // else the file ends inside a record

    QTest::newRow("headword, broken file") << "SERCH"
                                           << "Text4" << false;
    QTest::newRow("body, broken file") << "honbun1"
                                       << "Text3" << false;
    QTest::newRow("headword, no file") << "SERCH"
                                       << "Text4" << true;
    QTest::newRow("body, no file") << "honbun1"
                                   << "Text3" << true;
}

// The file is replaced or removed while the window is open, which works as a test because a search
// reads the file again. In the truncated file the record headed "broken" has neither its closing
// "/" nor the "*end" line, so the search meets the end of the file inside the record it takes.
void MainWindowTest::searchFails()
{
    QFETCH(QString, command);
    QFETCH(QString, field);
    QFETCH(bool, fileMissing);

    Session session(fixtures::small);
    QVERIFY(session.start());
    session.choose(command);
    session.search(field, "教会");
    const QString body = session.bodyView()->toPlainText();
    const QStringList related = session.rows("List2");
    const QStringList pictures = session.rows("List4");
    session.field(field)->clear();

    if (fileMissing)
        session.folder.removeDictionary();
    else
        session.folder.writeDictionary(fixtures::truncated);
    session.search(field, "broken");

    QCOMPARE(session.shown.size(), 1);
    QCOMPARE(session.shown.first().message, readFailure);
    QVERIFY2(!session.shown.first().hourglass, "the pointer is back before the message shows");
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // A failed search empties the hit list and leaves the rest of the screen as it was. The typed
    // text stays too, unlike after a search without hits, so that the reader can press Enter
    // again.
    QCOMPARE(session.list("List1")->count(), 0);
    QCOMPARE(session.field(field)->text(), QStringLiteral("broken"));
    QCOMPARE(session.bodyView()->toPlainText(), body);
    QCOMPARE(session.rows("List2"), related);
    QCOMPARE(session.rows("List4"), pictures);
}

// The rows stand on both sides of each step in the height: 3 and 4 hits, 7 and 8, 10 and 11. From
// 11 hits on, the list gets the height that the mode layout works out from the window.
void MainWindowTest::hitListHeight_data()
{
    QTest::addColumn<int>("hits");
    QTest::addColumn<double>("height"); // twips; 0: the mode layout's (H - 2500) / 2

    QTest::newRow("3") << 3 << 1100.0;
    QTest::newRow("4") << 4 << 2100.0;
    QTest::newRow("7") << 7 << 2100.0;
    QTest::newRow("8") << 8 << 3200.0;
    QTest::newRow("10") << 10 << 3200.0;
    QTest::newRow("11") << 11 << 0.0;
}

void MainWindowTest::hitListHeight()
{
    QFETCH(int, hits);
    QFETCH(double, height);

    // The headwords run from term01 upwards, so a search for "term" finds every record and the hit
    // count equals the number of records written.
    Session session(fixtures::numbered(hits));
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "term");
    QCOMPARE(session.list("List1")->count(), hits);

    const double H = session.H();
    // For 11 hits the height depends on the window: with H = 9800 twips it would be (9800 - 2500)
    // / 2 = 3650.
    const double asked = height > 0 ? height : (H - 2500) / 2;
    QWidget *list = session.control("List1");
    QCOMPARE(list->height(), toPixels(asked));
    QCOMPARE(list->geometry().topLeft(), QPoint(24, toPixels(700)));

    // The body text box, the splitter bar and the tracking bar follow the list.
    const double L = modelayout::toTwips(list->height());
    // L is taken from the height the list really has, not from the height asked for, because the
    // parts below start at its rounded edge. If 1100 twips become 73 pixels, L is 1095, and the
    // body box is expected 60 twips under 1795 and not under 1800.
    QWidget *text = session.control("Text1");
    QCOMPARE(text->y(), toPixels(700 + L + 60));
    // The lower edge of the body box keeps its distance from the bottom of the window whatever the
    // list's height, so a taller list makes the box shorter. One pixel, 15 twips, is allowed for
    // rounding.
    QVERIFY(qAbs(modelayout::toTwips(text->y() + text->height()) - (H - 2000)) <= 15);
    QCOMPARE(session.control("Image2")->y(), toPixels(700 + L));
    // Four pixels are 60 twips, just the gap between the hit list and the body box, so the bar
    // fills it exactly.
    QCOMPARE(session.control("Image2")->height(), 4);
    QCOMPARE(session.control("Picture2")->y(), toPixels(700 + L));
    // The lists under it keep the mode layout's place.
    const auto layout = modelayout::modeLayout(session.W(), H, modelayout::Variant::Headword,
                                               modelayout::wholePixels);
    QCOMPARE(session.control("List2")->geometry(), pixels(layout.relatedList));
}

// An empty listing differs from a search without hits. No message comes up, and both lower lists
// are filled with empty rows, 20 and 10, where the search leaves the related terms without rows
// and the pictures untouched. The hit list takes its lowest height, the one used for up to three
// hits.
void MainWindowTest::listingWithoutHits()
{
    Session session(fixtures::small);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "教会");

    session.choose("chimei"); // 地名: the file has no place name

    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.list("List1")->count(), 0);
    QCOMPARE(session.rows("List2"), QStringList(20));
    QCOMPARE(session.rows("List4"), QStringList(10));
    QCOMPARE(session.bodyView()->toPlainText(), QString());
    QCOMPARE(session.control("List1")->height(), toPixels(1100));
    QCOMPARE(session.label("Label2")->text(), fixtures::titleText);
    QCOMPARE(session.state().listedCategory, 7);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// Back is enabled by a display once there is a previous term (hit selection sets it).
void MainWindowTest::displayEnablesBackAfterAPreviousTerm()
{
    // The manual view is opened to switch Back off while a previous term exists. From there the
    // steps show what switches it on again: neither the return to the search screen nor a search
    // without hits does, but a search that displays a hit does.
    Session session(fixtures::small);
    QVERIFY(session.start());
    session.makePreviousTerm();
    session.choose("MANYUAL"); // the manual view disables Back
    QVERIFY(!session.command("return1")->isEnabled());
    session.choose("SERCH");

    session.search("Text4", "どこにもない");
    QVERIFY2(!session.command("return1")->isEnabled(), "a search without hits shows nothing");
    session.search("Text4", "教会");
    QVERIFY(session.command("return1")->isEnabled());
    session.choose("SERCH");
    QVERIFY2(session.command("return1")->isEnabled(), "a mode command leaves Back as it was");
}

// ---- Title label ------------------------------------------------------------------------

void MainWindowTest::titleLabelWhenLeavingTheCover_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("shown");

    QTest::newRow("Tab") << int(Qt::TabFocusReason) << true;
    QTest::newRow("mouse") << int(Qt::MouseFocusReason) << true;
    QTest::newRow("by a command") << int(Qt::OtherFocusReason) << true;
    // In this row and the two after it the focus goes away for a moment and then comes back to the
    // cover, so the reader has not left it and the label must stay hidden.
    QTest::newRow("window deactivated") << int(Qt::ActiveWindowFocusReason) << false;
    QTest::newRow("Alt to the menu bar") << int(Qt::MenuBarFocusReason) << false;
    QTest::newRow("popup") << int(Qt::PopupFocusReason) << false;
}

void MainWindowTest::titleLabelWhenLeavingTheCover()
{
    QFETCH(int, reason);
    QFETCH(bool, shown);

    Session session(fixtures::small);
    QVERIFY(session.start());
    QCOMPARE(QApplication::focusWidget(), session.control("Picture1"));

    // The reason passed to setFocus() is handed on in the focus-out event of the cover picture.
    // One call can thus play each way of leaving, with no real mouse click or window change.
    session.window->menuBar()->setFocus(Qt::FocusReason(reason));

    QLabel *label = session.label("Label2");
    QCOMPARE(label->isVisible(), shown);
    if (shown) {
        QCOMPARE(label->text(), fixtures::titleText);
        // The label is as large as its text needs, so its coloured background ends where the title
        // ends.
        QCOMPARE(label->size(), label->sizeHint());
        QCOMPARE(label->pos(), QPoint(toPixels(7680), toPixels(360)));
    }
}

void MainWindowTest::titleLabelNotOnWindowSwitch()
{
    Session session(fixtures::small);
    QVERIFY(session.start());

    QWidget other; // stands for the picture viewer
    other.show();
    other.activateWindow();
    // The minute is an upper limit: the wait ends as soon as the window is active. Both switches
    // have to be complete before the label is checked, or the test would pass without the cover
    // having lost and regained the focus.
    QVERIFY(QTest::qWaitForWindowActive(&other, 60'000));
    session.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(session.window.get(), 60'000));

    QVERIFY(!session.control("Label2")->isVisible());
    QCOMPARE(QApplication::focusWidget(), session.control("Picture1"));

    // Leaving the cover for a search screen does show it.
    session.altKey(Qt::Key_S);
    QVERIFY(session.control("Label2")->isVisible());
}

// Each time the hit list gains the focus the title line is read anew.
void MainWindowTest::titleLabelReadsTheFileAtEveryFocus()
{
    Session session(fixtures::small);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "教会");
    QCOMPARE(session.label("Label2")->text(), fixtures::titleText);

    // The new file holds two title lines, the new one in front of the one that fixtures::small
    // begins with. The label is expected to show the first.
    session.folder.writeDictionary(fixtures::otherTitleLine + fixtures::small);
    QListWidget *hits = session.list("List1");
    // A click goes to the viewport, the inner widget that receives a list's mouse events, and
    // visualItemRect() gives its place in the same coordinates.
    QTest::mouseClick(hits->viewport(), Qt::LeftButton, {},
                      hits->visualItemRect(hits->item(1)).center());
    QCOMPARE(QApplication::focusWidget(), hits);
    QCOMPARE(session.label("Label2")->text(), QStringLiteral("別の辞書題名"));
    QCOMPARE(session.label("Label2")->size(), session.label("Label2")->sizeHint());
}

// A missing title line leaves the label as it was. At the start that means empty, and the label
// must then have no area; once a title has been read, that title stays. The file is changed twice
// to pass through both cases.
void MainWindowTest::titleLabelWithoutTitleLine()
{
    Session session(fixtures::untitled);
    QVERIFY(session.start());
    session.choose("SERCH");
    QVERIFY(session.control("Label2")->isVisible());
    QCOMPARE(session.label("Label2")->text(), QString());
    QVERIFY(session.control("Label2")->size().isEmpty()); // no empty block of colour

    // A later file without a title line leaves the title that was read before.
    session.folder.writeDictionary(fixtures::small);
    session.choose("SERCH");
    session.search("Text4", "教会");
    QTest::mouseClick(session.list("List1")->viewport(), Qt::LeftButton);
    QCOMPARE(session.label("Label2")->text(), fixtures::titleText);
    session.folder.writeDictionary(fixtures::untitled);
    // The untitled file does hold a record headed "term", so this search succeeds and the missing
    // title is the one thing out of the ordinary.
    session.search("Text4", "term");
    QTest::mouseClick(session.list("List1")->viewport(), Qt::LeftButton);
    QCOMPARE(session.label("Label2")->text(), fixtures::titleText);
}

// ---- Quitting ---------------------------------------------------------------------------

void MainWindowTest::quitEndsTheProgram()
{
    Session session(fixtures::small);
    QVERIFY(session.start());
    QWidget other; // stands for the picture viewer: quitting ends it too
    other.show();
    session.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(session.window.get(), 60'000));

    // With a delay of 0 the key press runs as the first work of the event loop started by exec().
    // Sent before exec(), a request to quit would find no loop to end and be lost.
    QTimer::singleShot(0, [&] { session.altKey(Qt::Key_Q); });
    // A program that does not end is given up on after a minute, with status 2.
    QTimer::singleShot(60'000, [] { QCoreApplication::exit(2); });
    const int status = QCoreApplication::exec();
    // Status 2 is checked first so that a program that hangs is reported in words; the comparison
    // with 0 alone would just print two numbers.
    QVERIFY2(status != 2, "the program did not end within 60 s of Alt+Q");
    QCOMPARE(status, 0);
}

void MainWindowTest::closingTheWindowEndsTheProgram()
{
    Session session(fixtures::small);
    QVERIFY(session.start());
    QWidget other; // the picture viewer open beside it does not keep the program running
    other.show();

    // Qt by itself ends a program when its last visible window closes. The second window is still
    // open here, so that rule does not apply, and closing the main window has to end the program
    // on its own account.
    QTimer::singleShot(0, [&] { session.window->close(); });
    QTimer::singleShot(60'000, [] { QCoreApplication::exit(2); });
    const int status = QCoreApplication::exec();
    QVERIFY2(status != 2, "the program did not end within 60 s of closing its window");
    QCOMPARE(status, 0);
}

// QTEST_MAIN supplies main(), which creates the QApplication that the widgets need and runs the
// private slots. The moc file is included after it because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
