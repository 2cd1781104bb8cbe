// The export reads a dictionary on the engine's own line rules: its entries are what the
// listing of every category shows, and each cross-reference leads where the window's jump
// search for its text leads. Both are compared here with the engine itself, on the sample
// and on files whose records a "*end", a missing "/" or too many lines make tricky.

#include "fixtures.h"
#include "tools/jtntool/exportindex.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <ostream>

#include <map>
#include <memory>

namespace {

using jtnexport::ExportIndex;
using Kind = ExportIndex::JumpKind;

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Entry:
        return "Entry";
    case Kind::List:
        return "List";
    case Kind::None:
        return "None";
    case Kind::Failed:
        return "Failed";
    case Kind::Hidden:
        return "Hidden";
    }
    return "?";
}

QStringList exportedTitles(const ExportIndex &index, const std::vector<uint32_t> &entries)
{
    QStringList titles;
    for (uint32_t e : entries)
        titles << index.title(e);
    return titles;
}

// Every jump text of the index, answered by the engine's jump search on the same file.
void expectJumpsAsTheEngine(const QString &path, const ExportIndex &index)
{
    auto tables = std::make_unique<dictionary::ResultTables>();
    QStringList listed;
    for (uint32_t e = 0; e < index.entries().size(); ++e)
        listed << index.title(e);
    for (size_t j = 0; j < index.jumpTexts().size(); ++j) {
        const QString &text = index.jumpTexts()[j];
        const ExportIndex::Jump &jump = index.jumps()[j];
        SCOPED_TRACE(text.toStdString() + " resolved as " + kindName(jump.kind));
        const auto engine = fixtures::run(fixtures::Op::Headword, path, text, 0, *tables);
        if (engine.outcome == dictionary::Outcome::Failed) {
            EXPECT_EQ(jump.kind, Kind::Failed);
        } else if (engine.titles.isEmpty()) {
            EXPECT_EQ(jump.kind, Kind::None);
        } else if (jump.kind == Kind::Hidden) {
            // A hit that the listing of every entry does not show has no page to link to.
            bool unlisted = false;
            for (const QString &t : engine.titles)
                unlisted = unlisted || !listed.contains(t);
            EXPECT_TRUE(unlisted) << engine.titles.join(u'|').toStdString();
        } else {
            EXPECT_EQ(jump.kind, engine.titles.size() == 1 ? Kind::Entry : Kind::List);
            EXPECT_EQ(exportedTitles(index, jump.hits), engine.titles);
        }
    }
}

QString writeDictionary(const QTemporaryDir &dir, const std::string &utf8Lines)
{
    std::string crlf;
    for (char c : utf8Lines) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    const QString path = dir.filePath(QStringLiteral("quelvora.jtn"));
    fixtures::writeFile(path, fixtures::cp932(crlf));
    return path;
}

std::string crossReferences(const std::string &term, int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "→" + term + "\n";
    return lines;
}

TEST(ExportIndex, SampleEntriesAreTheListingOfEveryCategory)
{
    const QString path = QStringLiteral(SAMPLE_DIR "/quelvora.jtn");
    ExportIndex index;
    ASSERT_EQ(index.read(path), ExportIndex::ReadResult::Read);
    auto tables = std::make_unique<dictionary::ResultTables>();
    const auto listing = fixtures::run(fixtures::Op::List, path, {}, 8, *tables);
    QStringList titles;
    for (uint32_t e = 0; e < index.entries().size(); ++e)
        titles << index.title(e);
    EXPECT_GT(titles.size(), 50);
    EXPECT_EQ(titles, listing.titles);
    EXPECT_EQ(index.cutRecordLine(), 0);
}

TEST(ExportIndex, SampleCrossReferencesLeadWhereTheJumpSearchDoes)
{
    const QString path = QStringLiteral(SAMPLE_DIR "/quelvora.jtn");
    ExportIndex index;
    ASSERT_EQ(index.read(path), ExportIndex::ReadResult::Read);
    index.resolve();
    EXPECT_GT(index.jumpTexts().size(), size_t(50));
    expectJumpsAsTheEngine(path, index);
}

struct TrickyCase
{
    const char *name;
    std::string lines;
    std::map<std::string, Kind> expected; // jump text -> how it resolves
    std::vector<std::string> entries;     // headwords of the exported entries
};

// Test names show the case by its name, not its bytes.
void PrintTo(const TrickyCase &c, std::ostream *os)
{
    *os << c.name;
}

class ExportIndexTricky : public ::testing::TestWithParam<TrickyCase>
{
};

TEST_P(ExportIndexTricky, ResolvesAsTheJumpSearch)
{
    const TrickyCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = writeDictionary(dir, c.lines);
    ExportIndex index;
    ASSERT_EQ(index.read(path), ExportIndex::ReadResult::Read);
    index.resolve();

    std::vector<std::string> headwords;
    for (const auto &e : index.entries())
        headwords.push_back(index.headword(e).toString().toStdString());
    EXPECT_EQ(headwords, c.entries);

    for (const auto &[text, kind] : c.expected) {
        const ExportIndex::Jump *jump = index.jump(QString::fromStdString(text));
        ASSERT_NE(jump, nullptr) << text;
        EXPECT_EQ(kindName(jump->kind), std::string(kindName(kind))) << text;
    }
    expectJumpsAsTheEngine(path, index);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportIndexTricky,
    ::testing::Values(
        // A "*end" inside a record that the jump search passes over hides what follows up
        // to the next "/": the listing shows 乙, the jump search never finds it. A record
        // that holds "*end" and matches ends the search without becoming a hit.
        TrickyCase{"EndInSkippedRecordHidesTheNextRecord",
                   "題 辞書\nY\n甲\nこう\n→乙\n→丙\n/\nY\n丙\nへい\n*end\nY\n乙\nおつ\n/\n"
                   "Y\n丁\nてい\n→甲\n/\n*end\n",
                   {{"乙", Kind::None}, {"丙", Kind::None}, {"甲", Kind::Entry}},
                   {"甲", "丙", "乙", "丁"}},
        // The search stops at the "*end" of a record it takes; the hits before stand.
        TrickyCase{"EndInTakenRecordKeepsTheHitsBefore",
                   "題 辞書\nY\n星一\nほし\n/\nY\n星二\nほし\n*end\n/\nY\n星三\nほし\n/\n"
                   "K\n参照\nさんしょう\n→星\n→星三\n/\n*end\n",
                   {{"星", Kind::Entry}, {"星三", Kind::Entry}},
                   {"星一", "星二", "星三", "参照"}},
        // A 22nd cross-reference line fails every search that takes its record; 21 do not.
        TrickyCase{"OverflowFailsTheJumpSearch",
                   "題 辞書\nY\n多\nた\n" + crossReferences("多", 22) + "/\nY\n少\nしょう\n" +
                       crossReferences("少", 21) + "/\n*end\n",
                   {{"多", Kind::Failed}, {"少", Kind::Entry}},
                   {"多", "少"}},
        // Several hits, found in the headword, in the reading, and across the two spaces
        // between them, in file order; a marker letter in a body is text.
        TrickyCase{"SubstringsOfHeadwordAndReading",
                   "題 辞書\nC\n北教会\nきたきょうかい\nY\n/\nC\n教会\nきょうかい\n→教会\n"
                   "→会  きょう\n→きょうかい\n→北\n→ 　\n/\nY\n集会\nしゅうかい\n→会\n/\n*end\n",
                   {{"教会", Kind::List},
                    {"会  きょう", Kind::Entry},
                    {"きょうかい", Kind::List},
                    {"北", Kind::Entry},
                    {"会", Kind::List}},
                   {"北教会", "教会", "集会"}},
        // Lines outside records at the end, with no "*end": every jump search that reads
        // to the end fails. Without the stray line the searches complete.
        TrickyCase{"NoFileEndAfterStrayLinesFails",
                   "題 辞書\nY\n甲\nこう\n→甲\n/\nstray\n",
                   {{"甲", Kind::Failed}},
                   {"甲"}},
        TrickyCase{"NoFileEndRightAfterARecordCompletes",
                   "題 辞書\nY\n甲\nこう\n→甲\n/\n",
                   {{"甲", Kind::Entry}},
                   {"甲"}},
        // The listing ends at a "*end" that its marker scan meets right after a body that
        // ended with "*end"; the jump search reads on and finds 乙, which has no page.
        TrickyCase{"RecordThatOnlyTheJumpSearchSees",
                   "題 辞書\nY\n参\nさん\n→乙\n/\nY\n甲\nこう\n*end\n*end\n/\nY\n乙\nおつ\n/\n"
                   "*end\n",
                   {{"乙", Kind::Hidden}},
                   {"参", "甲"}},
        // A record cut short by the end of the file is no entry, and fails the jump search.
        TrickyCase{"FileEndsInsideARecord",
                   "題 辞書\nY\n甲\nこう\n→甲\n/\nY\n乙\nおつ\n→甲\n",
                   {{"甲", Kind::Failed}},
                   {"甲"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ExportIndex, BlankJumpTextsAreNoJumps)
{
    QTemporaryDir dir;
    const QString path = writeDictionary(dir, "題 辞書\nY\n甲\nこう\n→\n→ 　 \n/\n*end\n");
    ExportIndex index;
    ASSERT_EQ(index.read(path), ExportIndex::ReadResult::Read);
    index.resolve();
    EXPECT_TRUE(index.jumpTexts().empty());
}

TEST(ExportIndex, EntryFilesAreBounded)
{
    // 250 small entries and one of 300 KB: files of at most 100 entries, and the large one
    // closes its file.
    std::string lines = "題 辞書\n";
    for (int i = 0; i < 250; ++i) {
        lines += "Y\n語" + std::to_string(i) + "\nご\n";
        if (i == 120)
            lines += std::string(300 * 1024, 'a') + "\n";
        lines += "/\n";
    }
    lines += "*end\n";
    QTemporaryDir dir;
    const QString path = writeDictionary(dir, lines);
    ExportIndex index;
    ASSERT_EQ(index.read(path), ExportIndex::ReadResult::Read);
    const auto &starts = index.fileStarts();
    EXPECT_EQ(starts, (std::vector<uint32_t>{0, 100, 121, 221}));
    EXPECT_EQ(index.fileOf(120), 1);
    EXPECT_EQ(index.fileOf(121), 2);
    EXPECT_EQ(index.fileOf(249), 3);
}

} // namespace

namespace {

// The jump search fails at its 5002nd hit; a text of one character is found too.
TEST(ExportIndex, JumpSearchHoldsAtMost5001Hits)
{
    for (const int records : {5001, 5002}) {
        SCOPED_TRACE(records);
        std::string lines = "題 辞書\nK\n参照\nさんしょう\n→語\n→ご\n→語1\n/\n";
        for (int i = 0; i < records; ++i)
            lines += "Y\n語" + std::to_string(i) + "\nご\n/\n";
        lines += "*end\n";
        QTemporaryDir dir;
        const QString path = writeDictionary(dir, lines);
        ExportIndex index;
        ASSERT_EQ(index.read(path), ExportIndex::ReadResult::Read);
        index.resolve();
        const Kind expected = records == 5001 ? Kind::List : Kind::Failed;
        EXPECT_EQ(kindName(index.jump(QStringLiteral("語"))->kind),
                  std::string(kindName(expected)));
        EXPECT_EQ(index.jump(QStringLiteral("語1"))->hits.size(), size_t(1111));
        expectJumpsAsTheEngine(path, index);
    }
}

} // namespace
