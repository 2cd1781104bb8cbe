// Files the reader did not mean for the window: a dictionary that is no ordinary file, one
// that changes or vanishes while the program runs, one whose bytes no author wrote, and a
// manual that is a pipe. Whatever stands under those names, the window answers with what its
// searches find or with its message, never waits on a pipe, and stays usable. Under the
// offscreen platform; message boxes are recorded instead of shown. A run that warns at its
// startup is a fixtures::Session, whose recorder looks at no control.

#include "navigationfixtures.h"
#include "session.h"

#include "mainwindow/shownline.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <algorithm>
#include <cstdio>
#include <random>
#include <sys/stat.h>

using namespace navigationfixtures;

Q_DECLARE_METATYPE(Message)

// How a failed comparison shows a message.
char *toString(const Message &message)
{
    return qstrdup(QStringLiteral("Message(%1, \"%2\", \"%3\")")
                       .arg(int(message.icon))
                       .arg(message.title, message.text)
                       .toUtf8());
}

namespace {

using fixtures::manualMissing;
using fixtures::missingDictionary;
using fixtures::noHits;
using fixtures::readFailure;

const QStringList categoryCommands = {"yogoichiran", "yogoichiran2", "jinmei", "jinmei2",
                                      "kyokai",      "kousya",       "chimei", "zenyogo"};

// "辞書" in code page 932: the mark of the title line.
#define TITLE_MARK "\x8e\xab\x8f\x91"

// A later edition of the harbor dictionary: both entries again, with other readings.
const QByteArray newEdition =
    "New edition " TITLE_MARK "\r\n" +
    fixtures::crlfLines({"H", "lighthouse", "shin toudai", "The new lighthouse.", "\x81\xa8harbor",
                         "/", "Y", "harbor", "shin minato", "The new harbor.", "/", "*end"});
const QString newEditionTitle = QStringLiteral("New edition 辞書");

// A file of lines ended by LF alone. A lone LF is an ordinary character, so the whole file is
// one line: the title line, which is neither a marker nor "*end".
const QByteArray lfOnly = "Verta " TITLE_MARK "\nY\nterm\nreading\nbody\n/\n*end\n";
const QString lfOnlyText = QStringLiteral("Verta 辞書\nY\nterm\nreading\nbody\n/\n*end\n");

// 64 KiB of random bytes, CR among them. Whether no line is a marker or "*end" and no line
// holds the title mark is checked where they are used.
QByteArray randomBytes()
{
    std::mt19937 generator(2024);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(64 * 1024, '\0');
    for (char &b : bytes)
        b = char(byte(generator));
    return bytes;
}

// The lines of a file as the program reads them: a line ends at CR LF or at a lone CR.
QList<QByteArray> crLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\r', start);
        if (end < 0)
            end = bytes.size();
        lines << bytes.mid(start, end - start);
        start = end + 1;
        if (start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return lines;
}

template <typename Run> QList<Message> messages(const Run &session)
{
    QList<Message> shown;
    for (const auto &each : session.shown)
        shown << each.message;
    return shown;
}

QString path(const fixtures::Folder &folder, const QString &name)
{
    return QDir(folder.path()).filePath(name);
}

// Puts what kind names under a file name of the working folder, in place of what was there:
// "directory", "FIFO", or nothing ("deleted").
bool putInPlace(const fixtures::Folder &folder, const QString &name, const QString &kind)
{
    const QString file = path(folder, name);
    QFile::remove(file);
    if (kind == "directory")
        return QDir(folder.path()).mkdir(name);
    if (kind == "FIFO")
        return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0;
    return kind == "deleted";
}

// Back to an ordinary dictionary file, whatever stood in its place.
void restoreDictionary(const fixtures::Folder &folder, const QByteArray &bytes)
{
    QDir(folder.path()).rmdir(QStringLiteral("quelvora.jtn"));
    QFile::remove(path(folder, QStringLiteral("quelvora.jtn")));
    folder.writeDictionary(bytes);
}

template <typename Run> QString titleLabel(const Run &session)
{
    return session.template control<QLabel>("Label2")->text();
}

template <typename Run> bool visible(const Run &session, const QString &name)
{
    return session.control(name)->isVisible();
}

} // namespace

class HostileTest : public QObject
{
    Q_OBJECT

private slots:
    void dictionaryIsNoOrdinaryFile_data();
    void dictionaryIsNoOrdinaryFile();
    void dictionaryChangesUnderTheWindow_data();
    void dictionaryChangesUnderTheWindow();
    void dictionaryBytes_data();
    void dictionaryBytes();
    void manualIsAPipe();
    void longLinesAreShownCut_data();
    void longLinesAreShownCut();
    void manualOfOneLongLineIsShownCut();
};

void HostileTest::dictionaryIsNoOrdinaryFile_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("directory") << "directory";
    // Opened for reading, a pipe without a writer would wait for one for ever.
    QTest::newRow("FIFO") << "FIFO";
}

// Neither counts as the dictionary file: the startup warns, every typed search fails and says
// so, listings and title lookups find nothing, and nothing waits on the pipe.
void HostileTest::dictionaryIsNoOrdinaryFile()
{
    QFETCH(QString, kind);

    fixtures::Session session(fixtures::small);
    QVERIFY(putInPlace(session.folder, "quelvora.jtn", kind));
    QVERIFY(session.start());
    QCOMPARE(messages(session), QList<Message>{missingDictionary});
    session.shown.clear();

    // Leaving the cover looks the title line up: there is none to read.
    session.choose("SERCH");
    QVERIFY(visible(session, "Label2"));
    QCOMPARE(titleLabel(session), QString());
    session.search("Text4", "term");
    QCOMPARE(messages(session), QList<Message>{readFailure});
    QCOMPARE(session.control<QLineEdit>("Text4")->text(), QStringLiteral("term"));
    session.choose("honbun1");
    session.search("Text3", "term");
    QCOMPARE(messages(session), (QList<Message>{readFailure, readFailure}));
    QCOMPARE(session.control<QLineEdit>("Text3")->text(), QStringLiteral("term"));

    session.shown.clear();
    for (const QString &command : categoryCommands) {
        session.choose(command);
        QVERIFY2(session.list("List1")->count() == 0, qPrintable(command));
        QCOMPARE(session.rows("List2"), QStringList(20));
        QCOMPARE(session.rows("List4"), QStringList(10));
    }
    QVERIFY(session.shown.isEmpty());
    QCOMPARE(titleLabel(session), QString());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // Once an ordinary file stands there the same window reads it.
    restoreDictionary(session.folder, harborDictionary);
    session.choose("SERCH");
    session.search("Text4", "harbor");
    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.rows("List1"), QStringList{QStringLiteral("harbor 《 minato 》")});
    session.choose("zenyogo");
    QCOMPARE(session.list("List1")->count(), 5);
    QCOMPARE(titleLabel(session), fixtures::titleText);
}

void HostileTest::dictionaryChangesUnderTheWindow_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("readable"); // the new edition stands there

    QTest::newRow("rewritten in place") << "rewritten" << true;
    QTest::newRow("replaced by renaming, as editors save") << "renamed" << true;
    QTest::newRow("deleted") << "deleted" << false;
    QTest::newRow("replaced by a directory") << "directory" << false;
    QTest::newRow("replaced by a FIFO") << "FIFO" << false;
}

// Every search opens the file anew: after a change between two searches the jump, Back, a
// typed search and a listing find what stands there now, or fail as their rules say, the
// screen keeping what those rules keep.
void HostileTest::dictionaryChangesUnderTheWindow()
{
    QFETCH(QString, change);
    QFETCH(bool, readable);

    Session session(harborDictionary, pictures);
    QVERIFY(session.start());
    session.choose("SERCH");
    session.search("Text4", "harbor");
    session.click("List1", 0); // the current term becomes "harbor "
    const QString body = session.bodyView()->toPlainText();
    const QStringList related = session.rows("List2");
    QCOMPARE(related.first(), QStringLiteral("→lighthouse"));
    QCOMPARE(titleLabel(session), fixtures::titleText);

    if (change == "rewritten") {
        session.folder.writeDictionary(newEdition);
    } else if (change == "renamed") {
        const QString saved = path(session.folder, "quelvora.jtn.new");
        QFile file(saved);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(newEdition);
        file.close();
        QCOMPARE(std::rename(QFile::encodeName(saved).constData(),
                             QFile::encodeName(path(session.folder, "quelvora.jtn")).constData()),
                 0);
    } else {
        QVERIFY(putInPlace(session.folder, "quelvora.jtn", change));
    }

    session.click("List2", 0); // →lighthouse: a jump search
    QCOMPARE(session.state().currentTerm, QStringLiteral("lighthouse"));
    QCOMPARE(session.state().previousTerm, QStringLiteral("harbor "));
    if (readable) {
        QVERIFY(session.shown.isEmpty());
        QCOMPARE(session.rows("List1"),
                 QStringList{QStringLiteral("lighthouse 《 shin toudai 》")});
        QVERIFY(session.bodyView()->toPlainText().contains(QStringLiteral("The new lighthouse.")));

        session.choose("return1"); // Back to "harbor "
        QVERIFY(session.shown.isEmpty());
        QCOMPARE(session.rows("List1"), QStringList{QStringLiteral("harbor 《 shin minato 》")});
        QVERIFY(session.bodyView()->toPlainText().contains(QStringLiteral("The new harbor.")));
    } else {
        // The jump had emptied the hit list and the picture list before its scan; the body
        // and the related terms stay; the display never ran, so Back is not enabled.
        QCOMPARE(messages(session), QList<Message>{readFailure});
        QCOMPARE(session.list("List1")->count(), 0);
        QCOMPARE(session.list("List4")->count(), 0);
        QCOMPARE(session.bodyView()->toPlainText(), body);
        QCOMPARE(session.rows("List2"), related);
        QCOMPARE(session.field("Text4")->text(), QStringLiteral("lighthouse"));
        QVERIFY(!session.command("return1")->isEnabled());
    }

    session.shown.clear();
    session.search("Text4", "harbor");
    if (readable) {
        QVERIFY(session.shown.isEmpty());
        QCOMPARE(session.rows("List1"), QStringList{QStringLiteral("harbor 《 shin minato 》")});
    } else {
        QCOMPARE(messages(session), QList<Message>{readFailure});
        QCOMPARE(session.list("List1")->count(), 0);
        QCOMPARE(session.field("Text4")->text(), QStringLiteral("harbor"));
        QCOMPARE(session.bodyView()->toPlainText(), body);
        QCOMPARE(session.rows("List2"), related);
    }

    // A listing reports nothing of its own; the title label shows the title line that was
    // last read.
    session.shown.clear();
    session.choose("zenyogo");
    QVERIFY(session.shown.isEmpty());
    if (readable) {
        QCOMPARE(session.rows("List1"), (QStringList{QStringLiteral("lighthouse 《 shin toudai 》"),
                                                     QStringLiteral("harbor 《 shin minato 》")}));
        QCOMPARE(titleLabel(session), newEditionTitle);
    } else {
        QCOMPARE(session.list("List1")->count(), 0);
        QCOMPARE(titleLabel(session), fixtures::titleText);

        restoreDictionary(session.folder, newEdition);
        session.choose("zenyogo");
        QCOMPARE(session.list("List1")->count(), 2);
        QCOMPARE(titleLabel(session), newEditionTitle);
    }
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void HostileTest::dictionaryBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Message>("headwordSearch");
    QTest::addColumn<Message>("bodySearch");
    QTest::addColumn<QString>("title");

    // Nothing to read: every search completes without hits.
    QTest::newRow("empty file") << QByteArray() << noHits << noHits << QString();
    // The marker scan reads every line, finds no marker, and its read after the last line
    // fails.
    QTest::newRow("random binary") << randomBytes() << readFailure << readFailure << QString();
    // One line, the title line: the marker scan's second read finds no line.
    QTest::newRow("LF-only line ends") << lfOnly << readFailure << readFailure << lfOnlyText;
    // Four MB in one line: the label shows the start of it, and at once.
    QByteArray longLine = lfOnly;
    QString longText = lfOnlyText;
    for (int i = 0; i < 400000; ++i) {
        longLine += "body text\n";
        longText += QStringLiteral("body text\n");
    }
    QTest::newRow("LF-only, four MB")
        << longLine << readFailure << readFailure << shownLine(longText);
}

// An ordinary file, so the startup does not warn; the searches answer as their scans make of
// the bytes, the listings show nothing and say nothing, and the window stays usable.
void HostileTest::dictionaryBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Message, headwordSearch);
    QFETCH(Message, bodySearch);
    QFETCH(QString, title);

    QVERIFY2(bytes.contains(TITLE_MARK) == !title.isEmpty(),
             "the fixture holds the title mark only where a title is expected");
    for (const QByteArray &line : crLines(bytes)) {
        for (const char *special : {"Y", "G", "H", "P", "C", "K", "D", "*end"})
            QVERIFY2(line != special, "the fixture has no line that starts or ends a record");
    }

    fixtures::Session session(bytes);
    QVERIFY(session.start());
    QVERIFY(session.shown.isEmpty());

    session.choose("SERCH");
    QCOMPARE(titleLabel(session), title);
    session.search("Text4", "term");
    QCOMPARE(messages(session), QList<Message>{headwordSearch});
    session.choose("honbun1");
    session.search("Text3", "term");
    QCOMPARE(messages(session), (QList<Message>{headwordSearch, bodySearch}));

    session.shown.clear();
    for (const QString &command : categoryCommands) {
        session.choose(command);
        QVERIFY2(session.list("List1")->count() == 0, qPrintable(command));
    }
    QVERIFY(session.shown.isEmpty());
    QCOMPARE(titleLabel(session), title);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    session.folder.writeDictionary(fixtures::numbered(3));
    session.choose("SERCH");
    session.search("Text4", "term");
    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.list("List1")->count(), 3);
}

// A pipe under the manual's name is refused at once, as a missing file is.
void HostileTest::manualIsAPipe()
{
    fixtures::Session session(fixtures::small);
    QVERIFY(putInPlace(session.folder, "quelvorajiten.txt", "FIFO"));
    QVERIFY(session.start());

    session.choose("MANYUAL");
    QCOMPARE(messages(session), QList<Message>{manualMissing});
    QVERIFY(visible(session, "List3"));
    QCOMPARE(session.list("List3")->count(), 0);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    session.choose("MANYUAL");
    QVERIFY(visible(session, "Picture1"));
    QVERIFY(!visible(session, "List3"));
}

namespace {

// A line of a million characters took the window 43 s to lay out, ten million more than
// fourteen minutes. These tests check that only the cut line is shown; how fast the window
// answers is a figure of bench/enter (its long case), not a bound here.
constexpr int longLength = 1'000'000;

// Every row of a list and every line of the body text box as shown: none longer than the
// window lays out.
qsizetype longestShown(const QStringList &texts)
{
    qsizetype longest = 0;
    for (const QString &text : texts)
        for (const QStringView line : QStringView(text).tokenize(u'\n'))
            longest = std::max(longest, line.size());
    return longest;
}

} // namespace

void HostileTest::longLinesAreShownCut_data()
{
    QTest::addColumn<QByteArray>("dictionary");
    QTest::addColumn<QString>("list"); // the list or box whose text holds the long line
    const QByteArray longText(longLength, 'x');
    auto record = [](const QByteArray &headword, const QByteArray &body) {
        return fixtures::titleLine + "Y\r\n" + headword + "\r\nyomi\r\n" + body +
               "\r\n/\r\n*end\r\n";
    };
    QTest::newRow("headword") << record("term" + longText, "body") << "List1";
    QTest::newRow("body line") << record("term", "before\r\n" + longText + "\r\nafter") << "Text1";
    QTest::newRow("cross-reference") << record("term", "\x81\xa8" + longText) << "List2";
    QTest::newRow("picture line") << record("term", "pic=" + longText) << "List4";
}

// A line of a million characters is shown cut, with its mark, in the hit list, the body text
// box and the related-term and picture lists: after the search, and after a click on the
// hit. The result tables keep the whole line.
void HostileTest::longLinesAreShownCut()
{
    QFETCH(QByteArray, dictionary);
    QFETCH(QString, list);

    fixtures::Session session(dictionary);
    QVERIFY(session.start());
    session.choose("SERCH");

    session.search("Text4", "term");
    QVERIFY(session.shown.isEmpty());
    QCOMPARE(session.list("List1")->count(), 1);

    auto shownTexts = [&] {
        QStringList texts = session.rows("List1") + session.rows("List2") + session.rows("List4");
        texts << session.bodyView()->toPlainText();
        return texts;
    };
    QCOMPARE(longestShown(shownTexts()), longestLineShown + 1);
    const QStringList longOnes =
        list == u"Text1"_qs ? QStringList{session.bodyView()->toPlainText()} : session.rows(list);
    QVERIFY(std::any_of(longOnes.begin(), longOnes.end(), [](const QString &text) {
        return text.contains(u"x"_qs.repeated(longestLineShown - 10) + lineCutMark);
    }));

    // A click on the hit shows its body and lists again, cut as before.
    QListWidget *hits = session.list("List1");
    QTest::mouseClick(hits->viewport(), Qt::LeftButton, {},
                      hits->visualItemRect(hits->item(0)).center());
    QCOMPARE(hits->currentRow(), 0);
    QCOMPARE(longestShown(shownTexts()), longestLineShown + 1);
}

// A manual that is one line of ten million characters (a file with LF line ends) is shown
// as one row, cut, at every showing.
void HostileTest::manualOfOneLongLineIsShownCut()
{
    fixtures::Session session(fixtures::small);
    QFile manual(QDir(session.folder.path()).filePath(QStringLiteral("quelvorajiten.txt")));
    QVERIFY(manual.open(QIODevice::WriteOnly));
    for (int i = 0; i < 1'000'000; ++i)
        manual.write("manual \n");
    manual.close();
    QVERIFY(session.start());

    for (int showing = 0; showing < 2; ++showing) {
        session.choose("MANYUAL");
        QVERIFY(session.shown.isEmpty());
        const QStringList rows = session.rows("List3");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0], shownLine(u"manual \n"_qs.repeated(1000)));
        session.choose("MANYUAL");
    }
}

QTEST_MAIN(HostileTest)
#include "window_hostilefiles_test.moc"
