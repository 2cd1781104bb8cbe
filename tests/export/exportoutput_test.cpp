// How jtntool export reaches the disk: it never writes over what it reads, whatever the
// options say; a failed or interrupted export leaves the earlier output byte for byte, or
// nothing; --force replaces an earlier web edition whole; nothing lands outside the output;
// a dictionary that changes during the export fails it.

#include "../tools/outputfaults.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using outputfaults::Ended;
using outputfaults::runJtntoolWith;
using outputfaults::snapshot;

const QString sampleZu = QStringLiteral(SAMPLE_DIR "/zu/");

// A dictionary as an author keeps it: its folder with the manual and pictures p/0.png and
// p/1.png, which it names in the order p/1.png, p/0.png (so that numbered output names would
// fall on the other picture). Records are added by extra, in UTF-8.
QString writeDictionary(const QString &folder, const std::string &extra = {})
{
    QDir().mkpath(folder + QStringLiteral("/p"));
    QFile::copy(sampleZu + QStringLiteral("hisuzu.png"), folder + QStringLiteral("/p/0.png"));
    QFile::copy(sampleZu + QStringLiteral("junrei_in.png"), folder + QStringLiteral("/p/1.png"));
    fixtures::writeFile(folder + QStringLiteral("/quelvorajiten.txt"),
                        fixtures::cp932("マニュアル\r\n"));
    std::string lines = "題 辞書\nY\n鈴\nすず\n本文\n→塔\npic=p/1.png\npic=p/0.png\n/\n"
                        "D\n塔\nとう\n本文\n/\n" +
                        extra + "*end\n";
    std::string crlf;
    for (const char c : lines) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    const QString path = folder + QStringLiteral("/quelvora.jtn");
    fixtures::writeFile(path, fixtures::cp932(crlf));
    return path;
}

// Records enough for an export that runs long after the point where a test acts on it.
std::string manyRecords(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        out += "Y\n語" + n + "\nご" + n + "\n本文" + n + "の説明が続く。\n→塔\n/\n";
    }
    return out;
}

Ended exportTo(const QString &dictionary, const char *format, const QString &out, bool force,
               const QString &workingDirectory = {}, rlim_t fileSizeLimit = 0,
               const std::function<bool(pid_t)> &whileRunning = {})
{
    QStringList args{QStringLiteral("export"), dictionary, QLatin1StringView(format), out};
    if (force)
        args << QStringLiteral("--force");
    return runJtntoolWith(args, workingDirectory, fileSizeLimit, whileRunning);
}

// Whether a hidden sibling that the export writes into stands in folder, and how many files
// it holds (-1 when there is none).
int filesInSibling(const QString &folder, const QString &name)
{
    const QStringList siblings =
        QDir(folder).entryList({u'.' + name + QStringLiteral(".*")},
                               QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (siblings.isEmpty())
        return -1;
    return int(snapshot(QDir(folder).filePath(siblings.front())).size());
}

qint64 sizeOfSibling(const QString &folder, const QString &name)
{
    const QStringList siblings = QDir(folder).entryList(
        {u'.' + name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    return siblings.isEmpty() ? -1 : QFileInfo(QDir(folder).filePath(siblings.front())).size();
}

// The name the tests give an output of each form.
QString outputName(std::string_view format)
{
    return format == "--html"   ? QStringLiteral("web")
           : format == "--epub" ? QStringLiteral("book.epub")
                                : QStringLiteral("dict");
}

} // namespace

// Every output that is, or holds, something the export reads is refused before anything is
// written, with --force as without, and every input stays byte for byte.
TEST(ExportOutput, NeverWritesOverWhatItReads)
{
    struct Case
    {
        const char *format;
        const char *out; // from the dictionary's folder
        std::function<void(const QString &folder)> setUp;
        const char *message;
    };
    const auto link = [](const char *target, const char *name) {
        return [=](const QString &folder) {
            ASSERT_TRUE(QFile::link(QLatin1StringView(target), QDir(folder).filePath(name)));
        };
    };
    const std::vector<Case> cases = {
        {"--epub", "quelvora.jtn", {}, "quelvora.jtn is the dictionary (quelvora.jtn)"},
        {"--epub", "hard.jtn",
         [](const QString &folder) {
             ASSERT_EQ(::link(QFile::encodeName(folder + "/quelvora.jtn").constData(),
                              QFile::encodeName(folder + "/hard.jtn").constData()),
                       0);
         },
         "hard.jtn is the dictionary (quelvora.jtn)"},
        {"--epub", "link.jtn", link("quelvora.jtn", "link.jtn"),
         "link.jtn is the dictionary (quelvora.jtn)"},
        {"--epub", "quelvorajiten.txt", {}, "quelvorajiten.txt is the manual"},
        {"--epub", "p/0.png", {}, "p/0.png is the picture 'p/0.png'"},
        {"--epub", "cover.png",
         [](const QString &folder) {
             QFile::copy(sampleZu + QStringLiteral("hisuzu.png"), folder + "/cover.png");
         },
         "cover.png is the cover"},
        {"--html", ".", {}, ". is the dictionary's folder"},
        {"--html", "../d", {}, "../d is the dictionary's folder"},
        {"--html", "web", link(".", "web"), "web is the dictionary's folder"},
        {"--html", "..", {}, ".. holds the dictionary (quelvora.jtn)"},
        {"--html", "p", {}, "p holds the picture 'p/1.png'"},
        {"--html", "q", link("p", "q"), "q holds the picture 'p/1.png'"},
        {"--stardict", ".", {}, ". is the dictionary's folder"},
        {"--stardict", "p", {}, "p holds the picture 'p/1.png'"},
        {"--stardict", "quelvora.jtn", {}, "quelvora.jtn is the dictionary (quelvora.jtn)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.out);
        QTemporaryDir top;
        const QString folder = top.filePath(QStringLiteral("d"));
        writeDictionary(folder);
        if (c.setUp)
            c.setUp(folder);
        const auto before = snapshot(top.path());
        const Ended r = exportTo(QStringLiteral("quelvora.jtn"), c.format, QLatin1StringView(c.out),
                                 true, folder);
        EXPECT_FALSE(r.bySignal);
        EXPECT_EQ(r.code, 2) << r.err.constData();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
        EXPECT_TRUE(r.err.contains("never writes over what it reads")) << r.err.constData();
        EXPECT_EQ(outputfaults::difference(snapshot(top.path()), before), "");
    }
}

// An output of the wrong kind is refused, with --force as without, and stays as it was.
TEST(ExportOutput, RefusesAnOutputOfTheWrongKind)
{
    struct Case
    {
        const char *format;
        std::function<void(const QString &out)> make;
        const char *message;
    };
    const auto fifo = [](const QString &out) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(out).constData(), 0644), 0);
    };
    const std::vector<Case> cases = {
        {"--epub", fifo, "out is a FIFO, not an ordinary file"},
        // A link to the system's /dev/null: were it replaced, only the link would be.
        {"--epub",
         [](const QString &out) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), out)); },
         "out is a device, not an ordinary file"},
        {"--epub", [](const QString &out) { QDir().mkpath(out); },
         "out is a folder, not an ordinary file"},
        {"--html", [](const QString &out) { fixtures::writeFile(out, "a file"); },
         "out exists and is not a folder"},
        {"--html", fifo, "out exists and is not a folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        QTemporaryDir top;
        const QString dictionary = writeDictionary(top.filePath(QStringLiteral("d")));
        c.make(top.filePath(QStringLiteral("out")));
        const auto before = snapshot(top.path());
        const Ended r = exportTo(dictionary, c.format, QStringLiteral("out"), true, top.path());
        EXPECT_FALSE(r.bySignal);
        EXPECT_EQ(r.code, 2) << r.err.constData();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
        EXPECT_EQ(outputfaults::difference(snapshot(top.path()), before), "");
    }
}

// A web edition in its folder: what an export after it does with it.
TEST(ExportOutput, ReplacesAnEarlierEditionWholeAndNothingOutsideIt)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &web, const QString &top)> setUp;
        bool force;
        int exitCode;
        const char *message;
        bool replaced; // the folder holds the new edition exactly; else it is as it was
    };
    const std::vector<Case> cases = {
        {"an earlier, larger edition, --force", {}, true, 0, "", true},
        {"an earlier edition, no --force",
         {},
         false,
         2,
         "web is not empty; --force replaces",
         false},
        {"links planted in it, --force",
         [](const QString &web, const QString &top) {
             QDir(web + QStringLiteral("/e")).removeRecursively();
             ASSERT_TRUE(QFile::link(top + QStringLiteral("/other"), web + QStringLiteral("/e")));
             ASSERT_TRUE(QFile::link(top + QStringLiteral("/victim"),
                                     web + QStringLiteral("/.search.html.part")));
             QFile::remove(web + QStringLiteral("/search.html"));
             ASSERT_TRUE(QFile::link(top + QStringLiteral("/victim"),
                                     web + QStringLiteral("/search.html")));
         },
         true, 0, "", true},
        {"a folder of other files, --force",
         [](const QString &web, const QString &) {
             QFile::remove(web + QStringLiteral("/.jtntool-edition"));
         },
         true, 2, "web holds files that no export wrote", false},
        {"the folder named through a link, --force",
         [](const QString &web, const QString &top) {
             ASSERT_TRUE(QFile::rename(web, top + QStringLiteral("/real")));
             ASSERT_TRUE(QFile::link(top + QStringLiteral("/real"), web));
         },
         true, 2, "web is a symbolic link", false},
    };
    QTemporaryDir reference;
    const QString small = writeDictionary(reference.filePath(QStringLiteral("d")));
    const QString referenceWeb = reference.filePath(QStringLiteral("web"));
    ASSERT_EQ(exportTo(small, "--html", referenceWeb, false).code, 0);
    const auto expected = snapshot(referenceWeb);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir top;
        const QString larger =
            writeDictionary(top.filePath(QStringLiteral("larger")), manyRecords(300));
        const QString web = top.filePath(QStringLiteral("web"));
        ASSERT_EQ(exportTo(larger, "--html", web, false).code, 0);
        QDir().mkpath(top.filePath(QStringLiteral("other")));
        fixtures::writeFile(top.filePath(QStringLiteral("victim")), "victim");
        if (c.setUp)
            c.setUp(web, top.path());
        const auto before = snapshot(top.path());

        const Ended r = exportTo(small, "--html", web, c.force);
        EXPECT_FALSE(r.bySignal);
        EXPECT_EQ(r.code, c.exitCode) << r.err.constData();
        if (*c.message)
            EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
        auto after = snapshot(top.path());
        if (c.replaced) {
            EXPECT_EQ(outputfaults::difference(snapshot(web), expected), "");
            // Beside the folder, nothing changed: the link targets are untouched, no
            // temporary is left.
            auto was = before;
            for (auto *map : {&after, &was})
                map->removeIf([](const auto &it) { return it.key().startsWith(u"web"); });
            EXPECT_EQ(outputfaults::difference(after, was), "");
        } else {
            EXPECT_EQ(outputfaults::difference(after, before), "");
        }
    }
}

// A disk that fails the export: it fails with the system's reason and the output's path,
// blames no dictionary line, and leaves the earlier output byte for byte, or nothing.
TEST(ExportOutput, AFailedWriteLeavesTheEarlierOutput)
{
    enum class Fault { Full, ReadOnly, FileSizeLimit };
    struct Case
    {
        const char *name;
        const char *format;
        Fault fault;
        bool earlier; // an earlier output stands there, and --force is given
        const char *message;
    };
    const std::vector<Case> cases = {
        {"web, a full disk", "--html", Fault::Full, false, "No space left on device"},
        {"web, a full disk, an earlier edition", "--html", Fault::Full, true,
         "No space left on device"},
        {"web, a read-only disk, an earlier edition", "--html", Fault::ReadOnly, true,
         "Read-only file system"},
        {"web, a file-size limit", "--html", Fault::FileSizeLimit, true, "File too large"},
        {"EPUB, a full disk", "--epub", Fault::Full, false, "No space left on device"},
        {"EPUB, a full disk, an earlier book", "--epub", Fault::Full, true,
         "No space left on device"},
        {"EPUB, a read-only disk", "--epub", Fault::ReadOnly, true, "Read-only file system"},
        {"EPUB, a file-size limit", "--epub", Fault::FileSizeLimit, true, "File too large"},
        {"StarDict, a full disk", "--stardict", Fault::Full, false, "No space left on device"},
        {"StarDict, a full disk, an earlier dictionary", "--stardict", Fault::Full, true,
         "No space left on device"},
        {"StarDict, a read-only disk", "--stardict", Fault::ReadOnly, true,
         "Read-only file system"},
        {"StarDict, a file-size limit", "--stardict", Fault::FileSizeLimit, true, "File too large"},
    };
    std::string skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir top;
        const QString dictionary = writeDictionary(top.filePath(QStringLiteral("d")));
        const QString disk = top.filePath(QStringLiteral("disk"));
        QDir().mkpath(disk);
        std::unique_ptr<outputfaults::SmallDisk> small;
        if (c.fault != Fault::FileSizeLimit) {
            small = std::make_unique<outputfaults::SmallDisk>(disk, 1 << 20);
            if (!small->mounted()) {
                skipped += std::string(c.name) + ": " + small->why + "\n";
                continue;
            }
        }
        const QString out = disk + u'/' + outputName(c.format);
        if (c.earlier)
            ASSERT_EQ(exportTo(dictionary, c.format, out, false).code, 0);
        // The new export differs from the earlier one, so that a mixture would show; its
        // last entries name large pictures, which a file-size limit fails part way, with
        // pictures still to come.
        QFile::copy(sampleZu + QStringLiteral("borera_chizu.png"),
                    top.filePath(QStringLiteral("d/p/2.png")));
        QFile::copy(sampleZu + QStringLiteral("junreiro.png"),
                    top.filePath(QStringLiteral("d/p/3.png")));
        writeDictionary(top.filePath(QStringLiteral("d")),
                        manyRecords(20) + "Y\n図\nず\npic=p/2.png\npic=p/3.png\n/\n");
        if (c.fault == Fault::Full)
            outputfaults::fill(disk, 0);
        if (c.fault == Fault::ReadOnly)
            ASSERT_TRUE(small->makeReadOnly());
        const auto before = snapshot(disk);

        // Larger than the cover, smaller than the last pictures.
        const Ended r = exportTo(dictionary, c.format, out, c.earlier, {},
                                 c.fault == Fault::FileSizeLimit ? 45000 : 0);
        EXPECT_FALSE(r.bySignal) << "ended by signal " << r.code;
        EXPECT_EQ(r.code, 2) << r.err.constData();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
        EXPECT_TRUE(r.err.contains(QFile::encodeName(out))) << r.err.constData();
        EXPECT_TRUE(r.err.contains("is left as it was")) << r.err.constData();
        EXPECT_FALSE(r.err.contains("warning")) << r.err.constData();
        EXPECT_FALSE(r.err.contains("entries exported")) << r.err.constData();
        EXPECT_EQ(outputfaults::difference(snapshot(disk), before), "");
    }
    if (!skipped.empty())
        GTEST_SKIP() << "rows skipped:\n" << skipped;
}

// SIGINT or SIGTERM at several points of the export: the run ends by that signal, the
// temporary is gone, and the earlier output is there byte for byte.
TEST(ExportOutput, AnInterruptedExportLeavesTheEarlierOutput)
{
    struct Point
    {
        const char *name;
        // Whether the run has reached the point, from what is on the disk.
        std::function<bool(const QString &folder, const QString &name)> reached;
        bool told; // the run says it was interrupted
    };
    const std::vector<Point> webPoints = {
        {"at once", [](const QString &, const QString &) { return true; }, false},
        {"once the fresh folder is made",
         [](const QString &f, const QString &n) { return filesInSibling(f, n) >= 0; }, true},
        {"once 20 pages are written",
         [](const QString &f, const QString &n) { return filesInSibling(f, n) >= 20; }, true},
    };
    const std::vector<Point> epubPoints = {
        {"at once", [](const QString &, const QString &) { return true; }, false},
        {"once the temporary is made",
         [](const QString &f, const QString &n) { return sizeOfSibling(f, n) >= 0; }, true},
        {"once 64 KiB are written",
         [](const QString &f, const QString &n) { return sizeOfSibling(f, n) >= 65536; }, true},
    };
    QTemporaryDir top;
    const QString dictionary = writeDictionary(top.filePath(QStringLiteral("d")));
    const QString outFolder = top.filePath(QStringLiteral("out"));
    QDir().mkpath(outFolder);
    const QString web = outFolder + QStringLiteral("/web");
    const QString epub = outFolder + QStringLiteral("/book.epub");
    ASSERT_EQ(exportTo(dictionary, "--html", web, false).code, 0);
    ASSERT_EQ(exportTo(dictionary, "--epub", epub, false).code, 0);
    ASSERT_EQ(exportTo(dictionary, "--stardict", outFolder + QStringLiteral("/dict"), false).code,
              0);
    const auto before = snapshot(outFolder);
    // Thousands of pages: the export runs on long after each point.
    writeDictionary(top.filePath(QStringLiteral("d")), manyRecords(30000));

    for (const int signal : {SIGINT, SIGTERM}) {
        for (const char *format : {"--html", "--epub", "--stardict"}) {
            const std::string_view form = format;
            // The dictionary's files are few and written at the end: its points are those
            // before the articles are read.
            const std::vector<Point> points =
                form == "--html"   ? webPoints
                : form == "--epub" ? epubPoints
                                   : std::vector<Point>(webPoints.begin(), webPoints.end() - 1);
            for (const Point &p : points) {
                SCOPED_TRACE(std::string(format) + ", " + strsignal(signal) + ", " + p.name);
                const QString name = outputName(form);
                const Ended r = exportTo(dictionary, format, outFolder + u'/' + name, true, {}, 0,
                                         [&](pid_t pid) {
                                             if (!p.reached(outFolder, name))
                                                 return false;
                                             ::kill(pid, signal);
                                             return true;
                                         });
                EXPECT_TRUE(r.bySignal) << "exit status " << r.code << ": " << r.err.constData();
                EXPECT_EQ(r.code, signal);
                if (p.told)
                    EXPECT_TRUE(r.err.contains("interrupted by SIG")) << r.err.constData();
                EXPECT_EQ(outputfaults::difference(snapshot(outFolder), before), "");
            }
        }
    }
}

// The dictionary replaced or rewritten while it is exported: the export fails and leaves
// nothing.
TEST(ExportOutput, ADictionaryThatChangesFailsTheExport)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &dictionary)> change;
    };
    const std::vector<Case> cases = {
        {"replaced by rename",
         [](const QString &dictionary) {
             const QString other = dictionary + QStringLiteral(".new");
             QFile::copy(dictionary, other);
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(),
                                QFile::encodeName(dictionary).constData()),
                       0);
         }},
        {"written to in place",
         [](const QString &dictionary) {
             QFile f(dictionary);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("\r\n");
         }},
    };
    for (const Case &c : cases) {
        for (const char *format : {"--html", "--epub", "--stardict"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + format);
            QTemporaryDir top;
            // The change must come before the export's last look at the dictionary: the
            // StarDict dictionary, a few files written at the end, takes ten times the records
            // to run as long after its folder is made as the other forms.
            const QString dictionary = writeDictionary(
                top.filePath(QStringLiteral("d")),
                manyRecords(std::string_view(format) == "--stardict" ? 100000 : 10000));
            const QString outFolder = top.filePath(QStringLiteral("out"));
            QDir().mkpath(outFolder);
            const QString name = outputName(format);
            const Ended r =
                exportTo(dictionary, format, outFolder + u'/' + name, false, {}, 0, [&](pid_t) {
                    // Once the output is begun, the first reading is over.
                    if (filesInSibling(outFolder, name) < 0)
                        return false;
                    c.change(dictionary);
                    return true;
                });
            EXPECT_FALSE(r.bySignal);
            EXPECT_EQ(r.code, 2) << r.err.constData();
            EXPECT_TRUE(r.err.contains("changed while it was exported")) << r.err.constData();
            EXPECT_EQ(outputfaults::difference(snapshot(outFolder), {}), "");
        }
    }
}
