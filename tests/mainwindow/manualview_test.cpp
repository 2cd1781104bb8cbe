// The manual view, shown and hidden from the menu, with manual files written as the code
// page 932 bytes that the program reads.

#include "session.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

using fixtures::pixels;
using fixtures::Session;
using fixtures::Shown;

Q_DECLARE_METATYPE(modelayout::Place)

namespace {

// The program's reads of the manual file. This test program's own read() stands in for the
// system's and passes every call on; for the manual file it notes whether the hourglass
// was up, and when a fault is set it hands out that many bytes of the file and then fails
// as a failing disk does, with EIO.
struct ManualReads
{
    std::atomic<bool> watching = false;
    qsizetype bytesBeforeFault = -1; // -1: no fault
    int reads = 0;
    bool hourglassAtEveryRead = true;
};
ManualReads manualReads;

bool readsTheManual(int fd)
{
    char target[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    return length > 0 && QByteArray(target, length).endsWith("/quelvorajiten.txt");
}

} // namespace

extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
    if (manualReads.watching && readsTheManual(fd)) {
        ++manualReads.reads;
        const QCursor *pointer = QGuiApplication::overrideCursor();
        manualReads.hourglassAtEveryRead &= pointer && pointer->shape() == Qt::WaitCursor;
        if (manualReads.bytesBeforeFault == 0) {
            errno = EIO;
            return -1;
        }
        if (manualReads.bytesBeforeFault > 0) {
            count = std::min(count, size_t(manualReads.bytesBeforeFault));
            const auto n = ssize_t(::syscall(SYS_read, fd, buffer, count));
            if (n > 0)
                manualReads.bytesBeforeFault -= n;
            return n;
        }
    }
    return ssize_t(::syscall(SYS_read, fd, buffer, count));
}

namespace {

using fixtures::manualMissing;

// ﾏﾆｭｱﾙ (half-width katakana), 表示 (its second byte is the backslash), 【はじめに】.
const QByteArray manualBytes = "\xcf\xc6\xad\xb1\xd9\r\n"
                               "\x95\x5c\x8e\xa6\r\n"
                               "\r\n"
                               "\x81\x79\x82\xcd\x82\xb6\x82\xdf\x82\xc9\x81\x7a\r\n";
const QStringList manualRows = {QStringLiteral("ﾏﾆｭｱﾙ"), QStringLiteral("表示"), QString(),
                                QStringLiteral("【はじめに】")};

void writeManual(const Session &session, const QByteArray &bytes)
{
    QFile file(QDir(session.folder.path()).filePath(QStringLiteral("quelvorajiten.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void removeManual(const Session &session)
{
    QFile::remove(QDir(session.folder.path()).filePath(QStringLiteral("quelvorajiten.txt")));
}

// Watches the manual's reads for the length of one test.
class WatchedReads
{
public:
    explicit WatchedReads(qsizetype bytesBeforeFault = -1)
    {
        manualReads.bytesBeforeFault = bytesBeforeFault;
        manualReads.reads = 0;
        manualReads.hourglassAtEveryRead = true;
        manualReads.watching = true;
    }
    ~WatchedReads()
    {
        manualReads.watching = false;
        manualReads.bytesBeforeFault = -1;
    }
    WatchedReads(const WatchedReads &) = delete;
    WatchedReads &operator=(const WatchedReads &) = delete;
};

} // namespace

class ManualViewTest : public QObject
{
    Q_OBJECT

private slots:
    void manualListPlace_data();
    void manualListPlace();

    void showAndHide_data();
    void showAndHide();
    void manualLines_data();
    void manualLines();
    void failure_data();
    void failure();
    void eachShowingReadsTheFileAnew();
    void resizingLeavesTheManualList();
    void searchModeWhileShown_data();
    void searchModeWhileShown();
    void bundledManual();
};

// ---- The place of the manual list, without a window -------------------------------------

void ManualViewTest::manualListPlace_data()
{
    QTest::addColumn<double>("W");
    QTest::addColumn<double>("H");
    QTest::addColumn<modelayout::Place>("place");

    QTest::newRow("design size") << 12840.0 << 9360.0 << modelayout::Place{360, 200, 12140, 8140};
    QTest::newRow("larger") << 15000.0 << 11000.0 << modelayout::Place{360, 200, 14300, 9780};
    QTest::newRow("too small for a list") << 600.0 << 1000.0 << modelayout::Place{360, 200, 0, 0};
}

void ManualViewTest::manualListPlace()
{
    QFETCH(double, W);
    QFETCH(double, H);
    QFETCH(modelayout::Place, place);
    QCOMPARE(modelayout::manualList(W, H), place);
}

// ---- The window -------------------------------------------------------------------------

void ManualViewTest::showAndHide_data()
{
    QTest::addColumn<QString>("screen"); // shown before the manual
    QTest::addColumn<bool>("versionLabel");

    // The version label keeps what the screen gave it; only the headword-search mode
    // hides it.
    QTest::newRow("cover") << "cover" << true;
    QTest::newRow("headword search with hits") << "hits" << false;
    QTest::newRow("body-search mode") << "honbun1" << true;
    QTest::newRow("listing") << "zenyogo" << true;
}

void ManualViewTest::showAndHide()
{
    QFETCH(QString, screen);
    QFETCH(bool, versionLabel);

    Session session(fixtures::numbered(3));
    writeManual(session, manualBytes);
    QVERIFY(session.start());
    // A previous term: a display enables Back. The cover has none to show.
    if (screen != "cover")
        session.makePreviousTerm();
    if (screen == "hits") {
        session.choose("SERCH");
        session.search("Text4", "term");
        QCOMPARE(session.list("List1")->count(), 3);
        QVERIFY(session.command("return1")->isEnabled());
    } else if (screen != "cover") {
        session.choose(screen);
    }
    session.shown.clear();
    const QStringList label = versionLabel ? QStringList{"Label1"} : QStringList{};

    {
        const WatchedReads reads;
        session.altKey(Qt::Key_M);
        QVERIFY(manualReads.reads > 0);
        QVERIFY2(manualReads.hourglassAtEveryRead, "the file is read under the hourglass");
    }
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.visibleControls(), label + QStringList{"List3"});
    QCOMPARE(session.frontControl(), QStringLiteral("List3"));
    QCOMPARE(session.control("List3")->geometry(),
             pixels(modelayout::manualList(session.W(), session.H())));
    QCOMPARE(session.rows("List3"), manualRows);
    QVERIFY(!session.command("return1")->isEnabled());

    session.altKey(Qt::Key_M);

    // Always the cover picture, whatever the screen before; the list keeps its rows.
    QCOMPARE(session.visibleControls(), QStringList{"Picture1"} + label);
    QCOMPARE(session.rows("List3"), manualRows);
    QVERIFY(!session.command("return1")->isEnabled());
    QVERIFY(session.shown.isEmpty());

    session.choose("MANYUAL");
    QCOMPARE(session.visibleControls(), label + QStringList{"List3"});
}

void ManualViewTest::manualLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("CR LF after every line") << manualBytes << manualRows;
    QTest::newRow("no line break after the last line")
        << QByteArray("first\r\n\x8f\x49\x82\xed\x82\xe8") << QStringList{"first", "終わり"};
    QTest::newRow("lone CR ends a line, lone LF does not")
        << QByteArray("one\rtwo\nstill two\r\n") << QStringList{"one", "two\nstill two"};
    QTest::newRow("empty lines only") << QByteArray("\r\n\r\n") << QStringList{"", ""};
    QTest::newRow("spaces kept") << QByteArray("  indented \x81\x40\x91\x80\x8d\xec  \r\n")
                                 << QStringList{QStringLiteral("  indented 　操作  ")};
}

void ManualViewTest::manualLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);

    Session session(fixtures::small);
    writeManual(session, bytes);
    QVERIFY(session.start());
    session.choose("MANYUAL");

    QCOMPARE(session.rows("List3"), rows);
    QVERIFY(session.control("List3")->isVisible());
    QVERIFY(session.shown.isEmpty());
}

// A failure leaves what was done before it: the manual view is up, with the lines read
// before the failure, and the next choice of the command leads to the cover.
void ManualViewTest::failure_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qsizetype>("bytesBeforeFault");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("missing") << "missing" << qsizetype(-1) << QStringList{};
    QTest::newRow("a directory of that name") << "directory" << qsizetype(-1) << QStringList{};
    QTest::newRow("read error at the start") << "file" << qsizetype(0) << QStringList{};
    // 15 bytes make the first three lines, the third empty; the fourth is cut after its
    // first byte.
    QTest::newRow("read error after three lines")
        << "file" << qsizetype(16) << manualRows.mid(0, 3);
}

void ManualViewTest::failure()
{
    QFETCH(QString, file);
    QFETCH(qsizetype, bytesBeforeFault);
    QFETCH(QStringList, rows);

    Session session(fixtures::numbered(3));
    writeManual(session, "earlier manual\r\n");
    QVERIFY(session.start());
    session.makePreviousTerm();
    session.choose("MANYUAL"); // rows of an earlier showing
    session.choose("SERCH");
    session.search("Text4", "term");
    QVERIFY(session.command("return1")->isEnabled());
    session.shown.clear();

    if (file == "missing") {
        removeManual(session);
    } else if (file == "directory") {
        removeManual(session);
        QVERIFY(QDir(session.folder.path()).mkdir("quelvorajiten.txt"));
    } else {
        writeManual(session, manualBytes);
    }
    {
        const WatchedReads reads(bytesBeforeFault);
        session.choose("MANYUAL");
    }

    QCOMPARE(session.shown.size(), 1);
    QCOMPARE(session.shown.first().message, manualMissing);
    QVERIFY2(!session.shown.first().hourglass, "the pointer is back before the message shows");
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(session.visibleControls(), QStringList{"List3"});
    QCOMPARE(session.rows("List3"), rows);
    QVERIFY(!session.command("return1")->isEnabled());

    session.choose("MANYUAL");
    QCOMPARE(session.visibleControls(), QStringList{"Picture1"});
    QCOMPARE(session.shown.size(), 1);
}

// The file is read anew at each showing, into an emptied list.
void ManualViewTest::eachShowingReadsTheFileAnew()
{
    Session session(fixtures::small);
    writeManual(session, manualBytes);
    QVERIFY(session.start());
    session.choose("MANYUAL");
    session.choose("MANYUAL");

    writeManual(session, "new\r\nmanual\r\n");
    session.choose("MANYUAL");
    QCOMPARE(session.rows("List3"), (QStringList{"new", "manual"}));
}

// The manual list is placed when the manual is shown, and only then.
void ManualViewTest::resizingLeavesTheManualList()
{
    Session session(fixtures::small);
    writeManual(session, manualBytes);
    QVERIFY(session.start());
    session.resizeOuter(12840, 9360);
    QCOMPARE(session.H(), 9360.0);
    session.choose("MANYUAL");
    const QRect designPlace(24, 13, 809, 543); // 360, 200, 12140 x 8140 twips
    QCOMPARE(session.control("List3")->geometry(), designPlace);

    session.resizeOuter(15000, 11000);
    QCOMPARE(session.control("List3")->geometry(), designPlace);

    session.choose("MANYUAL");
    session.choose("MANYUAL");
    QCOMPARE(session.control("List3")->geometry(),
             pixels(modelayout::manualList(session.W(), session.H())));
    QCOMPARE(session.control("List3")->size(), QSize(953, 652));
}

// A search mode chosen while the manual is shown leaves the manual view behind: the next
// choice of the command shows the manual again rather than hiding it.
void ManualViewTest::searchModeWhileShown_data()
{
    QTest::addColumn<QString>("command");

    QTest::newRow("headword search") << "SERCH";
    QTest::newRow("body search") << "honbun1";
    QTest::newRow("listing") << "yogoichiran";
}

void ManualViewTest::searchModeWhileShown()
{
    QFETCH(QString, command);

    Session session(fixtures::small);
    writeManual(session, manualBytes);
    QVERIFY(session.start());
    session.choose("MANYUAL");
    session.choose(command);
    QVERIFY(!session.control("List3")->isVisible());
    QVERIFY(session.control("List1")->isVisible());
    QVERIFY(session.control("Image2")->isVisible());

    writeManual(session, "again\r\n");
    session.choose("MANYUAL");
    QVERIFY(session.control("List3")->isVisible());
    QCOMPARE(session.frontControl(), QStringLiteral("List3"));
    QCOMPARE(session.rows("List3"), QStringList{"again"});
    for (const QString &name : {"List1", "Image2", "Picture1", "Text1", "Text4"})
        QVERIFY2(!session.control(name)->isVisible(), qPrintable(name));
}

// The manual that comes with the sample encyclopedia, as the program shows it.
void ManualViewTest::bundledManual()
{
    Session session(fixtures::small);
    QVERIFY(QFile::copy(QStringLiteral(SAMPLE_DIR "/quelvorajiten.txt"),
                        QDir(session.folder.path()).filePath("quelvorajiten.txt")));
    QVERIFY(session.start());
    session.choose("MANYUAL");

    const QStringList rows = session.rows("List3");
    QCOMPARE(rows.size(), 120);
    QCOMPARE(rows[0], QStringLiteral("改訂　ヴェルタ事典　検索ソフト　Ver. 1.0　操作説明書"));
    QCOMPARE(rows[1], QString());
    QCOMPARE(rows[2],
             QStringLiteral("　この説明書は、メニューの「ﾏﾆｭｱﾙ」を選ぶと画面に表示されます。"));
    for (const QString &row : rows)
        QVERIFY2(!row.contains(QChar::ReplacementCharacter) && !row.contains(u'\r'),
                 qPrintable(row));
    QVERIFY(session.shown.isEmpty());
}

QTEST_MAIN(ManualViewTest)
#include "manualview_test.moc"
