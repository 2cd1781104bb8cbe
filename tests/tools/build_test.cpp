// jtntool build: an author's UTF-8 source made into a dictionary file. It round-trips the
// sample's sources, tells every place it cannot convert, and never leaves OUT half written.

#include "dictionary/cp932.h"
#include "outputfaults.h"
#include "toolrun.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A dictionary file read back as the viewer reads it, in UTF-8 with LF line ends.
QByteArray backToSource(const QByteArray &cp932)
{
    QString text = dictionary::decodeCp932(std::string_view(cp932.constData(), cp932.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.toUtf8();
}

} // namespace

TEST(Build, RoundTripsTheSampleByteForByte)
{
    QTemporaryDir dir;
    for (const char *name : {"quelvora", "quelvorajiten"}) {
        const QString source = QStringLiteral(SAMPLE_DIR "/source/%1.txt").arg(name);
        const QString built = QStringLiteral(SAMPLE_DIR "/%1").arg(name) +
                              (QString(name) == "quelvora" ? ".jtn" : ".txt");
        const QString out = dir.filePath(QFileInfo(built).fileName());
        const ToolRun r = runJtntool({"build", source, out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty());
        // The very bytes of the bundled sample, and back to the very bytes of its source.
        const QByteArray bytes = readAll(out);
        EXPECT_EQ(bytes, readAll(built)) << name;
        EXPECT_EQ(backToSource(bytes), readAll(source)) << name;
    }
}

TEST(Build, ConvertsLineEndsAndCharacters)
{
    struct Case
    {
        const char *name;
        QByteArray source;
        QByteArray built;
    };
    const std::vector<Case> cases = {
        {"LF", "a\nb\n", "a\r\nb\r\n"},
        {"CR LF", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"the last line without its line end", "a\nb", "a\r\nb\r\n"},
        {"an empty line", "a\n\nb\n", "a\r\n\r\nb\r\n"},
        {"an empty source", "", ""},
        {"a byte-order mark is left out", "\xEF\xBB\xBF\xE8\xBE\x9E\xE6\x9B\xB8\n",
         "\x8E\xAB\x8F\x91\r\n"},
        {"kana, arrow, half-width katakana", "\xE3\x81\x82\xE2\x86\x92\xEF\xBD\xB1\n",
         "\x82\xA0\x81\xA8\xB1\r\n"},
        // Ⅰ has an NEC and an IBM code, and ⅰ an IBM and an NEC-selected one: Windows
        // writes 0x8754 and 0xFA40.
        {"the code Windows writes", "\xE2\x85\xA0\xE2\x85\xB0\n", "\x87\x54\xFA\x40\r\n"},
    };
    QTemporaryDir dir;
    const QString source = dir.filePath("source.txt");
    const QString out = dir.filePath("quelvora.jtn");
    for (const Case &c : cases) {
        writeAll(source, c.source);
        const ToolRun r = runJtntool({"build", source, out});
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(readAll(out), c.built) << c.name;
    }
}

TEST(Build, TellsEveryPlaceAndWritesNothing)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.txt");
    const QString out = dir.filePath("quelvora.jtn");
    // Line 2: ♫ (U+266B) at column 3; line 3: 𠮷 (U+20BB7) at column 1 and an emoji at
    // column 3; line 4: a byte that is no UTF-8; line 5: a lone CR.
    writeAll(source, "ok\n"
                     "ab\xE2\x99\xAB\n"
                     "\xF0\xA0\xAE\xB7x\xF0\x9F\x98\x80\n"
                     "\xFF\n"
                     "a\rb\n");
    writeAll(out, "the old dictionary");
    const ToolRun r = runJtntool({"build", source, out});
    EXPECT_EQ(r.exitCode, 2);
    const QList<QByteArray> lines = r.err.trimmed().split('\n');
    const QByteArray s = source.toUtf8();
    ASSERT_EQ(lines.size(), 6) << r.err.toStdString();
    EXPECT_EQ(lines[0], s + ":2:3: error: '\xE2\x99\xAB' U+266B has no code page 932 form");
    EXPECT_EQ(lines[1], s + ":3:1: error: '\xF0\xA0\xAE\xB7' U+20BB7 has no code page 932 form");
    EXPECT_EQ(lines[2], s + ":3:3: error: '\xF0\x9F\x98\x80' U+1F600 has no code page 932 form");
    EXPECT_EQ(lines[3], s + ":4:1: error: the byte 0xFF is not UTF-8: save the source as UTF-8");
    EXPECT_TRUE(lines[4].startsWith(s + ":5:2: error: a carriage return without a line feed"));
    EXPECT_EQ(lines[5], "jtntool: " + s + ": 5 places cannot be converted; " + out.toUtf8() +
                            " is not written");
    // OUT is as it was, and no temporary file is left beside it.
    EXPECT_EQ(readAll(out), "the old dictionary");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(Build, RefusesWhatItCannotReadOrWrite)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.txt");
    writeAll(source, "a\n");
    struct Case
    {
        QStringList args;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {{"build", dir.filePath("missing.txt"), dir.filePath("out.jtn")}, 2},
        {{"build", dir.path(), dir.filePath("out.jtn")}, 2},
        {{"build", source, dir.filePath("no/such/folder/out.jtn")}, 2},
        {{"build", source}, 2},
        {{"build", source, dir.filePath("out.jtn"), "extra"}, 2},
    };
    for (const Case &c : cases) {
        const ToolRun r = runJtntool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.jtn")));
    // Built in place: the source is read whole before the file is replaced.
    const ToolRun inPlace = runJtntool({"build", source, source});
    EXPECT_EQ(inPlace.exitCode, 0);
    EXPECT_EQ(readAll(source), "a\r\n");
}

// What build does with each source and each kind of OUT, and on a disk that fails it: the
// status, the message, and OUT, SOURCE and their folder byte for byte afterwards.
namespace {

enum class OutKind { Absent, OldFile, Folder, Fifo, Socket, DeviceLink, FileLink };
enum class Disk { Normal, Full, NearlyFull, FileSizeLimit, ReadOnly };

struct BuildCase
{
    const char *name;
    QByteArray source;
    OutKind out;
    Disk disk;
    int exitCode;
    const char *message; // in standard error; "" for none at all
    bool written;        // OUT holds the built bytes; else it is as it was
};

const QByteArray goodSource = "\xE8\xBE\x9E\xE6\x9B\xB8\nY\n\xE8\xA6\x8B\nmi\nbody\n/\n*end\n";
const QByteArray goodBuilt = "\x8E\xAB\x8F\x91\r\nY\r\n\x8C\xA9\r\nmi\r\nbody\r\n/\r\n*end\r\n";
// Ten kilobytes and more once built: more than a page of the file system.
const QByteArray largeSource = "\xE8\xBE\x9E\xE6\x9B\xB8\nY\nk\nk\n" + QByteArray(5000, 'x') +
                               "\n" + QByteArray(5000, 'y') + "\n/\n*end\n";
const QByteArray oldOut = "the old dictionary";

QByteArray utf16(const QByteArray &utf8, bool bigEndian, bool byteOrderMark)
{
    const QString text = QString::fromUtf8(utf8);
    QByteArray out = byteOrderMark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        out += bigEndian ? char(u >> 8) : char(u & 0xFF);
        out += bigEndian ? char(u & 0xFF) : char(u >> 8);
    }
    return out;
}

// Makes OUT of the kind asked for; returns what stands there for the check afterwards.
void makeOut(const QString &out, OutKind kind, const QString &aside)
{
    switch (kind) {
    case OutKind::Absent:
        break;
    case OutKind::OldFile:
        writeAll(out, oldOut);
        break;
    case OutKind::Folder:
        QDir().mkpath(out);
        break;
    case OutKind::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(out).constData(), 0644), 0);
        break;
    case OutKind::Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(out);
        ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
        break;
    }
    case OutKind::DeviceLink:
        // A link to the system's /dev/null: were it replaced, only the link would be.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), out));
        break;
    case OutKind::FileLink:
        writeAll(aside, oldOut);
        ASSERT_TRUE(QFile::link(aside, out));
        break;
    }
}

} // namespace

TEST(Build, EverySourceOutAndDiskByTheTable)
{
    const char nul[] = "\xE8\xBE\x9E\xE6\x9B\xB8\nY\nmi\nmi\nbody\0rest\n/\n*end\n";
    const QByteArray nulSource(nul, sizeof nul - 1);
    const std::vector<BuildCase> cases = {
        {"good source, no OUT", goodSource, OutKind::Absent, Disk::Normal, 0, "", true},
        {"good source over an old OUT", goodSource, OutKind::OldFile, Disk::Normal, 0, "", true},
        {"a link to a file: the file is replaced", goodSource, OutKind::FileLink, Disk::Normal, 0,
         "", true},
        {"a NUL byte is told with its place, never cut", nulSource, OutKind::OldFile, Disk::Normal,
         2, ":5:5: error: a NUL byte (0x00, byte 19 of the file)", false},
        {"UTF-16 little-endian without a byte-order mark", utf16(goodSource, false, false),
         OutKind::OldFile, Disk::Normal, 2, ":1:1: error: the source is UTF-16 little-endian",
         false},
        {"UTF-16 big-endian without a byte-order mark", utf16(goodSource, true, false),
         OutKind::OldFile, Disk::Normal, 2, ":1:1: error: the source is UTF-16 big-endian", false},
        {"UTF-16 with its byte-order mark", utf16(goodSource, false, true), OutKind::OldFile,
         Disk::Normal, 2, "little-endian byte-order mark FF FE), not UTF-8", false},
        {"OUT a folder", goodSource, OutKind::Folder, Disk::Normal, 2,
         "is a folder, not an ordinary file", false},
        {"OUT a FIFO", goodSource, OutKind::Fifo, Disk::Normal, 2,
         "is a FIFO, not an ordinary file", false},
        {"OUT a socket", goodSource, OutKind::Socket, Disk::Normal, 2,
         "is a socket, not an ordinary file", false},
        {"OUT a link to /dev/null", goodSource, OutKind::DeviceLink, Disk::Normal, 2,
         "is a device, not an ordinary file", false},
        {"a file-size limit", largeSource, OutKind::OldFile, Disk::FileSizeLimit, 2,
         "cannot write out.jtn: File too large; out.jtn is left as it was", false},
        {"a full disk, a small output", goodSource, OutKind::OldFile, Disk::Full, 2,
         "cannot write out.jtn: No space left on device; out.jtn is left as it was", false},
        {"a nearly full disk, a larger output", largeSource, OutKind::OldFile, Disk::NearlyFull, 2,
         "cannot write out.jtn: No space left on device; out.jtn is left as it was", false},
        {"a read-only file system", goodSource, OutKind::OldFile, Disk::ReadOnly, 2,
         "cannot make a temporary file beside out.jtn: Read-only file system", false},
    };
    std::string skipped;
    for (const BuildCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir top;
        const QString source = top.filePath("source.txt");
        writeAll(source, c.source);
        const QString folder = top.filePath("disk");
        QDir().mkpath(folder);
        std::unique_ptr<outputfaults::SmallDisk> disk;
        if (c.disk == Disk::Full || c.disk == Disk::NearlyFull || c.disk == Disk::ReadOnly) {
            disk = std::make_unique<outputfaults::SmallDisk>(folder, 64 * 1024);
            if (!disk->mounted()) {
                skipped += std::string(c.name) + ": " + disk->why + "\n";
                continue;
            }
        }
        const QString out = QDir(folder).filePath("out.jtn");
        makeOut(out, c.out, top.filePath("aside.jtn"));
        if (c.disk == Disk::Full)
            outputfaults::fill(folder, 0);
        if (c.disk == Disk::NearlyFull)
            outputfaults::fill(folder, 4096);
        if (c.disk == Disk::ReadOnly)
            ASSERT_TRUE(disk->makeReadOnly());
        const auto before = outputfaults::snapshot(folder);

        const outputfaults::Ended r = outputfaults::runJtntoolWith(
            {"build", source, "out.jtn"}, folder, c.disk == Disk::FileSizeLimit ? 4096 : 0);
        EXPECT_FALSE(r.bySignal) << "ended by signal " << r.code;
        EXPECT_EQ(r.code, c.exitCode) << r.err.toStdString();
        if (*c.message)
            EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_EQ(readAll(source), c.source);
        auto after = outputfaults::snapshot(folder);
        if (c.written) {
            const QString file = c.out == OutKind::FileLink ? top.filePath("aside.jtn") : out;
            EXPECT_EQ(readAll(file), goodBuilt);
            // Besides OUT, nothing new: no temporary is left.
            after.remove("out.jtn");
            auto was = before;
            was.remove("out.jtn");
            EXPECT_EQ(after.keys(), was.keys());
        } else {
            EXPECT_EQ(outputfaults::difference(after, before), "");
            if (c.out == OutKind::FileLink)
                EXPECT_EQ(readAll(top.filePath("aside.jtn")), oldOut);
        }
    }
    if (!skipped.empty())
        GTEST_SKIP() << "rows skipped:\n" << skipped;
}

// What input methods type where Windows writes a look-alike is written in the code that
// the viewer's search folds it to, from the same table; build says how many it folded.
TEST(Build, FoldsWhatCp932StoresUnderAnotherCode)
{
    struct Case
    {
        const char *name;
        QByteArray source; // UTF-8
        QByteArray built;  // CP932
    };
    const std::vector<Case> cases = {
        {"U+301C WAVE DASH", "\xE3\x80\x9C", "\x81\x60"},
        {"U+2212 MINUS SIGN", "\xE2\x88\x92", "\x81\x7C"},
        {"U+2014 EM DASH", "\xE2\x80\x94", "\x81\x5C"},
        {"U+2016 DOUBLE VERTICAL LINE", "\xE2\x80\x96", "\x81\x61"},
        {"U+00A2 CENT SIGN", "\xC2\xA2", "\x81\x91"},
        {"U+00A3 POUND SIGN", "\xC2\xA3", "\x81\x92"},
        {"U+00AC NOT SIGN", "\xC2\xAC", "\x81\xCA"},
        {"U+203E OVERLINE", "\xE2\x80\xBE", "\x7E"},
        {"U+00A5 YEN SIGN", "\xC2\xA5", "\x5C"},
    };
    QTemporaryDir dir;
    const QString source = dir.filePath("source.txt");
    const QString out = dir.filePath("quelvora.jtn");
    for (const Case &c : cases) {
        writeAll(source, "a" + c.source + "b" + c.source + "\n");
        const ToolRun r = runJtntool({"build", source, out});
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err.toStdString();
        const QByteArray bytes = readAll(out);
        EXPECT_EQ(bytes, "a" + c.built + "b" + c.built + "\r\n") << c.name;
        // Read back, it is what the viewer's search folds the typed character to.
        const QString typed = QString::fromUtf8(c.source);
        EXPECT_EQ(
            dictionary::decodeCp932(std::string_view(bytes.constData(), 1 + c.built.size())).mid(1),
            dictionary::foldToCp932(typed))
            << c.name;
        EXPECT_TRUE(r.err.contains(": 2 characters written in the code page 932 form")) << c.name;
        EXPECT_TRUE(r.err.contains(c.source + "' " + QByteArray(c.name).left(6) + " as '"))
            << c.name << ": " << r.err.toStdString();
    }
    // Without one, it says nothing.
    writeAll(source, "plain\n");
    EXPECT_EQ(runJtntool({"build", source, out}).err, "");
}

// SOURCE "-" is standard input and OUT "-" standard output; a pipe serves as SOURCE, since
// build reads it once.
TEST(Build, StandardInputAndOutput)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("quelvora.jtn");
    const QString source = dir.filePath("source.txt");
    writeAll(source, "\xE3\x81\x82\n");
    struct Case
    {
        QStringList args;
        bool toStandardOutput;
    };
    const std::vector<Case> cases = {
        {{"build", "-", out}, false},
        {{"build", "/dev/stdin", out}, false},
        {{"build", "-", "-"}, true},
        {{"build", source, "-"}, true},
    };
    for (const Case &c : cases) {
        QFile::remove(out);
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(JTNTOOL, c.args);
        ASSERT_TRUE(p.waitForStarted());
        p.write("\xE3\x81\x82\n");
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        const std::string name = c.args.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), 0) << name << ": " << p.readAllStandardError().toStdString();
        const QByteArray written = c.toStandardOutput ? p.readAllStandardOutput() : readAll(out);
        EXPECT_EQ(written, "\x82\xA0\r\n") << name;
        // No file named "-" is made.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("-"))) << name;
    }
}
