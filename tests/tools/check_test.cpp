// The dictionary checker: each finding from a small CP932 fixture, the effects it tells for
// each search, and jtntool check's exit codes, JSON shape and picture decoding.

#include "dictionary/check.h"
#include "tests/viewer/strangepictures.h"
#include "toolrun.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using dictionary::FindingCode;
using dictionary::Severity;

namespace {

// CP932 bytes of the characters the fixtures need; everything else is ASCII.
#define TITLE "\x8E\xAB\x8F\x91" // 辞書
#define ARROW "\x81\xA8"         // →

// Runs jtntool in another folder than the dictionary's, as an author might.
ToolRun jtntool(const QStringList &args)
{
    return runJtntool(args, QDir::rootPath());
}

// Joins lines with CR LF and ends the last one with it too.
QByteArray crlf(std::initializer_list<const char *> lines)
{
    QByteArray out;
    for (const char *line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

QByteArray repeated(const QByteArray &line, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += line + "\r\n";
    return out;
}

struct Expected
{
    FindingCode code;
    qint64 line;
    Severity severity;
    friend bool operator==(const Expected &, const Expected &) = default;
    friend bool operator<(const Expected &a, const Expected &b)
    {
        return std::tie(a.line, a.code) < std::tie(b.line, b.code);
    }
    friend void PrintTo(const Expected &e, std::ostream *os)
    {
        *os << dictionary::findingCodeName(e.code) << '@' << e.line
            << (e.severity == Severity::Error ? " error" : " warning");
    }
};

constexpr Severity E = Severity::Error;
constexpr Severity W = Severity::Warning;

// A dictionary in a folder of its own, with a manual beside it (a clean one unless a test
// gives another, or none).
class Fixture
{
public:
    QString write(const QByteArray &bytes)
    {
        if (!manual.isNull()) {
            QFile m(dir.filePath(QStringLiteral("quelvorajiten.txt")));
            EXPECT_TRUE(m.open(QIODevice::WriteOnly | QIODevice::Truncate));
            m.write(manual);
        }
        const QString path = dir.filePath(QStringLiteral("quelvora.jtn"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
    QByteArray manual = "manual\r\n\r\n\x83\x7D\x83\x6A\x83\x85\x83\x41\x83\x8B\r\n";
};

// Pictures are told apart by the tool's decoder (tested below); here every existing file
// counts as a picture.
dictionary::CheckReport check(const QByteArray &bytes)
{
    Fixture fixture;
    return dictionary::checkDictionary(fixture.write(bytes));
}

std::vector<Expected> found(const dictionary::CheckReport &report)
{
    std::vector<Expected> out;
    for (const dictionary::Finding &f : report.findings)
        out.push_back({f.code, f.line, f.severity});
    std::sort(out.begin(), out.end());
    return out;
}

const QByteArray titleLine = TITLE " test\r\n";
const QByteArray endLine = "*end\r\n";

// A well-formed record of category letter, with extra body lines.
QByteArray record(const char *letter, const char *headword, const QByteArray &body = "body")
{
    return QByteArray(letter) + "\r\n" + headword + "\r\nr-" + headword + "\r\n" + body +
           "\r\n/\r\n";
}

struct Case
{
    const char *name;
    QByteArray bytes;
    std::vector<Expected> expected;
};

std::vector<Case> cases()
{
    const QByteArray clean = titleLine + record("Y", "alpha", "text\r\n" ARROW "beta") +
                             record("G", "beta", ARROW "alpha\r\n" ARROW "r-al") + endLine;
    std::vector<Case> c = {
        {"clean file", clean, {}},
        {"empty file", "", {{FindingCode::NoTitle, 0, W}, {FindingCode::NoFileEnd, 0, W}}},
        {"record without its slash swallows the next",
         titleLine + crlf({"Y", "alpha", "a", "body", "G", "beta", "b", "text", "/"}) + endLine,
         {{FindingCode::MissingRecordEnd, 6, E}}},
        {"*end inside a record, then the file ends",
         titleLine + crlf({"Y", "alpha", "a", "body", "*end"}),
         {{FindingCode::EndInRecord, 6, E}, {FindingCode::FileEndsInRecord, 6, E}}},
        {"*end inside a record that has its slash",
         titleLine + crlf({"Y", "alpha", "a", "*end", "/"}) + endLine,
         {{FindingCode::EndInRecord, 5, E}}},
        {"file ends inside a record",
         titleLine + crlf({"Y", "alpha", "a", "body"}),
         {{FindingCode::FileEndsInRecord, 5, E}}},
        {"file ends after the marker",
         titleLine + crlf({"Y"}),
         {{FindingCode::FileEndsInRecord, 2, E}}},
        {"no *end right after a slash",
         titleLine + record("Y", "alpha"),
         {{FindingCode::NoFileEnd, 6, W}}},
        {"no *end after lines outside records",
         titleLine + record("Y", "alpha") + "\r\n",
         {{FindingCode::NoFileEnd, 7, E}}},
        {"title alone without *end", titleLine, {{FindingCode::NoFileEnd, 1, E}}},
        {"stray lines, one run each place",
         titleLine + "note\r\n" + record("Y", "alpha") + crlf({"x", "", "/", "Y"}) +
             crlf({"beta", "b", "/"}) + endLine,
         {{FindingCode::StrayLines, 2, W}, {FindingCode::StrayLines, 8, W}}},
        {"blank lines outside records are fine",
         titleLine + "\r\n  \r\n\x81\x40\r\n" + record("Y", "alpha") + "\r\n" + endLine,
         {}},
        {"marker with a space after it",
         titleLine + crlf({"Y ", "alpha", "a", "/"}) + endLine,
         {{FindingCode::NotAMarker, 2, E}}},
        {"lower-case marker",
         titleLine + crlf({"g", "alpha", "a", "/"}) + endLine,
         {{FindingCode::NotAMarker, 2, E}}},
        {"full-width marker",
         titleLine + crlf({"\x82\x78", "alpha", "a", "/"}) + endLine,
         {{FindingCode::NotAMarker, 2, E}}},
        {"look-alike marker inside a record",
         titleLine + record("Y", "alpha", "k") + endLine,
         {{FindingCode::NotAMarker, 5, W}}},
        {"full-width slash",
         titleLine + record("Y", "alpha", "\x81\x5E") + endLine,
         {{FindingCode::NotARecordEnd, 5, W}}},
        {"slash with a space after it",
         titleLine + record("Y", "alpha", "/ ") + endLine,
         {{FindingCode::NotARecordEnd, 5, W}}},
        {"capital *END in place of *end",
         titleLine + record("Y", "alpha") + "*END\r\n",
         {{FindingCode::NotAFileEnd, 7, W}, {FindingCode::NoFileEnd, 7, E}}},
        {"full-width *end after a tab",
         titleLine + record("Y", "alpha") + "\t\x81\x96\x82\x85\x82\x8E\x82\x84\r\n",
         {{FindingCode::NotAFileEnd, 7, W}, {FindingCode::NoFileEnd, 7, E}}},
        {"marker after an ideographic space",
         titleLine + crlf({"\x81\x40Y", "alpha", "a", "/"}) + endLine,
         {{FindingCode::NotAMarker, 2, E}}},
        {"full-width lower-case marker",
         titleLine + crlf({"\x82\x99", "alpha", "a", "/"}) + endLine,
         {{FindingCode::NotAMarker, 2, E}}},
        {"full-width slash after spaces, inside a record",
         titleLine + record("Y", "alpha", " \x81\x40\x81\x5E") + endLine,
         {{FindingCode::NotARecordEnd, 5, W}}},
        {"slash where the reading belongs",
         titleLine + crlf({"Y", "alpha", "/"}) + record("G", "beta") + endLine,
         {{FindingCode::ShortRecord, 4, E}, {FindingCode::MissingRecordEnd, 5, E}}},
        {"marker where the headword belongs",
         titleLine + crlf({"Y", "G", "a", "/"}) + endLine,
         {{FindingCode::ShortRecord, 3, E}}},
        {"*end where the headword belongs",
         titleLine + crlf({"Y", "*end", "a", "/"}) + endLine,
         {{FindingCode::ShortRecord, 3, E}}},
        {"empty headword",
         titleLine + crlf({"Y", "", "a", "/"}) + endLine,
         {{FindingCode::EmptyHeadword, 3, W}}},
        {"21 cross-references: the last is never shown",
         titleLine + record("Y", "alpha", repeated(ARROW "alpha", 21).chopped(2)) + endLine,
         {{FindingCode::HiddenCrossReferences, 25, W}}},
        {"22 cross-references fail the searches",
         titleLine + record("Y", "alpha", repeated(ARROW "alpha", 23).chopped(2)) + endLine,
         {{FindingCode::CrossReferenceOverflow, 26, E}}},
        {"11 pictures: the last is never shown",
         titleLine + record("Y", "alpha", repeated("pic=quelvora.jtn", 11).chopped(2)) + endLine,
         {{FindingCode::HiddenPictures, 15, W}}},
        {"12 pictures fail the searches",
         titleLine + record("Y", "alpha", repeated("pic=quelvora.jtn", 12).chopped(2)) + endLine,
         {{FindingCode::PictureOverflow, 16, E}}},
        // The Y listing starts a record at the headword "Y" of the G record, so its record
        // has one cross-reference line less than the G record and overflows one line later.
        {"a listing overflows where the searches do not",
         titleLine + crlf({"G", "Y", "r"}) + repeated(ARROW "r", 23) + "/\r\n" + endLine,
         {{FindingCode::ShortRecord, 3, E},
          {FindingCode::CrossReferenceOverflow, 26, E},
          {FindingCode::ListingOverflow, 27, E}}},
        {"cross-references: a headword, a substring, across headword and reading",
         titleLine + record("Y", "alphabet", ARROW "phab\r\n" ARROW "bet  r-al") + endLine,
         {}},
        {"cross-references of one character and of a whole key",
         titleLine + record("Y", "alpha", ARROW "h\r\n" ARROW "q\r\n" ARROW "alpha  r-alpha") +
             endLine,
         {{FindingCode::DanglingCrossReference, 6, W}}},
        {"cross-reference that finds nothing",
         titleLine + record("Y", "alpha", ARROW "gamma\r\n" ARROW "alpha  x") + endLine,
         {{FindingCode::DanglingCrossReference, 5, W},
          {FindingCode::DanglingCrossReference, 6, W}}},
        {"swallowed record is no target of a cross-reference",
         titleLine + crlf({"Y", "alpha", "a", ARROW "beta", "G", "beta", "b", "/"}) + endLine,
         {{FindingCode::DanglingCrossReference, 5, W}, {FindingCode::MissingRecordEnd, 6, E}}},
        {"cross-reference without a term",
         titleLine + record("Y", "alpha", ARROW "\r\n" ARROW "\x81\x40") + endLine,
         {{FindingCode::EmptyCrossReference, 5, W}, {FindingCode::EmptyCrossReference, 6, W}}},
        {"missing pictures",
         titleLine + record("Y", "alpha", "pic=none.png\r\npic=") + endLine,
         {{FindingCode::MissingPicture, 5, W}, {FindingCode::MissingPicture, 6, W}}},
        {"bytes that are not CP932",
         titleLine + record("Y", "al\x82\x20pha") + endLine,
         {{FindingCode::NotCp932, 3, W}, {FindingCode::NotCp932, 4, W}}},
        {"a lead byte at the end of a line",
         titleLine + record("Y", "alpha", "text\x82") + endLine,
         {{FindingCode::NotCp932, 5, W}}},
        {"LF-only line ends: one line to the viewer",
         TITLE "\nY\nalpha\na\n/\n*end\n",
         {{FindingCode::LfLineEnds, 0, E}}},
        {"one line with an LF inside",
         titleLine + crlf({"Y", "alpha", "a", "one\ntwo", "/"}) + endLine,
         {{FindingCode::LfLineEnds, 5, E}}},
        {"UTF-8 text",
         "\xE8\xBE\x9E\xE6\x9B\xB8\r\nY\r\n\xE3\x81\x82\r\na\r\n/\r\n*end\r\n",
         {{FindingCode::Utf8Text, 0, E}, {FindingCode::StrayLines, 1, W}}},
        {"no title",
         "title\r\n" + record("Y", "alpha") + endLine,
         {{FindingCode::NoTitle, 0, W}, {FindingCode::StrayLines, 1, W}}},
        {"first line with the title mark inside a record",
         "intro\r\n" + record("Y", "alpha", "about the " TITLE) + endLine,
         {{FindingCode::StrayLines, 1, W}, {FindingCode::TitleInRecord, 5, W}}},
        {"text after *end",
         titleLine + record("Y", "alpha") + endLine + "\r\nnotes\r\n",
         {{FindingCode::AfterFileEnd, 9, W}}},
        {"a record after *end",
         titleLine + endLine + record("Y", "alpha"),
         {{FindingCode::AfterFileEnd, 3, E}}},
        // T and U are the menu's access keys of 用語 and 書籍, not category letters.
        {"an unknown letter loses the entry after it",
         titleLine + record("T", "alpha") + record("Y", "beta") + endLine,
         {{FindingCode::UnknownCategory, 2, E}}},
        {"an unknown letter with no record after it",
         titleLine + crlf({"U"}) + record("Y", "beta") + endLine,
         {{FindingCode::UnknownCategory, 2, W}}},
        {"the cross-reference to an entry lost to an unknown letter",
         titleLine + record("Y", "beta", ARROW "alpha") + record("T", "alpha") + endLine,
         {{FindingCode::DanglingCrossReference, 5, W}, {FindingCode::UnknownCategory, 7, E}}},
        {"a UTF-8 byte-order mark before CP932 text",
         "\xEF\xBB\xBF" + titleLine + record("Y", "alpha") + endLine,
         {{FindingCode::ByteOrderMark, 1, W}}},
        {"a UTF-8 byte-order mark before UTF-8 text",
         "\xEF\xBB\xBF\xE8\xBE\x9E\xE6\x9B\xB8\r\nY\r\n\xE3\x81\x82\r\na\r\n/\r\n*end\r\n",
         {{FindingCode::Utf8Text, 0, E}, {FindingCode::StrayLines, 1, W}}},
        {"cross-references with a space after the arrow or at the end",
         titleLine + record("Y", "alpha", ARROW " alpha\r\n" ARROW "alpha\x81\x40") + endLine,
         {{FindingCode::DanglingCrossReference, 5, W},
          {FindingCode::DanglingCrossReference, 6, W}}},
    };
    return c;
}

// Whole records of one letter, the given number of them.
QByteArray manyRecords(const char *letter, int count, const QByteArray &lastBody = "body")
{
    QByteArray out = titleLine;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "w" + QByteArray::number(i);
        out += record(letter, name.constData(), i == count - 1 ? lastBody : "body");
    }
    return out + endLine;
}

bool contains(const std::string &message, const std::string &fragment)
{
    return message.find(fragment) != std::string::npos;
}

std::string messageAt(const dictionary::CheckReport &report, FindingCode code)
{
    for (const dictionary::Finding &f : report.findings) {
        if (f.code == code)
            return f.message.toStdString();
    }
    return "(no " + std::string(dictionary::findingCodeName(code)) + ")";
}

} // namespace

TEST(Check, EveryFindingFromAFixture)
{
    for (const Case &c : cases()) {
        std::vector<Expected> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found(check(c.bytes)), expected) << c.name;
    }
}

// The effects each search has are the point of a finding: they follow the scans, which
// differ from one another.
TEST(Check, TellsWhatEachSearchDoes)
{
    // A Y record swallows a G record: the G listing still lists it, the others do not.
    const auto swallowed =
        check(titleLine + crlf({"Y", "alpha", "a", "G", "beta", "b", "/"}) + endLine);
    const std::string swallow = messageAt(swallowed, FindingCode::MissingRecordEnd);
    EXPECT_PRED2(contains, swallow, "'beta'");
    EXPECT_PRED2(contains, swallow, "headword and jump searches never find it");
    EXPECT_PRED2(contains, swallow, "the body search reads it and 'alpha' as one record");
    EXPECT_PRED2(contains, swallow, "the G listing lists it");
    EXPECT_PRED2(contains, swallow,
                 "the listing of all categories shows it inside the record "
                 "'alpha' (line 2)");

    // Of the same letter, both listings that take the record show it inside it.
    const auto same = check(titleLine + crlf({"Y", "alpha", "a", "Y", "beta", "b", "/"}) + endLine);
    EXPECT_PRED2(contains, messageAt(same, FindingCode::MissingRecordEnd),
                 "the Y listing and the listing of all categories show it inside");

    // "*end" in a Y record: the listings that take it go on, the others stop.
    const auto end =
        check(titleLine + crlf({"Y", "alpha", "a", "*end", "/"}) + record("G", "beta") + endLine);
    const std::string endMessage = messageAt(end, FindingCode::EndInRecord);
    EXPECT_PRED2(contains, endMessage, "the body search stops here");
    EXPECT_PRED2(contains, endMessage,
                 "the Y listing and the listing of all categories show it "
                 "as the last line of the record 'alpha' (line 2) and go on");
    EXPECT_PRED2(contains, endMessage, "the G, H, P, C, K and D listings stop here");

    // After the body search has stopped, later findings say it never gets there.
    const auto afterStop = check(
        titleLine + crlf({"Y", "alpha", "a", "*end", "/", "G", "beta", "b", "Y", "c", "d", "/"}) +
        endLine);
    EXPECT_PRED2(contains, messageAt(afterStop, FindingCode::MissingRecordEnd),
                 "the body search never gets here (it stops at line 5)");

    // An overflow fails the body search whatever it looks for, and stops the listings that
    // take the record; the jump and headword searches only when they find it.
    const auto overflow =
        check(titleLine + record("P", "alpha", repeated(ARROW "alpha", 22).chopped(2)) + endLine);
    const std::string overflowMessage = messageAt(overflow, FindingCode::CrossReferenceOverflow);
    EXPECT_PRED2(contains, overflowMessage, "22 cross-reference lines");
    EXPECT_PRED2(contains, overflowMessage, "every headword or jump search that finds");
    EXPECT_PRED2(contains, overflowMessage, "every body search fails here");
    EXPECT_PRED2(contains, overflowMessage,
                 "the P listing and the listing of all categories stop here");
    EXPECT_FALSE(contains(overflowMessage, "the Y listing"));

    // The file ends inside a record after "*end": only the searches that skip it fail.
    const auto tail = check(titleLine + crlf({"Y", "alpha", "a", "*end"}));
    EXPECT_PRED2(contains, messageAt(tail, FindingCode::FileEndsInRecord),
                 "every headword or jump search that does not find it reads on past "
                 "'*end' at line 5");
    const auto cut = check(titleLine + crlf({"Y", "alpha", "a"}));
    EXPECT_PRED2(contains, messageAt(cut, FindingCode::FileEndsInRecord),
                 "every headword and jump search fails at the end of the file, and so "
                 "does every body search");

    // The byte column of a byte that makes no character.
    EXPECT_PRED2(
        contains,
        messageAt(check(titleLine + record("Y", "ab\x82\x20") + endLine), FindingCode::NotCp932),
        "byte 3 (0x82 0x20)");
}

// What the new findings say: the letter and the seven valid ones, the lost entry, the fix
// commands, the space the jump search keeps, and the cause of a cross-reference that finds
// nothing, which comes first.
TEST(Check, TellsTheAuthorWhyAndHowToMendIt)
{
    const auto unknown = check(titleLine + record("T", "alpha") + endLine);
    const std::string letter = messageAt(unknown, FindingCode::UnknownCategory);
    EXPECT_PRED2(contains, letter, "'T' is not a category letter");
    EXPECT_PRED2(contains, letter,
                 "Y (terms), G (books), H (headquarters), P (persons), C "
                 "(churches), K (other) and D (place names)");
    EXPECT_PRED2(contains, letter, "the entry 'alpha' that starts here is lost");

    // The commands that mend a whole file (tested by running them, below).
    EXPECT_PRED2(contains, messageAt(check("\xE3\x81\x82\r\n" + endLine), FindingCode::Utf8Text),
                 "convert it with: mv '");
    EXPECT_PRED2(contains, messageAt(check(TITLE "\nY\na\nb\n/\n*end\n"), FindingCode::LfLineEnds),
                 "add the carriage returns with: mv '");
    EXPECT_PRED2(contains,
                 messageAt(check("\xEF\xBB\xBF" + titleLine + endLine), FindingCode::ByteOrderMark),
                 "UTF-8 byte-order mark");

    const auto spaced = check(titleLine + record("Y", "alpha", ARROW " alpha") + endLine);
    EXPECT_PRED2(contains, messageAt(spaced, FindingCode::DanglingCrossReference),
                 "a space at its start after the '\u2192', which the jump search keeps");

    // The cross-reference at line 5 names 'beta', swallowed at line 10 by 'gamma', which
    // lacks its '/': the missing '/' is told first, then the cross-reference that follows
    // from it.
    const auto swallowed =
        check(titleLine + record("Y", "alpha", ARROW "beta") +
              crlf({"Y", "gamma", "g", "body", "G", "beta", "b", "/"}) + endLine);
    ASSERT_EQ(swallowed.findings.size(), 2u);
    EXPECT_EQ(swallowed.findings[0].code, FindingCode::MissingRecordEnd);
    EXPECT_EQ(swallowed.findings[0].line, 11);
    EXPECT_EQ(swallowed.findings[1].code, FindingCode::DanglingCrossReference);
    EXPECT_EQ(swallowed.findings[1].line, 5);
    EXPECT_EQ(swallowed.findings[1].cause, 11);
    EXPECT_PRED2(contains, swallowed.findings[1].message.toStdString(),
                 "the entry 'beta' that it names is no record of its own because of the "
                 "mistake at line 11");

    // So for an entry lost to a marker that is no marker (a full-width Ｙ), to an unknown
    // letter, or to its place after '*end'.
    const struct
    {
        QByteArray lost; // the lines after the record at line 2, whose cross-reference is line 5
        FindingCode code;
        qint64 line;
    } lostTo[] = {
        {crlf({"\x82\x78", "beta", "b", "/"}) + endLine, FindingCode::NotAMarker, 7},
        {crlf({"T", "beta", "b", "/"}) + endLine, FindingCode::UnknownCategory, 7},
        {endLine + "\r\n" + record("G", "beta"), FindingCode::AfterFileEnd, 9},
    };
    for (const auto &c : lostTo) {
        const auto report = check(titleLine + record("Y", "alpha", ARROW "beta") + c.lost);
        ASSERT_EQ(report.findings.size(), 2u) << c.lost.data();
        EXPECT_EQ(report.findings[0].code, c.code);
        EXPECT_EQ(report.findings[0].line, c.line);
        EXPECT_EQ(report.findings[1].code, FindingCode::DanglingCrossReference);
        EXPECT_EQ(report.findings[1].cause, c.line);
        EXPECT_PRED2(contains, report.findings[1].message.toStdString(),
                     "the entry 'beta' that it names is no record of its own because of the "
                     "mistake at line " +
                         std::to_string(c.line));
    }
}

// The manual beside the dictionary: its findings name the manual's file and its lines.
TEST(Check, TheManualBesideTheDictionary)
{
    const QByteArray dictionary = titleLine + record("Y", "alpha") + endLine;
    const QByteArray wide = QByteArray(60, 'x') + QByteArray("\x82\xA0").repeated(20); // 100
    struct ManualCase
    {
        const char *name;
        QByteArray manual; // null: no manual
        std::vector<Expected> expected;
    };
    const std::vector<ManualCase> cases = {
        {"no manual", QByteArray(), {{FindingCode::ManualMissing, 0, W}}},
        {"a clean manual", "one\r\n\r\n" + QByteArray(96, 'x') + "\r\n", {}},
        {"UTF-8", "\xE3\x81\x82\r\n", {{FindingCode::ManualNotCp932, 0, W}}},
        {"a byte that is no CP932", "ok\r\nbad\x82\x20\r\n", {{FindingCode::ManualNotCp932, 2, W}}},
        {"LF-only", "one\ntwo\nthree\n", {{FindingCode::ManualLfLineEnds, 0, W}}},
        {"a line too wide", "short\r\n" + wide + "\r\n", {{FindingCode::ManualLineTooWide, 2, W}}},
    };
    for (const ManualCase &c : cases) {
        Fixture fixture;
        fixture.manual = c.manual;
        const dictionary::CheckReport report =
            dictionary::checkDictionary(fixture.write(dictionary));
        EXPECT_EQ(found(report), c.expected) << c.name;
        for (const dictionary::Finding &f : report.findings)
            EXPECT_EQ(f.file, fixture.dir.filePath("quelvorajiten.txt")) << c.name;
    }

    Fixture fixture;
    fixture.manual = QByteArray();
    const ToolRun r = jtntool({"check", fixture.write(dictionary)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.startsWith((fixture.dir.filePath("quelvorajiten.txt") +
                                  ": warning: there is no manual beside the dictionary")
                                     .toUtf8()))
        << r.out.toStdString();
}

TEST(Check, ListingsHoldAtMost5001Entries)
{
    EXPECT_EQ(found(check(manyRecords("K", 5001))), std::vector<Expected>{});

    // The 5002nd record ends at line 1 + 5001 * 5 + 5; both listings that take it stop.
    const qint64 lastEnd = 1 + 5001 * 5 + 5;
    EXPECT_EQ(found(check(manyRecords("K", 5002))),
              (std::vector<Expected>{{FindingCode::ListingCut, lastEnd, W},
                                     {FindingCode::ListingCut, lastEnd, W}}));

    // Past the last place of the tables even a cross-reference line has no slot: the cut
    // comes at it, before the record's end.
    EXPECT_EQ(found(check(manyRecords("K", 5002, ARROW "w0"))),
              (std::vector<Expected>{{FindingCode::ListingCut, lastEnd - 1, W},
                                     {FindingCode::ListingCut, lastEnd - 1, W}}));

    // Spread over two letters, only the listing of all categories is cut.
    QByteArray mixed = manyRecords("K", 2501).chopped(endLine.size());
    mixed += manyRecords("D", 2501).sliced(titleLine.size());
    const auto mixedReport = check(mixed);
    ASSERT_EQ(mixedReport.findings.size(), 1u);
    EXPECT_PRED2(contains, mixedReport.findings[0].message.toStdString(),
                 "the listing of all categories stops at 5001 entries");
}

// A file with the same mistake in every record: the report lists the first findings of the
// kind and counts the rest in one notice, so that it stays readable and small; the counts
// still hold every finding. The cross-references here are parts of later records' keys,
// which only a second reading of the file finds, in more than one batch of terms.
TEST(Check, ListsTheFirstFindingsOfEachKindAndCountsTheRest)
{
    constexpr int recordCount = 4200;
    QByteArray bytes = titleLine;
    for (int i = 0; i < recordCount; ++i) {
        const QByteArray target = i % 500 == 0
                                      ? "none" + QByteArray::number(i)
                                      : "w" + QByteArray::number((i + 1) % recordCount) + "  r";
        const QByteArray name = "w" + QByteArray::number(i);
        bytes +=
            record("Y", name.constData(),
                   "body\r\n" ARROW + target + "\r\npic=missing/" + QByteArray::number(i) + ".png");
    }
    bytes += endLine;
    Fixture fixture;
    const QString path = fixture.write(bytes);
    const dictionary::CheckReport report = dictionary::checkDictionary(path);

    std::vector<qint64> pictures;
    std::vector<qint64> dangling;
    std::vector<dictionary::Finding> notices;
    for (const dictionary::Finding &f : report.findings) {
        if (f.omitted > 0)
            notices.push_back(f);
        else if (f.code == FindingCode::MissingPicture)
            pictures.push_back(f.line);
        else if (f.code == FindingCode::DanglingCrossReference)
            dangling.push_back(f.line);
    }
    // Each record is 7 lines from line 2: marker, headword, reading, body, "→", "pic=", "/".
    ASSERT_EQ(pictures.size(), size_t(dictionary::findingsKeptPerCode));
    for (size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(pictures[i], qint64(2 + 7 * i + 5)) << i;
    std::vector<qint64> danglingExpected;
    for (int i = 0; i < recordCount; i += 500)
        danglingExpected.push_back(2 + 7 * i + 4);
    EXPECT_EQ(dangling, danglingExpected);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, FindingCode::MissingPicture);
    EXPECT_EQ(notices[0].severity, W);
    EXPECT_EQ(notices[0].line, 0);
    EXPECT_EQ(notices[0].omitted, recordCount - dictionary::findingsKeptPerCode);
    EXPECT_PRED2(contains, notices[0].message.toStdString(), "3700 more findings");
    EXPECT_EQ(report.errors(), 0);
    EXPECT_EQ(report.warnings(), recordCount + qint64(danglingExpected.size()));

    const ToolRun text = jtntool({"check", path});
    EXPECT_TRUE(text.out.trimmed().endsWith((path + ": 0 errors, 4209 warnings").toUtf8()));
    const ToolRun json = jtntool({"--json", "check", path});
    const QJsonObject o = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(o["warnings"].toInt(), 4209);
    const QJsonArray findings = o["findings"].toArray();
    const auto notice = std::find_if(findings.begin(), findings.end(), [](const QJsonValue &f) {
        return f.toObject().contains("omitted");
    });
    ASSERT_NE(notice, findings.end());
    EXPECT_EQ(notice->toObject()["omitted"].toInt(), 3700);
    EXPECT_EQ(notice->toObject()["code"].toString(), "missing-picture");
}

// Each picture's folder is looked for once; every picture in a folder that is not there,
// or that is a file, is missing, and one folder's answer is not taken for another's.
TEST(Check, PicturesOfAMissingFolderAreEachMissing)
{
    Fixture fixture;
    ASSERT_TRUE(QDir(fixture.dir.path()).mkdir("zu"));
    for (const char *name : {"zu/a.png", "file"}) {
        QFile f(fixture.dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QString path = fixture.write(
        titleLine +
        record("Y", "alpha",
               "pic=nai/a.png\r\npic=zu/a.png\r\npic=nai/b.png\r\npic=zu/b.png\r\npic=file/a.png") +
        endLine);
    std::vector<qint64> missing;
    for (const dictionary::Finding &f : dictionary::checkDictionary(path).findings) {
        if (f.code == FindingCode::MissingPicture)
            missing.push_back(f.line);
    }
    EXPECT_EQ(missing, (std::vector<qint64>{5, 7, 8, 9}));
}

// A file that cannot be opened is told with the system's reason.
TEST(Check, CannotOpen)
{
    QTemporaryDir dir;
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.jtn")).constData(), 0600), 0);
    const std::vector<std::pair<QString, std::string>> cases = {
        {dir.path(), "the file cannot be opened: Is a directory; every search fails"},
        {dir.filePath("none.jtn"),
         "the file cannot be opened: No such file or directory; every search fails"},
        {dir.filePath("fifo.jtn"), "the file cannot be opened as an ordinary file (it is a FIFO, "
                                   "a device or a socket): every search fails"},
    };
    for (const auto &[path, message] : cases) {
        const dictionary::CheckReport report = dictionary::checkDictionary(path);
        EXPECT_EQ(found(report), (std::vector<Expected>{{FindingCode::CannotOpen, 0, E}}))
            << message;
        EXPECT_EQ(messageAt(report, FindingCode::CannotOpen), message);
    }
    const ToolRun r = jtntool({"check", dir.filePath("none.jtn")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.contains(": error: the file cannot be opened: No such file or directory"))
        << r.out.toStdString();
}

// The commands that mend a whole file name it as the author typed it, quoted for the shell,
// and write the file that the viewer reads beside it, never over it: run as given, in the
// folder where check ran, they leave the source as it was and make a dictionary with
// nothing more of that kind to mend.
TEST(CheckTool, FixCommandsRunAsGivenAndKeepTheSource)
{
    const QByteArray utf8 = "\xE8\xBE\x9E\xE6\x9B\xB8 t\r\nY\r\n\xE3\x81\x82\r\n"
                            "\xE3\x81\x82\r\n/\r\n*end\r\n";
    QByteArray utf8Lf = utf8;
    utf8Lf.replace("\r\n", "\n");
    const QByteArray cp932 = titleLine + record("Y", "alpha") + endLine;
    QByteArray cp932Lf = cp932;
    cp932Lf.replace("\r\n", "\n");
    struct Case
    {
        const char *typed; // relative to the folder where check runs
        QByteArray bytes;
        FindingCode code;
        const char *command; // the command exactly, or empty to run it only
    };
    const std::vector<Case> cases = {
        {"src/wagashi.txt", utf8, FindingCode::Utf8Text,
         "jtntool build 'src/wagashi.txt' 'src/quelvora.jtn'"},
        {"quelvora.jtn", utf8, FindingCode::Utf8Text,
         "mv 'quelvora.jtn' 'quelvora-utf8.jtn' && jtntool build 'quelvora-utf8.jtn' "
         "quelvora.jtn"},
        {"my dict/it's.txt", utf8Lf, FindingCode::Utf8Text,
         "jtntool build 'my dict/it'\\''s.txt' 'my dict/quelvora.jtn'"},
        {"lf.jtn", cp932Lf, FindingCode::LfLineEnds, "sed 's/$/\\r/' 'lf.jtn' > quelvora.jtn"},
        {"d/quelvora.jtn", cp932Lf, FindingCode::LfLineEnds, ""},
        {"b/quelvora.jtn", "\xEF\xBB\xBF" + cp932, FindingCode::ByteOrderMark, ""},
    };
    for (const Case &c : cases) {
        QTemporaryDir here;
        const QString source = here.filePath(c.typed);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(source).path()));
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();

        const ToolRun r = runJtntool({"--json", "check", c.typed}, here.path());
        QString message;
        for (const QJsonValue &v : QJsonDocument::fromJson(r.out).object()["findings"].toArray()) {
            if (v["code"].toString() == dictionary::findingCodeName(c.code))
                message = v["message"].toString();
            // UTF-8 with LF: the conversion writes CR LF too, no other step is needed.
            if (c.code == FindingCode::Utf8Text)
                EXPECT_FALSE(v["message"].toString().contains("sed ")) << c.typed;
            EXPECT_FALSE(v["message"].toString().contains("sed -i")) << c.typed;
        }
        const QString command = message.mid(message.lastIndexOf("with: ") + 6);
        ASSERT_FALSE(message.isEmpty()) << c.typed << r.out.toStdString();
        if (*c.command)
            EXPECT_EQ(command.toStdString(), c.command) << c.typed;

        QProcess shell;
        shell.setWorkingDirectory(here.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", QFileInfo(JTNTOOL).path() + ':' + environment.value("PATH"));
        shell.setProcessEnvironment(environment);
        shell.start("sh", {"-c", command});
        ASSERT_TRUE(shell.waitForFinished(60000));
        EXPECT_EQ(shell.exitCode(), 0)
            << command.toStdString() << shell.readAllStandardError().toStdString();

        // The source's bytes are kept: as they were, or under the name the command gave them.
        QStringList kept;
        QDirIterator files(here.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll() == c.bytes)
                kept << file.fileName();
        }
        EXPECT_EQ(kept.size(), 1) << c.typed << " " << kept.join(' ').toStdString();

        // The file that the viewer reads, beside the source.
        const dictionary::CheckReport after =
            dictionary::checkDictionary(here.filePath(QFileInfo(c.typed).path() + "/quelvora.jtn"));
        for (const dictionary::Finding &finding : after.findings) {
            if (finding.file.isEmpty())
                EXPECT_NE(finding.code, c.code) << c.typed << finding.message.toStdString();
        }
    }
}

TEST(CheckTool, ExitCodesAndUsage)
{
    Fixture fixture;
    const QString clean = fixture.write(titleLine + record("Y", "alpha") + endLine);
    const ToolRun ok = jtntool({"check", clean});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_TRUE(ok.out.endsWith(": no problems found\n")) << ok.out.toStdString();

    struct Case
    {
        QByteArray bytes;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {titleLine + record("Y", "alpha"), 1},                        // no *end: a warning
        {titleLine + crlf({"Y", "alpha", "a"}), 2},                   // ends inside a record
        {titleLine + crlf({"Y ", "a", "b", "/"}) + endLine + "x", 2}, // errors and warnings
    };
    for (const Case &c : cases) {
        Fixture f;
        EXPECT_EQ(jtntool({"check", f.write(c.bytes)}).exitCode, c.exitCode) << c.bytes.data();
        EXPECT_EQ(jtntool({"--json", "check", f.write(c.bytes)}).exitCode, c.exitCode);
    }
    EXPECT_EQ(jtntool({"check", fixture.dir.filePath("missing")}).exitCode, 2);

    for (const QStringList &args : {QStringList{"check"}, QStringList{"check", clean, "extra"}}) {
        const ToolRun r = jtntool(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    const ToolRun help = jtntool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("check [--json] FILE"));
}

TEST(CheckTool, TextAndJsonOutput)
{
    Fixture fixture;
    const QString path = fixture.write(titleLine + crlf({"Y", "alpha", "a", "body"}) + "\r\n");
    const ToolRun text = jtntool({"check", path});
    EXPECT_EQ(text.exitCode, 2);
    const QList<QByteArray> lines = text.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith((path + ":6: error: the file ends inside").toUtf8()))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("[file-ends-in-record]"));
    EXPECT_EQ(lines[1], (path + ": 1 error, 0 warnings").toUtf8());

    const ToolRun json = jtntool({"--json", "check", path});
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(json.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    EXPECT_EQ(o.keys(), (QStringList{"errors", "findings", "format", "warnings"}));
    EXPECT_EQ(o["errors"].toInt(), 1);
    EXPECT_EQ(o["warnings"].toInt(), 0);
    const QJsonArray findings = o["findings"].toArray();
    ASSERT_EQ(findings.size(), 1);
    const QJsonObject f = findings[0].toObject();
    EXPECT_EQ(f.keys(), (QStringList{"code", "line", "message", "severity"}));
    EXPECT_EQ(f["line"].toInt(), 6);
    EXPECT_EQ(f["severity"].toString(), "error");
    EXPECT_EQ(f["code"].toString(), "file-ends-in-record");
    EXPECT_TRUE(f["message"].toString().contains(u"辞書読み込みに失敗しました"_qs));

    const ToolRun none = jtntool({"--json", "check", fixture.write(titleLine + endLine)});
    EXPECT_EQ(
        QJsonDocument::fromJson(none.out).object(),
        (QJsonObject{{"format", 2}, {"findings", QJsonArray{}}, {"errors", 0}, {"warnings", 0}}));
}

// Picture paths start in the dictionary's folder, where the viewer runs, whatever folder
// jtntool runs in; a file that is there but is no picture is told apart from a missing one.
TEST(CheckTool, PicturesAreDecoded)
{
    Fixture fixture;
    ASSERT_TRUE(QDir(fixture.dir.path()).mkdir("pictures"));
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(fixture.dir.filePath("pictures/red.png")));
    QFile notPicture(fixture.dir.filePath("pictures/text.png"));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("not a picture\n");
    notPicture.close();

    const QString path = fixture.write(titleLine +
                                       record("Y", "alpha",
                                              "pic=pictures/red.png\r\npic=pictures/text.png\r\n"
                                              "pic=pictures/none.png\r\npic=pictures\r\n"
                                              "see pic=pictures/red.png") +
                                       endLine);
    const ToolRun r = jtntool({"--json", "check", path});
    const QJsonArray findings = QJsonDocument::fromJson(r.out).object()["findings"].toArray();
    QStringList got;
    for (const QJsonValue &f : findings)
        got << f["code"].toString() + '@' + QString::number(f["line"].toInt());
    // The last line's path is the line from its fifth character: "pic=pictures/red.png".
    EXPECT_EQ(got, (QStringList{"bad-picture@6", "missing-picture@7", "missing-picture@8",
                                "missing-picture@9"}));
    EXPECT_EQ(r.exitCode, 1);
}

// check reads pictures with the viewer's own loader: a file that the viewer refuses is
// reported, one that it shows is not, wherever jtntool runs.
TEST(CheckTool, PicturesAreReadAsTheViewerReadsThem)
{
    QImage image(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x % 256, y, (x * y) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
    QByteArray png;
    QBuffer pngBuffer(&png);
    ASSERT_TRUE(pngBuffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&pngBuffer, "PNG"));

    struct Case
    {
        const char *name;
        QByteArray bytes;
        std::string expected; // the finding's code, or empty for none
    };
    const std::vector<Case> cases = {
        {"whole.jpg", jpeg, ""},
        // Qt's JPEG decoder alone fills in what is missing and reports success.
        {"cut.jpg", jpeg.first(jpeg.size() * 2 / 3), "bad-picture"},
        {"cut-before-its-end-marker.jpg", jpeg.chopped(2), "bad-picture"},
        // Qt would look for a name beginning with ':' among a program's built-in resources;
        // the viewer opens the file in its folder.
        {":colon.png", png, ""},
    };
    for (const Case &c : cases) {
        Fixture fixture;
        QFile picture(fixture.dir.path() + '/' + c.name);
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write(c.bytes);
        picture.close();
        const QByteArray line = QByteArray("pic=") + c.name;
        const ToolRun r = jtntool(
            {"--json", "check", fixture.write(titleLine + record("Y", "alpha", line) + endLine)});
        const QJsonArray findings = QJsonDocument::fromJson(r.out).object()["findings"].toArray();
        std::vector<std::string> got;
        for (const QJsonValue &f : findings)
            got.push_back(f["code"].toString().toStdString() + '@' +
                          std::to_string(f["line"].toInt()));
        EXPECT_EQ(got, c.expected.empty() ? std::vector<std::string>{}
                                          : std::vector<std::string>{c.expected + "@5"})
            << c.name;
        EXPECT_EQ(r.exitCode, c.expected.empty() ? 0 : 1) << c.name;
    }
}

// The files the viewer refuses are reported as it refuses them: a picture in a format that is
// not shown (SVG and SVGZ above all) with that format's name, at once, whatever it would cost
// to draw; a BMP whose header does not tell its data as one that cannot be decoded.
TEST(CheckTool, PicturesTheViewerRefusesAreNamed)
{
    for (const strangepictures::StrangePicture &p : strangepictures::refused()) {
        Fixture fixture;
        QFile picture(fixture.dir.path() + '/' + p.name);
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write(p.bytes);
        picture.close();
        const QByteArray line = QByteArray("pic=") + p.name;
        const ToolRun r = jtntool(
            {"--json", "check", fixture.write(titleLine + record("Y", "alpha", line) + endLine)});
        const QJsonArray findings = QJsonDocument::fromJson(r.out).object()["findings"].toArray();
        ASSERT_EQ(findings.size(), 1) << p.name << '\n' << r.out.toStdString();
        EXPECT_EQ(findings[0]["code"].toString(), "bad-picture") << p.name;
        EXPECT_EQ(findings[0]["line"].toInt(), 5) << p.name;
        const QString expected =
            p.format.isEmpty() ? QStringLiteral("is not a picture that the viewer can decode")
                               : QStringLiteral("is in the %1 format, which the viewer does not "
                                                "show")
                                     .arg(p.format);
        EXPECT_TRUE(findings[0]["message"].toString().contains(expected))
            << p.name << ": " << findings[0]["message"].toString().toStdString();
        EXPECT_EQ(r.exitCode, 1) << p.name;
    }
}

// What stands where a picture file should be is told as it is: a folder, a FIFO or a link
// to a device is no missing file, and a link that loops is neither.
TEST(CheckTool, WhatStandsInsteadOfAPicture)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &path)> make;
        const char *said;
    };
    const std::vector<Case> cases = {
        {"nothing", [](const QString &) {}, "does not exist"},
        {"folder", [](const QString &p) { QDir().mkdir(p); }, "is a folder, not a file"},
        {"fifo", [](const QString &p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); },
         "is a FIFO (a named pipe), not a file"},
        {"device",
         [](const QString &p) { ::symlink("/dev/zero", QFile::encodeName(p).constData()); },
         "is a device, not a file"},
        {"loop", [](const QString &p) { ::symlink("loop.png", QFile::encodeName(p).constData()); },
         "is a symbolic link that leads round in a loop"},
        {"dangling link",
         [](const QString &p) { ::symlink("gone.png", QFile::encodeName(p).constData()); },
         "is a symbolic link to something that does not exist"},
    };
    for (const Case &c : cases) {
        Fixture fixture;
        c.make(fixture.dir.filePath("loop.png"));
        const ToolRun r =
            jtntool({"--json", "check",
                     fixture.write(titleLine + record("Y", "alpha", "pic=loop.png") + endLine)});
        const QJsonArray findings = QJsonDocument::fromJson(r.out).object()["findings"].toArray();
        ASSERT_EQ(findings.size(), 1) << c.name << r.out.toStdString();
        const QJsonObject f = findings[0].toObject();
        EXPECT_EQ(f["code"].toString(), "missing-picture") << c.name;
        EXPECT_TRUE(f["message"].toString().startsWith(
            QStringLiteral("the picture file 'loop.png' ") + QString::fromUtf8(c.said)))
            << c.name << ": " << f["message"].toString().toStdString();
        // The checker in this process, without the tool's decoder, says the same.
        const dictionary::CheckReport report =
            dictionary::checkDictionary(fixture.dir.filePath("quelvora.jtn"));
        ASSERT_EQ(report.findings.size(), 1u) << c.name;
        EXPECT_EQ(report.findings[0].message, f["message"].toString()) << c.name;
    }
}

// Pictures cut short in the formats whose decoder shows what is there as a whole picture: a
// BMP shorter than its header declares, a GIF that ends before its trailer.
TEST(CheckTool, PicturesCutShort)
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 4, y * 5, (x * y) % 256));
    auto encoded = [&](const char *format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        EXPECT_TRUE(buffer.open(QIODevice::WriteOnly));
        EXPECT_TRUE(image.save(&buffer, format));
        return bytes;
    };
    const QByteArray bmp = encoded("BMP");
    // Qt does not write GIF: one pixel of a two-colour palette, written out by hand.
    const QByteArray gif = QByteArray::fromHex("474946383961"
                                               "01000100800000"
                                               "000000ffffff"
                                               "21f90401000000"
                                               "00"
                                               "2c000000000100010000"
                                               "02"
                                               "02440100"
                                               "3b");
    struct Case
    {
        std::string name;
        QByteArray bytes;
        const char *expected; // empty for no finding
    };
    std::vector<Case> cases;
    for (const auto &[name, bytes] : {std::pair{"bmp", bmp}, std::pair{"gif", gif}}) {
        cases.push_back({std::string("whole.") + name, bytes, ""});
        for (const int percent : {50, 90, 99})
            cases.push_back({std::to_string(percent) + "." + name,
                             bytes.first(bytes.size() * percent / 100), "bad-picture"});
        cases.push_back({std::string("one-byte-short.") + name, bytes.chopped(1), "bad-picture"});
    }
    for (const Case &c : cases) {
        Fixture fixture;
        QFile picture(fixture.dir.filePath(QString::fromStdString(c.name)));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write(c.bytes);
        picture.close();
        const QByteArray line = "pic=" + QByteArray::fromStdString(c.name);
        const ToolRun r = jtntool(
            {"--json", "check", fixture.write(titleLine + record("Y", "alpha", line) + endLine)});
        const QJsonArray findings = QJsonDocument::fromJson(r.out).object()["findings"].toArray();
        QStringList got;
        for (const QJsonValue &f : findings)
            got << f["code"].toString();
        EXPECT_EQ(got, *c.expected ? QStringList{c.expected} : QStringList{}) << c.name;
    }
}

// Text of the file in check's plain output is shown, never sent to the terminal as control
// codes: a picture path that would set the terminal's title or clear it.
TEST(CheckTool, ControlCharactersInFindingsAreEscaped)
{
    Fixture fixture;
    const QString path = fixture.write(
        titleLine + record("Y", "alpha", "pic=\x1b]0;title\x07.png\r\npic=\x1b[2J\x80.png") +
        endLine);
    const ToolRun r = jtntool({"check", path});
    EXPECT_FALSE(r.out.contains('\x1b')) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains('\x07'));
    EXPECT_FALSE(r.out.contains("\xc2\x80"));
    // The path where the file was looked for, and the C1 control in the quoted name.
    EXPECT_TRUE(r.out.contains("/\\x1b]0;title\\x07.png)")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\\x80.png'")) << r.out.toStdString();
    EXPECT_EQ(r.out.count('\n'), 3); // two findings and the summary
}
