#include "dictionary/linereader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using dictionary::LineReader;

namespace {

class LineReaderTest : public ::testing::Test
{
protected:
    QString write(const std::string &bytes)
    {
        const QString path = dir.filePath("f");
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
        return path;
    }

    std::vector<std::string> lines(const std::string &bytes)
    {
        LineReader reader;
        EXPECT_TRUE(reader.open(write(bytes)));
        std::vector<std::string> out;
        std::string_view line;
        while (reader.hasFurtherLine()) {
            EXPECT_TRUE(reader.next(line));
            out.emplace_back(line);
        }
        EXPECT_FALSE(reader.next(line));
        EXPECT_FALSE(reader.failed());
        return out;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(LineReaderTest, LineEnds)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r", {"a"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\r\nc", {"a", "b", "c"}},
        {"a\nb\r\n", {"a\nb"}}, // a lone LF is an ordinary character
        {"a\n\r\n\nb", {"a\n", "\nb"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\n", {"\n"}},
        {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
}

TEST_F(LineReaderTest, LinesAcrossBufferBoundariesAndLongerThanTheBuffer)
{
    const size_t chunk = LineReader::chunkSize;
    // A CR as the last byte of the first read, its LF in the next one.
    std::string first(chunk - 1, 'a');
    std::string bytes = first + "\r\nb\r\n";
    EXPECT_EQ(lines(bytes), (std::vector<std::string>{first, "b"}));
    // A lone CR as the last byte of a read is a line end of its own.
    bytes = first + "\rb";
    EXPECT_EQ(lines(bytes), (std::vector<std::string>{first, "b"}));
    // One line three times the buffer, then a short one.
    const std::string giant(3 * chunk + 17, 'x');
    EXPECT_EQ(lines(giant + "\r\nend"), (std::vector<std::string>{giant, "end"}));
}

TEST_F(LineReaderTest, OpensOnlyOrdinaryFiles)
{
    LineReader reader;
    EXPECT_FALSE(reader.open(dir.filePath("missing")));
    EXPECT_FALSE(reader.open(dir.path()));
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(reader.open(fifo)); // and returns at once: no writer is waited for
    EXPECT_FALSE(reader.isOpen());
}

// Skipping to the line "/" must leave the reader exactly where reading line by line would,
// for every arrangement of slashes and line breaks, also where a buffer ends.
TEST_F(LineReaderTest, SkipPastRecordEndAgreesWithReadingLineByLine)
{
    auto reference = [](const std::vector<std::string> &all) {
        std::vector<std::string> rest;
        bool found = false;
        for (const std::string &l : all) {
            if (found)
                rest.push_back(l);
            else if (l == "/")
                found = true;
        }
        return std::make_pair(found, rest);
    };
    auto skipped = [&](const std::string &bytes) {
        LineReader reader;
        EXPECT_TRUE(reader.open(write(bytes)));
        const bool found = reader.skipPastRecordEnd();
        std::vector<std::string> rest;
        std::string_view line;
        while (reader.next(line))
            rest.emplace_back(line);
        return std::make_pair(found, rest);
    };
    std::vector<std::string> inputs = {"/",
                                       "/\r\n",
                                       "a\r\n/",
                                       "\n/\r\nb",
                                       "a\n/\r\n/\rb",
                                       "//\r\n/ \r\n/\r\r\n",
                                       "x/\r\n/\n\r\n/\r\nend"};
    unsigned seed = 7;
    const char alphabet[] = {'/', '\r', '\n', 'a', '\x81'};
    for (int n = 0; n < 3000; ++n) {
        std::string s;
        const int length = int(seed % 12);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            s += alphabet[(seed >> 16) % 5];
        }
        inputs.push_back(s);
    }
    // The same shapes again where the first read of the buffer ends among them.
    const size_t chunk = LineReader::chunkSize;
    for (size_t back = 1; back <= 4; ++back) {
        for (const char *tail : {"\r\n/\r\nz", "\r/\rz", "\r\n/\r", "\r\n/", "\r\n/x\r\n/\r\n"}) {
            std::string s(chunk - back, 'a');
            inputs.push_back(s + tail);
        }
    }
    for (const std::string &in : inputs) {
        std::vector<std::string> all;
        {
            LineReader reader;
            EXPECT_TRUE(reader.open(write(in)));
            std::string_view line;
            while (reader.next(line))
                all.emplace_back(line);
        }
        ASSERT_EQ(skipped(in), reference(all)) << testing::PrintToString(in.substr(0, 40));
    }
}
