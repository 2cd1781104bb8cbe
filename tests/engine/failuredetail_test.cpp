// Why a search failed: the detail that jtntool tells a dictionary's author. The window sees
// only the outcome, which these cases check too.

#include "fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using dictionary::FailureDetail;
using Reason = FailureDetail::Reason;
using fixtures::Op;

const char *reasonName(Reason r)
{
    switch (r) {
    case Reason::None:
        return "None";
    case Reason::CannotOpen:
        return "CannotOpen";
    case Reason::NotOrdinaryFile:
        return "NotOrdinaryFile";
    case Reason::ReadError:
        return "ReadError";
    case Reason::EndOfFile:
        return "EndOfFile";
    case Reason::TooManyHits:
        return "TooManyHits";
    case Reason::TooManyRelated:
        return "TooManyRelated";
    case Reason::TooManyPictures:
        return "TooManyPictures";
    }
    return "?";
}

FailureDetail runWithDetail(Op op, const QString &path, const QString &text, int category,
                            dictionary::ResultTables &tables, dictionary::Outcome *outcome)
{
    FailureDetail why;
    why.reason = Reason::TooManyHits; // to see that every run sets it
    why.line = -1;
    switch (op) {
    case Op::Headword:
        *outcome = dictionary::headwordSearch(path, text, tables, &why);
        break;
    case Op::Body:
        *outcome = dictionary::bodySearch(path, text, tables, &why);
        break;
    case Op::List:
        *outcome = dictionary::Outcome::Completed;
        dictionary::categoryListing(path, category, tables, &why);
        break;
    }
    return why;
}

std::string records(int count, const std::string &letter = "Y")
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += letter + "\r\nw" + std::to_string(i) + "\r\nr\r\nbody\r\n/\r\n";
    return s;
}

std::string lines(const std::string &prefix, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += prefix + std::to_string(i) + "\r\n";
    return s;
}

const std::string arrow = "\x81\xA8";

} // namespace

TEST(FailureDetail, TellsWhyAndWhere)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        Op op;
        const char *text;
        int category;
        Reason reason;
        qint64 line;
    };
    const std::string title = "\x8E\xAB\x8F\x91\r\n";
    const std::vector<Case> cases = {
        {"completed", title + records(2) + "*end\r\n", Op::Headword, "w", 0, Reason::None, 0},
        {"listing completed", title + records(2) + "*end\r\n", Op::List, "", 8, Reason::None, 0},
        // The file ends in the body of record "w0": lines 2 to 5 are read, line 5 is last.
        {"ends in a taken body", title + "Y\r\nw0\r\nr\r\nbody", Op::Headword, "w0", 0,
         Reason::EndOfFile, 5},
        {"ends in a skipped body", title + "Y\r\nw0\r\nr\r\nbody\r\nmore\r\n", Op::Headword, "zz",
         0, Reason::EndOfFile, 6},
        {"ends in the body search", title + records(1) + "Y\r\nx\r\n", Op::Body, "x", 0,
         Reason::EndOfFile, 8},
        {"ends after stray lines", title + records(1) + "stray\r\n", Op::Body, "x", 0,
         Reason::EndOfFile, 7},
        {"listing ends in a record", title + "P\r\np\r\nr\r\nbody\r\n", Op::List, "", 4,
         Reason::EndOfFile, 5},
        {"too many hits", title + records(5002) + "*end\r\n", Op::Headword, "w", 0,
         Reason::TooManyHits, 1 + 5002 * 5},
        {"body search, too many hits", title + records(5002) + "*end\r\n", Op::Body, "body", 0,
         Reason::TooManyHits, 1 + 5002 * 5},
        {"listing cut", title + records(5003, "K") + "*end\r\n", Op::List, "", 6,
         Reason::TooManyHits, 1 + 5002 * 5},
        // Line 1 title, 2 to 4 marker, headword, reading; the 22nd cross-reference is line 26.
        {"22nd cross-reference",
         title + "Y\r\nw\r\nr\r\n" + lines(arrow + "t", 22) + "/\r\n*end\r\n", Op::Headword, "w", 0,
         Reason::TooManyRelated, 26},
        {"12th picture", title + "Y\r\nw\r\nr\r\nbody\r\n" + lines("pic=p", 12) + "/\r\n*end\r\n",
         Op::Body, "nothing", 0, Reason::TooManyPictures, 17},
        {"12th picture in a listing", title + "Y\r\nw\r\nr\r\n" + lines("pic=p", 12) + "/\r\n",
         Op::List, "", 1, Reason::TooManyPictures, 16},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("quelvora.jtn");
    auto tables = std::make_unique<dictionary::ResultTables>();
    for (const Case &c : cases) {
        fixtures::writeFile(path, c.bytes);
        dictionary::Outcome outcome;
        const FailureDetail why =
            runWithDetail(c.op, path, QString::fromUtf8(c.text), c.category, *tables, &outcome);
        EXPECT_STREQ(reasonName(why.reason), reasonName(c.reason)) << c.name;
        EXPECT_EQ(why.line, c.line) << c.name;
        if (c.op != Op::List) {
            EXPECT_EQ(outcome, c.reason == Reason::None ? dictionary::Outcome::Completed
                                                        : dictionary::Outcome::Failed)
                << c.name;
        }
        // The detail changes nothing the window sees: the same run without it gives the
        // same outcome and hits.
        auto plain = std::make_unique<dictionary::ResultTables>();
        const fixtures::Result without =
            fixtures::run(c.op, path, QString::fromUtf8(c.text), c.category, *plain);
        EXPECT_EQ(without.outcome, outcome) << c.name;
        EXPECT_EQ(plain->hitCount(), tables->hitCount()) << c.name;
    }
}

TEST(FailureDetail, FilesThatCannotBeRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct Case
    {
        QString path;
        Reason reason;
        int error;
    };
    const std::vector<Case> cases = {
        {dir.filePath("missing"), Reason::CannotOpen, ENOENT},
        {dir.path(), Reason::CannotOpen, EISDIR},
        {fifo, Reason::NotOrdinaryFile, 0},
    };
    auto tables = std::make_unique<dictionary::ResultTables>();
    for (const Case &c : cases) {
        for (Op op : {Op::Headword, Op::Body, Op::List}) {
            dictionary::Outcome outcome;
            const FailureDetail why = runWithDetail(op, c.path, u"a"_qs, 8, *tables, &outcome);
            EXPECT_STREQ(reasonName(why.reason), reasonName(c.reason)) << c.path.toStdString();
            EXPECT_EQ(why.error, c.error) << c.path.toStdString();
            EXPECT_EQ(why.line, 0);
        }
        QString dictionaryTitle = u"kept"_qs;
        FailureDetail why;
        dictionary::titleLookup(c.path, dictionaryTitle, &why);
        EXPECT_STREQ(reasonName(why.reason), reasonName(c.reason)) << c.path.toStdString();
        EXPECT_EQ(dictionaryTitle, u"kept"_qs);
    }
}

TEST(FailureDetail, TitleLookupWithoutTitleLineCompletes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quelvora.jtn");
    fixtures::writeFile(path, "Y\r\nw\r\nr\r\n/\r\n*end\r\n");
    QString dictionaryTitle;
    FailureDetail why;
    why.reason = Reason::EndOfFile;
    dictionary::titleLookup(path, dictionaryTitle, &why);
    EXPECT_STREQ(reasonName(why.reason), "None");
    EXPECT_TRUE(dictionaryTitle.isEmpty());
}
