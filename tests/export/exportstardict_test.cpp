// jtntool export --stardict read back by sdcv, the StarDict program for the console, which
// nobody here wrote: every look-up goes through its index, its synonyms and its reading of
// the compressed articles, as GoldenDict's and KOReader's do.

#include "../tools/toolrun.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

const QString samplePath = QStringLiteral(SAMPLE_DIR "/quelvora.jtn");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using fixtures::writeDictionary;

// sdcv's answers for some words, one list of {dict, word, definition} for each, exact
// matches only, from the dictionaries in dataDir alone. sdcv keeps a cache and settings
// under HOME, which is a folder of the test's own.
class Sdcv
{
public:
    static bool installed()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("sdcv")).isEmpty();
    }

    std::vector<QJsonArray> lookUp(const QString &dataDir, const QStringList &words)
    {
        const QByteArray out =
            run(QStringList{QStringLiteral("-n"), QStringLiteral("-j"), QStringLiteral("-e"),
                            QStringLiteral("-x"), QStringLiteral("--data-dir"), dataDir} +
                words);
        std::vector<QJsonArray> answers;
        for (const QByteArray &line : out.split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line.constData();
            answers.push_back(doc.array());
        }
        EXPECT_EQ(answers.size(), size_t(words.size())) << out.constData();
        return answers;
    }

    // sdcv's list of the dictionaries in dataDir: name and word count.
    QByteArray list(const QString &dataDir)
    {
        return run({QStringLiteral("-n"), QStringLiteral("-x"), QStringLiteral("-l"),
                    QStringLiteral("--data-dir"), dataDir});
    }

private:
    QByteArray run(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("STARDICT_DATA_DIR"), home_.filePath(QStringLiteral("none")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("sdcv"), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        const QByteArray err = p.readAllStandardError();
        EXPECT_FALSE(err.contains("rror")) << err.constData();
        return p.readAllStandardOutput();
    }

    QTemporaryDir home_;
};

#define REQUIRE_SDCV()                                                                             \
    if (!Sdcv::installed())                                                                        \
    GTEST_SKIP() << "sdcv is not installed (scripts/setup installs the Debian package sdcv)"

QString exportStarDict(const QString &dictionary, const QString &out)
{
    const ToolRun run =
        runJtntool({QStringLiteral("export"), dictionary, QStringLiteral("--stardict"), out});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    return QString::fromUtf8(run.err);
}

} // namespace

// Each entry of the sample is found by its headword and by its reading, and shows its text,
// its cross-references as links that the programs follow, and its pictures.
TEST(ExportStarDict, SampleLookedUpBySdcv)
{
    REQUIRE_SDCV();
    QTemporaryDir out;
    const QString dir = out.filePath(QStringLiteral("dict"));
    exportStarDict(samplePath, dir);

    struct Case
    {
        const char *word;     // typed into sdcv
        const char *headword; // of the entry found; nullptr: nothing found
        std::vector<const char *> shown;
    };
    const std::vector<Case> cases = {
        {"油納め",
         "油納め",
         {"【油納め】 《 あぶらおさめ 》", "信者が灯の油を聖灯院や教会に納めること",
          "油の多少を競うことは戒められており", "<a href=\"bword://油蔵\">→油蔵</a>",
          "<a href=\"bword://オルメ教会\">→オルメ教会</a>"}},
        {"あぶらおさめ", "油納め", {"信者が灯の油を聖灯院や教会に納めること"}},
        {"オルメ平原", "オルメ平原", {"ミレア湖の東に広がる平原", "bword://油納め"}},
        {"おるめへいげん", "オルメ平原", {"ミレア湖の東に広がる平原"}},
        {"ミーナ・ロウ", "ミーナ・ロウ", {"書庫院の学者", "bword://書庫院"}},
        {"みーなろう", "ミーナ・ロウ", {"書庫院の学者"}},
        {"暦輪", "暦輪", {"灯暦の月日と祭りの巡りを示す円い板", "<img src=\"", "zu/rekirin.png"}},
        {"れきりん", "暦輪", {"灯暦の月日と祭りの巡りを示す円い板"}},
        {"長夜の歌", "長夜の歌", {"長夜の夜に歌われる歌を集めた歌集"}},
        // The jump text 灯守 finds several entries; the link looks up the text itself.
        {"灯守衣", "灯守衣", {"<a href=\"bword://灯守\">→灯守</a>"}},
        {"油", nullptr, {}},
        {"あぶら", nullptr, {}},
        {"改訂ヴェルタ事典　辞書データ　灯暦八百二年版", nullptr, {}},
    };
    QStringList words;
    for (const Case &c : cases)
        words << QString::fromUtf8(c.word);
    Sdcv sdcv;
    const std::vector<QJsonArray> answers = sdcv.lookUp(dir, words);
    ASSERT_EQ(answers.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.word);
        if (!c.headword) {
            EXPECT_TRUE(answers[i].isEmpty());
            continue;
        }
        ASSERT_EQ(answers[i].size(), 1);
        const QJsonObject hit = answers[i].first().toObject();
        EXPECT_EQ(hit[QStringLiteral("dict")].toString(),
                  QStringLiteral("改訂ヴェルタ事典　辞書データ　灯暦八百二年版"));
        EXPECT_EQ(hit[QStringLiteral("word")].toString(), QString::fromUtf8(c.headword));
        const QString definition = hit[QStringLiteral("definition")].toString();
        for (const char *text : c.shown)
            EXPECT_TRUE(definition.contains(QString::fromUtf8(text))) << definition.toStdString();
        // The empty lines that the cross-reference and picture lines leave do not trail.
        EXPECT_FALSE(definition.contains(QStringLiteral("<br></div>"))) << definition.toStdString();
        // A picture the article shows is in res/, with the very bytes of its file.
        static const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
        const QRegularExpressionMatch m = image.match(definition);
        if (m.hasMatch()) {
            EXPECT_EQ(readAll(dir + QStringLiteral("/res/") + m.captured(1)),
                      readAll(QStringLiteral(SAMPLE_DIR "/zu/rekirin.png")));
        }
    }
    EXPECT_TRUE(sdcv.list(dir).contains("改訂ヴェルタ事典　辞書データ　灯暦八百二年版    103"))
        << sdcv.list(dir).constData();
}

// Headwords that StarDict's order sorts apart from plain byte order (upper and lower case,
// ASCII beside kana and kanji), entries that share a headword, and enough text for many
// compressed chunks: every entry is found by headword and reading, with its own text.
TEST(ExportStarDict, EveryEntryFoundAcrossChunksAndCases)
{
    REQUIRE_SDCV();
    const std::vector<std::string> headwords = {
        "apple", "Apple", "APPLE", "b", "B2", "Zebra", "_under", "a b", "z",
        "あ",    "ア",    "亜",    "ｱ", "Ω",  "abc",   "ABD",    "abe",
    };
    std::string lines = "題 辞書\n";
    std::string filler;
    for (int i = 0; i < 40; ++i)
        filler += "長い本文の行が続く。";
    // A word, and the marks of the bodies of which sdcv must show one: it shows one entry a
    // word, so the word "apple" shows either of its two entries.
    std::vector<std::pair<std::string, std::vector<std::string>>> expected;
    for (int i = 0; i < 600; ++i) {
        const std::string n = std::to_string(i);
        const std::string headword = i < int(headwords.size()) ? headwords[size_t(i)] : "語" + n;
        lines += "Y\n" + headword + "\nよみ" + n + "\n印" + n + "印\n" + filler + "\n/\n";
        expected.push_back({headword, {"印" + n + "印"}});
        expected.push_back({"よみ" + n, {"印" + n + "印"}});
    }
    // A second entry of one headword, which its reading finds.
    lines += "G\napple\nりんご\n二つ目の印\n/\n*end\n";
    expected[0].second.push_back("二つ目の印");
    QTemporaryDir folder;
    const QString dictionary = writeDictionary(folder.path(), lines);
    const QString dir = folder.filePath(QStringLiteral("dict"));
    exportStarDict(dictionary, dir);
    // The articles span many chunks of the compressed file: their count is the 16 bits at
    // byte 20 of its header (gzip's 10 bytes, the extra field's length, "RA", its length,
    // its version and the chunks' length).
    const QByteArray packed = readAll(dir + QStringLiteral("/quelvora.dict.dz"));
    ASSERT_GT(packed.size(), 22);
    EXPECT_EQ(packed.mid(12, 2), "RA");
    EXPECT_GT(uchar(packed[20]) | uchar(packed[21]) << 8, 5);

    QStringList words;
    for (const auto &e : expected)
        words << QString::fromStdString(e.first);
    words << QStringLiteral("りんご");
    Sdcv sdcv;
    const std::vector<QJsonArray> answers = sdcv.lookUp(dir, words);
    ASSERT_EQ(answers.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        bool found = false;
        for (const QJsonValue &hit : answers[i]) {
            for (const std::string &mark : expected[i].second)
                found = found || hit.toObject()[QStringLiteral("definition")].toString().contains(
                                     QString::fromStdString(mark));
        }
        EXPECT_TRUE(found) << QJsonDocument(answers[i]).toJson().constData();
    }
    // The second "apple" is in the index beside the first: its reading finds it.
    ASSERT_EQ(answers.back().size(), 1);
    EXPECT_TRUE(answers.back()[0].toObject()[QStringLiteral("definition")].toString().contains(
        QStringLiteral("二つ目の印")));
    EXPECT_EQ(answers.back()[0].toObject()[QStringLiteral("word")].toString(),
              QStringLiteral("apple"));
}

// A cross-reference that leads to no entry is text with the window's words, not a link that
// finds nothing; the export names it in a warning, as the other forms do.
TEST(ExportStarDict, UnresolvedCrossReferencesAreText)
{
    REQUIRE_SDCV();
    QTemporaryDir folder;
    const QString dictionary = writeDictionary(
        folder.path(),
        "題 辞書\nY\n鈴\nすず\n本文 & <b>\n→無い語\n→塔\n/\nD\n塔\nとう\n本文\n/\n*end\n");
    const QString dir = folder.filePath(QStringLiteral("dict"));
    const QString err = exportStarDict(dictionary, dir);
    EXPECT_TRUE(err.contains(QStringLiteral("[unresolved-cross-reference]"))) << err.toStdString();
    Sdcv sdcv;
    const std::vector<QJsonArray> answers = sdcv.lookUp(dir, {QStringLiteral("鈴")});
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].size(), 1);
    const QString definition = answers[0][0].toObject()[QStringLiteral("definition")].toString();
    EXPECT_TRUE(definition.contains(QStringLiteral("本文 &amp; &lt;b&gt;")))
        << definition.toStdString();
    EXPECT_TRUE(
        definition.contains(QStringLiteral("→無い語 <small>該当するものがありません</small>")))
        << definition.toStdString();
    EXPECT_FALSE(definition.contains(QStringLiteral("bword://無い語")));
    EXPECT_TRUE(definition.contains(QStringLiteral("<a href=\"bword://塔\">→塔</a>")));
}

// A key holds at most 255 bytes in StarDict's index: a longer headword or reading is cut
// before its character that would cross that bound, and is found by what is left.
TEST(ExportStarDict, LongHeadwordsAreCutAtACharacter)
{
    REQUIRE_SDCV();
    std::string headword, reading;
    for (int i = 0; i < 100; ++i) {
        headword += "長"; // three bytes in UTF-8
        reading += "なが";
    }
    QTemporaryDir folder;
    const QString dictionary = writeDictionary(
        folder.path(), "題 辞書\nY\n" + headword + "\n" + reading + "\n長い本文\n/\n*end\n");
    const QString dir = folder.filePath(QStringLiteral("dict"));
    exportStarDict(dictionary, dir);
    // 85 characters of three bytes are 255 bytes.
    const QString cutHeadword = QString(85, QChar(u'長'));
    const QString cutReading = QStringLiteral("なが").repeated(42) + QStringLiteral("な");
    Sdcv sdcv;
    const std::vector<QJsonArray> answers =
        sdcv.lookUp(dir, {cutHeadword, cutReading, cutHeadword + QChar(u'長')});
    ASSERT_EQ(answers.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(answers[size_t(i)].size(), 1) << i;
        EXPECT_EQ(answers[size_t(i)][0].toObject()[QStringLiteral("word")].toString(), cutHeadword);
        EXPECT_TRUE(
            answers[size_t(i)][0].toObject()[QStringLiteral("definition")].toString().contains(
                QStringLiteral("長い本文")));
    }
    EXPECT_TRUE(answers[2].isEmpty());
}
