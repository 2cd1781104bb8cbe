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

#include <sys/stat.h>
#include <vector>

namespace {

ToolRun jtntool(const QStringList &args)
{
    return runJtntool(args);
}

// "辞書" is 8E AB 8F 91 and "→" is 81 A8 in CP932.
const QByteArray dictionaryBytes = "\x8E\xAB\x8F\x91 sample\r\n"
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
        f.write(dictionaryBytes);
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
        {{"list", file, "8"}, 1}, // it stops at the 22nd cross-reference line of "abe"
        {{"search", dir.filePath("missing"), "ab"}, 1},
        {{"body", dir.path(), "ab"}, 1},             // a directory
        {{"list", dir.filePath("missing"), "1"}, 1}, // a listing that cannot read the file
        {{"--json", "title", dir.filePath("missing")}, 1},
        {{"list", file, "G"}, 0}, // the category letters stand for the codes
        {{"list", file, "g"}, 2},
        {{"list", file, "T"}, 2},
        {{"show", file, "abc"}, 0},
        {{"show", file, "abe"}, 1},
        {{"show", file}, 2},
        {{"--version"}, 0},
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

// Every way a run can fail, with the exit status, what standard error says and the JSON
// object's reason. "辞書" is 8E AB 8F 91, "→" 81 A8.
TEST_F(JtntoolTest, FailuresTellWhy)
{
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString cut = dir.filePath("cut.jtn");
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x8E\xAB\x8F\x91\r\nY\r\nabc\r\nxyz\r\nbody");
    }
    const QString many = dir.filePath("many.jtn");
    {
        QFile f(many);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x8E\xAB\x8F\x91\r\n");
        for (int i = 0; i < 5002; ++i)
            f.write("K\r\nk" + QByteArray::number(i) + "\r\nr\r\n/\r\n");
        f.write("*end\r\n");
    }
    struct Case
    {
        QStringList args;
        const char *stderrHas; // on standard error, after "jtntool: FILE: "
        const char *reason;    // JSON "reason"
        qint64 line;           // JSON "line", 0 for none
    };
    const QString missing = dir.filePath("missing");
    const std::vector<Case> cases = {
        {{"title", missing}, "cannot open the file: No such file or directory", "cannot-open", 0},
        {{"search", missing, "a"},
         "cannot open the file: No such file or directory",
         "cannot-open",
         0},
        {{"body", dir.path(), "a"}, "cannot open the file: Is a directory", "cannot-open", 0},
        {{"list", dir.path(), "Y"}, "cannot open the file: Is a directory", "cannot-open", 0},
        {{"list", fifo, "8"}, "cannot open the file: it is not an ordinary file", "cannot-open", 0},
        {{"search", cut, "abc"},
         "the file ends at line 5 where the scan expects a further line",
         "read-error",
         5},
        {{"body", cut, "zzz"}, "the file ends at line 5", "read-error", 5},
        {{"list", cut, "1"}, "the file ends at line 5", "read-error", 5},
        {{"search", many, "k"},
         "more than 5001 hits (the 5002nd ends at line 20009)",
         "too-many-hits",
         20009},
        {{"list", many, "K"},
         "the listing is cut at line 20009: more than 5001 hits",
         "too-many-hits",
         20009},
        {{"search", file, "abe"},
         "line 37: an entry that the search takes has more than 21",
         "too-many-cross-references",
         37},
    };
    for (const Case &c : cases) {
        const std::string name = c.args.join(' ').toStdString();
        const ToolRun plain = jtntool(c.args);
        EXPECT_EQ(plain.exitCode, 1) << name;
        const QString err = QString::fromUtf8(plain.err);
        EXPECT_TRUE(err.startsWith(u"jtntool: "_qs + c.args[1] + u": "_qs))
            << name << ": " << plain.err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.stderrHas)))
            << name << ": " << plain.err.toStdString();
        if (QByteArray(c.reason) == "too-many-hits" && c.args[0] == "list")
            EXPECT_TRUE(plain.out.startsWith("cut: ")) << name;
        else if (c.args[0] != "title")
            EXPECT_TRUE(plain.out.startsWith("failed: ")) << name;

        const ToolRun json = jtntool(QStringList{"--json"} + c.args);
        EXPECT_EQ(json.exitCode, 1) << name;
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(json.out, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << name << ": " << json.out.toStdString();
        EXPECT_EQ(o["reason"].toString(), QString::fromUtf8(c.reason)) << name;
        EXPECT_EQ(o["line"].toInteger(), c.line) << name;
        EXPECT_TRUE(o["message"].toString().contains(QString::fromUtf8(c.stderrHas))) << name;
        if (c.args[0] != "title")
            EXPECT_EQ(o["outcome"].toString(), "failed") << name;
    }
    // The listing that was cut still lists the 5001 entries the viewer shows.
    const ToolRun listed = jtntool({"--json", "list", many, "K"});
    EXPECT_EQ(QJsonDocument::fromJson(listed.out).object()["kensu"].toInt(), 5001);
    // A run that completes says nothing on standard error and carries no reason.
    const ToolRun ok = jtntool({"--json", "search", file, "abc"});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_TRUE(ok.err.isEmpty());
    EXPECT_FALSE(QJsonDocument::fromJson(ok.out).object().contains("reason"));
}

TEST_F(JtntoolTest, HelpAndVersion)
{
    const ToolRun help = jtntool({"--help"});
    for (const char *documented : {"show FILE TEXT", "--version", "Exit status", "2  usage error"})
        EXPECT_TRUE(help.out.contains(documented)) << documented;
    const ToolRun version = jtntool({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("jtntool ")) << version.out.toStdString();
    EXPECT_TRUE(version.out.endsWith("\n"));
}

TEST_F(JtntoolTest, ShowPrintsEachHitAsTheViewerShowsIt)
{
    const ToolRun r = jtntool({"show", file, "abc"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(r.out), u"completed: 1 hit\n"
                                        u"\n"
                                        u"== abc 《 xyz 》\n"
                                        u"【abc】 《 xyz 》\n"
                                        u"\n"
                                        u"first line\n"
                                        u"\n"
                                        u"\n"
                                        u"-- related\n"
                                        u"→abd\n"
                                        u"-- pictures\n"
                                        u"pic=a.png\n"_qs);
}

// TEXT is searched as the file can hold it: U+301C WAVE DASH, typed by many input methods,
// is stored as 81 60 and read back as U+FF5E; U+2212 MINUS SIGN as 81 7C, read as U+FF0D.
TEST(JtntoolText, IsSearchedAsTheFileHoldsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quelvora.jtn");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 波～線 (94 67 81 60 90 FC) with the body 1－2 (31 81 7C 32).
    f.write("title\r\nY\r\n\x94\x67\x81\x60\x90\xFC\r\nnami\r\n1\x81\x7C"
            "2\r\n/\r\n*end\r\n");
    f.close();
    const QByteArray hit = u"completed: 1 hit\n波～線 《 nami 》\n"_qs.toUtf8();
    EXPECT_EQ(runJtntool({"search", path, u"波\u301C線"_qs}).out, hit);
    EXPECT_EQ(runJtntool({"search", path, u"波\uFF5E線"_qs}).out, hit);
    EXPECT_EQ(runJtntool({"body", path, u"1\u22122"_qs}).out, hit);
    EXPECT_EQ(runJtntool({"search", path, u"波\u2010線"_qs}).out, "completed: 0 hits\n");
}
