// jtntool export run as a person runs it: the sample as a web edition and as an EPUB, what
// it refuses to overwrite, and hostile entries that must come out as text, in the output
// folder only, without blocking.

#include "../tools/toolrun.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <ostream>

#include <sys/stat.h>

namespace {

const QString samplePath = QStringLiteral(SAMPLE_DIR "/quelvora.jtn");
const QString epubcheckJar = QStringLiteral("/usr/share/java/epubcheck.jar");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesUnder(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

using fixtures::writeDictionary;

// Runs epubcheck on an EPUB; skips the calling test where there is no Java.
#define EXPECT_EPUBCHECK_CLEAN(epub)                                                               \
    do {                                                                                           \
        const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));               \
        if (java.isEmpty() || !QFileInfo::exists(epubcheckJar))                                    \
            GTEST_SKIP() << "epubcheck needs Java and the Debian package epubcheck "               \
                            "(scripts/setup installs both)";                                       \
        QProcess check;                                                                            \
        check.setProcessChannelMode(QProcess::MergedChannels);                                     \
        check.start(java, {QStringLiteral("-jar"), epubcheckJar, (epub)});                         \
        ASSERT_TRUE(check.waitForFinished(300000));                                                \
        const QByteArray report = check.readAll();                                                 \
        EXPECT_EQ(check.exitCode(), 0) << report.constData();                                      \
        EXPECT_TRUE(report.contains("No errors or warnings detected")) << report.constData();      \
    } while (false)

// Every link and picture of the pages of a web edition names a file of the edition, and
// every link into an entry file names an entry that the file holds.
void expectLinksResolve(const QString &dir)
{
    static const QRegularExpression attribute(QStringLiteral(R"((?:href|src)="([^"]+)\")"));
    int links = 0;
    for (const QString &file : filesUnder(dir)) {
        if (!file.endsWith(QLatin1StringView(".html")))
            continue;
        const QString page = QString::fromUtf8(readAll(QDir(dir).filePath(file)));
        const QString folder = QFileInfo(QDir(dir).filePath(file)).path();
        auto matches = attribute.globalMatch(page);
        while (matches.hasNext()) {
            const QString target = matches.next().captured(1);
            const QString name = target.section(u'#', 0, 0).section(u'?', 0, 0);
            const QString anchor = target.section(u'#', 1);
            // A fragment alone ("#main") leads into the page itself.
            const QString resolved = name.isEmpty() ? QDir(dir).filePath(file)
                                                    : QDir::cleanPath(QDir(folder).filePath(name));
            ASSERT_TRUE(QFileInfo(resolved).isFile())
                << file.toStdString() << " -> " << target.toStdString();
            ASSERT_TRUE(resolved.startsWith(QDir::cleanPath(dir) + u'/'));
            if (!anchor.isEmpty())
                EXPECT_TRUE(readAll(resolved).contains("id=\"" + anchor.toUtf8() + "\""))
                    << target.toStdString();
            ++links;
        }
    }
    EXPECT_GT(links, 0);
}

TEST(Export, SampleAsWebEdition)
{
    QTemporaryDir out;
    const QString dir = out.filePath(QStringLiteral("web"));
    const ToolRun run =
        runJtntool({QStringLiteral("export"), samplePath, QStringLiteral("--html"), dir});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();

    for (const char *name :
         {"index.html", "search.html", "search.js", "site.js", "folding.js", "s/index.js",
          "s/k/0.js", "s/g/0.js", "s/a/0.js", "style.css", "cover.jpg"})
        EXPECT_TRUE(QFileInfo(QDir(dir).filePath(QLatin1StringView(name))).isFile()) << name;
    expectLinksResolve(dir);

    // Every picture of the sample is there, once, with the very bytes of its file.
    QStringList pictures = QDir(QDir(dir).filePath(QStringLiteral("p"))).entryList(QDir::Files);
    EXPECT_EQ(pictures.size(), 15);
    QSet<QByteArray> exported;
    for (const QString &p : pictures)
        exported << readAll(QDir(dir).filePath(QStringLiteral("p/") + p));
    for (const QString &p : QDir(QStringLiteral(SAMPLE_DIR "/zu")).entryList(QDir::Files))
        EXPECT_TRUE(exported.contains(readAll(QStringLiteral(SAMPLE_DIR "/zu/") + p)))
            << p.toStdString();

    // The title page holds the title line and the eight listings.
    const QByteArray title = readAll(QDir(dir).filePath(QStringLiteral("index.html")));
    EXPECT_TRUE(title.contains("改訂ヴェルタ事典　辞書データ　灯暦八百二年版"));
    for (int code = 1; code <= 8; ++code)
        EXPECT_TRUE(title.contains("href=\"i/" + QByteArray::number(code) + "-1.html\""));
    EXPECT_TRUE(title.contains("name=\"viewport\""));
}

TEST(Export, SampleAsEpubPassesEpubcheck)
{
    QTemporaryDir out;
    const QString epub = out.filePath(QStringLiteral("sample.epub"));
    const ToolRun run =
        runJtntool({QStringLiteral("export"), samplePath, QStringLiteral("--epub"), epub});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QByteArray bytes = readAll(epub);
    // The first member is "mimetype", stored, so that the file says what it is at byte 30.
    EXPECT_EQ(bytes.mid(30, 8), "mimetype");
    EXPECT_EQ(bytes.mid(38, 20), "application/epub+zip");
    EXPECT_EQ(filesUnder(out.path()), QStringList{QStringLiteral("sample.epub")});
    EXPECT_EPUBCHECK_CLEAN(epub);
}

TEST(Export, RefusesToOverwrite)
{
    QTemporaryDir out;
    const QString dir = out.filePath(QStringLiteral("web"));
    QDir().mkpath(dir);
    fixtures::writeFile(QDir(dir).filePath(QStringLiteral("mine.txt")), "keep");
    const QString epub = out.filePath(QStringLiteral("book.epub"));
    fixtures::writeFile(epub, "not yet a book");

    ToolRun run = runJtntool({QStringLiteral("export"), samplePath, QStringLiteral("--html"), dir});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("not empty")) << run.err.constData();
    EXPECT_EQ(filesUnder(dir), QStringList{QStringLiteral("mine.txt")});
    run = runJtntool({QStringLiteral("export"), samplePath, QStringLiteral("--epub"), epub});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(readAll(epub), "not yet a book");

    // --force replaces an earlier web edition whole, never a folder of other files; it
    // replaces OUT.
    run = runJtntool({QStringLiteral("export"), samplePath, QStringLiteral("--html"), dir,
                      QStringLiteral("--force")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("holds files that no export wrote")) << run.err.constData();
    EXPECT_EQ(filesUnder(dir), QStringList{QStringLiteral("mine.txt")});
    // Options stand before or after the command.
    run = runJtntool({QStringLiteral("--force"), QStringLiteral("export"), samplePath,
                      QStringLiteral("--epub"), epub});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(readAll(epub).mid(30, 8), "mimetype");
}

TEST(Export, LeavesNoOutputWhenItFails)
{
    QTemporaryDir out;
    const QString epub = out.filePath(QStringLiteral("book.epub"));
    const ToolRun run =
        runJtntool({QStringLiteral("export"), out.filePath(QStringLiteral("none.jtn")),
                    QStringLiteral("--epub"), epub});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(filesUnder(out.path()).isEmpty())
        << filesUnder(out.path()).join(u' ').toStdString();
}

// A name (the title line, a headword, a reading, a cross-reference's term) is cut to 200
// characters and an ellipsis where names are listed or named, and shown whole where it is
// read: the entry's body, the title page's title, the cross-reference in its entry.
TEST(Export, LongNamesAreCutWhereTheyAreListed)
{
    auto repeat = [](int n, const std::string &s) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    const std::string title = std::string(300, 'T');
    const std::string cut = std::string(200, 'T') + "…";
    const std::string headword = std::string(201, 'h');
    const std::string keep = std::string(200, 'g'); // not cut: 200 characters
    const std::string reading = repeat(201, "ゆ");
    const std::string term = std::string(250, 'k');
    QTemporaryDir top;
    const QString path = writeDictionary(
        top.path(), title + " 辞書\nY\n" + headword + "\nよみ\n本文\n→" + term + "\n/\nY\n" + keep +
                        "\n" + reading + "\n本文\n/\nY\n" + term + "1\nよみ\n本文\n/\nY\n" + term +
                        "2\nよみ\n本文\n/\n*end\n");
    const QString dir = top.filePath(QStringLiteral("web"));
    const ToolRun run = runJtntool({QStringLiteral("export"), path, QStringLiteral("--html"), dir});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();

    const struct
    {
        const char *page;
        std::vector<std::string> holds;
        std::vector<std::string> lacks;
    } pages[] = {
        {"index.html",
         {"<title>" + cut + "</title>", "index.html\">" + cut + "</a>",
          "<h1 class=\"title\">" + title + " 辞書</h1>"},
         {"<title>" + title, "index.html\">" + title}},
        {"i/1-1.html",
         {"<title>用語 – " + cut + "</title>", "\">" + std::string(200, 'h') + "… 《 よみ 》</a>",
          "\">" + keep + " 《 " + repeat(200, "ゆ") + "… 》</a>",
          "\">" + std::string(200, 'k') + "… 《 よみ 》</a>"},
         {headword, repeat(201, "ゆ"), std::string(201, 'k')}},
        {"e/0.html",
         {"<title>" + std::string(200, 'h') + "… – " + cut + "</title>",
          "<h2><span class=\"headword\">" + std::string(200, 'h') + "…</span> 《 よみ 》</h2>",
          "<h2><span class=\"headword\">" + keep + "</span> 《 " + repeat(200, "ゆ") + "… 》</h2>",
          "【" + headword + "】 《 よみ 》", "【" + keep + "】 《 " + reading + " 》",
          "\">→" + term + "</a>"},
         {"<h2>" + headword, "《 " + repeat(201, "ゆ") + "… 》</h2>"}},
        {"j/0.html",
         {"<title>→" + std::string(200, 'k') + "… – " + cut + "</title>",
          "<h1>→" + std::string(200, 'k') + "…</h1>",
          "\">" + std::string(200, 'k') + "… 《 よみ 》</a>"},
         {std::string(201, 'k')}},
        // The search looks in the whole names and cuts the hits it lists itself.
        {"search.html", {"data-shown=\"200\""}, {}},
    };
    for (const auto &p : pages) {
        SCOPED_TRACE(p.page);
        const QByteArray page = readAll(QDir(dir).filePath(QLatin1StringView(p.page)));
        ASSERT_FALSE(page.isEmpty());
        for (const std::string &text : p.holds)
            EXPECT_TRUE(page.contains(text.c_str())) << text;
        for (const std::string &text : p.lacks)
            EXPECT_FALSE(page.contains(text.c_str())) << text;
    }
}

struct HostileCase
{
    const char *name;
    std::string lines;                  // the records, after the title line
    std::vector<std::string> pageHolds; // in the entry page, as UTF-8
    std::vector<std::string> pageLacks;
    std::vector<std::string> warningsName; // each in a warning on standard error
    int pictures;                          // files in p/
    bool epubcheck = true; // epubcheck takes half a minute over a megabyte of one line
    QStringList options = {};
};

// Test names show the case by its name, not its bytes.
void PrintTo(const HostileCase &c, std::ostream *os)
{
    *os << c.name;
}

class ExportHostile : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(ExportHostile, ComesOutAsTextInTheOutputOnly)
{
    const HostileCase &c = GetParam();
    QTemporaryDir top;
    // The dictionary's folder, a picture one folder above it, a FIFO and a folder.
    const QString folder = top.filePath(QStringLiteral("dict"));
    QDir().mkpath(folder + QStringLiteral("/zu"));
    QFile::copy(QStringLiteral(SAMPLE_DIR "/zu/hisuzu.png"),
                top.filePath(QStringLiteral("outside.png")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/fifo.png")).constData(), 0600),
              0);
    const QString path = writeDictionary(folder, "題 辞書\n" + c.lines + "*end\n");
    const QStringList before = filesUnder(top.path());

    for (const char *format : {"--html", "--epub"}) {
        SCOPED_TRACE(format);
        const bool html = std::string_view(format) == "--html";
        const QString out =
            top.filePath(html ? QStringLiteral("web") : QStringLiteral("book.epub"));
        const ToolRun run =
            runJtntool(QStringList{QStringLiteral("export"), path, QLatin1StringView(format), out} +
                       c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        for (const std::string &w : c.warningsName)
            EXPECT_TRUE(run.err.contains(("warning: " + std::string()).c_str()) &&
                        run.err.contains(w.c_str()))
                << w << "\n"
                << run.err.constData();
        // Nothing written beside the dictionary or above it.
        QStringList after = filesUnder(top.path());
        after.removeIf([](const QString &f) {
            return f.startsWith(QLatin1StringView("web/")) || f == QLatin1StringView("book.epub");
        });
        EXPECT_EQ(after, before);
        if (html) {
            const QByteArray page = readAll(QDir(out).filePath(QStringLiteral("e/0.html")));
            for (const std::string &s : c.pageHolds)
                EXPECT_TRUE(page.contains(s.c_str())) << s;
            for (const std::string &s : c.pageLacks)
                EXPECT_FALSE(page.contains(s.c_str())) << s;
            EXPECT_EQ(QDir(QDir(out).filePath(QStringLiteral("p"))).entryList(QDir::Files).size(),
                      c.pictures);
            expectLinksResolve(out);
        } else if (c.epubcheck) {
            EXPECT_EPUBCHECK_CLEAN(out);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportHostile,
    ::testing::Values(
        HostileCase{"MarkupCharacters",
                    "Y\n<b>&\"x\"</b>\nよみ'\n<script>alert(1)</script> & \"q\" <img src=x>\n"
                    "→<b>&\"x\"</b>\n/\n",
                    {"&lt;b&gt;&amp;&quot;x&quot;&lt;/b&gt;",
                     "&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;q&quot; &lt;img src=x&gt;",
                     "→&lt;b&gt;&amp;&quot;x&quot;&lt;/b&gt;</a>"},
                    {"<script>", "<b>", "<img src=x>"},
                    {},
                    0},
        HostileCase{"ControlCharacters",
                    "Y\nA\x01\x1f\nB\x7f\ntab\there\n/\n",
                    {"A\xE2\x90\x81\xE2\x90\x9F", "B\xE2\x90\xA1", "tab\there"},
                    {"\x01"},
                    {},
                    0},
        // Each long text is looked for with the markup before it, so that the search for
        // it does not try every place inside the run of one letter. The body (the headword's
        // line, empty lines, a line of 1,000,000 characters) is written in parts of 65,536
        // characters, each line offering a break every 4096; the headword is whole in the
        // body and the cross-reference, and cut to 200 characters in the heading and title.
        HostileCase{
            "VeryLongLines",
            "Y\n" + std::string(50000, 'h') + "\nよみ\n" + std::string(1000000, 'x') + "\n→" +
                std::string(50000, 'h') + "\n/\n",
            {"<div class=\"body\"><span class=\"part\">【" + std::string(4095, 'h') + "<wbr/>",
             "<wbr/>" + std::string(50000 - 4095 - 11 * 4096, 'h') + "】 《 よみ 》<br/><br/>",
             "<br/></span><span class=\"part\">" + std::string(4096, 'x') + "<wbr/>" +
                 std::string(4096, 'x') + "<wbr/>",
             "<wbr/>" + std::string(4096, 'x') + "</span><span class=\"part\">" +
                 std::string(4096, 'x') + "<wbr/>",
             // The body's last line: the empty line that the cross-reference line leaves
             // after it does not trail.
             "<wbr/>" + std::string(1000000 % 65536 % 4096, 'x') + "</span></div>",
             "<h2><span class=\"headword\">" + std::string(200, 'h') + "…</span> 《 よみ 》</h2>",
             // The address keeps the first characters and the hash of the whole.
             "<section class=\"entry\" id=\"" + std::string(53, 'h') + "…",
             ".html#" + std::string(53, 'h') + "…",
             "<title>" + std::string(200, 'h') + "… – 題 辞書</title>",
             "\">→" + std::string(4095, 'h') + "<wbr/>",
             "<wbr/>" + std::string(50001 - 12 * 4096, 'h') + "</a>"},
            {"<h2>" + std::string(201, 'h'), "<title>" + std::string(201, 'h')},
            {},
            0,
            false},
        HostileCase{"PicturePathWithParentFolder",
                    "Y\n図\nず\npic=../outside.png\npic=zu/../../outside.png\n/\n",
                    {},
                    {"<img", "outside.png"},
                    {"'../outside.png' lies outside the dictionary's folder"},
                    0},
        HostileCase{"PicturePathWithParentFolderAllowed",
                    "Y\n図\nず\npic=../outside.png\npic=zu/../../outside.png\n/\n",
                    {"src=\"../p/0.png\"", "alt=\"図の図1\"", "<figcaption>outside.png<"},
                    {"src=\"../outside.png\"", "../outside", "pic="},
                    {},
                    1,
                    true,
                    {QStringLiteral("--allow-outside-pictures")}},
        HostileCase{
            "PictureThatIsAFifoOrAFolder",
            "Y\n図\nず\npic=fifo.png\npic=zu\npic=\n/\n",
            {},
            {"<img"},
            {"'fifo.png' is not an ordinary file", "'zu' is not an ordinary file", "names no file"},
            0}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
