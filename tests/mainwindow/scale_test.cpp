// High-density screens: run with QT_SCALE_FACTOR=2, every place and size is what it is at
// scale 1 in logical pixels, and the screen shows each logical pixel as two by two. The
// expectations are those of the layout rules, which know nothing of the scale.

#include "session.h"

#include <QDir>
#include <QMenuBar>
#include <QPixmap>
#include <QWindow>

#include <algorithm>

using fixtures::pixels;
using fixtures::Session;
using modelayout::toPixels;

namespace {

// Where each control of the mode layout stands, in logical pixels of the client area.
QMap<QString, QRect> modePlaces(const modelayout::ModeLayout &layout)
{
    return {{"List1", pixels(layout.hitList)},      {"Text1", pixels(layout.bodyView)},
            {"List2", pixels(layout.relatedList)},  {"List4", pixels(layout.pictureList)},
            {"Image2", pixels(layout.splitterBar)}, {"Picture2", pixels(layout.trackingBar)}};
}

QMap<QString, QRect> shownPlaces(const Session &session, const QStringList &names)
{
    QMap<QString, QRect> places;
    for (const QString &name : names)
        places.insert(name, session.control(name)->geometry());
    return places;
}

// The colours of one logical pixel of a widget as the screen shows it: its device pixels,
// two by two.
QList<QColor> shownColours(const QImage &grabbed, QPoint logical)
{
    const int ratio = qRound(grabbed.devicePixelRatio());
    QList<QColor> colours;
    for (int dy = 0; dy < ratio; ++dy)
        for (int dx = 0; dx < ratio; ++dx)
            colours << grabbed.pixelColor(logical.x() * ratio + dx, logical.y() * ratio + dy);
    return colours;
}

// Whether every device pixel of a logical pixel shows the colour, give or take what JPEG
// compression changes.
bool shows(const QImage &grabbed, QPoint logical, const QColor &expected)
{
    const QList<QColor> colours = shownColours(grabbed, logical);
    return std::all_of(colours.begin(), colours.end(), [&](const QColor &c) {
        return qAbs(c.red() - expected.red()) < 24 && qAbs(c.green() - expected.green()) < 24 &&
               qAbs(c.blue() - expected.blue()) < 24;
    });
}

const QColor quarterColours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

// A picture in four solid quarters, so that a scaling or a shift shows.
QImage quarteredPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(
                x, y,
                quarterColours[(x < size.width() / 2 ? 0 : 1) + (y < size.height() / 2 ? 0 : 2)]);
    return image;
}

} // namespace

class ScaleTest : public QObject
{
    Q_OBJECT

private slots:
    void runsAtScaleTwo();
    void startAndCoverScreen();
    void modeLayout_data();
    void modeLayout();
    void hitListAfterADisplay();
    void splitterDrag();
    void viewerTakesThePictureSize_data();
    void viewerTakesThePictureSize();
};

// Without the scale in force every other test here would pass for the wrong reason.
void ScaleTest::runsAtScaleTwo()
{
    Session session(fixtures::small);
    QVERIFY(session.start());
    QCOMPARE(session.window->devicePixelRatio(), 2.0);
    QCOMPARE(session.window->grab().size(), session.window->size() * 2);
}

void ScaleTest::startAndCoverScreen()
{
    Session session(fixtures::small);
    QVERIFY(session.start());

    // The window starts at its design place and size: a client area of 856 x 624 under the
    // menu bar, which holds every command on one row.
    QMenuBar *menuBar = session.window->menuBar();
    QCOMPARE(session.window->pos(), QPoint(toPixels(4095), toPixels(1470)));
    QCOMPARE(session.control("client")->size(), QSize(856, 624));
    QCOMPARE(session.window->size(), QSize(856, 624 + menuBar->height()));
    for (QAction *action : menuBar->actions())
        QVERIFY2(menuBar->actionGeometry(action).right() < menuBar->width() &&
                     menuBar->actionGeometry(action).top() ==
                         menuBar->actionGeometry(menuBar->actions().first()).top(),
                 qPrintable(action->objectName()));

    const auto cover =
        modelayout::coverLayout(12840, 9360 + modelayout::toTwips(menuBar->height()));
    QCOMPARE(session.control("Picture1")->geometry(), pixels(cover.coverPicture));
    QCOMPARE(session.control("Label1")->geometry(), pixels(cover.versionLabel));
    // The cover picture keeps its own size in logical pixels.
    QCOMPARE(session.control<QLabel>("Picture1")->pixmap().deviceIndependentSize(),
             QSizeF(381, 414));

    // It is drawn from the picture made at twice its size, pixel for pixel: not the picture
    // of its own size enlarged, whose edges would blur or double.
    const QImage seen = session.control("Picture1")
                            ->grab()
                            .toImage()
                            .copy(0, 0, 762, 828)
                            .convertToFormat(QImage::Format_RGB32);
    const QImage dense = QImage(":/mainwindow/cover@2x.jpg").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(dense.size(), QSize(762, 828));
    int differing = 0;
    for (int y = 0; y < dense.height(); ++y) {
        for (int x = 0; x < dense.width(); ++x) {
            const QRgb a = seen.pixel(x, y);
            const QRgb b = dense.pixel(x, y);
            differing += qAbs(qRed(a) - qRed(b)) > 16 || qAbs(qGreen(a) - qGreen(b)) > 16 ||
                         qAbs(qBlue(a) - qBlue(b)) > 16;
        }
    }
    QVERIFY2(differing < 762 * 828 / 100,
             qPrintable(QStringLiteral("%1 pixels differ from the picture made at twice the size")
                            .arg(differing)));
}

void ScaleTest::modeLayout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("command");
    QTest::addColumn<modelayout::Variant>("variant");

    // The design size, a larger one, and odd sizes whose twips fall between pixels.
    for (QSize size : {QSize(856, 650), QSize(900, 700), QSize(1001, 777), QSize(857, 651)}) {
        QTest::addRow("headword %dx%d", size.width(), size.height())
            << size << "SERCH" << modelayout::Variant::Headword;
        QTest::addRow("body %dx%d", size.width(), size.height())
            << size << "honbun1" << modelayout::Variant::Body;
    }
}

void ScaleTest::modeLayout()
{
    QFETCH(QSize, size);
    QFETCH(QString, command);
    QFETCH(modelayout::Variant, variant);

    Session session(fixtures::small);
    QVERIFY(session.start());
    session.window->resize(size);
    QCoreApplication::processEvents();
    QCOMPARE(session.window->size(), size);

    session.choose(command);
    const auto layout =
        modelayout::modeLayout(session.W(), session.H(), variant, modelayout::wholePixels);
    const QMap<QString, QRect> expected = modePlaces(layout);
    QCOMPARE(shownPlaces(session, expected.keys()), expected);
}

// The display sizes the hit list by the number of hits and lays out what is under it.
void ScaleTest::hitListAfterADisplay()
{
    Session session(fixtures::numbered(5));
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "term");
    QCOMPARE(session.list("List1")->count(), 5);

    const double L = modelayout::wholePixels(modelayout::hitListHeight(5, session.H()));
    const auto under = modelayout::underHitList(L, session.H(), modelayout::wholePixels);
    const auto mode = modelayout::modeLayout(
        session.W(), session.H(), modelayout::Variant::Headword, modelayout::wholePixels);
    QCOMPARE(session.control("List1")->geometry(), pixels({360, 700, mode.hitList.width, 2100}));
    QCOMPARE(session.control("Text1")->geometry(),
             pixels({360, under.bodyViewTop, mode.bodyView.width, under.bodyViewHeight}));
    QCOMPARE(session.control("Image2")->geometry(),
             pixels({360, under.splitterBarTop, mode.splitterBar.width, under.splitterBarHeight}));
}

// A drag of the splitter bar, in logical pixels, ends where it does at scale 1: the list
// from 700 twips down to where the bar was released.
void ScaleTest::splitterDrag()
{
    Session session(fixtures::numbered(3));
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "term");
    QWidget *bar = session.control("Image2");
    QCOMPARE(bar->y(), 120);

    QWindow *handle = session.window->windowHandle();
    auto at = [&](int clientY) {
        return session.control("client")->mapTo(session.window.get(), QPoint(200, clientY));
    };
    QTest::mousePress(handle, Qt::LeftButton, {}, at(122));
    QTest::mouseMove(handle, at(150));
    QCOMPARE(session.control("Picture2")->geometry(), QRect(24, 150, bar->width(), 4));
    QTest::mouseMove(handle, at(220));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at(220));

    const auto release = modelayout::splitterRelease(modelayout::toTwips(220), session.W(),
                                                     session.H(), modelayout::visiblePixels);
    QCOMPARE(session.control("List1")->geometry(), pixels(release.hitList));
    QCOMPARE(session.control("List1")->height(), 173);
    QCOMPARE(session.control("Text1")->geometry(), pixels(release.bodyView));
}

void ScaleTest::viewerTakesThePictureSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");

    QTest::newRow("png") << "picture.png" << QByteArray("png");
    QTest::newRow("jpeg") << "picture.jpg" << QByteArray("jpeg");
    // Qt's reader takes a name ending in "@2x" for a picture of double density.
    QTest::newRow("name ending in @2x") << "picture@2x.png" << QByteArray("png");
}

// A picture of 300 x 200 pixels, opened from the picture list: the viewer stands at its
// place, 333 x 253 outside (5000 x 3800 twips), and shows the picture one logical pixel for
// each of its pixels, 8 pixels from the top-left corner on a purple ground.
void ScaleTest::viewerTakesThePictureSize()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);

    const QByteArray line = "pic=pics/" + name.toUtf8();
    Session session(fixtures::titleLine + fixtures::crlfLines({"Y", "picture", "reading",
                                                               line.constData(), "/", "*end"}));
    QVERIFY(QDir(session.folder.path()).mkdir("pics"));
    QVERIFY(quarteredPicture(QSize(300, 200))
                .save(session.folder.path() + "/pics/" + name, format.constData()));
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "picture");
    QListWidget *pictures = session.list("List4");
    QTest::mouseClick(pictures->viewport(), Qt::LeftButton, {},
                      pictures->visualItemRect(pictures->item(0)).center());

    QWidget *viewer = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("syasin") && widget->isVisible())
            viewer = widget;
    QVERIFY(viewer);
    QCOMPARE(viewer->frameGeometry(), QRect(QPoint(6285 / 15, 1815 / 15), QSize(333, 253)));
    const QPoint picturePlace(8, 8);
    QCOMPARE(viewer->findChild<QLabel *>("Picture1")->geometry(),
             QRect(picturePlace, QSize(300, 200)));

    const QImage seen = viewer->grab().toImage();
    QCOMPARE(seen.size(), viewer->size() * 2);
    // The corners, and points near the middle, away from the edges that JPEG blurs.
    const QPoint corners[4] = {{0, 0}, {299, 0}, {0, 199}, {299, 199}};
    const QPoint inside[4] = {{140, 90}, {160, 90}, {140, 110}, {160, 110}};
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (QPoint point : {corners[quarter], inside[quarter]}) {
            QVERIFY2(shows(seen, picturePlace + point, quarterColours[quarter]),
                     qPrintable(QStringLiteral("(%1, %2) of the picture shows %3")
                                    .arg(point.x())
                                    .arg(point.y())
                                    .arg(shownColours(seen, picturePlace + point).first().name())));
        }
    }
    const QColor purple(0x80, 0x00, 0x80);
    for (QPoint margin : {QPoint(3, 3), QPoint(8 + 300, 100), QPoint(150, 8 + 200)})
        QVERIFY2(
            shows(seen, margin, purple),
            qPrintable(QStringLiteral("(%1, %2) of the window").arg(margin.x()).arg(margin.y())));
}

QTEST_MAIN(ScaleTest)
#include "scale_test.moc"
