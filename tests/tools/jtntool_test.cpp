// jtntool's command line is a contract that tests outside this repository rely on: its
// verbs, its JSON shape and its exit codes.

#include "../sanitizer.h"
#include "toolrun.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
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

// The statuses of grep and ripgrep: 0 hits, 1 none, 2 any error, a usage error included.
TEST_F(JtntoolTest, ExitCodes)
{
    const QString untitled = dir.filePath("untitled.jtn");
    {
        QFile f(untitled);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Y\r\nabc\r\nxyz\r\n/\r\n*end\r\n");
    }
    struct Case
    {
        QStringList args;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {{"title", file}, 0},
        {{"title", untitled}, 1}, // completed, but no line holds 辞書
        {{"--json", "title", untitled}, 1},
        {{"search", file, "abc"}, 0},
        {{"search", file, "none"}, 1},
        {{"--json", "search", file, "none"}, 1},
        {{"search", file, "abe"}, 2}, // its 22nd cross-reference line
        {{"body", file, "first"}, 2}, // the body search reads every record
        {{"list", file, "2"}, 0},
        {{"list", file, "5"}, 1}, // no church
        {{"list", file, "8"}, 2}, // it stops at the 22nd cross-reference line of "abe"
        {{"search", dir.filePath("missing"), "ab"}, 2},
        {{"body", dir.path(), "ab"}, 2},             // a directory
        {{"list", dir.filePath("missing"), "1"}, 2}, // a listing that cannot read the file
        {{"--json", "title", dir.filePath("missing")}, 2},
        {{"list", file, "G"}, 0}, // the category letters stand for the codes
        {{"list", file, "g"}, 2},
        {{"list", file, "T"}, 2},
        {{"show", file, "abc"}, 0},
        {{"show", file, "none"}, 1},
        {{"show", file, "abe"}, 2},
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

// Standard output holds the hits only, one title a line, so that `| wc -l` counts them; the
// outcome goes to standard error.
TEST_F(JtntoolTest, StatusLineOnStandardError)
{
    struct Case
    {
        QStringList args;
        QByteArray out;
        QByteArray err;
    };
    const std::vector<Case> cases = {
        {{"search", file, "abc"}, u"abc 《 xyz 》\n"_qs.toUtf8(), "completed: 1 hit\n"},
        {{"list", file, "G"}, u"abd 《 qrs 》\n"_qs.toUtf8(), "completed: 1 hit\n"},
        {{"search", file, "none"}, "", "completed: 0 hits\n"},
        // A failed run: its reason, then its status line; the hits before the failure are
        // still listed.
        {{"search", file, "ab"},
         u"abc 《 xyz 》\nabd 《 qrs 》\n"_qs.toUtf8(),
         "jtntool: " + file.toUtf8() +
             ": line 37: an entry that the search takes has more than 21 cross-reference "
             "lines\nfailed: 2 hits\n"},
    };
    for (const Case &c : cases) {
        const ToolRun r = jtntool(c.args);
        const std::string name = c.args.join(' ').toStdString();
        EXPECT_EQ(r.out, c.out) << name;
        EXPECT_EQ(r.err, c.err) << name;
    }
}

TEST_F(JtntoolTest, JsonShape)
{
    const ToolRun r = jtntool({"--json", "search", file, "ab"});
    ASSERT_EQ(r.exitCode, 2);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    // A failed search still lists the hits it stored before the failure.
    EXPECT_EQ(o["format"].toInt(), 2);
    EXPECT_EQ(o["outcome"].toString(), "failed");
    EXPECT_EQ(o["count"].toInt(), 2);
    EXPECT_FALSE(o.contains("kensu"));
    const QJsonArray hits = o["hits"].toArray();
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].toObject(),
              (QJsonObject{{"headword", "abc"},
                           {"reading", "xyz"},
                           {"category", "Y"},
                           {"line", 2},
                           {"title", u"abc 《 xyz 》"_qs},
                           {"body", u"【abc】 《 xyz 》\r\n\r\nfirst line\r\n\r\n\r\n"_qs},
                           {"related", QJsonArray{u"→abd"_qs}},
                           {"pictures", QJsonArray{"pic=a.png"}}}));
    EXPECT_EQ(hits[1].toObject()["headword"].toString(), u"abd"_qs);
    EXPECT_EQ(hits[1].toObject()["category"].toString(), u"G"_qs);
    EXPECT_EQ(hits[1].toObject()["line"].toInt(), 9);
    EXPECT_EQ(hits[1].toObject()["related"].toArray(), QJsonArray());

    const ToolRun title = jtntool({"--json", "title", file});
    EXPECT_EQ(QJsonDocument::fromJson(title.out).object(),
              (QJsonObject{{"format", 2}, {"outcome", "completed"}, {"title", u"辞書 sample"_qs}}));

    const ToolRun none = jtntool({"--json", "body", file, "nothing"});
    EXPECT_EQ(none.exitCode, 2); // the 22nd line fails it before the end
    const ToolRun empty = jtntool({"--json", "list", file, "5"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(QJsonDocument::fromJson(empty.out).object(),
              (QJsonObject{
                  {"format", 2}, {"outcome", "completed"}, {"count", 0}, {"hits", QJsonArray{}}}));
    // show takes --json too, with the object of search.
    const ToolRun show = jtntool({"--json", "show", file, "abc"});
    EXPECT_EQ(show.exitCode, 0);
    EXPECT_EQ(QJsonDocument::fromJson(show.out).object(),
              QJsonDocument::fromJson(jtntool({"--json", "search", file, "abc"}).out).object());
}

TEST_F(JtntoolTest, TextIsUsedUntrimmed)
{
    // "b " ends only where a headword ends with b; " x" begins a reading.
    EXPECT_EQ(jtntool({"search", file, "abc "}).out, u"abc 《 xyz 》\n"_qs.toUtf8());
    EXPECT_EQ(jtntool({"search", file, " q"}).out, u"abd 《 qrs 》\n"_qs.toUtf8());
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
        EXPECT_EQ(plain.exitCode, 2) << name;
        const QString err = QString::fromUtf8(plain.err);
        EXPECT_TRUE(err.startsWith(u"jtntool: "_qs + c.args[1] + u": "_qs))
            << name << ": " << plain.err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.stderrHas)))
            << name << ": " << plain.err.toStdString();
        if (QByteArray(c.reason) == "too-many-hits" && c.args[0] == "list")
            EXPECT_TRUE(plain.err.contains("\ncut: ")) << name;
        else if (c.args[0] != "title")
            EXPECT_TRUE(plain.err.contains("\nfailed: ")) << name;

        const ToolRun json = jtntool(QStringList{"--json"} + c.args);
        EXPECT_EQ(json.exitCode, 2) << name;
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
    EXPECT_EQ(QJsonDocument::fromJson(listed.out).object()["count"].toInt(), 5001);
    // A run that completes says nothing on standard error and carries no reason.
    const ToolRun ok = jtntool({"--json", "search", file, "abc"});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_TRUE(ok.err.isEmpty());
    EXPECT_FALSE(QJsonDocument::fromJson(ok.out).object().contains("reason"));
}

// Help as git, ripgrep and jq give it: the whole usage, or one command's, on standard
// output with status 0.
TEST_F(JtntoolTest, Help)
{
    struct Case
    {
        QStringList args;
        QByteArray starts; // standard output starts with it
        QByteArray lacks;  // and does not hold it: the usage of another command
    };
    const QByteArray all = "usage: jtntool COMMAND [OPTIONS] OPERANDS...\n";
    const std::vector<Case> cases = {
        {{"--help"}, all, ""},
        {{"-h"}, all, ""},
        {{"help"}, all, ""},
        {{"help", "--help"}, all, ""},
        {{"search", "--help"}, "usage: jtntool search [--json] FILE TEXT\n", "build SOURCE"},
        {{"search", file, "-h"}, "usage: jtntool search [--json] FILE TEXT\n", "build SOURCE"},
        {{"build", "--help"}, "usage: jtntool build SOURCE OUT\n", "search"},
        {{"check", "-h"}, "usage: jtntool check [--json] FILE\n", "build SOURCE"},
        {{"export", "--help"}, "usage: jtntool export FILE --html DIR | --epub", "search"},
        {{"help", "list"}, "usage: jtntool list [--json] FILE CODE\n", "build SOURCE"},
        {{"--version"}, "jtntool ", "usage"},
        {{"-V"}, "jtntool ", "usage"},
    };
    for (const Case &c : cases) {
        const ToolRun r = jtntool(c.args);
        const std::string name = c.args.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, 0) << name;
        EXPECT_TRUE(r.out.startsWith(c.starts)) << name << ": " << r.out.toStdString();
        if (!c.lacks.isEmpty())
            EXPECT_FALSE(r.out.contains(c.lacks)) << name;
        EXPECT_EQ(r.err, "") << name;
    }
    // The whole usage names every command and the statuses.
    const ToolRun help = jtntool({"--help"});
    for (const char *documented : {"show [--json] FILE TEXT", "build SOURCE OUT", "-V, --version",
                                   "Exit status", "help [COMMAND]", "  --  "})
        EXPECT_TRUE(help.out.contains(documented)) << documented;
}

// A usage error is one line that says what is wrong, and where to read more; status 2.
// Options stand anywhere, with the rules of the option table: a value never starts with
// '-', no option twice, --html and --epub not together.
TEST_F(JtntoolTest, UsageErrors)
{
    QTemporaryDir work; // where export would write what it must not
    struct Case
    {
        QStringList args;
        std::string error;   // after "jtntool: "
        const char *command; // of the Try line; "" for the whole usage
    };
    const std::vector<Case> cases = {
        {{}, "no command given", ""},
        {{"find", file}, "'find' is not a jtntool command", ""},
        {{"help", "nope"}, "'nope' is not a jtntool command", ""},
        {{"search"}, "search needs FILE and TEXT", "search"},
        {{"search", file}, "search needs TEXT after FILE", "search"},
        {{"search", file, "a", "b"},
         "search takes FILE and TEXT only: 'b' is one too many",
         "search"},
        {{"title", file, "--force"}, "--force is an option of export, not of title", "title"},
        {{"build", "a", "b", "--json"},
         "--json is an option of title, search, body, list, show and check, not of build",
         "build"},
        {{"--json", "export", file, "--html", "web"},
         "--json is an option of title, search, body, list, show and check, not of export",
         "export"},
        {{"search", file, "a", "--bogus"}, "unknown option '--bogus'", "search"},
        {{"search", file, "-a"}, "unknown option '-a'", "search"},
        {{"--json", "title", file, "--json"}, "--json is given twice", "title"},
        {{"--json=1", "title", file}, "--json takes no value", "title"},
        {{"export", file, "--html", "--force"},
         "--html needs DIR after it, not '--force' (write --html=NAME for a name that starts "
         "with '-')",
         "export"},
        {{"export", file, "--epub", "--html", "web"},
         "--epub needs OUT.epub after it, not '--html' (write --epub=NAME for a name that "
         "starts with '-')",
         "export"},
        {{"export", file, "--epub", "book.epub", "--html", "web"},
         "--epub and --html exclude each other: give one of them",
         "export"},
        {{"export", file, "--html", "A", "--html", "B"}, "--html is given twice", "export"},
        {{"export", file, "--html", ""}, "--html needs DIR, not an empty name", "export"},
        {{"export", file, "--html"}, "--html needs DIR after it", "export"},
        {{"export", file}, "export needs --html DIR, --epub OUT.epub or --stardict DIR", "export"},
        {{"export", file, "--force"},
         "export needs --html DIR, --epub OUT.epub or --stardict DIR",
         "export"},
        {{"list", file, "T"},
         "CODE must be a number from 1 to 8 or one of the letters Y G H P C K D, not 'T'",
         "list"},
    };
    for (const Case &c : cases) {
        const ToolRun r = runJtntool(c.args, work.path());
        const std::string name = c.args.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_EQ(r.out, "") << name;
        const std::string tryLine =
            std::string("Try 'jtntool ") + c.command + (*c.command ? " " : "") + "--help'.\n";
        EXPECT_EQ(r.err.toStdString(), "jtntool: " + c.error + "\n" + tryLine) << name;
    }
    // Nothing was written: no folder named --force or --html, no book.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    // An argument's control characters are shown, not sent to the terminal.
    const ToolRun escaped = jtntool({"\x1b]0;owned\x07"});
    EXPECT_EQ(escaped.err, "jtntool: '\\x1b]0;owned\\x07' is not a jtntool command\n"
                           "Try 'jtntool --help'.\n");
}

// Options before or after the command and its operands; "--" ends them, so that a TEXT
// may start with '-'.
TEST_F(JtntoolTest, OptionsAnywhere)
{
    const QString dashes = dir.filePath("dashes.jtn");
    {
        QFile f(dashes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x8E\xAB\x8F\x91\r\nY\r\n-x\r\n--json\r\nbody\r\n/\r\n*end\r\n");
    }
    struct Case
    {
        QStringList args;
        QByteArray out;
    };
    const QByteArray hit = u"-x 《 --json 》\n"_qs.toUtf8();
    const std::vector<Case> cases = {
        {{"search", dashes, "--", "-x"}, hit},     {{"search", "--", dashes, "-x"}, hit},
        {{"search", dashes, "--", "--json"}, hit}, {{"--", "search", dashes, "-x"}, hit},
        {{"list", dashes, "Y", "--"}, hit},
    };
    for (const Case &c : cases) {
        const ToolRun r = jtntool(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
    }
    // --json before the command, after it, and after the operands.
    const QByteArray json = jtntool({"--json", "search", file, "abc"}).out;
    ASSERT_TRUE(QJsonDocument::fromJson(json).isObject());
    EXPECT_EQ(jtntool({"search", "--json", file, "abc"}).out, json);
    EXPECT_EQ(jtntool({"search", file, "abc", "--json"}).out, json);
    const ToolRun check = jtntool({"check", file, "--json"});
    EXPECT_TRUE(QJsonDocument::fromJson(check.out).object().contains("findings"))
        << check.out.toStdString();
}

// A dictionary is read from an ordinary file, from its start on every search: standard
// input and a pipe are refused with the reason.
TEST_F(JtntoolTest, StandardInputIsNoDictionary)
{
    QTemporaryDir work;
    for (const QStringList &args :
         {QStringList{"search", "-", "a"}, QStringList{"title", "-"}, QStringList{"list", "-", "8"},
          QStringList{"check", "-"}, QStringList{"export", "-", "--html", "web"}}) {
        const ToolRun r = runJtntool(args, work.path());
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(" reads a dictionary file, not standard input: ") &&
                    r.err.contains("save it to a file first"))
            << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(QDir(work.path()).isEmpty());
}

// JSON that other programs read: jq takes every object, and finds what the README shows.
TEST_F(JtntoolTest, JqReadsTheJson)
{
    struct Case
    {
        QStringList args;
        const char *filter; // a jq expression that must be true
    };
    const std::vector<Case> cases = {
        {{"--json", "search", file, "abc"},
         R"(.format == 2 and .outcome == "completed" and .count == 1 and)"
         R"( .hits[0].headword == "abc" and .hits[0].reading == "xyz" and)"
         R"( .hits[0].category == "Y" and .hits[0].line == 2 and)"
         R"( .hits[0].related == ["→abd"] and .hits[0].pictures == ["pic=a.png"])"},
        {{"--json", "search", file, "ab"},
         R"(.outcome == "failed" and .reason == "too-many-cross-references" and .line == 37)"
         R"( and .count == (.hits | length))"},
        {{"--json", "list", file, "G"}, R"([.hits[].headword] == ["abd"])"},
        {{"--json", "title", file}, R"(.title == "辞書 sample")"},
        {{"--json", "check", file}, R"(.format == 2 and (.findings | type) == "array")"},
    };
    for (const Case &c : cases) {
        const ToolRun r = jtntool(c.args);
        QProcess jq;
        jq.start("jq", {"-e", c.filter});
        ASSERT_TRUE(jq.waitForStarted()) << "jq is installed by scripts/setup";
        jq.write(r.out);
        jq.closeWriteChannel();
        ASSERT_TRUE(jq.waitForFinished(60000));
        EXPECT_EQ(jq.exitCode(), 0)
            << c.args.join(' ').toStdString() << ": " << c.filter << "\n"
            << r.out.toStdString() << jq.readAllStandardError().toStdString();
    }
}

TEST_F(JtntoolTest, ShowPrintsEachHitAsTheViewerShowsIt)
{
    const ToolRun r = jtntool({"show", file, "abc"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(r.out), u"== abc 《 xyz 》\n"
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
    const QByteArray hit = u"波～線 《 nami 》\n"_qs.toUtf8();
    EXPECT_EQ(runJtntool({"search", path, u"波\u301C線"_qs}).out, hit);
    EXPECT_EQ(runJtntool({"search", path, u"波\uFF5E線"_qs}).out, hit);
    EXPECT_EQ(runJtntool({"body", path, u"1\u22122"_qs}).out, hit);
    const ToolRun none = runJtntool({"search", path, u"波\u2010線"_qs});
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.exitCode, 1);
}

namespace {

ToolRun jtntoolWithin(const QStringList &args, rlim_t addressSpace)
{
    QProcess p;
    p.setChildProcessModifier([addressSpace] {
        const rlimit limit{addressSpace, addressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    p.start(JTNTOOL, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

// With one 8 MiB body line and the address space limited, a run either writes its whole
// answer or fails: plain output writes nothing then, and JSON one valid object that says it
// failed. Never a cut body under "completed", never half a JSON object. The limits run from
// too little to read the line, through enough to find the hit but not to write it, to enough
// for the whole answer.
TEST(JtntoolMemory, TheAnswerIsWholeOrAFailure)
{
    if (underAddressSanitizer)
        GTEST_SKIP() << "no limit on the address space can be set under AddressSanitizer";
    QTemporaryDir dir;
    const QString path = dir.filePath("quelvora.jtn");
    constexpr qsizetype lineSize = 8 << 20;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x8E\xAB\x8F\x91\r\nY\r\nbig\r\nr\r\n");
        f.write(QByteArray(lineSize, 'a'));
        f.write("\r\n/\r\n*end\r\n");
    }
    struct Case
    {
        QStringList args;
        bool json;
    };
    const std::vector<Case> cases = {
        {{"--json", "list", path, "8"}, true},
        {{"show", path, "big"}, false},
    };
    // Below some limit the program does not start at all: the loader cannot map its
    // libraries (status 127), or a library's own start-up fails (Qt's hashing library
    // starts OpenMP, which exits with 1). That floor moves with the libraries and says
    // nothing of jtntool's answers, so the limits start where jtntool --version runs.
    rlim_t floor = 30;
    while (floor < 210 && jtntoolWithin({"--version"}, floor << 20).exitCode != 0)
        floor += 10;
    for (const Case &c : cases) {
        const std::string name = c.args.join(' ').toStdString();
        int completed = 0, failed = 0, failedWhileWriting = 0;
        for (rlim_t mib = floor; mib <= 210; mib += 10) {
            const ToolRun r = jtntoolWithin(c.args, mib << 20);
            const std::string run = name + " within " + std::to_string(mib) + " MiB";
            ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 2) << run << ": " << r.exitCode;
            if (r.exitCode == 0) {
                ++completed;
                // The body line whole.
                EXPECT_GT(r.out.size(), lineSize) << run;
                if (c.json) {
                    QJsonParseError error;
                    const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
                    EXPECT_EQ(error.error, QJsonParseError::NoError) << run;
                    EXPECT_EQ(o["outcome"].toString(), "completed") << run;
                }
                continue;
            }
            ++failed;
            failedWhileWriting += r.err.endsWith("jtntool: out of memory\n");
            if (!c.json) {
                EXPECT_EQ(r.out, "") << run;
            } else {
                QJsonParseError error;
                const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
                EXPECT_EQ(error.error, QJsonParseError::NoError)
                    << run << ": " << r.out.left(200).toStdString();
                EXPECT_EQ(o["outcome"].toString(), "failed") << run;
                EXPECT_LT(r.out.size(), 4096) << run;
            }
            EXPECT_FALSE(r.err.isEmpty()) << run;
        }
        EXPECT_GT(completed, 0) << name;
        EXPECT_GT(failed, 0) << name;
        EXPECT_GT(failedWhileWriting, 0) << name;
    }
}
