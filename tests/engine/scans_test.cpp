#include "fixtures.h"

#include "dictionary/cp932.h"
#include "dictionary/recordformat.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

using dictionary::Outcome;
using dictionary::ResultTables;
using fixtures::cp932;
using fixtures::Op;
using fixtures::Result;
using fixtures::title;

namespace {

// Lines written in UTF-8 here, stored as the CP932 bytes the viewer reads, with CR LF
// between them and, with finalBreak, after the last.
std::string file(const std::vector<std::string> &lines, bool finalBreak = true)
{
    std::string bytes;
    for (size_t i = 0; i < lines.size(); ++i) {
        bytes += cp932(lines[i]);
        if (i + 1 < lines.size() || finalBreak)
            bytes += "\r\n";
    }
    return bytes;
}

class ScansTest : public ::testing::Test
{
protected:
    QString write(const std::string &bytes)
    {
        fixtures::writeFile(path, bytes);
        return path;
    }

    // The argument is the search text, or for the listing the category's number.
    Result run(Op op, const QString &arg)
    {
        return fixtures::run(op, path, arg, arg.toInt(), *tables);
    }

    Result run(Op op, const QString &arg, const std::string &bytes)
    {
        write(bytes);
        return run(op, arg);
    }

    QTemporaryDir dir;
    QString path = dir.filePath("quelvora.jtn");
    std::unique_ptr<ResultTables> tables = std::make_unique<ResultTables>();
};

const std::string titleLine = "改訂ヴェルタ事典 辞書";

std::vector<std::string> record(const std::string &marker, const std::string &headword,
                                const std::string &reading,
                                const std::vector<std::string> &body = {})
{
    std::vector<std::string> lines{marker, headword, reading};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("/");
    return lines;
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

TEST_F(ScansTest, HitTitleBodyAndSlots)
{
    write(file(join({{titleLine},
                     record("Y", "星環", "せいかん",
                            {"第一段。", "→光の門", "", "pic=img/a.png", "第二段。",
                             "前→後 pic=x.png", "本文 pic=b.jpg"}),
                     record("G", "", ""),
                     {"*end"}})));
    for (Op op : {Op::Headword, Op::Body, Op::List}) {
        const Result r = run(op, op == Op::List ? "8" : u"星"_qs);
        ASSERT_EQ(r.outcome, Outcome::Completed);
        ASSERT_EQ(r.titles.value(0), title("星環", "せいかん"));
        EXPECT_EQ(tables->bodies[0], u"【星環】 《 せいかん 》\r\n\r\n第一段。\r\n\r\n\r\n\r\n"
                                     u"第二段。\r\n\r\n\r\n"_qs);
        EXPECT_EQ(tables->related[0][0], u"→光の門"_qs);
        // A line with both marks is a cross-reference line, never a picture line.
        EXPECT_EQ(tables->related[0][1], u"前→後 pic=x.png"_qs);
        EXPECT_EQ(tables->pictures[0][0], u"pic=img/a.png"_qs);
        EXPECT_EQ(tables->pictures[0][1], u"本文 pic=b.jpg"_qs);
        EXPECT_TRUE(tables->related[0][2].isEmpty());
        EXPECT_TRUE(tables->pictures[0][2].isEmpty());
    }
    // An empty headword and reading.
    ASSERT_EQ(run(Op::List, "2").titles, QStringList{u" 《  》"_qs});
    EXPECT_EQ(tables->bodies[0], u"【】 《  》\r\n\r\n"_qs);
}

// A body is decoded line by line: a lead byte at the end of a line, before the CR, is one
// U+FFFD and never pairs with the line break or the next line, whether the body is decoded
// as it is read or when it is shown.
TEST_F(ScansTest, BodyLinesAreDecodedEachOnItsOwn)
{
    const std::string headword = cp932("星") + "\x82";
    const std::string reading = cp932("せい");
    const std::vector<std::string> bodyLines = {
        cp932("本") + "\x81", // a lead byte before CR LF
        "\x82",               // a line of one lead byte, ended by a lone CR below
        "a\nb\x82",           // a lone LF inside a line
        "\x81" + cp932("→x"), // the arrow's bytes, but the lead byte takes its first
        "\x81pic=x.png",      // and here its "p"
        "",
        "\x9F",
    };
    std::string bytes = cp932(titleLine) + "\r\nY\r\n" + headword + "\r\n" + reading + "\r\n";
    QString expected =
        dictionary::bodyHeader(dictionary::decodeCp932(headword), dictionary::decodeCp932(reading));
    for (const std::string &line : bodyLines) {
        bytes += line + (line == "\x82" ? "\r" : "\r\n");
        expected += dictionary::decodeCp932(line) + u"\r\n"_qs;
    }
    bytes += "/\r\n*end\r\n";
    write(bytes);
    for (Op op : {Op::Headword, Op::Body, Op::List}) {
        const Result r = run(op, op == Op::List ? "8" : u"星"_qs);
        ASSERT_EQ(r.outcome, Outcome::Completed) << int(op);
        ASSERT_EQ(r.titles.size(), 1) << int(op);
        EXPECT_EQ(tables->bodies[0], expected) << int(op);
        EXPECT_TRUE(tables->related[0][0].isEmpty()) << int(op);
        EXPECT_TRUE(tables->pictures[0][0].isEmpty()) << int(op);
    }
}

TEST_F(ScansTest, WhatEachSearchFinds)
{
    const std::string bytes = file(join({
        {titleLine, "Y ", "y", "Ｙ", "前置きの行"}, // none of these starts a record
        record("Y", "光の門", "ひかりのもん", {"門は東に開く。", "→星環"}),
        record("G", "光の書", "ひかりのしょ", {"PIC=大文字は本文", "Ｙ", "Y", "/ ", "／"}),
        record("P", "Abc", "えーびーしー", {"→光の門", "pic=光.png"}),
        record("D", "東の丘", "ひがしのおか", {"一行目の終わり", "二行目"}),
        {"*end"},
    }));
    write(bytes);
    struct Case
    {
        Op op;
        QString text;
        QStringList titles;
    };
    const std::vector<Case> cases = {
        {Op::Headword,
         u"光の"_qs,
         {title("光の門", "ひかりのもん"), title("光の書", "ひかりのしょ")}},
        {Op::Headword, u"門  ひ"_qs, {title("光の門", "ひかりのもん")}},  // two spaces between
        {Op::Headword, u"光の門 "_qs, {title("光の門", "ひかりのもん")}}, // trailing space
        {Op::Headword, u" ひがし"_qs, {title("東の丘", "ひがしのおか")}}, // leading space
        {Op::Headword, u"門 ひ"_qs, {}},
        {Op::Headword, u"東に"_qs, {}},   // never the body
        {Op::Headword, u"abc"_qs, {}},    // exact case
        {Op::Headword, u"Ａｂｃ"_qs, {}}, // exact width
        {Op::Body, u"東に"_qs, {title("光の門", "ひかりのもん")}},
        {Op::Body, u"もん門は"_qs, {title("光の門", "ひかりのもん")}},   // reading + body
        {Op::Body, u"丘ひが"_qs, {title("東の丘", "ひがしのおか")}},     // headword + reading
        {Op::Body, u"終わり二行"_qs, {title("東の丘", "ひがしのおか")}}, // across two lines
        {Op::Body, u"星環"_qs, {}},                                      // not in xref lines
        {Op::Body, u"光.png"_qs, {}},                                    // nor picture lines
        {Op::Body, u"大文字"_qs, {title("光の書", "ひかりのしょ")}},     // PIC= is text
        {Op::Body, u"Ｙ"_qs, {title("光の書", "ひかりのしょ")}},
        // The body line "Y" of the G record starts a record in a listing of Y alone.
        {Op::List, "1", {title("光の門", "ひかりのもん"), title("/ ", "／")}},
        {Op::List, "2", {title("光の書", "ひかりのしょ")}},
        {Op::List, "4", {title("Abc", "えーびーしー")}},
        {Op::List, "7", {title("東の丘", "ひがしのおか")}},
        {Op::List, "5", {}},
        {Op::List,
         "8",
         {title("光の門", "ひかりのもん"), title("光の書", "ひかりのしょ"),
          title("Abc", "えーびーしー"), title("東の丘", "ひがしのおか")}},
    };
    for (const Case &c : cases) {
        const Result r = run(c.op, c.text);
        EXPECT_EQ(r.outcome, Outcome::Completed) << c.text.toStdString();
        EXPECT_EQ(r.titles, c.titles) << int(c.op) << " " << c.text.toStdString();
    }
    // That record runs to the next "/" line.
    const QString y = title("/ ", "／");
    write(
        file(join({{titleLine}, record("G", "書", "しょ", {"Y", "/ ", "／", "本文"}), {"*end"}})));
    EXPECT_EQ(run(Op::List, "1").titles, QStringList{y});
    EXPECT_EQ(tables->bodies[0], u"【/ 】 《 ／ 》\r\n\r\n本文\r\n"_qs);
    EXPECT_TRUE(run(Op::List, "8").titles.size() == 1);
}

TEST_F(ScansTest, FileEndAndBrokenRecords)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> lines;
        bool finalBreak;
        Op op;
        QString text;
        Outcome outcome;
        QStringList titles;
    };
    const QString a = title("甲", "こう"), b = title("乙", "おつ"), c = title("丙", "へい");
    const std::vector<Case> cases = {
        {"empty file", {}, false, Op::Headword, "x", Outcome::Completed, {}},
        {"empty file body", {}, false, Op::Body, "x", Outcome::Completed, {}},
        {"title and end only", {titleLine, "*end"}, true, Op::Body, "x", Outcome::Completed, {}},
        {"no *end after a record end",
         join({{titleLine}, record("Y", "甲", "こう")}),
         false,
         Op::Headword,
         u"甲"_qs,
         Outcome::Completed,
         {a}},
        {"no *end after a record end, body",
         join({{titleLine}, record("Y", "甲", "こう")}),
         true,
         Op::Body,
         u"甲"_qs,
         Outcome::Completed,
         {a}},
        {"no *end, list 8",
         join({{titleLine}, record("Y", "甲", "こう")}),
         true,
         Op::List,
         "8",
         Outcome::Completed,
         {a}},
        {"lines after the last record and no *end",
         join({{titleLine}, record("Y", "甲", "こう"), {"余白"}}),
         true,
         Op::Headword,
         u"甲"_qs,
         Outcome::Failed,
         {a}},
        {"a stray / and no *end",
         join({{titleLine}, record("Y", "甲", "こう"), {"/"}}),
         true,
         Op::Body,
         u"甲"_qs,
         Outcome::Failed,
         {a}},
        {"file ends inside a record",
         {titleLine, "Y", "甲", "こう", "本文"},
         true,
         Op::Headword,
         u"甲"_qs,
         Outcome::Failed,
         {}},
        {"file ends after the marker",
         {titleLine, "Y"},
         true,
         Op::Body,
         u"甲"_qs,
         Outcome::Failed,
         {}},
        {"file ends inside a record, listing",
         join({record("Y", "甲", "こう"), {"Y", "乙"}}),
         true,
         Op::List,
         "1",
         Outcome::Completed,
         {a}},
        {"skip passes over *end",
         join({{titleLine}, record("Y", "甲", "こう"), {"Y", "乙", "おつ", "*end"}}),
         true,
         Op::Headword,
         u"甲"_qs,
         Outcome::Failed,
         {a}},
        // A record without its "/" hides what follows up to the next "/".
        {"missing / hides the next record",
         join({{titleLine, "Y", "甲", "こう", "本文"},
               record("Y", "乙", "おつ"),
               record("Y", "丙", "へい"),
               {"*end"}}),
         true,
         Op::Headword,
         u"乙"_qs,
         Outcome::Completed,
         {}},
        {"missing / joins the next record, body",
         join({{titleLine, "Y", "甲", "こう", "本文"},
               record("Y", "乙", "おつ"),
               record("Y", "丙", "へい"),
               {"*end"}}),
         true,
         Op::Body,
         u"おつ"_qs,
         Outcome::Completed,
         {a}},
        // "*end" inside a record's body.
        {"*end in a matching record ends the search",
         join({{titleLine}, record("Y", "甲", "こう", {"*end"}), record("Y", "甲乙", "こうおつ")}),
         true,
         Op::Headword,
         u"甲"_qs,
         Outcome::Completed,
         {}},
        {"*end in a record that does not match is passed over",
         join({{titleLine},
               record("Y", "甲", "こう", {"*end"}),
               record("Y", "乙", "おつ"),
               {"*end"}}),
         true,
         Op::Headword,
         u"乙"_qs,
         Outcome::Completed,
         {b}},
        {"*end in any record ends the body search",
         join({{titleLine},
               record("Y", "甲", "こう", {"*end"}),
               record("Y", "乙", "おつ"),
               {"*end"}}),
         true,
         Op::Body,
         u"乙"_qs,
         Outcome::Completed,
         {}},
        {"*end in a listed record is its last body line",
         join({{titleLine}, record("Y", "甲", "こう", {"*end"}), record("Y", "乙", "おつ")}),
         true,
         Op::List,
         "8",
         Outcome::Completed,
         {a, b}},
        {"*end in a record of another category ends the listing",
         join({{titleLine},
               record("Y", "甲", "こう"),
               record("G", "乙", "おつ", {"*end"}),
               record("Y", "丙", "へい"),
               {"*end"}}),
         true,
         Op::List,
         "1",
         Outcome::Completed,
         {a}},
        {"missing file", {}, false, Op::Headword, u"甲"_qs, Outcome::Failed, {}},
    };
    for (const Case &k : cases) {
        if (QString(k.name) == "missing file")
            QFile::remove(path);
        else
            write(file(k.lines, k.finalBreak));
        const Result r = run(k.op, k.text);
        EXPECT_EQ(r.outcome, k.outcome) << k.name;
        EXPECT_EQ(r.titles, k.titles) << k.name;
    }
    write(
        file(join({{titleLine}, record("Y", "甲", "こう", {"*end"}), record("Y", "乙", "おつ")})));
    run(Op::List, "1");
    EXPECT_EQ(tables->bodies[0], u"【甲】 《 こう 》\r\n\r\n*end\r\n"_qs);
    QFile::remove(path);
    EXPECT_EQ(run(Op::List, "8").titles, QStringList{});
    EXPECT_EQ(run(Op::Body, "x").outcome, Outcome::Failed);
}

TEST_F(ScansTest, SlotCapacities)
{
    auto lines = [](int count, const char *prefix) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i)
            out.push_back(prefix + std::to_string(i));
        return out;
    };
    auto dict = [&](int xrefs, int pics, const char *headword) {
        std::vector<std::string> body = lines(xrefs, "→語");
        const auto p = lines(pics, "pic=p");
        body.insert(body.end(), p.begin(), p.end());
        return file(join({{titleLine},
                          record("Y", headword, "よみ", body),
                          record("G", "後", "あと"),
                          {"*end"}}));
    };
    // 21 and 11 are stored whole.
    for (Op op : {Op::Headword, Op::Body, Op::List}) {
        const Result r = run(op, op == Op::List ? "8" : u"甲"_qs, dict(21, 11, "甲"));
        EXPECT_EQ(r.outcome, Outcome::Completed);
        EXPECT_EQ(tables->related[0][20], u"→語20"_qs);
        EXPECT_EQ(tables->pictures[0][10], u"pic=p10"_qs);
    }
    struct Case
    {
        int xrefs, pics;
        Op op;
        const char *text;
        Outcome outcome;
        int hitCount;
    };
    const std::vector<Case> cases = {
        {22, 0, Op::Headword, "甲", Outcome::Failed, 0},
        {22, 0, Op::Headword, "後", Outcome::Completed, 1}, // only a matching record fails
        {0, 12, Op::Headword, "甲", Outcome::Failed, 0},
        {22, 0, Op::Body, "後", Outcome::Failed, 0}, // any record the body search reads
        {0, 12, Op::Body, "後", Outcome::Failed, 0},
        {22, 0, Op::List, "8", Outcome::Completed, 0}, // the listing stops quietly
        {22, 0, Op::List, "2", Outcome::Completed, 1},
    };
    for (const Case &c : cases) {
        const Result r = run(c.op, QString::fromUtf8(c.text), dict(c.xrefs, c.pics, "甲"));
        EXPECT_EQ(r.outcome, c.outcome) << c.xrefs << " " << c.pics << " " << c.text;
        EXPECT_EQ(tables->hitCount(), c.hitCount) << c.xrefs << " " << c.pics << " " << c.text;
    }
    // The next search leaves no slot of the earlier one behind.
    run(Op::Headword, u"甲"_qs, dict(21, 11, "甲"));
    run(Op::Headword, u"甲"_qs, dict(2, 2, "甲"));
    EXPECT_EQ(tables->related[0][1], u"→語1"_qs);
    for (int s = 2; s < ResultTables::relatedSlots; ++s)
        EXPECT_TRUE(tables->related[0][s].isEmpty()) << s;
    for (int s = 2; s < ResultTables::pictureSlots; ++s)
        EXPECT_TRUE(tables->pictures[0][s].isEmpty()) << s;
}

TEST_F(ScansTest, HitCapacityAndEmptying)
{
    auto many = [](int count) {
        std::string bytes = file({titleLine});
        const std::string rec = file(record("Y", "同名", "どうめい", {"→他", "pic=a.png", "本文"}));
        for (int i = 0; i < count; ++i)
            bytes += rec;
        return bytes + "*end\r\n";
    };
    EXPECT_EQ(run(Op::Headword, u"同名"_qs, many(5001)).outcome, Outcome::Completed);
    EXPECT_EQ(tables->hitCount(), 5001);
    EXPECT_EQ(tables->related[5000][0], u"→他"_qs);
    EXPECT_EQ(run(Op::Body, u"本文"_qs, many(5002)).outcome, Outcome::Failed);
    EXPECT_EQ(tables->hitCount(), 5001);
    EXPECT_EQ(run(Op::Headword, u"同名"_qs, many(5002)).outcome, Outcome::Failed);
    EXPECT_EQ(tables->hitCount(), 5001);
    // The listing is cut at 5001 hits and reports no failure.
    EXPECT_EQ(run(Op::List, "1", many(5003)).outcome, Outcome::Completed);
    EXPECT_EQ(tables->hitCount(), 5001);

    // A smaller search leaves nothing of the large one in any place.
    write(file(join({{titleLine}, record("Y", "一", "いち"), {"*end"}})));
    run(Op::Headword, u"一"_qs);
    EXPECT_EQ(tables->hitCount(), 1);
    for (int h = 1; h < ResultTables::hitCapacity; ++h) {
        ASSERT_TRUE(tables->titles[h].isEmpty() && tables->bodies[h].isEmpty()) << h;
        for (const QString &s : tables->related[h].toArray())
            ASSERT_TRUE(s.isEmpty()) << h;
        for (const QString &s : tables->pictures[h].toArray())
            ASSERT_TRUE(s.isEmpty()) << h;
    }
    EXPECT_EQ(tables->relatedLine(-1, 0), std::nullopt);
    EXPECT_EQ(tables->pictureLine(0, 11), std::nullopt);
    EXPECT_EQ(tables->title(5001), std::nullopt);
    EXPECT_EQ(tables->body(0), tables->bodies[0]);
}

// The tables keep their texts in blocks of a few megabytes that the next search reuses: a
// body larger than a block, texts that straddle where a block fills up, and a later search
// over the reused blocks must each read back exactly what was stored.
TEST_F(ScansTest, LargeAndManyTextsAcrossSearches)
{
    const std::string longLine(3 << 20, 'x'); // 3 MiB: a body larger than one block
    std::string bytes = file({titleLine});
    bytes += file(record("Y", "長文", "ちょうぶん", {"前", longLine, "後"}));
    for (int i = 0; i < 3000; ++i)
        bytes += file(record("G", "短文" + std::to_string(i), "たんぶん",
                             {std::string(size_t(1000 + i % 7), 'y')}));
    bytes += "*end\r\n";
    ASSERT_EQ(run(Op::List, "8", bytes).outcome, Outcome::Completed);
    ASSERT_EQ(tables->hitCount(), 3001);
    EXPECT_TRUE(tables->bodies[0] == u"【長文】 《 ちょうぶん 》\r\n\r\n前\r\n"_qs +
                                         QString::fromLatin1(longLine) + u"\r\n後\r\n"_qs);
    for (int i = 0; i < 3000; i += 499) {
        EXPECT_EQ(tables->titles[i + 1], u"短文%1 《 たんぶん 》"_qs.arg(i)) << i;
        EXPECT_TRUE(tables->bodies[i + 1].endsWith(QString(1000 + i % 7, u'y') + u"\r\n"_qs)) << i;
    }

    // A smaller search over the same blocks.
    ASSERT_EQ(run(Op::Headword, u"短文2999"_qs).outcome, Outcome::Completed);
    ASSERT_EQ(tables->hitCount(), 1);
    EXPECT_EQ(tables->titles[0], u"短文2999 《 たんぶん 》"_qs);
    EXPECT_TRUE(tables->bodies[1].isEmpty());
}

TEST_F(ScansTest, TitleLookup)
{
    struct Case
    {
        std::vector<std::string> lines;
        QString expected;
    };
    const std::vector<Case> cases = {
        {{titleLine, "Y", "辞書", "じしょ", "/", "*end"}, QString::fromUtf8(titleLine)},
        {{"前書き", "Y", "見出し 辞書", "じしょ", "/"}, u"見出し 辞書"_qs}, // inside a record
        {{"題名なし", "*end"}, u"元の題"_qs},                               // no line: kept
        {{"辞", "書"}, u"元の題"_qs},
    };
    for (const Case &c : cases) {
        write(file(c.lines));
        QString dictionaryTitle = u"元の題"_qs;
        dictionary::titleLookup(path, dictionaryTitle);
        EXPECT_EQ(dictionaryTitle, c.expected);
    }
    QFile::remove(path);
    QString dictionaryTitle = u"元の題"_qs;
    dictionary::titleLookup(path, dictionaryTitle);
    EXPECT_EQ(dictionaryTitle, u"元の題"_qs);
    dictionary::titleLookup(dir.path(), dictionaryTitle); // a directory
    EXPECT_EQ(dictionaryTitle, u"元の題"_qs);
}

// The body search passes over records without decoding them when their bytes cannot hold
// the search text; characters that several byte sequences decode to must still be found
// whichever sequence the file uses.
TEST_F(ScansTest, SearchesFindCharactersWithSeveralEncodings)
{
    // "∵" is both 81 E6 and 87 9A; "ⅰ" both EE EF and FA 40; 85 40 decodes to U+FFFD "@".
    const std::string bytes = file({titleLine}) + "Y\r\nA\r\na\r\n\x87\x9A\r\n/\r\n" +
                              "Y\r\nB\r\nb\r\n\xEE\xEF\x81\xE6\r\n/\r\n" +
                              "Y\r\nC\r\nc\r\n\x85\x40\r\n/\r\n*end\r\n";
    write(bytes);
    EXPECT_EQ(run(Op::Body, u"∵"_qs).titles, (QStringList{u"A 《 a 》"_qs, u"B 《 b 》"_qs}));
    EXPECT_EQ(run(Op::Body, u"ⅰ∵"_qs).titles, QStringList{u"B 《 b 》"_qs});
    EXPECT_EQ(run(Op::Body, u"c\uFFFD@"_qs).titles, QStringList{u"C 《 c 》"_qs});
    EXPECT_EQ(run(Op::Body, u"Aa∵"_qs).titles, QStringList{u"A 《 a 》"_qs});

    // The headword search tests its bytes the same way before it decodes a record.
    const std::string headwords = file({titleLine}) + "Y\r\n\x87\x9A\r\n\xEE\xEF\r\n/\r\n" +
                                  "Y\r\n\x81\xE6\r\n\xFA\x40\r\n/\r\n" +
                                  "Y\r\n\x85\x40\r\nx\r\n/\r\n*end\r\n";
    write(headwords);
    EXPECT_EQ(run(Op::Headword, u"∵  ⅰ"_qs).titles,
              (QStringList{u"∵ 《 ⅰ 》"_qs, u"∵ 《 ⅰ 》"_qs}));
    EXPECT_EQ(run(Op::Headword, u"\uFFFD@  x"_qs).titles, QStringList{u"\uFFFD@ 《 x 》"_qs});
    EXPECT_EQ(run(Op::Headword, u"@ "_qs).titles, QStringList{u"\uFFFD@ 《 x 》"_qs});
}

TEST_F(ScansTest, CodeWithoutCategoryListsNothing)
{
    // Only 1 to 8 name categories; a line that holds one NUL byte is no marker for any code.
    const std::string nul(1, '\0');
    write(
        file(join({{titleLine}, record(nul, "甲", "こう"), record("Y", "乙", "おつ"), {"*end"}})));
    for (const char *code : {"0", "9", "-1", "42"})
        EXPECT_EQ(run(Op::List, code).titles, QStringList{}) << code;
    EXPECT_EQ(run(Op::List, "8").titles, QStringList{title("乙", "おつ")});
}
