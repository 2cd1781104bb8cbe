// The checker reads the file in chunks and takes runs of plain records whole (worker
// threads find them, dictionary/check/plainrecords.h); what it finds must not depend on
// where the chunks are cut nor on how many workers there are. Each dictionary here has a
// finding whose state crosses lines (a record without its "/", records lost to it and a
// cross-reference that names one, stray lines, an unknown letter, the title, a listing that
// fills up, a record with too many cross-references, "*end" inside a record and lines after
// the end, line feeds, UTF-8): its report, message for message, is the same with chunks of
// one line each, of a few bytes, of the default size, and with no record taken whole.

#include "dictionary/check.h"
#include "dictionary/check/chunkreader.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using dictionary::checking::ChunkOptions;
using dictionary::checking::chunkOptions;

#define TITLE "\x8E\xAB\x8F\x91" // 辞書
#define ARROW "\x81\xA8"         // →

QByteArray record(const QByteArray &letter, const QByteArray &headword,
                  const QByteArray &body = "body")
{
    return letter + "\r\n" + headword + "\r\nr-" + headword + "\r\n" + body + "\r\n/\r\n";
}

// Records of every category, each naming the one before, with a picture in some.
QByteArray records(int from, int count)
{
    static const char *letters[] = {"Y", "G", "H", "P", "C", "K", "D"};
    QByteArray out;
    for (int i = from; i < from + count; ++i) {
        QByteArray body = "text \x89\xEF\x90\xB9 " + QByteArray::number(i);
        if (i > 0)
            body += "\r\n" ARROW "w" + QByteArray::number(i - 1);
        if (i % 10 == 3)
            body += "\r\npic=zu/p" + QByteArray::number(i) + ".png";
        out += record(letters[i % 7], "w" + QByteArray::number(i), body);
    }
    return out;
}

std::string text(const dictionary::CheckReport &report)
{
    std::string out;
    for (const dictionary::Finding &f : report.findings) {
        out += std::to_string(f.line) + ' ' + std::to_string(int(f.severity)) + ' ' +
               std::string(dictionary::findingCodeName(f.code)) + ' ' + std::to_string(f.cause) +
               ' ' + std::to_string(f.omitted) + ' ' + f.file.toStdString() + ' ' +
               f.message.toStdString() + '\n';
    }
    return out;
}

class Chunks : public ::testing::Test
{
protected:
    void TearDown() override { chunkOptions() = ChunkOptions(); }

    std::string checkWith(const QByteArray &bytes, size_t chunkBytes, int workers, bool whole)
    {
        const QString path = dir.filePath(QStringLiteral("quelvora.jtn"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        chunkOptions().bytes = chunkBytes;
        chunkOptions().workers = workers;
        chunkOptions().wholeRecords = whole;
        const std::string report = text(dictionary::checkDictionary(path));
        chunkOptions() = ChunkOptions();
        return report;
    }

    // The report line by line in one chunk, against every other way of cutting the file.
    void expectTheSame(const char *name, const QByteArray &bytes)
    {
        const std::string byLine = checkWith(bytes, size_t(1) << 30, 0, false);
        EXPECT_FALSE(byLine.empty()) << name;
        for (const size_t chunkBytes :
             {size_t(1), size_t(5), size_t(64), size_t(4096), ChunkOptions::defaultBytes}) {
            for (const int workers : {0, 3}) {
                EXPECT_EQ(checkWith(bytes, chunkBytes, workers, true), byLine)
                    << name << ", chunks of " << chunkBytes << " bytes, " << workers << " workers";
            }
        }
    }

    QTemporaryDir dir;
};

const QByteArray title = TITLE " test\r\n";
const QByteArray end = "*end\r\n";

TEST_F(Chunks, FindingsDoNotDependOnWhereTheFileIsCut)
{
    expectTheSame("clean", title + records(0, 60) + end);
    expectTheSame("no title", records(0, 30) + end);
    expectTheSame("title after records", records(0, 20) + title + records(20, 20) + end);
    expectTheSame("title inside a record",
                  records(0, 20) + record("Y", "t", TITLE) + records(20, 5) + end);
    expectTheSame("first line a record", records(0, 30) + title + end);
    expectTheSame("missing slash",
                  title + records(0, 20) + "Y\r\nx\r\nr\r\nbody\r\n" + records(20, 20) + end);
    expectTheSame("missing slash, lost record named",
                  title + records(0, 5) + "Y\r\nx\r\nr\r\nbody\r\n" + record("G", "lost", "b") +
                      record("H", "h", ARROW "lost") + records(5, 9) + end);
    expectTheSame("stray lines and a slash outside",
                  title + records(0, 10) + "stray\r\n/\r\nmore\r\n" + records(10, 10) + end);
    expectTheSame("unknown letter and look-alikes",
                  title + records(0, 10) + "Z\r\nhw\r\nrd\r\nb\r\n/\r\n" + records(10, 4) +
                      " Y\r\n" + record("K", "k", "x\r\n/ \r\n*END") + records(14, 4) + end);
    expectTheSame("empty headword and reading", title + records(0, 8) + record("Y", "", "b") +
                                                    "G\r\nh\r\n\r\nb\r\n/\r\n" + records(8, 8) +
                                                    end);
    expectTheSame("blank cross-reference", title + records(0, 8) +
                                               record("Y", "b", ARROW "  \r\n" ARROW) +
                                               records(8, 8) + end);
    QByteArray crowded;
    for (int i = 0; i < 23; ++i)
        crowded += ARROW "w" + QByteArray::number(i) + "\r\n";
    for (int i = 0; i < 12; ++i)
        crowded += "pic=p" + QByteArray::number(i) + ".png\r\n";
    expectTheSame("too many cross-references and pictures",
                  title + records(0, 10) + record("Y", "c", crowded.chopped(2)) + records(10, 10) +
                      end);
    expectTheSame("*end inside a record", title + records(0, 10) + record("Y", "e", "*end") +
                                              records(10, 10) + end + records(20, 3));
    expectTheSame("file ends inside a record", title + records(0, 10) + "Y\r\nx\r\nr\r\nb");
    expectTheSame("no *end", title + records(0, 10));
    expectTheSame("lines after *end", title + records(0, 10) + end + "after\r\n" + records(10, 3));
    QByteArray lineFeeds = title + records(0, 10) + end;
    lineFeeds.replace(int(title.size()) + 40, 2, "\n");
    expectTheSame("line feeds", lineFeeds);
    const QByteArray clean = title + records(0, 10) + end;
    expectTheSame("LF only", QByteArray(clean).replace("\r\n", "\n"));
    expectTheSame("lone CRs", QByteArray(clean).replace("\r\n", "\r"));
    expectTheSame("byte-order mark", "\xEF\xBB\xBF" + title + records(0, 10) + end);
    expectTheSame("bad bytes",
                  title + records(0, 5) + record("Y", "bad\x81", "x\x82") + records(5, 5) + end);
    expectTheSame("UTF-8", "\xE8\xBE\x9E\xE6\x9B\xB8 t\r\n" +
                               record("Y", "\xE3\x81\x82", "\xE3\x81\x84 x") + end);
    expectTheSame("no last line break", title + records(0, 10) + "*end");
}

// The listings fill up at 5001 entries, each at its own record; around them, every
// finding of each kind past the share is only counted.
TEST_F(Chunks, ListingsFillUpWhereverTheChunksAre)
{
    QByteArray many = title + records(0, 12000);
    // A mistake in every few records: more than the share of findings of one kind.
    for (int i = 0; i < 600; ++i)
        many += record("Y", "s" + QByteArray::number(i), ARROW "nowhere" + QByteArray::number(i));
    many += end;
    const std::string byLine = checkWith(many, size_t(1) << 30, 0, false);
    for (const size_t chunkBytes : {size_t(1), size_t(300), ChunkOptions::defaultBytes})
        EXPECT_EQ(checkWith(many, chunkBytes, 3, true), byLine) << chunkBytes;
}

} // namespace
