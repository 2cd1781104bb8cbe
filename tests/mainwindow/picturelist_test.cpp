// The picture-row click on the main window and the viewer it opens, driven as a reader
// drives them, under the offscreen platform. Message boxes are recorded instead of shown.

#include "navigationfixtures.h"

#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QTimer>

using namespace navigationfixtures;

namespace {

// The viewer's place on the screen in pixels: 6285, 1815 twips.
const QPoint viewerPlace(419, 121);

QString viewerTitle()
{
    QWidget *viewer = Session::openViewer();
    return viewer ? viewer->windowTitle() : QString();
}

// A dictionary of one entry whose first picture file is missing and whose second is there.
const QByteArray goneDictionary =
    fixtures::titleLine + fixtures::crlfLines({"Y", "gone", "kieta", "pic=pics/gone.png",
                                               "pic=pics/boats.png", "/", "*end"});

} // namespace

class PictureListTest : public QObject
{
    Q_OBJECT

private slots:
    void clickRightAfterASearch();
    void oneClickOpensOneViewer();
    void pictureRows_data();
    void pictureRows();
    void viewerSizeAndPlace();
    void secondClickReplacesTheFirst();
    void clickingThePictureOnShowOpensItAnew();
    void ctrlClickOnThePictureOnShow();
    void doubleClickOpensOnce();
    void rowsWithoutHitsOpenNothing();
    void hitSelectedWhileTheListShowsAnotherHit();
    void keysOpenPictures();
    void viewerIsModeless();
    void quitEndsTheViewerToo();
    void sampleOpensEveryPictureAtItsOwnSize();
};

// Right after a search no hit is selected: the click selects hit 0, which refills the
// picture list, and opens the picture in slot 0 whatever row was clicked.
void PictureListTest::clickRightAfterASearch()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "h"); // harbor, old lighthouse, lighthouse

    session.click("List4", 1); // pic=pics/boats.png

    QCOMPARE(session.selected("List1"), 0);
    QCOMPARE(session.field("Text4")->text(), QStringLiteral("harbor "));
    QCOMPARE(session.state().currentTerm, QStringLiteral("harbor "));
    QCOMPARE(session.selected("List4"), 0);
    QCOMPARE(session.state().picturePath, QStringLiteral("pics/harbor.png"));
    QCOMPARE(viewerTitle(), QStringLiteral("pics/harbor.png"));
    QCOMPARE(Session::viewerWindows(), 1);
    QVERIFY(session.shown.isEmpty());
}

// Selecting picture row 0 from code does not run the click a second time: one click opens
// one viewer and shows at most one message.
void PictureListTest::oneClickOpensOneViewer()
{
    Session session(goneDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "gone");

    session.click("List4", 1);

    QCOMPARE(session.shown.size(), 1);
    QCOMPARE(session.shown.first().message, fixtures::pictureFailure);
    QCOMPARE(Session::viewerWindows(), 0);
    QCOMPARE(session.state().picturePath, QStringLiteral("pics/gone.png"));

    // The row that is there opens once.
    session.shown.clear();
    session.click("List4", 1);
    QVERIFY(session.shown.isEmpty());
    QCOMPARE(viewerTitle(), QStringLiteral("pics/boats.png"));
    QCOMPARE(Session::viewerWindows(), 1);
}

void PictureListTest::pictureRows_data()
{
    QTest::addColumn<int>("row"); // of lighthouse's picture rows
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("outcome"); // "opens", "nothing" or "fails"
    QTest::addColumn<QSize>("picture");

    QTest::newRow("picture") << 0 << "pics/lamp.png"
                             << "opens" << QSize(30, 50);
    QTest::newRow("\"pic=\" alone") << 1 << ""
                                    << "nothing" << QSize();
    QTest::newRow("space after \"pic=\"") << 2 << " pics/lamp.png"
                                          << "opens" << QSize(70, 20);
    QTest::newRow("missing picture file") << 3 << "pics/missing.png"
                                          << "fails" << QSize();
    QTest::newRow("empty row") << 4 << ""
                               << "nothing" << QSize();
}

// What a row opens, with the mill's picture on show before the click.
void PictureListTest::pictureRows()
{
    QFETCH(int, row);
    QFETCH(QString, path);
    QFETCH(QString, outcome);
    QFETCH(QSize, picture);

    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "mill");
    session.click("List4", 0);
    const QPointer<QWidget> before = Session::openViewer();
    QVERIFY(before);
    session.window->activateWindow();
    session.search("Text4", "lighthouse");
    session.click("List1", 1);

    session.click("List4", row);

    QCOMPARE(session.state().picturePath, path); // overwritten, also with an empty path
    if (outcome == "nothing") {
        QCOMPARE(Session::openViewer(), before.data());
        QCOMPARE(viewerTitle(), QStringLiteral("pics/mill.png"));
        QVERIFY(session.shown.isEmpty());
    } else if (outcome == "fails") {
        QCOMPARE(session.shown.size(), 1);
        QCOMPARE(session.shown.first().message, fixtures::pictureFailure);
        QVERIFY(!before);
        QCOMPARE(Session::viewerWindows(), 0);
    } else {
        QVERIFY(!before);
        QCOMPARE(viewerTitle(), path);
        QCOMPARE(Session::openViewer()->findChild<QLabel *>("Picture1")->size(), picture);
        QVERIFY(session.shown.isEmpty());
    }
    QCOMPARE(session.selected("List1"), 1);
    QCOMPARE(session.selected("List4"), row);
}

// A picture of 300 x 200 pixels, 4500 x 3000 twips: the viewer is 5000 x 3800 twips outside
// (no frame here), at 6285, 1815 twips, with the picture unscaled at 120, 120.
void PictureListTest::viewerSizeAndPlace()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "harbor");
    session.click("List4", 0);

    QWidget *viewer = Session::openViewer();
    QVERIFY(viewer);
    QCOMPARE(viewer->frameGeometry(), QRect(viewerPlace, QSize(333, 253)));
    QVERIFY(qAbs(viewer->frameGeometry().width() * 15 - 5000) <= 7);
    QVERIFY(qAbs(viewer->frameGeometry().height() * 15 - 3800) <= 7);
    const QLabel *area = viewer->findChild<QLabel *>("Picture1");
    QCOMPARE(area->geometry(), QRect(8, 8, 300, 200));
    QCOMPARE(area->pixmap().size(), QSize(300, 200));
    QVERIFY(QTest::qWaitForWindowActive(viewer, 60'000));
}

void PictureListTest::secondClickReplacesTheFirst()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "harbor");
    session.click("List4", 0);
    const QPointer<QWidget> first = Session::openViewer();
    QVERIFY(first);

    session.click("List4", 1);

    QVERIFY(!first);
    QCOMPARE(Session::viewerWindows(), 1);
    QCOMPARE(viewerTitle(), QStringLiteral("pics/boats.png"));
    QCOMPARE(Session::openViewer()->frameGeometry(), QRect(viewerPlace, QSize(93, 93)));
}

// The row of the picture on show clicked again: the viewer goes and comes back at its
// place, with the file read anew.
void PictureListTest::clickingThePictureOnShowOpensItAnew()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "harbor");
    session.click("List1", 0);
    session.click("List4", 1);
    const QPointer<QWidget> first = Session::openViewer();
    QCOMPARE(viewerTitle(), QStringLiteral("pics/boats.png"));
    first->move(30, 40); // the reader moved it
    QImage larger(120, 90, QImage::Format_RGB32);
    larger.fill(Qt::darkRed);
    QVERIFY(larger.save(QDir(session.folder.path()).filePath("pics/boats.png")));

    session.click("List4", 1);

    QVERIFY(!first);
    QWidget *again = Session::openViewer();
    QVERIFY(again);
    QCOMPARE(again->windowTitle(), QStringLiteral("pics/boats.png"));
    QCOMPARE(again->frameGeometry().topLeft(), viewerPlace);
    QCOMPARE(again->findChild<QLabel *>("Picture1")->size(), QSize(120, 90));
}

// Ctrl+click on the selected row is a click on that row: it does not fall back to row 0.
void PictureListTest::ctrlClickOnThePictureOnShow()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "harbor");
    session.click("List1", 0);
    session.click("List4", 1);
    const QPointer<QWidget> first = Session::openViewer();
    QCOMPARE(viewerTitle(), QStringLiteral("pics/boats.png"));

    session.click("List4", 1, Qt::ControlModifier);

    QCOMPARE(session.selected("List4"), 1);
    QVERIFY(!first);
    QCOMPARE(viewerTitle(), QStringLiteral("pics/boats.png"));
}

// A double click is one click: its second press opens nothing again.
void PictureListTest::doubleClickOpensOnce()
{
    Session session(goneDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "gone");
    session.click("List1", 0);
    QListWidget *pictures = session.list("List4");
    auto doubleClick = [&](int row) {
        const QPoint centre = pictures->visualItemRect(pictures->item(row)).center();
        // The events a double click brings: press, release, double click, release.
        QTest::mouseClick(pictures->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(pictures->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(pictures->viewport(), Qt::LeftButton, {}, centre);
    };

    doubleClick(0); // pics/gone.png is missing
    QCOMPARE(session.shown.size(), 1);

    doubleClick(1);
    const QPointer<QWidget> viewer = Session::openViewer();
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("pics/boats.png"));
    // A click after the double click is a click again.
    session.click("List4", 1);
    QVERIFY(!viewer);
    QCOMPARE(viewerTitle(), QStringLiteral("pics/boats.png"));
}

// After a search the body-search mode empties the hit list and leaves the picture rows: a
// click on one ends silently, as does one after a search without hits.
void PictureListTest::rowsWithoutHitsOpenNothing()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "harbor");
    session.choose("honbun1");
    QCOMPARE(session.list("List1")->count(), 0);
    QCOMPARE(session.list("List4")->count(), 10);

    session.click("List4", 0);

    QCOMPARE(Session::viewerWindows(), 0);
    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.state().picturePath, QString());

    session.search("Text3", "nothing like it");
    session.shown.clear();
    session.click("List4", 1);
    QCOMPARE(Session::viewerWindows(), 0);
    QVERIFY(session.shown.isEmpty());
}

// In body-search mode a hit whose body lacks the search text leaves another hit's picture
// rows in the list: a click opens the selected hit's picture in the clicked row's slot.
void PictureListTest::hitSelectedWhileTheListShowsAnotherHit()
{
    Session session(millDictionary, pictures);
    QVERIFY(session.start());
    session.choose("honbun1");
    session.search("Text3", "river.The"); // ferry, mill
    session.click("List1", 1);            // mill: the ferry's rows stay
    QCOMPARE(session.rows("List4").first(), QStringLiteral("pic=pics/ferry.png"));

    session.click("List4", 0);

    QCOMPARE(viewerTitle(), QStringLiteral("pics/mill.png"));
    QCOMPARE(session.selected("List1"), 1);
}

// A picture row selected with the keys opens its picture; the focus entering the list
// opens nothing.
void PictureListTest::keysOpenPictures()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "harbor");
    session.click("List1", 0);
    QListWidget *pictures = session.list("List4");
    pictures->setFocus(Qt::TabFocusReason);
    QCOMPARE(Session::viewerWindows(), 0);

    // The first Down opens the first picture, which nothing selected before.
    QTest::keyClick(pictures, Qt::Key_Down);
    QCOMPARE(session.selected("List4"), 0);
    QCOMPARE(viewerTitle(), QStringLiteral("pics/harbor.png"));
    QTest::keyClick(pictures, Qt::Key_Down);
    QCOMPARE(session.selected("List4"), 1);
    QCOMPARE(viewerTitle(), QStringLiteral("pics/boats.png"));
    const QPointer<QWidget> first = Session::openViewer();

    QTest::keyClick(pictures, Qt::Key_Up);
    QVERIFY(!first);
    QCOMPARE(viewerTitle(), QStringLiteral("pics/harbor.png"));
    QCOMPARE(Session::viewerWindows(), 1);
}

// The viewer has no owner and blocks nothing: the main window goes on working beside it.
void PictureListTest::viewerIsModeless()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "harbor");
    session.click("List4", 0);
    QWidget *viewer = Session::openViewer();
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowActive(viewer, 60'000));
    QCOMPARE(viewer->parentWidget(), nullptr);
    QVERIFY(!viewer->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    session.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(session.window.get(), 60'000));
    session.click("List2", 0); // →lighthouse
    QCOMPARE(session.state().currentTerm, QStringLiteral("lighthouse"));
    QCOMPARE(Session::openViewer(), viewer);
}

void PictureListTest::quitEndsTheViewerToo()
{
    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "harbor");
    session.click("List4", 0);
    QVERIFY(Session::openViewer());

    QTimer::singleShot(0, [&] { session.choose("OWARI"); });
    // A program that does not end is given up on after a minute, with status 2.
    QTimer::singleShot(60'000, [] { QCoreApplication::exit(2); });
    const int status = QCoreApplication::exec();
    QVERIFY2(status != 2, "the program did not end within 60 s of the quit command");
    QCOMPARE(status, 0);
    QCOMPARE(Session::viewerWindows(), 0);
}

// Every picture row of the sample encyclopedia opens its picture, unscaled, in a viewer
// whose outer size is the picture's and 500 x 800 twips.
void PictureListTest::sampleOpensEveryPictureAtItsOwnSize()
{
    Session session(sampleFile(QStringLiteral("quelvora.jtn")), pictures);
    const QDir sample(QStringLiteral(SAMPLE_DIR));
    QVERIFY(QDir(session.folder.path()).mkdir("zu"));
    for (const QString &name : QDir(sample.filePath("zu")).entryList(QDir::Files))
        QVERIFY(QFile::copy(sample.filePath("zu/" + name),
                            QDir(session.folder.path()).filePath("zu/" + name)));
    QVERIFY(session.start());
    session.choose("zenyogo");
    const QStringList entries = session.rows("List1");

    int opened = 0;
    for (int entry = 0; entry < entries.size(); ++entry) {
        session.click("List1", entry);
        const QStringList rows = session.rows("List4");
        for (int row = 0; row < rows.size() && !rows[row].isEmpty(); ++row) {
            const QByteArray where = (entries[entry] + QLatin1Char(' ') + rows[row]).toUtf8();
            session.click("List4", row);
            QWidget *viewer = Session::openViewer();
            QVERIFY2(viewer && session.shown.isEmpty(), where);
            const QString path = rows[row].mid(4);
            QVERIFY2(viewer->windowTitle() == path, where);
            const QSize picture = QImageReader(path).size();
            QVERIFY2(viewer->findChild<QLabel *>("Picture1")->size() == picture, where);
            const QSize outerTwips = picture * 15 + QSize(500, 800);
            QVERIFY2(qAbs(viewer->frameGeometry().width() * 15 - outerTwips.width()) <= 7 &&
                         qAbs(viewer->frameGeometry().height() * 15 - outerTwips.height()) <= 7,
                     where);
            ++opened;
        }
    }
    QVERIFY(opened >= 15);
    QCOMPARE(Session::viewerWindows(), 1);
}

QTEST_MAIN(PictureListTest)
#include "picturelist_test.moc"
