// jtntool build: an author's UTF-8 source made into a dictionary file. It round-trips the
// sample's sources, tells every place it cannot convert, and never leaves OUT half written.

#include "dictionary/cp932.h"
#include "toolrun.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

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
