// What a book exported by jtntool holds and what the export refuses to publish: a broken
// dictionary is refused with the checker's findings, warnings are capped per kind, no
// control character of a file or an argument reaches the terminal, no picture outside
// the dictionary's folder is published unless asked for and no path above it is shown,
// and the cover and the metadata are the author's.

#include "../tools/toolrun.h"
#include "epubmember.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

const QString sampleDir = QStringLiteral(SAMPLE_DIR);
const QString epubcheckJar = QStringLiteral("/usr/share/java/epubcheck.jar");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// UTF-8 lines, each ending with "\n", as a dictionary: CP932 with CR LF.
std::string dictionaryBytes(const std::string &utf8Lines)
{
    std::string crlf;
    for (char c : utf8Lines) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return fixtures::cp932(crlf);
}

QString writeDictionary(const QString &folder, const std::string &utf8Lines)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("quelvora.jtn"));
    fixtures::writeFile(path, dictionaryBytes(utf8Lines));
    return path;
}

ToolRun exportTo(const QString &dictionary, const char *format, const QString &out,
                 const QStringList &more = {})
{
    return runJtntool(
        QStringList{QStringLiteral("export"), dictionary, QLatin1StringView(format), out} + more);
}

int countOf(const QByteArray &text, const QByteArray &what)
{
    return int(text.count(what));
}

// Output of a terminal program: no control character but the line feeds between lines.
void expectNoControlCharacters(const QByteArray &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        ASSERT_FALSE((c < 0x20 && c != '\n') || c == 0x7F || c1)
            << "a control character at " << i << " of:\n"
            << text.constData();
    }
}

// The sample as one random file would be: a dictionary of the same size that is none.
std::string randomBytes(size_t size)
{
    std::string out(size, '\0');
    uint32_t state = 12345;
    for (char &c : out) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 24);
    }
    return out;
}

std::string lfOnly(QByteArray bytes)
{
    bytes.replace("\r\n", "\n");
    return bytes.toStdString();
}

struct RefusalCase
{
    const char *name;
    std::string bytes;
    const char *finding; // the code in brackets that the refusal shows
};

TEST(ExportBook, RefusesBrokenDictionaries)
{
    const std::vector<RefusalCase> cases = {
        // The sample as its author wrote it, in UTF-8, not converted.
        {"Utf8", readAll(sampleDir + QStringLiteral("/source/quelvora.txt")).toStdString(),
         "[utf8-text]"},
        {"LfLineEnds", lfOnly(readAll(sampleDir + QStringLiteral("/quelvora.jtn"))),
         "[lf-line-ends]"},
        {"Empty", "", "[no-entries]"},
        {"RandomBytes", randomBytes(100 * 1024), "error: "},
        // The first record lacks its "/": the second is swallowed into its body.
        {"SwallowedRecord",
         dictionaryBytes(
             "題 辞書\nY\n一つ目\nひとつめ\n本文\nY\n二つ目\nふたつめ\n本文\n/\n*end\n"),
         "[missing-record-end]"},
        {"RecordsAfterFileEnd", dictionaryBytes("題 辞書\nY\n甲\nこう\n/\n*end\nY\n乙\nおつ\n/\n"),
         "[after-file-end]"},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir top;
        const QString path = top.filePath(QStringLiteral("quelvora.jtn"));
        fixtures::writeFile(path, c.bytes);
        for (const char *format : {"--html", "--epub", "--stardict"}) {
            SCOPED_TRACE(format);
            const QString out = top.filePath(QStringLiteral("out"));
            const ToolRun run = exportTo(path, format, out);
            EXPECT_EQ(run.exitCode, 2) << run.err.constData();
            EXPECT_TRUE(run.err.contains(c.finding)) << run.err.constData();
            EXPECT_TRUE(run.err.contains("nothing is exported")) << run.err.constData();
            EXPECT_FALSE(QFileInfo::exists(out));
            expectNoControlCharacters(run.err);
        }
        // --allow-errors exports it all the same, and says so.
        const QString out = top.filePath(QStringLiteral("web"));
        const ToolRun run = exportTo(path, "--html", out, {QStringLiteral("--allow-errors")});
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.finding)) << run.err.constData();
        EXPECT_TRUE(run.err.contains("with errors (--allow-errors)")) << run.err.constData();
        EXPECT_TRUE(QFileInfo(QDir(out).filePath(QStringLiteral("index.html"))).isFile());
        EXPECT_EQ(readAll(path).toStdString(), c.bytes);
    }
}

TEST(ExportBook, CapsWarningsPerKindAndCountsTheRest)
{
    QTemporaryDir top;
    std::string lines = "題 辞書\n";
    for (int i = 0; i < 503; ++i) {
        const std::string n = std::to_string(i);
        lines += "Y\n項目" + n + "\nこうもく\n→無い語" + n + "\n/\n";
    }
    lines += "*end\n";
    const QString path = writeDictionary(top.filePath(QStringLiteral("d")), lines);
    const ToolRun run = exportTo(path, "--html", top.filePath(QStringLiteral("web")));
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(countOf(run.err, "finds no entry"), 500);
    EXPECT_EQ(countOf(run.err, "[unresolved-cross-reference]"), 501);
    EXPECT_TRUE(run.err.contains("3 more warnings of this kind (unresolved-cross-reference) are "
                                 "not listed"))
        << run.err.right(600).constData();
    EXPECT_TRUE(run.err.contains("503 entries exported")) << run.err.right(300).constData();
    EXPECT_TRUE(run.err.contains("503 warnings")) << run.err.right(300).constData();
}

// A cross-reference is labelled with what its jump search does in the window: no hit, a
// failure, or a failure because more than 5001 entries hold its text.
TEST(ExportBook, LabelsCrossReferencesThatLeadNowhere)
{
    QTemporaryDir top;
    std::string lines = "題 辞書\nY\n始め\nはじめ\n→多\n→無い語\n/\n";
    for (int i = 0; i < 5002; ++i)
        lines += "K\n多" + std::to_string(i) + "\nた\n/\n";
    lines += "*end\n";
    const QString path = writeDictionary(top.filePath(QStringLiteral("d")), lines);
    const QString web = top.filePath(QStringLiteral("web"));
    const ToolRun run = exportTo(path, "--html", web);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QByteArray page = readAll(QDir(web).filePath(QStringLiteral("e/0.html")));
    EXPECT_TRUE(page.contains("<span class=\"unresolved\">→多</span> <span "
                              "class=\"why\">辞書読み込みに失敗しました（該当が5001件を超えます）"))
        << page.left(2000).constData();
    EXPECT_TRUE(page.contains("<span class=\"unresolved\">→無い語</span> <span "
                              "class=\"why\">該当するものがありません</span>"));
    EXPECT_EQ(countOf(page, "該当するものがありません"), 1);
    EXPECT_TRUE(run.err.contains("finds more than 5001 entries")) << run.err.constData();
}

// Every text from a file or from the command line is shown escaped on the terminal: the
// dictionary's lines in the export's warnings, and the path in every "FILE:" prefix.
TEST(ExportBook, ControlCharactersNeverReachTheTerminal)
{
    QTemporaryDir top;
    const QString folder = top.filePath(QStringLiteral("d\x1b[31m"));
    const QString path = writeDictionary(
        folder, "題 辞書\nY\n見出し\nみだし\n→REF\x1b[2J\npic=\x1b]0;X\x07\n/\n*end\n");
    const QString missing = top.filePath(QStringLiteral("no\x1b]0;title\x07.jtn"));
    struct Run
    {
        const char *name;
        QStringList args;
        int exitCode;
    };
    const std::vector<Run> runs = {
        {"export warnings",
         {QStringLiteral("export"), path, QStringLiteral("--html"),
          top.filePath(QStringLiteral("web\x1b[2J"))},
         0},
        {"export of a file that is not there",
         {QStringLiteral("export"), missing, QStringLiteral("--epub"),
          top.filePath(QStringLiteral("b.epub"))},
         2},
        {"check", {QStringLiteral("check"), path}, 1},
        {"check of a file that is not there", {QStringLiteral("check"), missing}, 2},
        {"search", {QStringLiteral("search"), missing, QStringLiteral("x")}, 2},
        {"build", {QStringLiteral("build"), missing, top.filePath(QStringLiteral("o\x1b"))}, 2},
    };
    for (const Run &r : runs) {
        SCOPED_TRACE(r.name);
        const ToolRun run = runJtntool(r.args);
        EXPECT_EQ(run.exitCode, r.exitCode) << run.err.constData();
        expectNoControlCharacters(run.err);
        expectNoControlCharacters(run.out);
        EXPECT_TRUE(run.err.contains("\\x1b") || run.out.contains("\\x1b"))
            << run.err.constData() << run.out.constData();
    }
}

struct PictureCase
{
    const char *name;
    const char *line;    // after "pic="; %T stands for the temporary folder
    bool inside;         // lies in the dictionary's folder
    const char *caption; // when it is published
};

TEST(ExportBook, PicturesOutsideTheFolderAreLeftOutUnlessAllowed)
{
    const std::vector<PictureCase> cases = {
        {"Inside", "zu/in.png", true, "zu/in.png"},
        {"InsideThroughItsParent", "zu/../zu/in.png", true, "zu/in.png"},
        {"Above", "../outside.png", false, "outside.png"},
        {"AboveThroughAFolder", "zu/../../outside.png", false, "outside.png"},
        {"Absolute", "%T/outside.png", false, "outside.png"},
        {"LinkToOutside", "zu/link.png", false, "link.png"},
    };
    for (const PictureCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir top;
        const QString folder = top.filePath(QStringLiteral("d"));
        QDir().mkpath(folder + QStringLiteral("/zu"));
        const QString png = sampleDir + QStringLiteral("/zu/hisuzu.png");
        ASSERT_TRUE(QFile::copy(png, folder + QStringLiteral("/zu/in.png")));
        ASSERT_TRUE(QFile::copy(png, top.filePath(QStringLiteral("outside.png"))));
        ASSERT_TRUE(QFile::link(QStringLiteral("../../outside.png"),
                                folder + QStringLiteral("/zu/link.png")));
        const std::string line =
            QString::fromUtf8(c.line).replace(QStringLiteral("%T"), top.path()).toStdString();
        const QString path =
            writeDictionary(folder, "題 辞書\nY\n図\nず\n本文\npic=" + line + "\n/\n*end\n");
        for (const bool allow : {false, true}) {
            SCOPED_TRACE(allow ? "allowed" : "not allowed");
            const QString web =
                top.filePath(allow ? QStringLiteral("web2") : QStringLiteral("web"));
            const ToolRun run = exportTo(
                path, "--html", web,
                allow ? QStringList{QStringLiteral("--allow-outside-pictures")} : QStringList{});
            ASSERT_EQ(run.exitCode, 0) << run.err.constData();
            const QByteArray page = readAll(QDir(web).filePath(QStringLiteral("e/0.html")));
            const bool published = c.inside || allow;
            EXPECT_EQ(page.contains("<img"), published) << page.constData();
            EXPECT_EQ(run.err.contains("[outside-picture]"), !published) << run.err.constData();
            if (published) {
                EXPECT_TRUE(page.contains("alt=\"図の図1\"")) << page.constData();
                EXPECT_TRUE(page.contains("<figcaption>" + QByteArray(c.caption) + "</figcaption>"))
                    << page.constData();
                EXPECT_EQ(readAll(QDir(web).filePath(QStringLiteral("p/0.png"))), readAll(png));
            }
            // Neither the marker nor a folder above the dictionary reaches the reader.
            EXPECT_FALSE(page.contains("pic=")) << page.constData();
            EXPECT_FALSE(page.contains("../outside")) << page.constData();
            EXPECT_FALSE(page.contains(top.path().toUtf8())) << page.constData();
        }
    }
}

struct CoverCase
{
    const char *name;
    std::vector<std::pair<const char *, const char *>> beside; // name in the folder, from
    const char *option;                                        // --cover's file, or nullptr
    const char *published;                                     // the cover in the book
    const char *from;                                          // ... with the bytes of
};

TEST(ExportBook, TheCoverIsTheAuthors)
{
    const char *png = "/zu/hisuzu.png";
    const char *jpg = "/cover.jpg";
    const std::vector<CoverCase> cases = {
        {"None", {}, nullptr, nullptr, nullptr},
        {"PngBeside", {{"cover.png", png}}, nullptr, "cover.png", png},
        {"JpegBeside", {{"cover.jpg", jpg}}, nullptr, "cover.jpg", jpg},
        {"PngFirst", {{"cover.png", png}, {"cover.jpg", jpg}}, nullptr, "cover.png", png},
        {"Named", {{"cover.png", png}}, jpg, "cover.jpg", jpg},
        {"BesideButNotWhatItsNameSays", {{"cover.png", jpg}}, nullptr, nullptr, nullptr},
    };
    for (const CoverCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir top;
        const QString folder = top.filePath(QStringLiteral("d"));
        const QString path = writeDictionary(folder, "表題の行 辞書\nY\n甲\nこう\n本文\n/\n*end\n");
        for (const auto &[name, from] : c.beside)
            ASSERT_TRUE(QFile::copy(sampleDir + QLatin1StringView(from),
                                    QDir(folder).filePath(QLatin1StringView(name))));
        const QStringList more = c.option ? QStringList{QStringLiteral("--cover"),
                                                        sampleDir + QLatin1StringView(c.option)}
                                          : QStringList{};
        const QString web = top.filePath(QStringLiteral("web"));
        const QString epub = top.filePath(QStringLiteral("b.epub"));
        ToolRun run = exportTo(path, "--html", web, more);
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        run = exportTo(path, "--epub", epub, more);
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        const QByteArray title = readAll(QDir(web).filePath(QStringLiteral("index.html")));
        const QByteArray opf = epubMember(epub, "OEBPS/package.opf");
        EXPECT_TRUE(title.contains("<h1 class=\"title\">表題の行 辞書</h1>"));
        if (c.published) {
            const QString name = QLatin1StringView(c.published);
            EXPECT_EQ(readAll(QDir(web).filePath(name)),
                      readAll(sampleDir + QLatin1StringView(c.from)));
            EXPECT_TRUE(title.contains("<img src=\"" + name.toUtf8() + "\"")) << title.constData();
            EXPECT_TRUE(opf.contains("href=\"" + name.toUtf8() + "\" media-type=\"image/" +
                                     (name.endsWith(QLatin1StringView("png")) ? "png" : "jpeg") +
                                     "\" properties=\"cover-image\""))
                << opf.constData();
        } else {
            // A plain title page: the title line, no picture of anybody's.
            EXPECT_FALSE(title.contains("<img")) << title.constData();
            EXPECT_FALSE(QFileInfo::exists(QDir(web).filePath(QStringLiteral("cover.jpg"))));
            EXPECT_FALSE(QFileInfo::exists(QDir(web).filePath(QStringLiteral("cover.png"))));
            EXPECT_FALSE(opf.contains("cover-image")) << opf.constData();
        }
        EXPECT_EQ(run.err.contains("[cover]"),
                  std::string_view(c.name) == "BesideButNotWhatItsNameSays")
            << run.err.constData();
    }

    // A cover named on the command line that is no PNG or JPEG is refused.
    QTemporaryDir top;
    const QString path =
        writeDictionary(top.filePath(QStringLiteral("d")), "題 辞書\nY\n甲\nこう\n本文\n/\n*end\n");
    for (const QString &cover : {sampleDir + QStringLiteral("/quelvorajiten.txt"),
                                 top.filePath(QStringLiteral("none.png"))}) {
        const ToolRun run = exportTo(path, "--epub", top.filePath(QStringLiteral("b.epub")),
                                     {QStringLiteral("--cover"), cover});
        EXPECT_EQ(run.exitCode, 2) << run.err.constData();
        EXPECT_TRUE(run.err.contains("the cover")) << run.err.constData();
        EXPECT_FALSE(QFileInfo::exists(top.filePath(QStringLiteral("b.epub"))));
    }
}

QByteArray identifierOf(const QByteArray &opf)
{
    const qsizetype start = opf.indexOf("urn:uuid:");
    return start < 0 ? QByteArray() : opf.mid(start + 9, 36);
}

TEST(ExportBook, MetadataIdentifierAndCategories)
{
    QTemporaryDir top;
    // Terms and persons only: the other five categories are empty.
    const std::string lines = "題 辞書\nY\n甲\nこう\n本文\n/\nP\n乙\nおつ\n本文\n/\n*end\n";
    const QString first = writeDictionary(top.filePath(QStringLiteral("a")), lines);
    const QString copy = writeDictionary(top.filePath(QStringLiteral("b")), lines);
    const QString changed =
        writeDictionary(top.filePath(QStringLiteral("c")), lines + std::string("\n"));

    const QString epub = top.filePath(QStringLiteral("a.epub"));
    ToolRun run = exportTo(first, "--epub", epub,
                           {QStringLiteral("--author"), QStringLiteral("著者 <名>"),
                            QStringLiteral("--publisher"), QStringLiteral("出版&社"),
                            QStringLiteral("--language"), QStringLiteral("en-GB")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QByteArray opf = epubMember(epub, "OEBPS/package.opf");
    EXPECT_TRUE(opf.contains("<dc:creator>著者 &lt;名&gt;</dc:creator>")) << opf.constData();
    EXPECT_TRUE(opf.contains("<dc:publisher>出版&amp;社</dc:publisher>")) << opf.constData();
    EXPECT_TRUE(opf.contains("<dc:language>en-GB</dc:language>")) << opf.constData();
    EXPECT_TRUE(
        epubMember(epub, "OEBPS/title.xhtml").contains("lang=\"en-GB\" xml:lang=\"en-GB\""));

    // Empty categories are in neither the navigation nor the title page, and have no page.
    const QByteArray nav = epubMember(epub, "OEBPS/nav.xhtml");
    const QByteArray title = epubMember(epub, "OEBPS/title.xhtml");
    for (const QByteArray &page : {nav, title}) {
        EXPECT_TRUE(page.contains("i/1-1.xhtml") && page.contains("i/4-1.xhtml") &&
                    page.contains("i/8-1.xhtml"))
            << page.constData();
        for (const char *empty : {"書籍", "教会本部関連", "教会<", "その他", "地名", "0件"})
            EXPECT_FALSE(page.contains(empty)) << empty << "\n" << page.constData();
    }
    EXPECT_FALSE(opf.contains("i/2-1.xhtml"));

    // The identifier: a version 5 UUID of the bytes; the same for a copy, another for a
    // change of one line end.
    const QByteArray id = identifierOf(opf);
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id[14], '5') << id.constData();
    for (const auto &[dictionary, same] : {std::pair{copy, true}, std::pair{changed, false}}) {
        const QString other = top.filePath(QStringLiteral("other.epub"));
        QFile::remove(other);
        run = exportTo(dictionary, "--epub", other);
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(identifierOf(epubMember(other, "OEBPS/package.opf")) == id, same);
    }

    // A language that is no language tag is a usage error.
    run = exportTo(first, "--epub", top.filePath(QStringLiteral("x.epub")),
                   {QStringLiteral("--language"), QStringLiteral("ja\"><x")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(top.filePath(QStringLiteral("x.epub"))));
}

TEST(ExportBook, BookWithCoverAndMetadataPassesEpubcheck)
{
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (java.isEmpty() || !QFileInfo::exists(epubcheckJar))
        GTEST_SKIP() << "epubcheck needs Java and the Debian package epubcheck (scripts/setup "
                        "installs both)";
    QTemporaryDir top;
    const QString path =
        writeDictionary(top.filePath(QStringLiteral("d")),
                        "題 辞書\nY\n甲\nこう\n本文\n→乙\n→無い\n/\nP\n乙\nおつ\n/\n*end\n");
    QFile::copy(sampleDir + QStringLiteral("/zu/hisuzu.png"),
                top.filePath(QStringLiteral("d/cover.png")));
    const QString epub = top.filePath(QStringLiteral("b.epub"));
    const ToolRun run = exportTo(path, "--epub", epub,
                                 {QStringLiteral("--author"), QStringLiteral("著者"),
                                  QStringLiteral("--publisher"), QStringLiteral("出版社")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(java, {QStringLiteral("-jar"), epubcheckJar, epub});
    ASSERT_TRUE(check.waitForFinished(300000));
    const QByteArray report = check.readAll();
    EXPECT_EQ(check.exitCode(), 0) << report.constData();
    EXPECT_TRUE(report.contains("No errors or warnings detected")) << report.constData();
}

} // namespace
