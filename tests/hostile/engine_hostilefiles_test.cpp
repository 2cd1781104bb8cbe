// Dictionary files that nobody should write, and files that are not dictionaries at all:
// every search ends with the outcome its scan gives for them (completed with its hits, or
// failed, which the viewer shows as "辞書読み込みに失敗しました"), the listing and the
// title lookup keep quiet, and nothing hangs or crashes. The same for jtntool.

#include "../sanitizer.h"
#include "fixtures.h"

#include "dictionary/check.h"
#include "dictionary/linereader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using dictionary::FindingCode;
using dictionary::Outcome;
using dictionary::ResultTables;
using fixtures::cp932;
using fixtures::Op;
using fixtures::Result;
using fixtures::title;
using fixtures::writeFile;

namespace {

// Lines given in UTF-8, stored in CP932, each followed by lineEnd.
std::string lines(const std::vector<std::string> &utf8Lines, const std::string &lineEnd = "\r\n")
{
    std::string bytes;
    for (const std::string &line : utf8Lines)
        bytes += cp932(line) + lineEnd;
    return bytes;
}

const std::string titleLine = "改訂ヴェルタ事典 辞書";

// A title line, two records and the file end line.
const std::vector<std::string> wellFormed = {titleLine, "Y",         "甲",  "こう", "本文の一行",
                                             "→乙",     "pic=a.png", "/",   "G",    "乙",
                                             "おつ",    "/",         "*end"};

// Bytes of a fixed generator: the same on every platform, unlike the standard distributions.
std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = char(generator() & 0xFF);
    return bytes;
}

// A line ends at CR LF or at a lone CR.
std::vector<std::string> splitLines(const std::string &bytes)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r')
            continue;
        out.push_back(bytes.substr(start, i - start));
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        out.push_back(bytes.substr(start));
    return out;
}

// What the operations give for one file: the headword search for 甲 (the jump search is
// the same scan), the body search for 甲, the listing of all categories, and the title
// lookup started from "元の題".
struct Expected
{
    Outcome headword;
    QStringList headwordTitles;
    Outcome body;
    QStringList bodyTitles;
    QStringList listed;
    QString title;
};

const QString keptTitle = u"元の題"_qs;

// The outcome of a file that is not an ordinary file, or is missing.
const Expected refusedOutcomes = {Outcome::Failed, {}, Outcome::Failed, {}, {}, keptTitle};

class HostileTest : public ::testing::Test
{
protected:
    // Every search starts with the tables of an earlier search that found a hit, so that
    // a search that leaves old hits behind shows.
    Result run(Op op, const QString &text = u"甲"_qs)
    {
        tables->empty();
        tables->storeHit(u"前の検索 《 まえ 》"_qs, u"前の本文"_qs);
        return fixtures::run(op, path, text, 8, *tables);
    }

    QString lookUpTitle()
    {
        QString dictionaryTitle = keptTitle;
        dictionary::titleLookup(path, dictionaryTitle);
        return dictionaryTitle;
    }

    void expectOutcomes(const std::string &name, const Expected &e)
    {
        const Result headword = run(Op::Headword);
        EXPECT_EQ(headword.outcome, e.headword) << name;
        EXPECT_EQ(headword.titles, e.headwordTitles) << name;
        const Result body = run(Op::Body);
        EXPECT_EQ(body.outcome, e.body) << name;
        EXPECT_EQ(body.titles, e.bodyTitles) << name;
        EXPECT_EQ(run(Op::List).titles, e.listed) << name;
        EXPECT_EQ(lookUpTitle(), e.title) << name;
    }

    QTemporaryDir dir;
    QString path = dir.filePath("quelvora.jtn");
    std::unique_ptr<ResultTables> tables = std::make_unique<ResultTables>();
};

} // namespace

TEST_F(HostileTest, BrokenBytes)
{
    const QString a = title("甲", "こう"), b = title("乙", "おつ");
    const QString dictionaryTitle = QString::fromUtf8(titleLine);

    // With this seed no line of the random bytes is a marker letter or "*end" and none
    // holds "辞書": the marker scan reads to the end of the file and its next read fails.
    const std::string random = randomBytes(64 * 1024, 7);
    for (const std::string &line : splitLines(random)) {
        for (const char *special : {"Y", "G", "H", "P", "C", "K", "D", "*end"})
            ASSERT_NE(line, special);
    }
    ASSERT_EQ(random.find("\x8E\xAB\x8F\x91"), std::string::npos);

    // Random bytes with every CR turned into LF: one body line, whatever it decodes to.
    std::string randomLine = randomBytes(4096, 11);
    std::replace(randomLine.begin(), randomLine.end(), '\r', '\n');

    // A lone LF is an ordinary character: the whole file is one line, the title line, and
    // it is neither a marker nor "*end", so the marker scan's next read fails.
    std::string lfOnly;
    for (const std::string &line : wellFormed)
        lfOnly += line + "\n";

    const QString nulReading = u"甲 《 \0 》"_qs;
    struct Case
    {
        std::string name;
        std::string bytes;
        Expected expected;
    };
    const std::vector<Case> cases = {
        {"empty file", "", {Outcome::Completed, {}, Outcome::Completed, {}, {}, keptTitle}},
        {"random binary", random, {Outcome::Failed, {}, Outcome::Failed, {}, {}, keptTitle}},
        {"only NUL bytes",
         std::string(64 * 1024, '\0'),
         {Outcome::Failed, {}, Outcome::Failed, {}, {}, keptTitle}},
        // The reading is one NUL byte; the line "Y" followed by NUL is no marker.
        {"NUL bytes inside lines",
         lines({titleLine, "Y", "甲"}) + std::string("\0\r\n", 3) + lines({"本文"}) +
             std::string("\0\r\n/\r\nY\0\r\n*end\r\n", 16),
         {Outcome::Completed,
          {nulReading},
          Outcome::Completed,
          {nulReading},
          {nulReading},
          dictionaryTitle}},
        {"random binary as a body line",
         lines({titleLine, "Y", "甲", "こう"}) + randomLine + "\r\n" + lines({"/", "*end"}),
         {Outcome::Completed, {a}, Outcome::Completed, {a}, {a}, dictionaryTitle}},
        // After the last record a line of one lead byte: not "*end", and no line follows.
        {"ends inside a two-byte character after a record",
         lines({titleLine, "Y", "甲", "こう", "/"}) + "\x82",
         {Outcome::Failed, {a}, Outcome::Failed, {a}, {a}, dictionaryTitle}},
        {"ends inside a two-byte character of the reading",
         lines({titleLine, "Y", "甲"}) + cp932("こ") + "\x82",
         {Outcome::Failed, {}, Outcome::Failed, {}, {}, dictionaryTitle}},
        // A lead byte before the CR is a character of its own; the line ends at the CR.
        {"lead byte at the end of the headword",
         lines({titleLine, "Y"}) + cp932("甲") + "\x8C\r\n" + lines({"こう", "/", "*end"}),
         {Outcome::Completed,
          {u"甲\uFFFD 《 こう 》"_qs},
          Outcome::Completed,
          {u"甲\uFFFD 《 こう 》"_qs},
          {u"甲\uFFFD 《 こう 》"_qs},
          dictionaryTitle}},
        {"LF-only line ends",
         cp932(lfOnly),
         {Outcome::Failed, {}, Outcome::Failed, {}, {}, QString::fromStdString(lfOnly)}},
        // A lone CR ends a line as CR LF does.
        {"CR-only line ends",
         lines(wellFormed, "\r"),
         {Outcome::Completed, {a}, Outcome::Completed, {a}, {a, b}, dictionaryTitle}},
    };
    for (const Case &c : cases) {
        writeFile(path, c.bytes);
        expectOutcomes(c.name, c.expected);
    }
}

TEST_F(HostileTest, FiftyMegabytesInOneLine)
{
    // No line break anywhere: one line that is neither a marker nor "*end".
    std::string line;
    line.reserve(50 << 20);
    const std::string word = cp932("本文");
    while (line.size() < (50 << 20))
        line += word;
    writeFile(path, line);
    line = std::string();
    expectOutcomes("50 MB in one line", {Outcome::Failed, {}, Outcome::Failed, {}, {}, keptTitle});
}

// A search opens only an ordinary file (a symbolic link to one included) and fails on
// anything else at once: a directory, a FIFO with or without a writer. (A device that never
// ends, /dev/zero, is tried with jtntool, under a memory limit.)
TEST_F(HostileTest, NotAnOrdinaryFile)
{
    const QByteArray name = QFile::encodeName(path);

    ASSERT_TRUE(QDir(dir.path()).mkdir("quelvora.jtn"));
    expectOutcomes("directory", refusedOutcomes);
    ASSERT_TRUE(QDir(dir.path()).rmdir("quelvora.jtn"));

    ASSERT_EQ(mkfifo(name.constData(), 0600), 0);
    expectOutcomes("FIFO without a writer", refusedOutcomes);
    // A writer that has put a whole dictionary into the pipe changes nothing.
    const int writer = ::open(name.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string bytes = lines(wellFormed);
    ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    expectOutcomes("FIFO with a writer", refusedOutcomes);
    ::close(writer);
    ASSERT_TRUE(QFile::remove(path));

    writeFile(dir.filePath("real.jtn"), lines(wellFormed));
    ASSERT_EQ(::symlink("real.jtn", name.constData()), 0);
    expectOutcomes("link to an ordinary file", {Outcome::Completed,
                                                {title("甲", "こう")},
                                                Outcome::Completed,
                                                {title("甲", "こう")},
                                                {title("甲", "こう"), title("乙", "おつ")},
                                                QString::fromUtf8(titleLine)});
}

// Each search opens the file afresh: what happened to it since the last search counts.
TEST_F(HostileTest, DictionaryDeletedOrReplacedBetweenSearches)
{
    const QString a = title("甲", "こう");
    writeFile(path, lines(wellFormed));
    ASSERT_EQ(run(Op::Headword).titles, QStringList{a});
    const QString oldTitle = lookUpTitle();

    ASSERT_TRUE(QFile::remove(path));
    const Result deleted = run(Op::Headword);
    EXPECT_EQ(deleted.outcome, Outcome::Failed);
    EXPECT_EQ(tables->hitCount(), 0);
    EXPECT_TRUE(tables->titles[0].isEmpty()); // no hit of the earlier search is left
    EXPECT_EQ(run(Op::Body).outcome, Outcome::Failed);
    EXPECT_EQ(run(Op::List).titles, QStringList{});
    QString dictionaryTitle = oldTitle;
    dictionary::titleLookup(path, dictionaryTitle);
    EXPECT_EQ(dictionaryTitle, oldTitle);

    // Replaced by renaming another file over it, as editors save.
    const QString other = dir.filePath("new.jtn");
    writeFile(other, lines({"新版 辞書", "P", "甲斐", "かい", "/", "*end"}));
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
              0);
    EXPECT_EQ(run(Op::Headword).titles, QStringList{title("甲斐", "かい")});
    EXPECT_EQ(lookUpTitle(), u"新版 辞書"_qs);

    // Cut to nothing in place.
    writeFile(path, "");
    const Result empty = run(Op::Headword);
    EXPECT_EQ(empty.outcome, Outcome::Completed);
    EXPECT_EQ(empty.titles, QStringList{});

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(dir.path()).mkdir("quelvora.jtn"));
    EXPECT_EQ(run(Op::Headword).outcome, Outcome::Failed);
}

namespace {

struct ToolRun
{
    int exitCode;
    QByteArray out;
    QByteArray err;
};

// Runs jtntool with a limit on its address space, in bytes: by default one that keeps a
// run that would read an endless file from taking the machine's memory.
ToolRun jtntool(const QStringList &args, rlim_t addressSpace = rlim_t(1) << 30)
{
    QProcess p;
    if (!underAddressSanitizer) {
        p.setChildProcessModifier([addressSpace] {
            const rlimit limit{addressSpace, addressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
        });
    }
    p.start(JTNTOOL, args);
    // Only ends a run that hangs; a run that ends is never measured.
    EXPECT_TRUE(p.waitForFinished(60000)) << args.join(' ').toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

TEST_F(HostileTest, JtntoolOnHostileFiles)
{
    const QByteArray name = QFile::encodeName(path);
    struct Case
    {
        const char *name;
        std::function<void()> make;
    };
    const std::vector<Case> refused = {
        {"missing", [] {}},
        {"directory", [&] { QDir(dir.path()).mkdir("quelvora.jtn"); }},
        {"FIFO", [&] { ::mkfifo(name.constData(), 0600); }},
        // An endless stream of NUL bytes without a line break.
        {"link to /dev/zero", [&] { ::symlink("/dev/zero", name.constData()); }},
    };
    for (const Case &c : refused) {
        c.make();
        EXPECT_EQ(jtntool({"search", path, "甲"}).exitCode, 2) << c.name;
        const ToolRun body = jtntool({"body", path, "甲"});
        EXPECT_EQ(body.out, "") << c.name;
        EXPECT_TRUE(body.err.endsWith("\nfailed: 0 hits\n")) << c.name;
        // The listing and the title lookup report no failure to the window; jtntool says
        // that they could not read the file.
        const ToolRun list = jtntool({"list", path, "8"});
        EXPECT_EQ(list.exitCode, 2) << c.name;
        EXPECT_EQ(list.out, "") << c.name;
        EXPECT_TRUE(list.err.endsWith("\nfailed: 0 hits\n")) << c.name;
        const ToolRun title = jtntool({"--json", "title", path});
        EXPECT_EQ(title.exitCode, 2) << c.name;
        const QJsonObject titleObject = QJsonDocument::fromJson(title.out).object();
        EXPECT_EQ(titleObject["title"].toString(), "") << c.name;
        EXPECT_EQ(titleObject["reason"].toString(), "cannot-open") << c.name;
        QFile::remove(path);
        QDir(dir.path()).rmdir("quelvora.jtn");
    }

    // Control characters, NUL, quotes, backslashes and broken pairs in a title: the JSON
    // stays valid and gives back exactly the decoded text.
    const std::string headword = std::string("a\0b\x01\x1f\x7f\"\\\t\n", 10) + "\x82\x20\xFF";
    writeFile(path, lines({titleLine, "Y"}) + headword + "\r\n" + lines({"こう", "/", "*end"}));
    const ToolRun json = jtntool({"--json", "list", path, "8"});
    ASSERT_EQ(json.exitCode, 0);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(json.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    EXPECT_EQ(o["hits"].toArray()[0].toObject()["title"].toString(),
              u"a\0b\x01\x1f\x7f\"\\\t\n\uFFFD \uF8F3"_qs + u" 《 こう 》"_qs);
}

// A search streams the file through a fixed buffer: on a file of about 100 MB it needs no
// more address space than a search on a tiny file plus a margin far below the file's size.
TEST_F(HostileTest, MemoryStaysBoundedOnALargeFile)
{
    if (underAddressSanitizer)
        GTEST_SKIP() << "no limit on the address space can be set under AddressSanitizer";
    // Records of about 1 KB; every 10,000th has the headword and the body text looked for.
    const std::string filler =
        cp932("星環の縁に沿って光の門が並び、旅人は夜ごとに東の丘を越えて古い書庫へ向かう。");
    const std::string plain = cp932("。") + filler + filler + filler;
    std::string bytes = lines({titleLine});
    const std::string target = lines({"探索語"});
    const std::string planted = lines({"翡翠杯の記述"});
    int plants = 0;
    for (int i = 0; bytes.size() < 100'000'000; ++i) {
        const bool plant = i % 10'000 == 0;
        plants += plant;
        bytes += "Y\r\n";
        bytes += plant ? target : cp932("語" + std::to_string(i)) + "\r\n";
        bytes += cp932("よみ") + "\r\n";
        for (int line = 0; line < 4; ++line)
            bytes += plain + "\r\n";
        if (plant)
            bytes += planted;
        bytes += cp932("→語1") + "\r\npic=p.png\r\n/\r\n";
    }
    bytes += "*end\r\n";
    const QString large = dir.filePath("large.jtn");
    writeFile(large, bytes);
    const std::string tiny = lines({titleLine, "Y", "探索語", "よみ", "翡翠杯", "/", "*end"});
    bytes = std::string();
    writeFile(path, tiny);

    // The least address space, to 4 MiB, in which a search on the tiny file completes.
    auto works = [&](const QString &file, rlim_t limit) {
        const ToolRun r = jtntool({"search", file, "探索語"}, limit);
        return r.exitCode == 0 && r.err.startsWith("completed:");
    };
    rlim_t low = 0, high = rlim_t(4) << 30;
    ASSERT_TRUE(works(path, high));
    while (high - low > (4 << 20)) {
        const rlim_t middle = low + (high - low) / 2;
        if (works(path, middle))
            high = middle;
        else
            low = middle;
    }
    const rlim_t limit = high + (32 << 20);
    const QByteArray found = "completed: " + QByteArray::number(plants) + " hits\n";

    const ToolRun headword = jtntool({"search", large, "探索語"}, limit);
    EXPECT_EQ(headword.exitCode, 0) << "limit " << (limit >> 20) << " MiB";
    EXPECT_EQ(headword.err, found) << headword.err.left(200).data();
    const ToolRun body = jtntool({"body", large, "翡翠杯"}, limit);
    EXPECT_EQ(body.exitCode, 0);
    EXPECT_EQ(body.err, found) << body.err.left(200).data();
    // The listing stops at 5001 hits, which it holds in memory; jtntool says it was cut.
    const ToolRun list = jtntool({"list", large, "1"}, limit);
    EXPECT_EQ(list.exitCode, 2);
    EXPECT_TRUE(list.err.endsWith("cut: 5001 hits\n")) << list.err.left(200).data();
}

// ---- A line longer than the line reader's ceiling ----------------------------------------

namespace {

// Writes prefix, then size bytes of NUL without a line break (a hole in the file, which
// takes no disk space), then suffix.
void writeSparse(const QString &path, const std::string &prefix, qint64 size,
                 const std::string &suffix)
{
    writeFile(path, prefix);
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const off_t end = off_t(prefix.size()) + off_t(size);
    ASSERT_EQ(::ftruncate(fd, end), 0);
    ASSERT_EQ(::pwrite(fd, suffix.data(), suffix.size(), end), ssize_t(suffix.size()));
    ::close(fd);
}

} // namespace

// A line longer than the ceiling is a read failure wherever it stands, found when the reader
// holds that much of it: the search fails, the listing ends there, the checker tells the
// line, and jtntool fails the same way under a memory limit far below the file's size.
TEST_F(HostileTest, LineLongerThanTheCeiling)
{
    const qint64 ceiling = qint64(dictionary::LineReader::maxLineLength);
    const std::string head = lines({titleLine, "Y", "甲", "こう"});
    const std::string tail = "\r\n" + lines({"/", "Y", "乙", "おつ", "/", "*end"});
    struct Case
    {
        std::string name;
        std::string prefix;
        qint64 size;
        std::string suffix;
        qint64 line; // the line the checker names
    };
    const std::vector<Case> cases = {
        {"body line one byte over", head, ceiling + 1, tail, 5},
        {"body running 3 GiB into the end of the file", head, qint64(3) << 30, "", 5},
        {"headword of 3 GiB", lines({titleLine, "Y"}), qint64(3) << 30, tail, 3},
        // The headword search passes over the record without reading its lines one by one.
        {"in a record the headword search skips", lines({titleLine, "Y", "丙", "へい"}),
         ceiling + 1, tail, 5},
    };
    for (const Case &c : cases) {
        writeSparse(path, c.prefix, c.size, c.suffix);
        expectOutcomes(
            c.name, {Outcome::Failed, {}, Outcome::Failed, {}, {}, QString::fromUtf8(titleLine)});

        const dictionary::CheckReport report = dictionary::checkDictionary(path);
        const auto readError = std::find_if(report.findings.begin(), report.findings.end(),
                                            [](const dictionary::Finding &f) {
                                                return f.code == dictionary::FindingCode::ReadError;
                                            });
        ASSERT_NE(readError, report.findings.end()) << c.name;
        EXPECT_EQ(readError->line, c.line) << c.name;
        EXPECT_TRUE(readError->message.contains(u"longer than 64 MiB"_qs)) << c.name;

        // jtntool once, on a line far longer than its memory limit.
        if (c.size <= ceiling + 1)
            continue;
        const ToolRun search = jtntool({"--json", "search", path, "甲"});
        EXPECT_EQ(search.exitCode, 2) << c.name;
        const QJsonObject o = QJsonDocument::fromJson(search.out).object();
        EXPECT_EQ(o["outcome"].toString(), u"failed"_qs) << c.name;
        EXPECT_EQ(o["reason"].toString(), u"read-error"_qs) << c.name;
        EXPECT_EQ(o["line"].toInt(), c.line) << c.name;
        EXPECT_TRUE(o["message"].toString().contains(u"longer than 64 MiB"_qs)) << c.name;
        const ToolRun list = jtntool({"list", path, "8"});
        EXPECT_EQ(list.exitCode, 2) << c.name;
        EXPECT_EQ(list.out, "") << c.name;
        EXPECT_TRUE(list.err.endsWith("\nfailed: 0 hits\n")) << c.name;
    }

    // Exactly the ceiling is still a line.
    writeSparse(path, head, ceiling, tail);
    const Result atCeiling = run(Op::Body, u"乙"_qs);
    EXPECT_EQ(atCeiling.outcome, Outcome::Completed);
    EXPECT_EQ(atCeiling.titles, QStringList{title("乙", "おつ")});
}

// A line below the ceiling may still be larger than the memory left: under every limit the
// run ends as a completed or a failed search, never killed by an allocation failure.
TEST_F(HostileTest, NoAbortWhenMemoryRunsOut)
{
    if (underAddressSanitizer)
        GTEST_SKIP() << "no limit on the address space can be set under AddressSanitizer";
    writeSparse(path, lines({titleLine, "Y"}), qint64(60) << 20,
                "\r\n" + lines({"こう", "本文", "/", "*end"}));
    for (const rlim_t megabytes : {64, 256, 384}) {
        for (const char *verb : {"search", "body", "list", "check"}) {
            const QString argument = QString::fromUtf8(verb) == u"list"_qs ? u"8"_qs : u"こう"_qs;
            QStringList args = {QString::fromUtf8(verb), path};
            if (QString::fromUtf8(verb) != u"check"_qs)
                args << argument;
            const ToolRun r = jtntool(args, megabytes << 20);
            EXPECT_GE(r.exitCode, 0) << verb << " under " << megabytes << " MiB";
            EXPECT_LE(r.exitCode, 2) << verb << " under " << megabytes << " MiB";
        }
    }
}

// ---- A read that would block ---------------------------------------------------------------

namespace {

// The program's reads of the dictionary file. This test program's own read() stands in for
// the system's and passes every call on; while a block is set, the dictionary's reads hand
// out that many bytes and then fail as a file whose read would block does on a
// non-blocking descriptor, with EAGAIN. It notes any read of a blocking descriptor, which
// on such a file would wait for good.
struct DictionaryReads
{
    std::atomic<bool> blocking = false;
    qint64 bytesBeforeBlock = 0;
    int error = EAGAIN; // or EIO, as a failing disk gives
    // Only the first read that fails does: the reads after it (those that count the lines
    // up to where the search stopped) go through.
    bool failOnce = false;
    std::atomic<int> blockingDescriptors = 0;
};
DictionaryReads dictionaryReads;

bool readsTheDictionary(int fd)
{
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    return length > 0 && std::string_view(target, size_t(length)).ends_with("/quelvora.jtn");
}

class BlockingReads
{
public:
    BlockingReads(qint64 bytesBeforeBlock, int error)
    {
        dictionaryReads.bytesBeforeBlock = bytesBeforeBlock;
        dictionaryReads.error = error;
        dictionaryReads.failOnce = false;
        dictionaryReads.blockingDescriptors = 0;
        dictionaryReads.blocking = true;
    }
    ~BlockingReads() { dictionaryReads.blocking = false; }
    BlockingReads(const BlockingReads &) = delete;
    BlockingReads &operator=(const BlockingReads &) = delete;
};

} // namespace

extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
    if (dictionaryReads.blocking && readsTheDictionary(fd)) {
        if (!(::fcntl(fd, F_GETFL) & O_NONBLOCK))
            ++dictionaryReads.blockingDescriptors;
        if (dictionaryReads.bytesBeforeBlock == 0) {
            if (dictionaryReads.failOnce)
                dictionaryReads.blocking = false;
            errno = dictionaryReads.error;
            return -1;
        }
        count = std::min(count, size_t(dictionaryReads.bytesBeforeBlock));
        const auto n = ssize_t(::syscall(SYS_read, fd, buffer, count));
        if (n > 0)
            dictionaryReads.bytesBeforeBlock -= n;
        return n;
    }
    return ssize_t(::syscall(SYS_read, fd, buffer, count));
}

// A file whose read would block is a file that cannot be read, as one whose read fails with
// EIO is: every search fails, the listing keeps what it completed, and the checker reports a
// read error where the read stopped, and nothing it cannot know about the rest of the file.
TEST_F(HostileTest, ReadThatWouldBlock)
{
    const std::string bytes = lines(wellFormed);
    writeFile(path, bytes);
    const QString a = title("甲", "こう");
    const qint64 afterFirstRecord = qint64(
        lines({titleLine, "Y", "甲", "こう", "本文の一行", "→乙", "pic=a.png", "/", "G"}).size());
    struct Case
    {
        const char *name;
        int error;
        qint64 bytesBeforeBlock;
        Expected expected;
        std::vector<std::pair<FindingCode, qint64>> findings;
    };
    const Expected failedAtOnce = {Outcome::Failed, {}, Outcome::Failed, {}, {}, keptTitle};
    const Expected failedAfterFirst = {
        Outcome::Failed, {a}, Outcome::Failed, {a}, {a}, QString::fromUtf8(titleLine)};
    // The picture read before is still looked for; the cross-reference to a record never
    // read is not called dangling.
    const std::vector<std::pair<FindingCode, qint64>> afterFirst = {
        {FindingCode::MissingPicture, 7}, {FindingCode::ReadError, 10}};
    const std::vector<Case> cases = {
        // Not "the file is empty", nor a missing title or '*end'.
        {"would block at the first read", EAGAIN, 0, failedAtOnce, {{FindingCode::ReadError, 1}}},
        {"would block after the first record", EAGAIN, afterFirstRecord, failedAfterFirst,
         afterFirst},
        {"EIO at the first read", EIO, 0, failedAtOnce, {{FindingCode::ReadError, 1}}},
        {"EIO after the first record", EIO, afterFirstRecord, failedAfterFirst, afterFirst},
    };
    for (const Case &c : cases) {
        const BlockingReads blocking(c.bytesBeforeBlock, c.error);
        // Each operation reads the file afresh; the block counts from its first read.
        auto fresh = [&] { dictionaryReads.bytesBeforeBlock = c.bytesBeforeBlock; };
        fresh();
        const Result headword = run(Op::Headword);
        EXPECT_EQ(headword.outcome, c.expected.headword) << c.name;
        EXPECT_EQ(headword.titles, c.expected.headwordTitles) << c.name;
        fresh();
        const Result body = run(Op::Body);
        EXPECT_EQ(body.outcome, c.expected.body) << c.name;
        EXPECT_EQ(body.titles, c.expected.bodyTitles) << c.name;
        fresh();
        EXPECT_EQ(run(Op::List).titles, c.expected.listed) << c.name;
        fresh();
        EXPECT_EQ(lookUpTitle(), c.expected.title) << c.name;

        fresh();
        const dictionary::CheckReport report = dictionary::checkDictionary(path);
        std::vector<std::pair<FindingCode, qint64>> found;
        for (const dictionary::Finding &f : report.findings)
            if (f.file.isEmpty()) // not about the manual beside it, which is missing
                found.emplace_back(f.code, f.line);
        EXPECT_EQ(found, c.findings) << c.name;
        EXPECT_EQ(dictionaryReads.blockingDescriptors, 0) << c.name;
    }
}

// ---- The leap over records that a search cannot take ---------------------------------------

namespace {

// What a headword or body search for 甲 gives: its outcome, the titles of the hits kept, and
// why and where it failed.
struct LeapRun
{
    Outcome outcome;
    QStringList titles;
    dictionary::FailureDetail::Reason reason;
    int error;
    qint64 line;
};

LeapRun searchFor甲(Op op, const QString &path, ResultTables &tables)
{
    dictionary::FailureDetail why;
    const Outcome outcome = op == Op::Headword
                                ? dictionary::headwordSearch(path, u"甲"_qs, tables, &why)
                                : dictionary::bodySearch(path, u"甲"_qs, tables, &why);
    QStringList titles;
    for (int h = 0; h < tables.hitCount(); ++h)
        titles << tables.titles[h];
    return {outcome, titles, why.reason, why.error, why.line};
}

void expectSameRun(const LeapRun &run, const LeapRun &expected, const std::string &name)
{
    EXPECT_EQ(run.outcome, expected.outcome) << name;
    EXPECT_EQ(run.titles, expected.titles) << name;
    EXPECT_EQ(int(run.reason), int(expected.reason)) << name;
    EXPECT_EQ(run.error, expected.error) << name;
    EXPECT_EQ(run.line, expected.line) << name;
}

// Records "Y", headword, "き", "/", as many as fit in size bytes.
std::string smallRecords(size_t size, const std::string &headword)
{
    const std::string record = lines({"Y", headword, "き", "/"});
    std::string out;
    while (out.size() + record.size() <= size)
        out += record;
    return out;
}

qint64 lineBreaks(const std::string &bytes)
{
    return qint64(std::count(bytes.begin(), bytes.end(), '\r'));
}

} // namespace

// The searches pass over whole records in what they have read without reading them line by
// line, yet a line over the ceiling in such a record fails them as it fails a search that
// reads it: same outcome, same hits, the same reason and line. A line of exactly the ceiling
// first takes the buffer to 128 MiB, so that a later read holds the whole longer line with
// the record end after it (a hole in a sparse file; the small records around where that read
// starts are real bytes).
TEST_F(HostileTest, LineOverTheCeilingInARecordPassedOver)
{
    const size_t ceiling = dictionary::LineReader::maxLineLength;
    const std::string head = lines({titleLine, "Y", "甲", "こう", "本文", "/", "Y", "丁", "てい"});
    // Where the read that grows the buffer to 128 MiB ends: the line of the ceiling starts
    // the buffer then.
    const size_t grownReadEnd = head.size() + 2 * ceiling;
    const std::string afterCeiling = "\r\n" + lines({"/", "Y", "戊", "ぼ"});
    const size_t fillerStart = head.size() + ceiling + afterCeiling.size();
    const size_t filler = grownReadEnd - (size_t(1) << 19) - fillerStart; // a line of NULs
    const std::string records = "\r\n" + lines({"/"}) + smallRecords(size_t(1) << 20, "己");
    const std::string tail = "\r\n" + lines({"/", "Y", "乙", "おつ", "/", "*end"});

    for (const char *headword : {"丙", "甲"}) {
        const std::string name = std::string("the long line in a record headed ") + headword;
        const std::string beforeLong = records + lines({"Y", headword, "へい"});
        // The file in three writes: the holes between them are the long lines.
        writeSparse(path, head, qint64(ceiling), afterCeiling);
        {
            const QByteArray file = QFile::encodeName(path);
            const int fd = ::open(file.constData(), O_WRONLY);
            ASSERT_GE(fd, 0);
            const off_t recordsAt = off_t(fillerStart + filler);
            ASSERT_EQ(::pwrite(fd, beforeLong.data(), beforeLong.size(), recordsAt),
                      ssize_t(beforeLong.size()));
            const off_t tailAt = recordsAt + off_t(beforeLong.size()) + off_t(ceiling) + 1;
            ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), tailAt), ssize_t(tail.size()));
            ::close(fd);
        }
        // Title, the hit 甲 (5 lines), 丁 with the ceiling's line and its "/", 戊 with the
        // filler and its "/", the small records, and the long line after 3 lines.
        const qint64 longLine =
            lineBreaks(head) + lineBreaks(afterCeiling) + lineBreaks(beforeLong) + 1;
        const LeapRun expected = {Outcome::Failed,
                                  {title("甲", "こう")},
                                  dictionary::FailureDetail::Reason::LineTooLong,
                                  0,
                                  longLine};
        for (const Op op : {Op::Headword, Op::Body}) {
            expectSameRun(searchFor甲(op, path, *tables), expected,
                          name + (op == Op::Headword ? ", headword search" : ", body search"));
        }
    }
}

// A read that fails while the searches pass over records fails them where the reader stood,
// as it does a search that reads every line: the records taken before it stay hits.
TEST_F(HostileTest, ReadFailingWhereTheSearchLeaps)
{
    const size_t chunk = dictionary::LineReader::chunkSize;
    const std::string before = lines({titleLine, "Y", "甲", "こう", "本文", "/"}) +
                               smallRecords(3 * chunk, "己") + lines({"G", "甲", "こう2", "/"});
    // Records that the searches pass over, a few buffers of them, and a hit never reached.
    const std::string after = smallRecords(3 * chunk, "庚") + lines({"Y", "甲", "こう3", "/"}) +
                              smallRecords(chunk, "辛") + lines({"*end"});
    const std::string bytes = before + after;
    writeFile(path, bytes);
    // The read fails inside a line two buffers into the records passed over: the line it
    // cuts is the one being read.
    size_t failAt = before.size() + 2 * chunk;
    while (bytes[failAt - 1] == '\r' || bytes[failAt - 1] == '\n' || bytes[failAt] == '\r')
        ++failAt;
    const qint64 line = lineBreaks(bytes.substr(0, failAt)) + 1;
    for (const int error : {EAGAIN, EIO}) {
        for (const Op op : {Op::Headword, Op::Body}) {
            const std::string name = std::string(error == EAGAIN ? "EAGAIN" : "EIO") +
                                     (op == Op::Headword ? ", headword search" : ", body search");
            const BlockingReads blocking(qint64(failAt), error);
            dictionaryReads.failOnce = true;
            const LeapRun expected = {Outcome::Failed,
                                      {title("甲", "こう"), title("甲", "こう2")},
                                      dictionary::FailureDetail::Reason::ReadError,
                                      error,
                                      line};
            expectSameRun(searchFor甲(op, path, *tables), expected, name);
        }
    }
}

// ---- Escape codes ------------------------------------------------------------------------

// Dictionary text in jtntool's plain output is shown, never sent: a headword that would set
// the terminal's title, colour it, or split one hit over two lines comes out as visible
// escapes, each hit on a line of its own; JSON gives back exactly the decoded text.
TEST_F(HostileTest, JtntoolShowsControlCharacters)
{
    struct Case
    {
        const char *name;
        std::string headword; // bytes as they stand in the file
        QByteArray shown;     // the headword as the plain output shows it
        QString decoded;      // the headword as JSON gives it back
    };
    const std::vector<Case> cases = {
        {"terminal title", "\x1b]0;owned\x07x", "\\x1b]0;owned\\x07x", u"\x1b]0;owned\x07x"_qs},
        {"colour", "\x1b[41mred\x1b[0m", "\\x1b[41mred\\x1b[0m", u"\x1b[41mred\x1b[0m"_qs},
        {"bare LF", "one\ntwo", "one\\ntwo", u"one\ntwo"_qs},
        {"tab, DEL, NUL", std::string("a\tb\x7f\0c", 6), "a\\tb\\x7f\\x00c",
         u"a\tb\x7f"_qs + QChar(0) + u"c"_qs},
        {"C1 control (CP932 0x80)", "x\x80y", "x\\x80y", u"x\x80y"_qs},
    };
    for (const Case &c : cases) {
        writeFile(path,
                  lines({titleLine, "Y"}) + c.headword + "\r\n" + lines({"こう", "/", "*end"}));
        const QByteArray reading =
            " \xe3\x80\x8a \xe3\x81\x93\xe3\x81\x86 \xe3\x80\x8b"; // 《 こう 》
        const ToolRun list = jtntool({"list", path, "8"});
        EXPECT_EQ(list.out, c.shown + reading + "\n") << c.name;
        const ToolRun search = jtntool({"search", path, "こう"});
        EXPECT_EQ(search.out, c.shown + reading + "\n") << c.name;
        // show writes the body's own line breaks as they are, and nothing else.
        const ToolRun show = jtntool({"show", path, "こう"});
        EXPECT_TRUE(show.out.startsWith("== " + c.shown + reading + "\n")) << c.name;
        EXPECT_TRUE(show.out.contains("\n\xe3\x80\x90" + c.shown + "\xe3\x80\x91" + reading +
                                      "\n\n-- related\n"))
            << c.name << show.out.toStdString();

        const ToolRun json = jtntool({"--json", "list", path, "8"});
        for (const char control : {'\x1b', '\x07', '\x7f', '\0', '\t'})
            EXPECT_FALSE(json.out.contains(control)) << c.name;
        EXPECT_FALSE(json.out.contains("\xc2\x80")) << c.name;
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(json.out, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
        EXPECT_EQ(o["hits"].toArray()[0].toObject()["title"].toString(),
                  c.decoded + u" 《 こう 》"_qs)
            << c.name;

        // The title line too.
        writeFile(path, c.headword + cp932(" 辞書") + "\r\n*end\r\n");
        EXPECT_EQ(jtntool({"title", path}).out, c.shown + " \xe8\xbe\x9e\xe6\x9b\xb8\n") << c.name;
    }
}
