#include "dictionary/manualfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <sys/stat.h>

#include "fixtures.h"

namespace {

// What reading the manual gives: whether it completed, and the lines taken.
struct Reading
{
    bool completed = false;
    QStringList lines;
};

// Reads path as the manual view does, keeping bytesKept bytes of each of linesKept lines.
Reading readManual(const QString &path, std::size_t bytesKept = 4002, std::size_t linesKept = 5001)
{
    Reading reading;
    reading.completed = dictionary::readManual(
        path, bytesKept, linesKept, [&reading](QString line) { reading.lines << std::move(line); });
    return reading;
}

} // namespace

// The manual's lines end as the dictionary's do, and are decoded from code page 932.
TEST(ManualFile, LinesAsTheFileHoldsThem)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath("quelvorajiten.txt");
    struct Case
    {
        const char *name;
        std::string bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"CR LF after every line", "one\r\ntwo\r\n", {"one", "two"}},
        {"no break after the last line",
         "first\r\n\x8f\x49\x82\xed\x82\xe8",
         {"first", QStringLiteral("終わり")}},
        {"lone CR ends a line, lone LF does not",
         "one\rtwo\nstill two\r\n",
         {"one", "two\nstill two"}},
        {"empty lines only", "\r\n\r\n", {"", ""}},
        // 表示: its second byte is the backslash.
        {"spaces and a trail byte that is a backslash",
         "  \x95\x5c\x8e\xa6 \x81\x40\r\n",
         {QStringLiteral("  表示 　")}},
    };
    for (const Case &c : cases) {
        fixtures::writeFile(path, c.bytes);
        const Reading reading = readManual(path);
        EXPECT_TRUE(reading.completed) << c.name;
        EXPECT_EQ(reading.lines, c.lines) << c.name;
    }
}

// Only the bytes the caller shows are decoded of a long line; the next line is whole.
TEST(ManualFile, LongLineKeepsItsFirstBytes)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath("quelvorajiten.txt");
    fixtures::writeFile(path, std::string(100000, 'x') + "\r\nnext\r\n");
    const Reading reading = readManual(path, 10);
    EXPECT_TRUE(reading.completed);
    EXPECT_EQ(reading.lines, (QStringList{"xxxxxxxxxx", "next"}));
}

// Only the lines the caller shows are read: of ten million lone CRs, LFs or CR LFs, the
// first linesKept lines (a lone LF ends no line: ten million of them are one line).
TEST(ManualFile, ManyLinesKeepTheFirst)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath("quelvorajiten.txt");
    const struct
    {
        const char *name;
        std::string bytes;
        QStringList lines;
    } cases[] = {
        {"lone CRs", std::string(10'000'000, '\r'), QStringList(3, QString())},
        {"CR LFs",
         [] {
             std::string crlf;
             for (int i = 0; i < 10'000'000; ++i)
                 crlf += "\r\n";
             return crlf;
         }(),
         QStringList(3, QString())},
        {"lone LFs", std::string(10'000'000, '\n'), {QString(10, u'\n')}},
        {"three lines", "a\rb\rc\r", {"a", "b", "c"}},
    };
    for (const auto &c : cases) {
        fixtures::writeFile(path, c.bytes);
        const Reading reading = readManual(path, 10, 3);
        EXPECT_TRUE(reading.completed) << c.name;
        EXPECT_EQ(reading.lines, c.lines) << c.name;
    }
}

// A manual that is missing, a folder or a pipe is a failure, found without waiting, with
// no lines.
TEST(ManualFile, NoOrdinaryFileFails)
{
    const QTemporaryDir dir;
    const QString manual = dir.filePath("quelvorajiten.txt");
    const QString pipe = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);

    EXPECT_EQ(readManual(manual).lines, QStringList());
    EXPECT_FALSE(readManual(manual).completed) << "missing";
    ASSERT_TRUE(QDir(dir.path()).mkdir("quelvorajiten.txt"));
    EXPECT_FALSE(readManual(manual).completed) << "a folder";
    EXPECT_FALSE(readManual(pipe).completed) << "a pipe";
    EXPECT_EQ(readManual(pipe).lines, QStringList());
}
