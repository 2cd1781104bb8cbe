#include "dictionary/checkbytes.h"
#include "dictionary/cp932.h"
#include "dictionary/recordformat.h"
#include "fixtures.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

// The checker's walk over a line's bytes finds a mark only where it stands as whole
// characters, which is where the decoded text holds it.
TEST(RecordFormat, TheCheckersByteWalkFindsTheMarksWhereTheTextHoldsThem)
{
    const struct
    {
        std::string bytes;
        bool arrow;
        bool picture;
        bool title;
    } cases[] = {
        {cp932("→灯菜"), true, false, false},
        {cp932("本文の途中に→がある"), true, false, false},
        {cp932("pic=zu/aburatsubo.jpg"), false, true, false},
        {cp932("星見の里 辞書 第一版"), false, false, true},
        {cp932("辞"), false, false, false},
        {cp932("書辞"), false, false, false},
        {cp932("PIC=zu/a.png"), false, false, false},
        // 0x82 0x81 is one character, "ａ": the 0xA8 after it is a half-width katakana, no arrow.
        {std::string("\x82") + bytesOf(arrowBytes), false, false, false},
        // The same behind a run long enough for the walk's eight-characters-at-once path.
        {cp932("あいうえおかきくけこさしすせそた") + "\x82" + bytesOf(arrowBytes), false, false,
         false},
        {cp932("あいうえおか") + "\x82" + bytesOf(arrowBytes) + cp932("きくけこさしすせそた"),
         false, false, false},
        {cp932("あいうえおかきくけこさしすせそた→"), true, false, false},
        {cp932("あいうえおかきくけこさしすせそ辞書"), false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(decodeCp932(c.bytes).toStdString());
        const checking::LineBytes walk = checking::scanBytes(c.bytes);
        EXPECT_EQ(walk.arrow, c.arrow);
        EXPECT_EQ(walk.picture, c.picture);
        EXPECT_EQ(walk.title, c.title);
        const QString text = decodeCp932(c.bytes);
        EXPECT_EQ(text.contains(arrowMark), c.arrow);
        EXPECT_EQ(text.contains(pictureMark), c.picture);
        EXPECT_EQ(text.contains(titleMark), c.title);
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
