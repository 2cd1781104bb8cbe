// The main window and the picture viewer on the screen they open on, under a real window
// system with a window manager that frames them (tests/e2e/screens_e2e.sh runs this on
// screens of several sizes and scales). Whatever the screen: each window's frame lies inside
// the screen's available area, every control of the window's current screen lies inside its
// client area, and a picture is shown at its own size, inside scroll bars where the screen
// cannot hold it.

#include "session.h"

#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <cmath>

using fixtures::Session;

namespace {

// Where the viewer and the main window stand as designed, in logical pixels.
const QPoint windowDesignPlace(273, 98);
const QSize windowDesignSize(856, 624); // the client area under the menu bar
const QPoint viewerDesignPlace(419, 121);

// One record with a related term and three pictures, a second record to jump to.
// clang-format off
const QByteArray entries = fixtures::titleLine + fixtures::crlfLines({
    "Y",
    "alpha",
    "\x82\xa0\x82\xe9\x82\xd3\x82\xa0", // あるふあ
    "The first entry.",
    "\x81\xa8" "beta",                   // →beta
    "pic=pics/small.png",
    "pic=pics/screen.png",
    "pic=pics/large.png",
    "/",
    "Y",
    "beta",
    "\x82\xd7\x82\xc4\x82\xa0",         // べてあ
    "The second entry.",
    "/",
    "*end",
});
// clang-format on

// The manual: more lines than any screen shows.
QByteArray manual()
{
    QByteArray text;
    for (int line = 1; line <= 200; ++line)
        text += "manual line " + QByteArray::number(line) + "\r\n";
    return text;
}

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// At a scale that is not a whole number, a logical pixel's edge can fall inside a device
// pixel, and the windows keep a pixel away from the available area's edges: there places and
// sizes are exact to two logical pixels.
bool near(QPoint a, QPoint b)
{
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    const int slack = scale == std::floor(scale) ? 0 : 2;
    return qAbs(a.x() - b.x()) <= slack && qAbs(a.y() - b.y()) <= slack;
}
bool near(QSize a, QSize b)
{
    return near(QPoint(a.width(), a.height()), QPoint(b.width(), b.height()));
}

// Whether the window manager has framed the window: its frame is known.
bool framed(const QWidget &window)
{
    return window.frameGeometry() != window.geometry();
}

// Waits until the window is framed and its frame lies inside the available area; says where
// it stands when it gives up.
bool awaitInsideScreen(const QWidget &window, QString &why)
{
    const auto inside = [&] {
        return framed(window) && available().contains(window.frameGeometry());
    };
    if (QTest::qWaitFor(inside, 20000))
        return true;
    why = QStringLiteral("after 20 s the frame of %1 is %2 (%3), the available area %4")
              .arg(window.objectName(), describe(window.frameGeometry()),
                   framed(window) ? QStringLiteral("framed") : QStringLiteral("not framed"),
                   describe(available()));
    return false;
}

// The shown controls of the client area that do not lie wholly inside it.
QStringList controlsOutside(const Session &session)
{
    QWidget *client = session.control("client");
    QStringList outside;
    for (const QString &name : fixtures::allControls) {
        QWidget *control = session.control(name);
        if (control->isVisibleTo(client) && !client->rect().contains(control->geometry()))
            outside << QStringLiteral("%1 at %2").arg(name, describe(control->geometry()));
    }
    return outside;
}

} // namespace

class ScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindowFitsTheScreen_data();
    void mainWindowFitsTheScreen();
    void viewerFitsTheScreen_data();
    void viewerFitsTheScreen();
};

void ScreensTest::initTestCase()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    qInfo("screen %s, available %s, device pixel ratio %g",
          qPrintable(describe(screen->geometry())),
          qPrintable(describe(screen->availableGeometry())), screen->devicePixelRatio());
}

void ScreensTest::mainWindowFitsTheScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("cover") << "cover";
    QTest::newRow("headword search") << "SERCH";
    QTest::newRow("body search") << "honbun1";
    QTest::newRow("listing") << "zenyogo";
    QTest::newRow("manual") << "MANYUAL";
}

void ScreensTest::mainWindowFitsTheScreen()
{
    QFETCH(QString, screen);
    Session session(entries);
    QFile file(QDir(session.folder.path()).filePath("quelvorajiten.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(manual()) > 0);
    file.close();
    QVERIFY(session.start());
    MainWindow &window = *session.window;
    QString why;
    QVERIFY2(awaitInsideScreen(window, why), qPrintable(why));

    // The design size where the screen holds it, else the largest size it holds, frame and
    // all; the design place where the screen holds the window there.
    const QMargins frame(window.geometry().left() - window.frameGeometry().left(),
                         window.geometry().top() - window.frameGeometry().top(),
                         window.frameGeometry().right() - window.geometry().right(),
                         window.frameGeometry().bottom() - window.geometry().bottom());
    const QSize designFrame =
        (windowDesignSize + QSize(0, window.menuBar()->heightForWidth(856))).grownBy(frame);
    QVERIFY2(near(window.frameGeometry().size(), designFrame.boundedTo(available().size())),
             qPrintable(describe(window.frameGeometry())));
    if (available().contains(QRect(windowDesignPlace, designFrame)))
        QVERIFY2(near(window.frameGeometry().topLeft(), windowDesignPlace),
                 qPrintable(describe(window.frameGeometry())));

    if (screen == "SERCH") {
        session.choose("SERCH");
        session.search("Text4", "a");
    } else if (screen == "honbun1") {
        session.choose("honbun1");
        session.search("Text3", "entry");
    } else if (screen != "cover") {
        session.choose(screen);
    }
    QVERIFY2(session.shown.isEmpty(), qPrintable(session.shown.value(0).message.text));
    if (screen != "cover" && screen != "MANYUAL")
        QCOMPARE(session.list("List1")->count(), 2);
    const QStringList outside = controlsOutside(session);
    QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("client area %1; outside it: %2")
                                               .arg(describe(session.control("client")->rect()),
                                                    outside.join(QStringLiteral("; ")))));
    QVERIFY(available().contains(window.frameGeometry()));
}

void ScreensTest::viewerFitsTheScreen_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("small picture") << 0 << QSize(300, 200);
    QTest::newRow("screen-sized picture") << 1 << available().size();
    QTest::newRow("4000 x 3000 picture") << 2 << QSize(4000, 3000);
}

void ScreensTest::viewerFitsTheScreen()
{
    QFETCH(int, row);
    QFETCH(QSize, picture);
    Session session(entries, {{"pics/small.png", QSize(300, 200)},
                              {"pics/screen.png", available().size()},
                              {"pics/large.png", QSize(4000, 3000)}});
    QVERIFY(session.start());
    QString why;
    QVERIFY2(awaitInsideScreen(*session.window, why), qPrintable(why));
    session.choose("zenyogo");
    session.click("List1", 0);
    session.click("List4", row);
    QWidget *viewer = nullptr;
    QVERIFY2(QTest::qWaitFor([&] { return (viewer = Session::openViewer()) != nullptr; }, 20000),
             "no picture viewer opened within 20 s");
    QVERIFY2(awaitInsideScreen(*viewer, why), qPrintable(why));

    // The picture at its own size, never scaled.
    auto *picture1 = viewer->findChild<QLabel *>("Picture1");
    QCOMPARE(picture1->size(), picture);
    QCOMPARE(picture1->pixmap().deviceIndependentSize().toSize(), picture);

    // The viewer takes the size its picture asks for (the picture with 500 x 800 twips
    // around it, frame included) where the screen holds it, else what the screen holds, with
    // scroll bars; it stands at its design place where the screen holds it there.
    const QSize wanted(qRound((picture.width() * 15 + 500) / 15.0),
                       qRound((picture.height() * 15 + 800) / 15.0));
    const QSize shownSize = wanted.boundedTo(available().size());
    QVERIFY2(near(viewer->frameGeometry().size(), shownSize),
             qPrintable(describe(viewer->frameGeometry())));
    if (available().contains(QRect(viewerDesignPlace, wanted)))
        QVERIFY2(near(viewer->frameGeometry().topLeft(), viewerDesignPlace),
                 qPrintable(describe(viewer->frameGeometry())));
    auto *scroll = viewer->findChild<QScrollArea *>();
    if (shownSize == wanted) {
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QCOMPARE(picture1->mapTo(viewer, QPoint(0, 0)), QPoint(8, 8));
    } else {
        QVERIFY(scroll->horizontalScrollBar()->isVisible() ||
                scroll->verticalScrollBar()->isVisible());
        // Scrolled to its far corner, the picture's last pixel comes into view.
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        const QPoint corner =
            picture1->mapTo(scroll->viewport(), QPoint(picture.width() - 1, picture.height() - 1));
        QVERIFY2(scroll->viewport()->rect().contains(corner),
                 qPrintable(QStringLiteral("the picture's last pixel is at %1,%2 of a %3x%4 view")
                                .arg(corner.x())
                                .arg(corner.y())
                                .arg(scroll->viewport()->width())
                                .arg(scroll->viewport()->height())));
    }
    viewer->close();
}

QTEST_MAIN(ScreensTest)
#include "screens_test.moc"
