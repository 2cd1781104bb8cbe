#include "dictionary/manualfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <sys/stat.h>

#include "qtprinters.h"

namespace {

class ManualFileTest : public ::testing::Test
{
protected:
    QString write(const std::string &bytes)
    {
        const QString path = dir.filePath("quelvorajiten.txt");
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
        return path;
    }

    // Reads path as the manual view does, keeping bytesKept bytes of each line.
    bool read(const QString &path, std::size_t bytesKept = 4002)
    {
        lines.clear();
        return dictionary::readManual(path, bytesKept,
                                      [this](QString line) { lines << std::move(line); });
    }

    QTemporaryDir dir;
    QStringList lines;
};

} // namespace

// The manual's lines end as the dictionary's do, and are decoded from code page 932.
TEST_F(ManualFileTest, LinesAsTheFileHoldsThem)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"CR LF after every line", "one\r\ntwo\r\n", {"one", "two"}},
        {"no break after the last line", "first\r\n\x8f\x49\x82\xed\x82\xe8",
         {"first", QStringLiteral("終わり")}},
        {"lone CR ends a line, lone LF does not", "one\rtwo\nstill two\r\n",
         {"one", "two\nstill two"}},
        {"empty lines only", "\r\n\r\n", {"", ""}},
        // 表示: its second byte is the backslash.
        {"spaces and a trail byte that is a backslash", "  \x95\x5c\x8e\xa6 \x81\x40\r\n",
         {QStringLiteral("  表示 　")}},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(read(write(c.bytes))) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// Only the bytes the caller shows are decoded of a long line; the next line is whole.
TEST_F(ManualFileTest, LongLineKeepsItsFirstBytes)
{
    const std::string longLine(100000, 'x');
    EXPECT_TRUE(read(write(longLine + "\r\nnext\r\n"), 10));
    EXPECT_EQ(lines, (QStringList{"xxxxxxxxxx", "next"}));
}

// A manual that is missing, a folder or a pipe is a failure, found without waiting, with
// no lines.
TEST_F(ManualFileTest, NoOrdinaryFileFails)
{
    const QString missing = dir.filePath("quelvorajiten.txt");
    EXPECT_FALSE(read(missing));
    EXPECT_TRUE(lines.isEmpty());

    ASSERT_TRUE(QDir(dir.path()).mkdir("quelvorajiten.txt"));
    EXPECT_FALSE(read(missing));
    EXPECT_TRUE(lines.isEmpty());

    const QString pipe = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(read(pipe));
    EXPECT_TRUE(lines.isEmpty());
}
