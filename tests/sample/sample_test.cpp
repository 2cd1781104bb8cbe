// Checks the bundled sample encyclopedia: that the files the viewer reads are in step with
// their editable sources, and that the dictionary, its pictures and the manual are sound
// as the viewer's own engine reads them.

#include "dictionary/cp932.h"
#include "dictionary/resulttables.h"
#include "dictionary/scans.h"
#include "dictionary/text.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using dictionary::Outcome;
using dictionary::ResultTables;

// Lets GoogleTest show texts as text in its failure messages.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

const QString sampleDir = QStringLiteral(SAMPLE_DIR);

QString samplePath(const QString &name)
{
    return sampleDir + u'/' + name;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The lines of an editable source: UTF-8, each line ended by LF.
QStringList sourceLines(const QString &path)
{
    QString text = QString::fromUtf8(readBytes(path));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

struct Entry
{
    QString marker;
    QString headword;
    QString reading;
    QStringList text;     // body lines other than cross-reference and picture lines
    QStringList related;  // cross-reference lines, whole
    QStringList pictures; // picture lines, whole

    QString title() const { return headword + u" 《 "_qs + reading + u" 》"_qs; }
};

const QStringList markers = {u"Y"_qs, u"G"_qs, u"H"_qs, u"P"_qs, u"C"_qs, u"K"_qs, u"D"_qs};

// The dictionary's lines as the source holds them; the sync test proves that the built
// file decodes to exactly these lines.
struct Dictionary
{
    QStringList lines;
    std::vector<Entry> entries;
    QStringList faults; // what breaks the form the sample promises, one line each

    void parse()
    {
        lines = sourceLines(samplePath(u"source/quelvora.txt"_qs));
        if (lines.isEmpty() || !lines.first().contains(u"辞書"_qs))
            faults << u"the first line is not the title line"_qs;
        qsizetype i = 1;
        while (i < lines.size() && lines[i] != u"*end"_qs) {
            if (!markers.contains(lines[i])) {
                faults << u"line %1: a record must start here, not with \"%2\""_qs.arg(i + 1).arg(
                    lines[i]);
                return;
            }
            if (i + 2 >= lines.size()) {
                faults << u"line %1: the file ends inside a record"_qs.arg(i + 1);
                return;
            }
            Entry e{lines[i], lines[i + 1], lines[i + 2], {}, {}, {}};
            i += 3;
            while (i < lines.size() && lines[i] != u"/"_qs) {
                const QString &line = lines[i];
                if (line.contains(u"→"_qs))
                    e.related << line;
                else if (line.contains(u"pic="_qs))
                    e.pictures << line;
                else
                    e.text << line;
                ++i;
            }
            if (i == lines.size()) {
                faults << u"record %1 has no end line"_qs.arg(e.headword);
                return;
            }
            entries.push_back(e);
            ++i;
        }
        if (i != lines.size() - 1)
            faults << u"the last line must be the file end line and stand alone"_qs;
    }
};

class SampleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dictionary = new Dictionary;
        dictionary->parse();
    }
    static void TearDownTestSuite()
    {
        delete dictionary;
        dictionary = nullptr;
    }

    static const std::vector<Entry> &entries() { return dictionary->entries; }

    static QString jtn() { return samplePath(dictionary::dictionaryFileName); }

    static Dictionary *dictionary;
    std::unique_ptr<ResultTables> tables = std::make_unique<ResultTables>();
};

Dictionary *SampleTest::dictionary = nullptr;

// Width in half-width columns: ASCII and half-width katakana take one, all else two.
int columns(const QString &line)
{
    int width = 0;
    for (QChar c : line)
        width += (c.unicode() >= 0x20 && c.unicode() <= 0x7E) ||
                         (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)
                     ? 1
                     : 2;
    return width;
}

} // namespace

// The viewer reads the built files byte for byte; an edit of a source that was not rebuilt,
// a CR LF lost to a checkout, or a character outside code page 932 shows up here.
TEST(SampleFiles, BuiltFilesDecodeToTheirSourcesLineForLine)
{
    const struct
    {
        const char *source;
        const char *built;
    } files[] = {{"source/quelvora.txt", "quelvora.jtn"},
                 {"source/quelvorajiten.txt", "quelvorajiten.txt"}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.built);
        const QStringList expected = sourceLines(samplePath(QString::fromUtf8(f.source)));
        const QByteArray bytes = readBytes(samplePath(QString::fromUtf8(f.built)));
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_TRUE(bytes.endsWith("\r\n")) << "the last line must end with CR LF";
        QList<QByteArray> built = bytes.split('\n');
        built.removeLast(); // after the final line break
        ASSERT_EQ(built.size(), expected.size());
        for (qsizetype i = 0; i < built.size(); ++i) {
            QByteArray line = built[i];
            ASSERT_TRUE(line.endsWith('\r')) << "line " << i + 1 << " must end with CR LF";
            line.chop(1);
            ASSERT_FALSE(line.contains('\r')) << "line " << i + 1 << " holds a lone CR";
            const QString decoded =
                dictionary::decodeCp932({line.constData(), size_t(line.size())});
            EXPECT_FALSE(decoded.contains(QChar(0xFFFD))) << "line " << i + 1;
            EXPECT_EQ(decoded, expected[i]) << "line " << i + 1;
        }
    }
}

TEST_F(SampleTest, EveryRecordIsWellFormed)
{
    ASSERT_TRUE(dictionary->faults.isEmpty()) << dictionary->faults.join(u'\n').toStdString();
    const QStringList special = markers + QStringList{u"/"_qs, u"*end"_qs};
    const QRegularExpression hiragana(u"^[ぁ-んー]+$"_qs);
    QSet<QString> headwords;
    for (const Entry &e : entries()) {
        SCOPED_TRACE(e.headword.toStdString());
        EXPECT_FALSE(e.headword.isEmpty());
        // The hit selection cuts the headword at its first "《".
        EXPECT_FALSE(e.headword.contains(u"《"_qs));
        EXPECT_FALSE(special.contains(e.headword));
        EXPECT_TRUE(hiragana.match(e.reading).hasMatch()) << e.reading.toStdString();
        EXPECT_FALSE(headwords.contains(e.headword)) << "headword twice";
        headwords.insert(e.headword);
        // Several paragraphs of text; a body line equal to a marker, "/" or "*end" would
        // read differently in one scan or another.
        EXPECT_GE(std::count_if(e.text.begin(), e.text.end(),
                                [](const QString &l) { return !dictionary::isBlank(l); }),
                  2);
        for (const QString &line : e.text)
            EXPECT_FALSE(special.contains(line)) << line.toStdString();
        // Marks stand at the start of their lines, so no prose line turns into one.
        for (const QString &line : e.related) {
            EXPECT_TRUE(line.startsWith(u"→"_qs)) << line.toStdString();
            EXPECT_FALSE(line.contains(u"pic="_qs)) << line.toStdString();
        }
        for (const QString &line : e.pictures)
            EXPECT_TRUE(line.startsWith(u"pic="_qs)) << line.toStdString();
        // Every line that the entry holds is also shown: 20 related rows, 10 picture rows.
        EXPECT_GE(e.related.size(), 2);
        EXPECT_LE(e.related.size(), 20);
        EXPECT_LE(e.pictures.size(), 10);
    }
}

TEST_F(SampleTest, TitleLineIsTheFirstLine)
{
    QString dictionaryTitle;
    dictionary::titleLookup(jtn(), dictionaryTitle);
    EXPECT_EQ(dictionaryTitle, dictionary->lines.value(0));
    EXPECT_TRUE(dictionaryTitle.contains(u"改訂ヴェルタ事典"_qs));
}

// The category listings, as the menu commands run them, see every entry of the source in
// file order, spread over all seven categories, with its lines in its slots.
TEST_F(SampleTest, ListingsShowEveryEntryInItsCategory)
{
    ASSERT_GE(entries().size(), 80u);
    dictionary::categoryListing(jtn(), 8, *tables);
    ASSERT_EQ(tables->hitCount(), qint16(entries().size()));
    for (int h = 0; h < tables->hitCount(); ++h) {
        const Entry &e = entries()[h];
        EXPECT_EQ(tables->titles[h], e.title());
        EXPECT_TRUE(tables->bodies[h].contains(e.text.value(0)));
        for (int s = 0; s < ResultTables::relatedSlots; ++s)
            EXPECT_EQ(tables->related[h][s], e.related.value(s)) << e.headword.toStdString();
        for (int s = 0; s < ResultTables::pictureSlots; ++s)
            EXPECT_EQ(tables->pictures[h][s], e.pictures.value(s)) << e.headword.toStdString();
    }

    int largest = 0;
    for (int code = 1; code <= 7; ++code) {
        SCOPED_TRACE(code);
        const QString marker(QChar::fromLatin1(dictionary::markerLetter(code)));
        QStringList expected;
        for (const Entry &e : entries())
            if (e.marker == marker)
                expected << e.title();
        dictionary::categoryListing(jtn(), code, *tables);
        QStringList titles;
        for (int h = 0; h < tables->hitCount(); ++h)
            titles << tables->titles[h];
        EXPECT_EQ(titles, expected);
        EXPECT_GE(titles.size(), 5) << "every category needs entries worth listing";
        largest = std::max(largest, int(titles.size()));
    }
    EXPECT_GT(largest, 10) << "one category must fill the hit list";
}

// Following related terms is how a reader moves through the sample: every cross-reference
// must find an entry by the jump search's own rule, some must offer a choice of several,
// and every entry must be reached from another one.
TEST_F(SampleTest, EveryCrossReferenceFindsEntries)
{
    std::map<QString, int> hitsOfTerm;
    QSet<QString> reached;
    for (const Entry &e : entries()) {
        for (const QString &line : e.related) {
            const QString term = line.mid(1);
            SCOPED_TRACE(e.headword.toStdString() + " " + line.toStdString());
            ASSERT_FALSE(dictionary::isBlank(term));
            ASSERT_EQ(dictionary::jumpSearch(jtn(), term, *tables), Outcome::Completed);
            EXPECT_GE(tables->hitCount(), 1);
            hitsOfTerm[term] = tables->hitCount();
            for (int h = 0; h < tables->hitCount(); ++h)
                if (tables->titles[h] != e.title())
                    reached.insert(tables->titles[h]);
        }
    }
    const auto several = std::count_if(hitsOfTerm.begin(), hitsOfTerm.end(),
                                       [](const auto &term) { return term.second >= 3; });
    EXPECT_GE(several, 3) << "some related terms should list several entries";
    for (const Entry &e : entries())
        EXPECT_TRUE(reached.contains(e.title())) << e.headword.toStdString() << " is an orphan";
}

// Headwords that share a beginning, so that a short search lists a group of entries, and one
// search that needs the whole hit list.
TEST_F(SampleTest, HeadwordSearchesFindTheSharedPrefixGroups)
{
    const struct
    {
        QString text;
        int atLeast;
    } cases[] = {{u"灯守"_qs, 6}, {u"ミレア"_qs, 4}, {u"ボレラ"_qs, 3},
                 {u"原灯"_qs, 3}, {u"長夜"_qs, 3},   {u"灯"_qs, 11}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        int sharingTheStart = 0;
        for (const Entry &e : entries())
            sharingTheStart += e.headword.startsWith(c.text);
        ASSERT_EQ(dictionary::headwordSearch(jtn(), c.text, *tables), Outcome::Completed);
        EXPECT_GE(tables->hitCount(), c.atLeast);
        if (c.text.size() > 1)
            EXPECT_GE(sharingTheStart, 3);
    }
    // The hit selection searches again for the headword with one space after it (Back).
    for (const Entry &e : entries()) {
        ASSERT_EQ(dictionary::headwordSearch(jtn(), e.headword + u' ', *tables),
                  Outcome::Completed);
        bool found = false;
        for (int h = 0; h < tables->hitCount(); ++h)
            found = found || tables->titles[h] == e.title();
        EXPECT_TRUE(found) << e.headword.toStdString();
    }
}

// The viewer opens a picture line's path relative to the working folder, which is sample/.
TEST_F(SampleTest, EveryPictureExistsAndDecodes)
{
    QSet<QString> named;
    QSet<QByteArray> formats;
    int entriesWithPictures = 0;
    int entriesWithSeveral = 0;
    for (const Entry &e : entries()) {
        entriesWithPictures += !e.pictures.isEmpty();
        entriesWithSeveral += e.pictures.size() >= 2;
        for (const QString &line : e.pictures) {
            const QString path = line.mid(4);
            SCOPED_TRACE(e.headword.toStdString() + " " + line.toStdString());
            ASSERT_TRUE(QDir::isRelativePath(path));
            ASSERT_FALSE(path.contains(u".."_qs));
            const QFileInfo info(samplePath(path));
            ASSERT_TRUE(info.isFile());
            named.insert(info.canonicalFilePath());
            QImageReader reader(info.filePath());
            formats.insert(reader.format()); // the format that the file's content shows
            // A cut-off file still decodes in part; its end marker tells that it is whole.
            const QByteArray bytes = readBytes(info.filePath());
            EXPECT_TRUE(reader.format() == "png"
                            ? bytes.endsWith(QByteArray("IEND\xAE\x42\x60\x82"))
                            : bytes.endsWith("\xFF\xD9"))
                << "the file is cut off";
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
            EXPECT_GE(image.width(), 160);
            EXPECT_GE(image.height(), 120);
            EXPECT_LE(image.width(), 640);
            EXPECT_LE(image.height(), 480);
        }
    }
    EXPECT_GE(entriesWithPictures, 8);
    EXPECT_LE(entriesWithPictures, 15);
    EXPECT_GE(entriesWithSeveral, 2);
    EXPECT_TRUE(formats.contains("png"));
    EXPECT_TRUE(formats.contains("jpeg"));
    const QFileInfoList files = QDir(samplePath(u"zu"_qs)).entryInfoList(QDir::Files);
    for (const QFileInfo &file : files)
        EXPECT_TRUE(named.contains(file.canonicalFilePath()))
            << file.fileName().toStdString() << " is named by no entry";
}

TEST(SampleFiles, ManualFitsTheManualViewAndNamesEveryCommand)
{
    const QStringList lines = sourceLines(samplePath(u"source/quelvorajiten.txt"_qs));
    EXPECT_GE(lines.size(), 60);
    EXPECT_LE(lines.size(), 150);
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_LE(columns(lines[i]), 160) << "line " << i + 1 << " is wider than 80 characters";
    // Each menu command, as its caption shows it with the access key underlined.
    const QStringList commands = {
        u"検索(S)"_qs,  u"本文検索(H)"_qs, u"用語(T)"_qs,         u"人物(P)"_qs, u"地名(D)"_qs,
        u"書籍(U)"_qs,  u"その他(K)"_qs,   u"教会本部関連(H)"_qs, u"教会(C)"_qs, u"全用語(Z)"_qs,
        u"ﾏﾆｭｱﾙ(M)"_qs, u"←戻る(R)"_qs,    u"終了(Q)"_qs};
    const QString manual = lines.join(u'\n');
    for (const QString &command : commands)
        EXPECT_TRUE(manual.contains(command)) << command.toStdString();
}

int main(int argc, char **argv)
{
    // Image formats other than PNG come from plugins, which an application object finds.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
