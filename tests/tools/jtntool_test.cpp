// jtntool's command line is a contract that tests outside this repository rely on: its
// verbs, its JSON shape and its exit codes.

#include "toolrun.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <vector>

namespace {

ToolRun jtntool(const QStringList &args)
{
    return runJtntool(args);
}

// "辞書" is 8E AB 8F 91 and "→" is 81 A8 in CP932.
const QByteArray kDictionary = "\x8E\xAB\x8F\x91 sample\r\n"
                               "Y\r\nabc\r\nxyz\r\nfirst line\r\n\x81\xA8"
                               "abd\r\npic=a.png\r\n/\r\n"
                               "G\r\nabd\r\nqrs\r\n/\r\n"
                               "Y\r\nabe\r\nuvw\r\n"
                               "\x81\xA8"
                               "1\r\n\x81\xA8"
                               "2\r\n\x81\xA8"
                               "3\r\n\x81\xA8"
                               "4\r\n"
                               "\x81\xA8"
                               "5\r\n\x81\xA8"
                               "6\r\n\x81\xA8"
                               "7\r\n\x81\xA8"
                               "8\r\n"
                               "\x81\xA8"
                               "9\r\n\x81\xA8"
                               "10\r\n\x81\xA8"
                               "11\r\n\x81\xA8"
                               "12\r\n"
                               "\x81\xA8"
                               "13\r\n\x81\xA8"
                               "14\r\n\x81\xA8"
                               "15\r\n\x81\xA8"
                               "16\r\n"
                               "\x81\xA8"
                               "17\r\n\x81\xA8"
                               "18\r\n\x81\xA8"
                               "19\r\n\x81\xA8"
                               "20\r\n"
                               "\x81\xA8"
                               "21\r\n\x81\xA8"
                               "22\r\n/\r\n"
                               "*end\r\n";

class JtntoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kDictionary);
    }
    QTemporaryDir dir;
    QString file = dir.filePath("quelvora.jtn");
};

} // namespace

TEST_F(JtntoolTest, ExitCodes)
{
    struct Case
    {
        QStringList args;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {{"title", file}, 0},
        {{"search", file, "abc"}, 0},
        {{"search", file, "none"}, 0},
        {{"search", file, "abe"}, 1}, // its 22nd cross-reference line
        {{"body", file, "first"}, 1}, // the body search reads every record
        {{"list", file, "2"}, 0},
        {{"list", file, "8"}, 0}, // the listing reports no failure
        {{"search", dir.filePath("missing"), "ab"}, 1},
        {{"body", dir.path(), "ab"}, 1}, // a directory
        {{"list", dir.filePath("missing"), "1"}, 0},
        {{"--json", "title", dir.filePath("missing")}, 0},
        {{}, 2},
        {{"find", file, "ab"}, 2},
        {{"search", file}, 2},
        {{"search", file, "ab", "extra"}, 2},
        {{"search", file, ""}, 2},
        {{"search", file, u" \u3000 "_qs}, 2}, // blank after trimming
        {{"list", file, "0"}, 2},
        {{"list", file, "9"}, 2},
        {{"list", file, "1x"}, 2},
        {{"--help"}, 0},
    };
    for (const Case &c : cases) {
        const ToolRun r = jtntool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        if (c.exitCode == 2)
            EXPECT_FALSE(r.err.isEmpty()) << c.args.join(' ').toStdString();
    }
}

TEST_F(JtntoolTest, JsonShape)
{
    const ToolRun r = jtntool({"--json", "search", file, "ab"});
    ASSERT_EQ(r.exitCode, 1);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    // A failed search still lists the hits it stored before the failure.
    EXPECT_EQ(o["outcome"].toString(), "failed");
    EXPECT_EQ(o["kensu"].toInt(), 2);
    const QJsonArray hits = o["hits"].toArray();
    ASSERT_EQ(hits.size(), 2);
    const QJsonObject first = hits[0].toObject();
    EXPECT_EQ(first["title"].toString(), u"abc 《 xyz 》"_qs);
    EXPECT_EQ(first["body"].toString(), u"【abc】 《 xyz 》\r\n\r\nfirst line\r\n\r\n\r\n"_qs);
    const QJsonArray related = first["related"].toArray();
    const QJsonArray pictures = first["pictures"].toArray();
    ASSERT_EQ(related.size(), 21);
    ASSERT_EQ(pictures.size(), 11);
    EXPECT_EQ(related[0].toString(), u"→abd"_qs);
    EXPECT_EQ(related[1].toString(), "");
    EXPECT_EQ(pictures[0].toString(), "pic=a.png");
    EXPECT_EQ(hits[1].toObject()["title"].toString(), u"abd 《 qrs 》"_qs);

    const ToolRun title = jtntool({"--json", "title", file});
    EXPECT_EQ(QJsonDocument::fromJson(title.out).object()["title"].toString(), u"辞書 sample"_qs);

    const ToolRun none = jtntool({"--json", "body", file, "nothing"});
    EXPECT_EQ(none.exitCode, 1); // the 22nd line fails it before the end
    const ToolRun empty = jtntool({"--json", "list", file, "5"});
    EXPECT_EQ(QJsonDocument::fromJson(empty.out).object(),
              (QJsonObject{{"outcome", "completed"}, {"kensu", 0}, {"hits", QJsonArray{}}}));
}

TEST_F(JtntoolTest, TextIsUsedUntrimmed)
{
    // "b " ends only where a headword ends with b; " x" begins a reading.
    EXPECT_EQ(jtntool({"search", file, "abc "}).out,
              u"completed: 1 hit\nabc 《 xyz 》\n"_qs.toUtf8());
    EXPECT_EQ(jtntool({"search", file, " q"}).out,
              u"completed: 1 hit\nabd 《 qrs 》\n"_qs.toUtf8());
}
