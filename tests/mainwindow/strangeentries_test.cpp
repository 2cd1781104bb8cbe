// Entries and manuals that no author writes but any file may hold: a body or a manual of ten
// million empty lines (lone CRs, lone LFs or CR LFs), and bodies of tens of megabytes under a
// memory limit. Whatever the reader does with them (a headword search and a click, a body
// search with its highlight, a jump, Back, a listing, the manual) the window lays out a
// bounded part of them, marked as cut, stays alive and comes back to its event loop; where
// memory runs out it says so with its failure message, never by an abort. Under the
// offscreen platform; message boxes are recorded instead of shown.

#include "../sanitizer.h"
#include "navigationfixtures.h"

#include "mainwindow/shownline.h"

#include <QProcess>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <sys/resource.h>

using namespace navigationfixtures;

namespace {

// Generous: a window that lays out only what it shows is back in a fraction of it, under the
// sanitizers too. It bounds a wait for a condition, never a duration that is asserted.
constexpr int idleWithinMs = 60000;

// Whether the window comes back to its event loop: a call queued now runs.
bool becomesIdle()
{
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    return QTest::qWaitFor([&ran] { return ran; }, idleWithinMs);
}

const int manyLines = 10'000'000;

// Ten million line ends of one kind, each ending an empty line.
QByteArray emptyLines(const QByteArray &lineEnd)
{
    return lineEnd.repeated(manyLines);
}

// "strange" holds "needle" and then the lines of fill; "pointer" refers to it. fill ends with
// a line end.
QByteArray strangeDictionary(const QByteArray &fill)
{
    return fixtures::titleLine + "Y\r\nstrange\r\nkimyou\r\nneedle\r\n" + fill +
           "/\r\nY\r\npointer\r\nyubisasi\r\nsee the strange one\r\n\x81\xa8strange\r\n/\r\n"
           "*end\r\n";
}

// The lines of the body text box, as it lays them out.
QStringList boxLines(const Session &session)
{
    QStringList lines;
    for (QTextBlock block = session.bodyView()->document()->begin(); block.isValid();
         block = block.next())
        lines << block.text();
    return lines;
}

// A shown text of many lines: its first lines as start, and at most mostLinesShown + 1 lines
// in all, the last of them ending in the cut mark (a line of its own after the last line
// shown, or the end of a line cut).
void checkCut(const QStringList &lines, const QStringList &start)
{
    QVERIFY2(lines.size() >= start.size(), qPrintable(lines.join(u'|')));
    QCOMPARE(lines.first(start.size()), start);
    QVERIFY2(lines.size() <= mostLinesShown + 1, qPrintable(QString::number(lines.size())));
    QVERIFY2(lines.last().endsWith(lineCutMark), qPrintable(lines.last().right(10)));
}

} // namespace

class StrangeEntriesTest : public QObject
{
    Q_OBJECT

private slots:
    void manyLines_data();
    void manyLines();
    void largeBodiesUnderAMemoryLimit_data();
    void largeBodiesUnderAMemoryLimit();
    void paintsWithNoRoomForAThread();
};

void StrangeEntriesTest::manyLines_data()
{
    QTest::addColumn<QByteArray>("fill");
    QTest::addColumn<QString>("action");
    const QList<QPair<const char *, QByteArray>> fills = {
        {"lone CRs", emptyLines("\r")},
        // A lone LF ends no line of the file: the body is one line of them, which the box
        // breaks at every LF.
        {"lone LFs", emptyLines("\n") + "\r\n"},
        {"CR LFs", emptyLines("\r\n")},
    };
    for (const auto &[name, fill] : fills) {
        for (const char *action : {"headword", "body", "jump", "back", "listing", "manual"})
            QTest::addRow("%s, %s", name, action) << fill << QString::fromLatin1(action);
    }
}

// Each action shows the strange entry (or the manual) cut, at once, and the window answers.
void StrangeEntriesTest::manyLines()
{
    QFETCH(QByteArray, fill);
    QFETCH(QString, action);
    Session session(strangeDictionary(fill));
    {
        QFile manual(QDir(session.folder.path()).filePath(QStringLiteral("quelvorajiten.txt")));
        QVERIFY(manual.open(QIODevice::WriteOnly));
        manual.write("manual\r\n" + fill);
    }
    QVERIFY(session.start());

    if (action == "headword") {
        session.choose("SERCH");
        session.search("Text4", "strange");
        QVERIFY(becomesIdle());
        session.click("List1", 0);
    } else if (action == "body") {
        session.choose("honbun1");
        session.search("Text3", "needle");
        QVERIFY(becomesIdle());
        session.click("List1", 0);
        QVERIFY(becomesIdle());
        QCOMPARE(session.bodyView()->textCursor().selectedText(), u"needle"_qs);
    } else if (action == "jump") {
        session.choose("zenyogo");
        session.click("List1", 1);
        QVERIFY(becomesIdle());
        session.click("List2", 0);
        QCOMPARE(session.state().currentTerm, u"strange"_qs);
    } else if (action == "back") {
        session.makePreviousTerm();
        QCOMPARE(session.state().previousTerm, u"strange "_qs);
        session.choose("return1");
        QCOMPARE(session.rows("List1").size(), 1);
    } else if (action == "listing") {
        session.choose("zenyogo");
        QCOMPARE(session.rows("List1").size(), 2);
    } else {
        QTest::keyClick(session.focus(), Qt::Key_M, Qt::AltModifier);
    }
    QVERIFY2(becomesIdle(), "the window did not come back to its event loop");

    QVERIFY(session.window->isVisible());
    QCOMPARE(session.shown.size(), 0);
    if (action == "manual") {
        QVERIFY(session.visible("List3"));
        checkCut(session.rows("List3"), {u"manual"_qs});
    } else {
        QVERIFY(session.visible("Text1"));
        checkCut(boxLines(session), {u"【strange】 《 kimyou 》"_qs, QString(), u"needle"_qs});
    }
}

// ---- Under a memory limit ---------------------------------------------------------------

namespace {

const QString childFlag = QStringLiteral("--under-memory-limit");

// "first" refers to "big", whose body is 60 lines of 1 MiB: decoded, 120 MB of characters. No
// line is larger than a search reads at ease.
QByteArray bigDictionary()
{
    return fixtures::titleLine +
           "Y\r\nfirst\r\nichi\r\nthe first entry\r\n\x81\xa8"
           "big\r\n/\r\nY\r\nbig\r\nookii\r\n" +
           (QByteArray(1 << 20, 'x') + "\r\n").repeated(60) + "/\r\n*end\r\n";
}

// The address space the process holds now, in bytes.
rlim_t addressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
    }
    return 0;
}

// In a child process: the window over the big dictionary; after the listing and a click on
// each hit, its address space is limited to what it holds and 100 MiB more: room for a search
// to read the big entry (its 60 MiB of bytes), none for decoding its body (120 MiB). Then the
// action. Tells on standard output each message and what the body text box shows, and ends
// with status 0 if the window is still there and answers.
int runUnderMemoryLimit(const QString &action)
{
    Session session(bigDictionary());
    if (!session.start())
        return 3;
    // "big" shown once before the limit, then "first": Back goes to "big".
    session.choose("zenyogo");
    session.click("List1", 1);
    session.click("List1", 0);
    if (session.state().previousTerm != u"big "_qs || !session.shown.isEmpty())
        return 2;
    const rlim_t limit = addressSpace() + (rlim_t(100) << 20);
    const rlimit memory{limit, limit};
    if (limit == 0 || ::setrlimit(RLIMIT_AS, &memory) != 0)
        return 4;

    if (action == "click") {
        session.click("List1", 1);
    } else if (action == "Down") {
        QTest::keyClick(session.list("List1"), Qt::Key_Down);
    } else if (action == "jump") {
        session.click("List2", 0);
    } else if (action == "back") {
        session.choose("return1");
    } else if (action == "body") {
        session.choose("honbun1");
        session.search("Text3", "x");
    }
    if (!becomesIdle())
        return 5;
    QTextStream out(stdout);
    for (const auto &shown : session.shown)
        out << "message: " << shown.message.text << '\n';
    out << "box: " << session.bodyView()->toPlainText().left(40) << '\n';
    return session.window->isVisible() ? 0 : 6;
}

const QString paintFlag = QStringLiteral("--paint-with-no-room-for-a-thread");

// In a child process: the window, shown and painted; then an address space with room for
// the pixels of a window half as tall again but not for the stack of one more thread (8 MiB
// by default); then the window is made that tall and short again, and painted each time. A
// large fill is split into pieces for Qt's pool of threads and waited for: a piece left to a
// thread that could not be made was never done, and the window waited for it forever. Ends
// with status 0 once painted.
int paintWithNoRoomForAThread()
{
    // Many hits of a headword search: the hit list, whose height follows the window's,
    // shows a scroll bar, whose groove is such a fill.
    QByteArray entries;
    for (int i = 0; i < 300; ++i)
        entries += "Y\r\nentry" + QByteArray::number(i) + "\r\nyomi\r\nbody\r\n/\r\n";
    Session session(fixtures::titleLine + entries + "*end\r\n");
    if (!session.start())
        return 3;
    session.choose("SERCH");
    session.search("Text4", "entry");
    if (!becomesIdle())
        return 3;
    const QSize taller(session.window->width(), session.window->height() * 3 / 2);
    const rlim_t pixels = rlim_t(taller.width()) * rlim_t(taller.height()) * 4;
    const rlim_t limit = addressSpace() + 2 * pixels + (rlim_t(2) << 20);
    const rlimit memory{limit, limit};
    if (::setrlimit(RLIMIT_AS, &memory) != 0)
        return 4;
    const QSize shorter = session.window->size();
    for (int round = 0; round < 20; ++round) {
        session.window->resize(round % 2 == 0 ? taller : shorter);
        session.window->repaint();
    }
    return becomesIdle() && session.window->isVisible() ? 0 : 5;
}

} // namespace

// Painting needs no thread that is not there yet: under an address space too small for one
// more thread's stack, the window paints a larger area than it painted before and lives on.
void StrangeEntriesTest::paintsWithNoRoomForAThread()
{
    if (underAddressSanitizer)
        QSKIP("AddressSanitizer's address space cannot be limited");
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {paintFlag});
    QVERIFY2(child.waitForFinished(idleWithinMs), "the child did not end: the window hung");
    QVERIFY2(child.exitStatus() == QProcess::NormalExit,
             qPrintable(u"the window ended by a signal\n"_qs + child.readAllStandardError()));
    QVERIFY2(child.exitCode() == 0,
             qPrintable(QString::number(child.exitCode()) + u'\n' + child.readAllStandardError()));
}

void StrangeEntriesTest::largeBodiesUnderAMemoryLimit_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("click on the big hit") << "click";
    QTest::newRow("Down to the big hit") << "Down";
    QTest::newRow("jump to the big entry") << "jump";
    QTest::newRow("Back to the big entry") << "back";
    QTest::newRow("body search") << "body";
}

// A body that cannot be decoded in the memory that is left, whether a hit is clicked or
// reached by a key or a search shows it first (a jump, Back, a body search), ends with the
// failure message and an empty box; the window lives on.
void StrangeEntriesTest::largeBodiesUnderAMemoryLimit()
{
    if (underAddressSanitizer)
        QSKIP("AddressSanitizer's address space cannot be limited");
    QFETCH(QString, action);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {childFlag, action});
    QVERIFY2(child.waitForFinished(idleWithinMs), "the child did not end");
    const QStringList told = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
    QVERIFY2(child.exitStatus() == QProcess::NormalExit,
             qPrintable(u"the window ended by a signal\n"_qs + child.readAllStandardError()));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(told.filter(u"message: "_qs), QStringList{u"message: 辞書読み込みに失敗しました"_qs});
    QVERIFY2(told.contains(u"box: "_qs), qPrintable(told.join(u'\n')));
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == childFlag)
        return runUnderMemoryLimit(QString::fromLocal8Bit(argv[2]));
    if (argc == 2 && QString::fromLocal8Bit(argv[1]) == paintFlag)
        return paintWithNoRoomForAThread();
    StrangeEntriesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "strangeentries_test.moc"
