// The EPUB as e-readers take a dictionary: declared one in its package, each entry an article
// whose term is its headword, a search key map that finds it by headword and reading, the
// navigation by category and by the syllabary with the headwords each page runs between, the
// indexes out of the reading order, and the accessibility metadata.

#include "../tools/toolrun.h"
#include "epubmember.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

namespace {

const QString samplePath = QStringLiteral(SAMPLE_DIR "/quelvora.jtn");

using fixtures::writeDictionary;

QString exportEpub(const QString &dictionary, const QString &folder)
{
    const QString epub = QDir(folder).filePath(QStringLiteral("book.epub"));
    const ToolRun run =
        runJtntool({QStringLiteral("export"), dictionary, QStringLiteral("--epub"), epub});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    return epub;
}

// The spine's documents in order, each with whether it is read in turn.
std::vector<std::pair<QString, bool>> spineOf(const QByteArray &opf)
{
    std::map<QString, QString> hrefs;
    static const QRegularExpression item(
        QStringLiteral(R"re(<item id="([^"]+)" href="([^"]+)")re"));
    for (auto m = item.globalMatch(QString::fromUtf8(opf)); m.hasNext();) {
        const auto match = m.next();
        hrefs[match.captured(1)] = match.captured(2);
    }
    std::vector<std::pair<QString, bool>> spine;
    static const QRegularExpression itemref(
        QStringLiteral(R"re(<itemref idref="([^"]+)"([^/]*)/>)re"));
    for (auto m = itemref.globalMatch(QString::fromUtf8(opf)); m.hasNext();) {
        const auto match = m.next();
        spine.push_back({hrefs[match.captured(1)], !match.captured(2).contains("linear=\"no\"")});
    }
    return spine;
}

} // namespace

// The sample's book: what makes it a dictionary, and each entry found by its headword and by
// its reading through the search key map, at an article whose term is that headword.
TEST(ExportDictionary, SampleBookIsADictionary)
{
    QTemporaryDir out;
    const QString epub = exportEpub(samplePath, out.path());
    const QByteArray opf = epubMember(epub, "OEBPS/package.opf");
    for (const char *text : {
             "<dc:type>dictionary</dc:type>",
             "<meta property=\"source-language\">ja</meta>",
             "<meta property=\"target-language\">ja</meta>",
             "href=\"search-key-map.xml\" media-type=\"application/vnd.epub.search-key-map+xml\" "
             "properties=\"search-key-map dictionary\"",
             "<meta property=\"schema:accessMode\">textual</meta>",
             // The sample has pictures, whose alternative text is no description.
             "<meta property=\"schema:accessMode\">visual</meta>",
             "<meta property=\"schema:accessModeSufficient\">textual,visual</meta>",
             "<meta property=\"schema:accessibilityFeature\">structuralNavigation</meta>",
             "<meta property=\"schema:accessibilityFeature\">alternativeText</meta>",
             "<meta property=\"schema:accessibilityHazard\">none</meta>",
             "<meta property=\"schema:accessibilitySummary\">",
         })
        EXPECT_TRUE(opf.contains(text)) << text << "\n" << opf.constData();

    // Read in turn: the title page, then the entries; the indexes and the lists of
    // cross-references are reached by links.
    const auto spine = spineOf(opf);
    std::vector<QString> linear;
    for (const auto &[href, inTurn] : spine) {
        if (inTurn)
            linear.push_back(href);
        if (href.startsWith(u"i/") || href.startsWith(u"k/") || href.startsWith(u"j/"))
            EXPECT_FALSE(inTurn) << href.toStdString();
    }
    ASSERT_GE(linear.size(), 2u);
    EXPECT_EQ(linear[0], QStringLiteral("title.xhtml"));
    EXPECT_EQ(linear[1], QStringLiteral("e/0.xhtml"));

    struct Case
    {
        const char *headword;
        const char *reading;
    };
    const std::vector<Case> cases = {
        {"油納め", "あぶらおさめ"},     {"オルメ平原", "おるめへいげん"},
        {"ミーナ・ロウ", "みーなろう"}, {"暦輪", "れきりん"},
        {"長夜の歌", "ながよのうた"},   {"灯守衣", "ひもりごろも"},
    };
    const QString map = QString::fromUtf8(epubMember(epub, "OEBPS/search-key-map.xml"));
    EXPECT_TRUE(map.startsWith(QStringLiteral("<?xml"))) << map.toStdString();
    EXPECT_EQ(map.count(QStringLiteral("<search-key-group ")), 103);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.headword);
        const QRegularExpression group(
            QStringLiteral("<search-key-group href=\"([^\"#]+)#([^\"]+)\"><match value=\"") +
            QString::fromUtf8(c.headword) + QStringLiteral("\"><value value=\"") +
            QString::fromUtf8(c.reading) + QStringLiteral("\"/></match></search-key-group>"));
        const QRegularExpressionMatch m = group.match(map);
        ASSERT_TRUE(m.hasMatch());
        const QString page =
            QString::fromUtf8(epubMember(epub, ("OEBPS/" + m.captured(1)).toUtf8().constData()));
        EXPECT_TRUE(page.contains(QStringLiteral("<section class=\"dictionary\" "
                                                 "epub:type=\"dictionary\">")));
        EXPECT_TRUE(page.contains(QStringLiteral("<article class=\"entry\" epub:type=\"dictentry\" "
                                                 "id=\"") +
                                  m.captured(2) + QStringLiteral("\">\n<h2><dfn>") +
                                  QString::fromUtf8(c.headword) + QStringLiteral("</dfn> 《 ") +
                                  QString::fromUtf8(c.reading) + QStringLiteral(" 》</h2>")))
            << page.toStdString();
        // No entry ends with the empty lines that its cross-reference and picture lines
        // leave behind.
        EXPECT_FALSE(page.contains(QStringLiteral("<br/></div>"))) << page.toStdString();
    }
}

// The navigation leads to each index page by the headwords it runs between, not by its
// number, and to every entry by the syllabary's row of its reading, sorted by reading with
// katakana and hiragana together.
TEST(ExportDictionary, NavigationByCategoryAndSyllabary)
{
    std::string lines = "題 辞書\n";
    const std::vector<std::string> readings = {"かさ", "カキ", "がっこう", "きつね", "ゃま",
                                               "ｱｲ",   "abc",  "",         "ん"};
    for (int i = 0; i < 2100; ++i) {
        char headword[16];
        std::snprintf(headword, sizeof headword, "語%04d", i);
        const std::string reading = i < int(readings.size()) ? readings[size_t(i)] : "あ";
        lines += std::string("Y\n") + headword + "\n" + reading + "\n本文\n/\n";
    }
    lines += "P\n人\nひと\n本文\n/\n*end\n";
    QTemporaryDir out;
    const QString epub = exportEpub(writeDictionary(out.path(), lines), out.path());
    const QString nav = QString::fromUtf8(epubMember(epub, "OEBPS/nav.xhtml"));
    for (const char *text : {
             "<a href=\"i/1-1.xhtml\">語0000 – 語0999</a>",
             "<a href=\"i/1-2.xhtml\">語1000 – 語1999</a>",
             "<a href=\"i/1-3.xhtml\">語2000 – 語2099</a>",
             "<a href=\"i/8-3.xhtml\">語2000 – 人</a>",
             "<a href=\"k/0-1.xhtml\">五十音</a>",
             "<a href=\"k/0-1.xhtml\">あ行</a>",
             "<a href=\"k/1-1.xhtml\">か行</a>",
             "<a href=\"k/5-1.xhtml\">は行</a>",
             "<a href=\"k/7-1.xhtml\">や行</a>",
             "<a href=\"k/9-1.xhtml\">わ行</a>",
             "<a href=\"k/10-1.xhtml\">五十音以外</a>",
         })
        EXPECT_TRUE(nav.contains(QString::fromUtf8(text))) << text << "\n" << nav.toStdString();
    // Rows without an entry are not offered, and no page goes by its number alone.
    for (const char *text : {"さ行", "た行", ">1<", ">2<"})
        EXPECT_FALSE(nav.contains(QString::fromUtf8(text))) << text;

    // か行: カキ, かさ, がっこう, きつね, in this order.
    const QString row = QString::fromUtf8(epubMember(epub, "OEBPS/k/1-1.xhtml"));
    qsizetype at = 0;
    for (const char *title : {"語0001 《 カキ 》", "語0000 《 かさ 》", "語0002 《 がっこう 》",
                              "語0003 《 きつね 》"}) {
        const qsizetype next = row.indexOf(QString::fromUtf8(title), at);
        EXPECT_GT(next, at) << title << "\n" << row.toStdString();
        at = next;
    }
    // ゃま belongs to や行, ｱｲ to あ行 (after the 2091 readings あ, on its third page), an
    // empty reading and abc to neither row of kana.
    EXPECT_TRUE(QString::fromUtf8(epubMember(epub, "OEBPS/k/7-1.xhtml"))
                    .contains(QStringLiteral("語0004 《 ゃま 》")));
    EXPECT_TRUE(QString::fromUtf8(epubMember(epub, "OEBPS/k/0-3.xhtml"))
                    .contains(QStringLiteral("語0005 《 ｱｲ 》")));
    const QString other = QString::fromUtf8(epubMember(epub, "OEBPS/k/10-1.xhtml"));
    EXPECT_TRUE(other.contains(QStringLiteral("語0006 《 abc 》")));
    EXPECT_TRUE(other.contains(QStringLiteral("語0007 《  》")));
}

// The search key map of a dictionary of many entries, which the archive takes in pieces:
// read back whole (Python's zipfile checks its CRC), with a group for every entry in file
// order.
TEST(ExportDictionary, LargeSearchKeyMapReadsBackWhole)
{
    std::string lines = "題 辞書\n";
    for (int i = 0; i < 12000; ++i)
        lines += "Y\n語" + std::to_string(i) + "\nご" + std::to_string(i) + "\n本文\n/\n";
    lines += "*end\n";
    QTemporaryDir out;
    const QString epub = exportEpub(writeDictionary(out.path(), lines), out.path());
    const QByteArray map = epubMember(epub, "OEBPS/search-key-map.xml");
    EXPECT_GT(map.size(), 1 << 20);
    EXPECT_EQ(map.count("<search-key-group "), 12000);
    EXPECT_TRUE(map.contains("<search-key-group href=\"e/119.xhtml#e11999\"><match "
                             "value=\"語11999\"><value value=\"ご11999\"/></match>"));
    EXPECT_TRUE(map.endsWith("</search-key-map>\n"));
}
