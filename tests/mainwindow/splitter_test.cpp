// The list splitter: its layout rules in twips without a window, and the bar dragged with
// the mouse as a reader drags it. The mouse goes through the window system, so the window
// itself decides which control gets each event: the one under the pointer, or from a
// press to the release the one that took the press.

#include "placeprinter.h"
#include "session.h"

#include <QRegularExpression>
#include <QWindow>

using fixtures::pixels;
using fixtures::Session;
using modelayout::Place;
using modelayout::toPixels;
using modelayout::toTwips;

namespace {

// The reader's mouse with its left button. Points are in a control's coordinates, or in
// the client area's for nullptr.
class Mouse
{
public:
    explicit Mouse(const Session &session)
        : window_(session.window.get()), client_(session.control("client"))
    {
    }

    void press(QWidget *control, QPoint at) const
    {
        QTest::mousePress(handle(), Qt::LeftButton, {}, inWindow(control, at));
    }
    void move(QWidget *control, QPoint at) const
    {
        QTest::mouseMove(handle(), inWindow(control, at));
    }
    void release(QWidget *control, QPoint at) const
    {
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, inWindow(control, at));
    }
    // A click and, within the double-click time, a second press that is held.
    void doubleClickAndHold(QWidget *control, QPoint at) const
    {
        const QPoint local = inWindow(control, at);
        const QPointF global = handle()->mapToGlobal(QPointF(local));
        int &time = QTest::lastMouseTimestamp;
        time += 1000;
        qt_handleMouseEvent(handle(), local, global, Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, {}, ++time);
        qt_handleMouseEvent(handle(), local, global, Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, {}, ++time);
        qt_handleMouseEvent(handle(), local, global, Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, {}, ++time);
        QTestPrivate::qtestMouseButtons = Qt::LeftButton; // QTest's later events hold it
    }

private:
    QWindow *handle() const { return window_->windowHandle(); }
    QPoint inWindow(QWidget *control, QPoint at) const
    {
        return (control ? control : client_)->mapTo(window_, at);
    }

    QWidget *window_;
    QWidget *client_;
};

// Where the controls that the splitter moves stand, in pixels of the client area.
struct Places
{
    QRect hitList, bodyView, splitterBar, trackingBar, relatedList, pictureList;

    bool operator==(const Places &) const = default;
};

} // namespace

namespace QTest {
template <> char *toString(const Places &p)
{
    auto rect = [](const QRect &r) {
        return QByteArray::number(r.x()) + "," + QByteArray::number(r.y()) + " " +
               QByteArray::number(r.width()) + "x" + QByteArray::number(r.height());
    };
    return qstrdup("List1 " + rect(p.hitList) + ", Text1 " + rect(p.bodyView) + ", Image2 " +
                   rect(p.splitterBar) + ", Picture2 " + rect(p.trackingBar) + ", List2 " +
                   rect(p.relatedList) + ", List4 " + rect(p.pictureList));
}
} // namespace QTest

class SplitterTest : public QObject
{
    Q_OBJECT

private slots:
    // The rules, without a window.
    void release_data();
    void release();
    void releaseReadsWhatTheControlsReport_data();
    void releaseReadsWhatTheControlsReport();
    void trackingBarFollowsThePointer_data();
    void trackingBarFollowsThePointer();

    // The window.
    void drag_data();
    void drag();
    void returnToTheDefaultHeight_data();
    void returnToTheDefaultHeight();
    void releaseAnywhereEndsTheDrag_data();
    void releaseAnywhereEndsTheDrag();
    void clickAfterAnEarlierDragChangesNothing();
    void secondPressOfADoubleClickDrags();
    void movesWithoutAPressOnTheBarDoNothing();
    void releaseAfterTheWindowWasResized();

private:
    // A window showing three hits: the hit list 1100 twips high.
    static bool startWithHits(Session &session);
    static Places places(const Session &session);
    // What the release must leave, read off the screen: the hit list from 700 down to
    // where it ends, the body text box 60 twips under it down to H - 2000, both bars in
    // the gap, all W - 700 wide; the related-term and picture lists where they were.
    static void checkLaidOutUnderTheList(const Session &session, const Places &before);
};

// ---- The rules --------------------------------------------------------------------------

void SplitterTest::release_data()
{
    QTest::addColumn<double>("dragTop");
    QTest::addColumn<double>("W");
    QTest::addColumn<double>("H");
    QTest::addColumn<double>("guarded"); // dragTop after the release
    QTest::addColumn<Place>("hitList");
    QTest::addColumn<Place>("bodyView");
    QTest::addColumn<Place>("bars"); // splitterBar and trackingBar

    const double W = 12840, H = 9360;
    auto row = [&](const char *name, double dragTop, double guarded, double L) {
        const double top = 700 + L + 60;
        QTest::newRow(name) << dragTop << W << H << guarded << Place{360, 700, 12140, L}
                            << Place{360, top, 12140, H - top - 2000}
                            << Place{360, 700 + L, 12140, 60};
    };
    row("drag down", 3000, 3000, 2300);
    row("drag up", 1200, 1200, 500);
    row("list of 2 twips", 702, 702, 2);
    row("list of 1 twip", 701, 701, 1);
    row("half a twip under the list's top", 700.5, 701, 1);
    row("at the list's top", 700, 701, 1);
    row("above the list's top", 300, 701, 1);
    row("above the window", -450, 701, 1);
    // With H = 9360 the body text box keeps 2 twips under a list of 6598.
    row("body text box of 2 twips", 7298, 7298, 6598);
    // A list of 6599 twips or more leaves the body text box 1 twip or less: back to
    // (9360 - 2500) / 2.
    row("list of 6599 twips", 7299, 7299, 3430);
    row("below the window", 20000, 20000, 3430);

    QTest::newRow("larger window")
        << 3000.0 << 15000.0 << 11000.0 << 3000.0 << Place{360, 700, 14300, 2300}
        << Place{360, 3060, 14300, 5940} << Place{360, 3000, 14300, 60};
    // A window too small for any list: nothing comes out negative.
    QTest::newRow("tiny window") << 1000.0 << 600.0 << 2400.0 << 1000.0 << Place{360, 700, 0, 0}
                                 << Place{360, 760, 0, 0} << Place{360, 700, 0, 60};
}

void SplitterTest::release()
{
    QFETCH(double, dragTop);
    QFETCH(double, W);
    QFETCH(double, H);
    QFETCH(double, guarded);
    QFETCH(Place, hitList);
    QFETCH(Place, bodyView);
    QFETCH(Place, bars);

    const auto layout = modelayout::splitterRelease(dragTop, W, H);
    QCOMPARE(layout.dragTop, guarded);
    QCOMPARE(layout.hitList, hitList);
    QCOMPARE(layout.bodyView, bodyView);
    QCOMPARE(layout.splitterBar, bars);
    QCOMPARE(layout.trackingBar, bars);
}

// The window shows whole pixels (15 twips each): each step stands on what the list and the
// body text box report, and a list given 1 twip keeps one pixel.
void SplitterTest::releaseReadsWhatTheControlsReport_data()
{
    QTest::addColumn<double>("dragTop");
    QTest::addColumn<double>("listAsked");
    QTest::addColumn<double>("L"); // as the list reports it
    QTest::addColumn<double>("bodyViewTop");
    QTest::addColumn<double>("bodyViewHeight");

    QTest::newRow("1-twip list keeps a pixel") << 701.0 << 1.0 << 15.0 << 775.0 << 6580.0;
    QTest::newRow("6590 reports 6585") << 7290.0 << 6590.0 << 6585.0 << 7345.0 << 10.0;
    // Asked 6600, the list reports 440 pixels; the body text box's top, 7360, reports
    // 7365, which leaves it no room: back to 3430, which reports 3435.
    QTest::newRow("6600 goes back") << 7300.0 << 3430.0 << 3435.0 << 4195.0 << 3160.0;
}

void SplitterTest::releaseReadsWhatTheControlsReport()
{
    QFETCH(double, dragTop);
    QFETCH(double, listAsked);
    QFETCH(double, L);
    QFETCH(double, bodyViewTop);
    QFETCH(double, bodyViewHeight);

    const auto layout =
        modelayout::splitterRelease(dragTop, 12840, 9360, modelayout::visiblePixels);
    QCOMPARE(layout.hitList.height, listAsked);
    QCOMPARE(modelayout::visiblePixels(layout.hitList.height), L);
    QCOMPARE(layout.bodyView.top, bodyViewTop);
    QCOMPARE(layout.bodyView.height, bodyViewHeight);
    QCOMPARE(layout.splitterBar.top, 700 + L);
}

void SplitterTest::trackingBarFollowsThePointer_data()
{
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("Y");
    QTest::addColumn<double>("W");
    QTest::addColumn<Place>("bar");

    QTest::newRow("on the bar") << 1100.0 << 30.0 << 12840.0 << Place{360, 1830, 12140, 60};
    QTest::newRow("below") << 1100.0 << 2400.0 << 12840.0 << Place{360, 4200, 12140, 60};
    QTest::newRow("above, no limit")
        << 1100.0 << -5000.0 << 12840.0 << Place{360, -3200, 12140, 60};
    QTest::newRow("resized window") << 3430.0 << 0.0 << 15000.0 << Place{360, 4130, 14300, 60};
}

void SplitterTest::trackingBarFollowsThePointer()
{
    QFETCH(double, L);
    QFETCH(double, Y);
    QFETCH(double, W);
    QFETCH(Place, bar);
    QCOMPARE(modelayout::trackingBar(L, Y, W), bar);
}

// ---- The window -------------------------------------------------------------------------

bool SplitterTest::startWithHits(Session &session)
{
    if (!session.start())
        return false;
    session.choose("SERCH");
    session.search("Text4", "term");
    return session.list("List1")->count() == 3 &&
           session.control("List1")->height() == toPixels(1100);
}

Places SplitterTest::places(const Session &session)
{
    return {session.control("List1")->geometry(),  session.control("Text1")->geometry(),
            session.control("Image2")->geometry(), session.control("Picture2")->geometry(),
            session.control("List2")->geometry(),  session.control("List4")->geometry()};
}

void SplitterTest::checkLaidOutUnderTheList(const Session &session, const Places &before)
{
    const Places now = places(session);
    const int width = toPixels(session.W() - 700);
    QCOMPARE(now.hitList.topLeft(), QPoint(toPixels(360), toPixels(700)));
    QCOMPARE(now.hitList.width(), width);
    QVERIFY(now.hitList.height() >= 1);
    const int listEnd = now.hitList.y() + now.hitList.height();
    QCOMPARE(now.bodyView, QRect(toPixels(360), listEnd + 4, width, now.bodyView.height()));
    const double bodyViewEnd = toTwips(now.bodyView.y() + now.bodyView.height());
    QVERIFY2(qAbs(bodyViewEnd - (session.H() - 2000)) <= 15,
             qPrintable(QString::number(bodyViewEnd)));
    QCOMPARE(now.splitterBar, QRect(toPixels(360), listEnd, width, 4));
    QCOMPARE(now.trackingBar, now.splitterBar);
    QCOMPARE(now.relatedList, before.relatedList);
    QCOMPARE(now.pictureList, before.pictureList);
    QVERIFY(!session.control("Picture2")->isVisible());
}

void SplitterTest::drag_data()
{
    QTest::addColumn<QList<int>>("moves"); // tops of the tracking bar, client pixels
    QTest::addColumn<int>("listHeight");   // pixels; 0: the list does not change

    // The hit list starts at 47 pixels (700 twips) and is 73 high; the bar under it at 120.
    QTest::newRow("down") << QList<int>{150, 220} << 173;
    QTest::newRow("up") << QList<int>{80} << 33;
    QTest::newRow("down, then back up") << QList<int>{300, 400, 100} << 53;
    QTest::newRow("to the list's top") << QList<int>{47} << 1;
    QTest::newRow("above the list's top") << QList<int>{20} << 1;
    QTest::newRow("above the window") << QList<int>{-60} << 1;
    QTest::newRow("no move") << QList<int>{} << 0;
    QTest::newRow("moved and back to where it was") << QList<int>{200, 120} << 0;
}

void SplitterTest::drag()
{
    QFETCH(QList<int>, moves);
    QFETCH(int, listHeight);

    Session session(fixtures::numbered(3));
    QVERIFY(startWithHits(session));
    const Mouse mouse(session);
    QWidget *bar = session.control("Image2");
    QWidget *tracking = session.control("Picture2");
    const Places before = places(session);
    QCOMPARE(before.splitterBar.y(), 120);

    mouse.press(bar, QPoint(200, 2));
    QVERIFY(tracking->isVisible());
    QCOMPARE(tracking->geometry(), before.splitterBar);

    for (int top : moves) {
        mouse.move(bar, QPoint(200, top - bar->y()));
        // Only the tracking bar moves, in front of the hit list and the body text box, its
        // top where the pointer is.
        QCOMPARE(session.frontControl(), QStringLiteral("Picture2"));
        QCOMPARE(tracking->geometry(), QRect(24, top, before.splitterBar.width(), 4));
        QVERIFY(tracking->isVisible());
        Places during = before;
        during.trackingBar = tracking->geometry();
        QCOMPARE(places(session), during);
    }
    // Released where the pointer last stood: no move comes between.
    mouse.release(bar, moves.isEmpty() ? QPoint(200, 2) : QPoint(200, moves.last() - bar->y()));

    QCOMPARE(session.control("List1")->height(),
             listHeight == 0 ? before.hitList.height() : listHeight);
    if (listHeight == 0)
        QCOMPARE(places(session), before);
    checkLaidOutUnderTheList(session, before);
    QVERIFY(session.shown.isEmpty());
}

// A window of outer height 9360 twips: the body text box keeps room under a list of
// 439 pixels (6585 twips) but not under one of 440 (6600): the list goes back to 3430
// twips, which it shows as 229 pixels.
void SplitterTest::returnToTheDefaultHeight_data()
{
    QTest::addColumn<int>("top");        // where the tracking bar is released, client pixels
    QTest::addColumn<int>("listHeight"); // pixels

    QTest::newRow("list of 439 pixels") << 47 + 439 << 439;
    QTest::newRow("list of 440 pixels") << 47 + 440 << 229;
    QTest::newRow("below the body text box") << 580 << 229;
}

void SplitterTest::returnToTheDefaultHeight()
{
    QFETCH(int, top);
    QFETCH(int, listHeight);

    Session session(fixtures::numbered(3));
    QVERIFY(startWithHits(session));
    session.resizeOuter(12840, 9360);
    QCOMPARE(session.H(), 9360.0);
    const Places before = places(session);
    const Mouse mouse(session);
    QWidget *bar = session.control("Image2");

    mouse.press(bar, QPoint(100, 1));
    mouse.move(nullptr, QPoint(100, top));
    mouse.release(nullptr, QPoint(100, top));

    QCOMPARE(session.control("List1")->height(), listHeight);
    checkLaidOutUnderTheList(session, before);
    if (listHeight == 439)
        QCOMPARE(session.control("Text1")->height(), 1);
}

// The pointer stays captured from the press: a release over another control or outside
// the window still reaches the bar and ends the drag where the tracking bar last stood.
void SplitterTest::releaseAnywhereEndsTheDrag_data()
{
    QTest::addColumn<QString>("over"); // where the pointer is released
    QTest::addColumn<int>("listHeight");

    QTest::newRow("the body text box") << "Text1" << 203;
    QTest::newRow("the hit list") << "List1" << 23;
    QTest::newRow("the related-term list") << "List2" << 0; // too far: the default height
    QTest::newRow("outside, right of the window") << "right" << 203;
    QTest::newRow("outside, below the window") << "below" << 0;
}

void SplitterTest::releaseAnywhereEndsTheDrag()
{
    QFETCH(QString, over);
    QFETCH(int, listHeight);

    Session session(fixtures::numbered(3));
    QVERIFY(startWithHits(session));
    const Places before = places(session);
    const Mouse mouse(session);
    QWidget *bar = session.control("Image2");
    QWidget *client = session.control("client");

    QPoint at;
    if (over == "Text1")
        at = QPoint(300, 250);
    else if (over == "List1")
        at = QPoint(300, 70);
    else if (over == "List2")
        at = before.relatedList.center();
    else if (over == "right")
        at = QPoint(client->width() + 40, 250);
    else
        at = QPoint(300, client->height() + 40);
    if (over == "right" || over == "below")
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outside target window"));

    mouse.press(bar, QPoint(200, 2));
    mouse.release(nullptr, at);

    const int expected =
        listHeight > 0 ? listHeight : toPixels(modelayout::hitListHeight(11, session.H()));
    QCOMPARE(session.control("List1")->height(), expected);
    checkLaidOutUnderTheList(session, before);

    // The drag is over: moving across the bar with no button held moves nothing.
    const Places after = places(session);
    mouse.move(bar, QPoint(200, 2));
    mouse.move(nullptr, QPoint(200, 400));
    QCOMPARE(places(session), after);
    QVERIFY(!session.control("Picture2")->isVisible());
}

// A click records where the tracking bar stands, so it changes nothing, also when an
// earlier drag recorded another place and a display has since given the list its height.
void SplitterTest::clickAfterAnEarlierDragChangesNothing()
{
    Session session(fixtures::numbered(3));
    QVERIFY(startWithHits(session));
    const Mouse mouse(session);
    QWidget *bar = session.control("Image2");

    mouse.press(bar, QPoint(200, 2));
    mouse.move(nullptr, QPoint(200, 300));
    mouse.release(nullptr, QPoint(200, 300));
    QCOMPARE(session.control("List1")->height(), 300 - 47);

    session.search("Text4", "term");
    const Places shown = places(session);
    QCOMPARE(shown.hitList.height(), 73);

    mouse.press(bar, QPoint(200, 2));
    mouse.release(bar, QPoint(200, 2));
    QCOMPARE(places(session), shown);
}

// A quick second press comes from the window system as the second half of a double
// click; it is a press on the bar all the same and starts a drag.
void SplitterTest::secondPressOfADoubleClickDrags()
{
    Session session(fixtures::numbered(3));
    QVERIFY(startWithHits(session));
    const Places before = places(session);
    const Mouse mouse(session);
    QWidget *bar = session.control("Image2");

    mouse.doubleClickAndHold(bar, QPoint(200, 2));
    QVERIFY(session.control("Picture2")->isVisible());
    mouse.move(nullptr, QPoint(200, 250));
    QCOMPARE(session.control("Picture2")->y(), 250);
    mouse.release(nullptr, QPoint(200, 250));

    QCOMPARE(session.control("List1")->height(), 250 - 47);
    checkLaidOutUnderTheList(session, before);
}

// Moves reach the bar only while a button pressed on it is held: hovering over it, or
// dragging across it with a button pressed elsewhere, shows no tracking bar and lays out
// nothing, also after an earlier drag left its place recorded.
void SplitterTest::movesWithoutAPressOnTheBarDoNothing()
{
    Session session(fixtures::numbered(3));
    QVERIFY(startWithHits(session));
    const Mouse mouse(session);
    QWidget *bar = session.control("Image2");
    QWidget *tracking = session.control("Picture2");

    mouse.press(bar, QPoint(200, 2));
    mouse.move(nullptr, QPoint(200, 300));
    mouse.release(nullptr, QPoint(200, 300));
    session.search("Text4", "term");
    const Places shown = places(session);

    mouse.move(bar, QPoint(200, 1));
    mouse.move(bar, QPoint(250, 3));
    QVERIFY(!tracking->isVisible());
    QCOMPARE(places(session), shown);

    QWidget *text = session.control("Text1");
    mouse.press(text, QPoint(100, 40));
    mouse.move(bar, QPoint(200, 2));
    QVERIFY(!tracking->isVisible());
    mouse.move(nullptr, QPoint(200, 300));
    QVERIFY(!tracking->isVisible());
    mouse.release(bar, QPoint(200, 2));
    QVERIFY(!tracking->isVisible());
    QCOMPARE(places(session), shown);
}

// The reader resized the window after the last layout: the release lays out the hit list,
// the body text box and both bars for the window's new size; the related-term and picture
// lists stay where the mode layout put them.
void SplitterTest::releaseAfterTheWindowWasResized()
{
    Session session(fixtures::numbered(3));
    QVERIFY(startWithHits(session));
    const Places before = places(session);
    session.resizeOuter(session.W() + 1500, session.H() + 900);
    QCOMPARE(places(session), before); // resizing moves nothing

    const Mouse mouse(session);
    QWidget *bar = session.control("Image2");
    mouse.press(bar, QPoint(200, 2));
    QCOMPARE(session.control("Picture2")->geometry(), before.splitterBar);
    mouse.move(nullptr, QPoint(200, 260));
    QCOMPARE(session.control("Picture2")->width(), toPixels(session.W() - 700));
    mouse.release(nullptr, QPoint(200, 260));

    QCOMPARE(session.control("List1")->height(), 260 - 47);
    QVERIFY(session.control("List1")->width() > before.hitList.width());
    QVERIFY(session.control("Text1")->height() > 0);
    checkLaidOutUnderTheList(session, before);
}

QTEST_MAIN(SplitterTest)
#include "splitter_test.moc"
