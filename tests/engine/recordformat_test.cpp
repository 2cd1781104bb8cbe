#include "dictionary/cp932.h"
#include "dictionary/recordformat.h"
#include "dictionary/recordgrammar.h"
#include "fixtures.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace dictionary;
using fixtures::cp932;

namespace {

std::string bytesOf(std::string_view bytes)
{
    return std::string(bytes);
}

} // namespace

// The byte forms are what the cheap tests look for before a line is decoded: each must be
// exactly the CP932 form of its text, or a line holding the mark would be passed over.
TEST(RecordFormat, EachMarkIsTheCp932FormOfItsText)
{
    const struct
    {
        const char *name;
        QString text;
        std::string_view bytes;
    } marks[] = {
        {"arrow", arrowMark, arrowBytes},
        {"picture", pictureMark, pictureMarkBytes},
        {"title", titleMark, titleMarkBytes},
        {"record end", QString::fromLatin1(recordEndLine), recordEndLine},
        {"file end", QString::fromLatin1(fileEndLine), fileEndLine},
        {"markers", QString::fromLatin1(markerLetters), markerLetters},
    };
    for (const auto &mark : marks) {
        SCOPED_TRACE(mark.name);
        EXPECT_EQ(cp932(mark.text.toStdString()), bytesOf(mark.bytes));
        EXPECT_EQ(decodeCp932(mark.bytes), mark.text);
    }
    EXPECT_EQ(arrowMark, QStringLiteral("→"));
    EXPECT_EQ(pictureMark, QStringLiteral("pic="));
    EXPECT_EQ(titleMark, QStringLiteral("辞書"));
    EXPECT_EQ(markerLetters, "YGHPCKD");
}

TEST(RecordFormat, MarkerLettersAndCodesGoBothWays)
{
    // Codes 1 to 7 in the order of the listings: terms, books, headquarters, persons,
    // churches, other, place names.
    const std::string_view letters = "YGHPCKD";
    for (int code = 1; code <= 7; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(markerLetter(code), letters[size_t(code - 1)]);
        EXPECT_EQ(markerCode(markerLetter(code)), code);
    }
    for (int code : {-1, 0, allCategories, 9, 256})
        EXPECT_EQ(markerLetter(code), '\0') << code;
    for (char c : {'\0', 'y', 'A', 'Z', '/', '*', '8', '\x81'})
        EXPECT_EQ(markerCode(c), 0) << int(c);
    static_assert(markerCode('D') == 7 && markerLetter(3) == 'H');
}

// A line is a marker only when it is exactly one category letter: no space, no lower case,
// no full-width form. Code 8 lists every category; a code that names none lists nothing,
// not even a line that holds one NUL byte.
TEST(RecordFormat, MarkerLines)
{
    const struct
    {
        std::string line;
        int code; // the category it starts, 0 for none
    } cases[] = {
        {"Y", 1},         {"G", 2},
        {"H", 3},         {"P", 4},
        {"C", 5},         {"K", 6},
        {"D", 7},         {"y", 0},
        {"Y ", 0},        {" Y", 0},
        {"YY", 0},        {"A", 0},
        {"", 0},          {std::string(1, '\0'), 0},
        {"/", 0},         {"*end", 0},
        {cp932("Ｙ"), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(markerCodeOf(c.line), c.code);
        EXPECT_EQ(isAnyMarker(c.line), c.code != 0);
        for (int listing = -1; listing <= 9; ++listing) {
            const bool listed = c.code != 0 && (listing == allCategories || listing == c.code);
            EXPECT_EQ(isMarkerOf(c.line, listing), listed) << "listing " << listing;
        }
    }
}

// The record grammar finds a mark on a line's bytes only where it stands as whole
// characters, which is where the decoded text holds it: the scans and the checker alike.
TEST(RecordFormat, TheGrammarFindsTheMarksWhereTheTextHoldsThem)
{
    const struct
    {
        std::string bytes;
        bool arrow;
        bool picture;
    } cases[] = {
        {cp932("→灯菜"), true, false},
        {cp932("本文の途中に→がある"), true, false},
        {cp932("pic=zu/aburatsubo.jpg"), false, true},
        {cp932("see pic=zu/aburatsubo.jpg"), false, true},
        {cp932("PIC=zu/a.png"), false, false},
        // 0x82 0x81 is one character, "ａ": the 0xA8 after it is a half-width katakana, no arrow.
        {std::string("\x82") + bytesOf(arrowBytes), false, false},
        {cp932("あいうえおかきくけこさしすせそた") + "\x82" + bytesOf(arrowBytes), false, false},
        {cp932("あいうえおか") + "\x82" + bytesOf(arrowBytes) + cp932("きくけこさしすせそた"),
         false, false},
        {cp932("あいうえおかきくけこさしすせそた→"), true, false},
        // A "p" that is the second byte of a character is no "p".
        {std::string("\x82") + "pic=x.png", false, false},
        // Both: the line holds "→", so it is a cross-reference.
        {cp932("→pic=x.png"), true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(decodeCp932(c.bytes).toStdString());
        EXPECT_EQ(holdsArrow(c.bytes), c.arrow);
        EXPECT_EQ(holdsPictureMark(c.bytes), c.picture);
        const QString text = decodeCp932(c.bytes);
        EXPECT_EQ(text.contains(arrowMark), c.arrow);
        EXPECT_EQ(text.contains(pictureMark), c.picture);
        EXPECT_EQ(bodyLine(c.bytes), c.arrow     ? BodyLine::CrossReference
                                     : c.picture ? BodyLine::Picture
                                                 : BodyLine::Ordinary);
    }
    EXPECT_EQ(bodyLine("/"), BodyLine::RecordEnd);
    EXPECT_EQ(bodyLine("*end"), BodyLine::FileEnd);
}

// One walk of the grammar for each policy: which lines start a record, and what "*end"
// does inside one.
TEST(RecordFormat, TheWalkOfEachPolicy)
{
    using Step = RecordWalk::Step;
    const std::vector<std::string> lines = {"title", "G",  "h",  "r",    "*end", "/",
                                            "Y",     "h2", "r2", "*end", "after"};
    const struct
    {
        const char *name;
        RecordPolicy policy;
        std::vector<Step> steps;
    } cases[] = {
        {"passing over",
         passingOverPolicy,
         {Step::PassedOver, Step::RecordStart, Step::Headword, Step::Reading, Step::Body,
          Step::RecordEnd, Step::RecordStart, Step::Headword, Step::Reading, Step::Body,
          Step::Body}},
        {"taking",
         takingPolicy,
         {Step::PassedOver, Step::RecordStart, Step::Headword, Step::Reading, Step::FileEnd,
          Step::Stopped, Step::Stopped, Step::Stopped, Step::Stopped, Step::Stopped,
          Step::Stopped}},
        {"the Y listing",
         listingPolicy(1),
         {Step::PassedOver, Step::PassedOver, Step::PassedOver, Step::PassedOver, Step::FileEnd,
          Step::Stopped, Step::Stopped, Step::Stopped, Step::Stopped, Step::Stopped,
          Step::Stopped}},
        {"the G listing",
         listingPolicy(2),
         {Step::PassedOver, Step::RecordStart, Step::Headword, Step::Reading, Step::LastLine,
          Step::PassedOver, Step::PassedOver, Step::PassedOver, Step::PassedOver, Step::FileEnd,
          Step::Stopped}},
    };
    for (const auto &c : cases) {
        RecordWalk walk(c.policy);
        std::vector<Step> steps;
        for (const std::string &line : lines)
            steps.push_back(walk.step(markerCodeOf(line), bodyLine(line)));
        EXPECT_EQ(steps, c.steps) << c.name;
    }
}

TEST(RecordFormat, HitTitleAndBodyHeader)
{
    EXPECT_EQ(hitTitle(QStringLiteral("星見台"), QStringLiteral("ほしみだい")),
              QStringLiteral("星見台 《 ほしみだい 》"));
    EXPECT_EQ(bodyHeader(QStringLiteral("星見台"), QStringLiteral("ほしみだい")),
              QStringLiteral("【星見台】 《 ほしみだい 》\r\n\r\n"));
}

// The term of a cross-reference is the line from its second character and the path of a
// picture the line from its fifth, wherever the mark stands in the line.
TEST(RecordFormat, TermAndPathAreCutAtAFixedCharacter)
{
    const struct
    {
        QString line;
        QString term;
        QString path;
    } cases[] = {
        {u"→灯菜"_qs, u"灯菜"_qs, u""_qs},
        {u"→ 灯菜 "_qs, u" 灯菜 "_qs, u" "_qs},
        {u"本文→灯菜"_qs, u"文→灯菜"_qs, u"菜"_qs},
        {u"→"_qs, u""_qs, u""_qs},
        {u"pic=zu/aburatsubo.jpg"_qs, u"ic=zu/aburatsubo.jpg"_qs, u"zu/aburatsubo.jpg"_qs},
        {u" pic=zu/a.png"_qs, u"pic=zu/a.png"_qs, u"=zu/a.png"_qs},
        {u"pic="_qs, u"ic="_qs, u""_qs},
        {u""_qs, u""_qs, u""_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(crossReferenceTerm(c.line).toString(), c.term);
        EXPECT_EQ(picturePath(c.line).toString(), c.path);
    }
}
