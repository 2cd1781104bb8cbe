// The byte searches and the leap over records that cannot change a search, held to plain
// searching and to the scans' model (tests/fuzz/modelscans.h), which reads every line.

#include "dictionary/bytesearch.h"
#include "dictionary/leap.h"
#include "dictionary/linereader.h"
#include "fixtures.h"
#include "modelscans.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using dictionary::ByteFinder;
using dictionary::Leap;
using dictionary::Outcome;
using dictionary::ResultTables;
using fixtures::cp932;

namespace {

// The widths of vectors that the leap's pass is tested with: AVX-512 (where the processor has
// it), AVX2 and none. Each test of the leap runs with each.
constexpr int vectorWidths[] = {512, 256, 0};
class VectorWidth
{
public:
    explicit VectorWidth(int bits) { dictionary::limitStepVectors(bits); }
    ~VectorWidth() { dictionary::limitStepVectors(512); }
    VectorWidth(const VectorWidth &) = delete;
    VectorWidth &operator=(const VectorWidth &) = delete;
};

void quietStepsAgreeWithEachPlace(int bits);

// Every place of every needle, in haystacks of bytes that make near misses: lead bytes,
// trail bytes, the pair of "→" and the "=" of "pic=", across the vector widths.
TEST(ByteSearch, FindsWhatPlainSearchFinds)
{
    const char alphabet[] = {'\x81', '\xA8', '\x82', 'a', '=', '\x88'};
    std::mt19937 random(14);
    for (int round = 0; round < 4000; ++round) {
        std::string hay(random() % 200, 'a');
        for (char &c : hay)
            c = alphabet[random() % 6];
        // Up to four bytes, all looked for; longer, the ends of its first two characters
        // and its last two bytes.
        std::string needle(1 + random() % (round % 2 == 0 ? 4 : 12), 'a');
        for (char &c : needle)
            c = alphabet[random() % 6];
        const ByteFinder finder(needle);
        for (size_t from = 0; from <= hay.size() + 1; ++from) {
            ASSERT_EQ(finder.find(hay, from), std::string_view(hay).find(needle, from))
                << testing::PrintToString(hay) << " " << testing::PrintToString(needle) << " "
                << from;
            ASSERT_EQ(dictionary::findByLastByte(hay, needle, from),
                      std::string_view(hay).find(needle, from))
                << testing::PrintToString(hay) << " " << testing::PrintToString(needle) << " "
                << from;
        }
        if (needle.size() >= 2) {
            const std::string pair = needle.substr(0, 2);
            ASSERT_EQ(dictionary::findPair(hay, pair[0], pair[1]),
                      std::string_view(hay).find(pair));
        }
        // Two bytes at a distance, from every place.
        const size_t distance = 1 + random() % 40;
        const char first = alphabet[random() % 6], second = alphabet[random() % 6];
        for (size_t from = 0; from <= hay.size() + 1; ++from) {
            size_t expected = std::string_view::npos;
            for (size_t i = from; i + distance < hay.size(); ++i) {
                if (hay[i] == first && hay[i + distance] == second) {
                    expected = i;
                    break;
                }
            }
            ASSERT_EQ(dictionary::findTwo(hay, first, second, distance, from), expected)
                << testing::PrintToString(hay) << " " << distance << " " << from;
        }
        // Four bytes at offsets from the first, some of them the same, from every place.
        size_t offsets[4] = {0, random() % 6, random() % 12, random() % 40};
        std::sort(std::begin(offsets), std::end(offsets));
        const char values[4] = {alphabet[random() % 6], alphabet[random() % 6],
                                alphabet[random() % 6], alphabet[random() % 6]};
        for (size_t from = 0; from <= hay.size() + 1; ++from) {
            size_t expected = std::string_view::npos;
            for (size_t i = from; i + offsets[3] < hay.size(); ++i) {
                if (hay[i] == values[0] && hay[i + offsets[1]] == values[1] &&
                    hay[i + offsets[2]] == values[2] && hay[i + offsets[3]] == values[3]) {
                    expected = i;
                    break;
                }
            }
            ASSERT_EQ(dictionary::findFour(hay, values, offsets, from), expected)
                << testing::PrintToString(hay) << " " << offsets[1] << " " << offsets[2] << " "
                << offsets[3] << " " << from;
        }
    }
}

// The leap's pass over a window against looking at each place: the steps it passes over
// hold no place of a pair, no "*" and end no run of marks with no record end between them;
// it stops at a step with its masks as found byte by byte; its counts hold at least the
// marks since the last record end and its run starts at or before the place after it.
// Pieces that make near misses: record ends after a lone CR or LF, "/" without its CR, "="
// without "pic", the bytes of the pairs, at every place relative to the 64-byte steps.
TEST(ByteSearch, QuietStepsStopBeforeEveryPlaceAndCrowdedRun)
{
    for (const int bits : vectorWidths) {
        SCOPED_TRACE(bits);
        const VectorWidth width(bits);
        quietStepsAgreeWithEachPlace(bits);
    }
}

void quietStepsAgreeWithEachPlace(int bits)
{
    const std::string_view pieces[] = {
        "\x81\xA8",  "pic=",  "=",
        "\r\n/\r\n", "\r/\r", "\n/\r",
        "/",         "a",     "ab",
        "\r\n",      "\x81",  "*",
        "\x88\x9F",  "bb",    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
    struct Limits
    {
        int arrows, words;
    };
    const Limits limits[] = {{22, 12}, {3, 2}, {1, 1}, {6, 40}};
    const char pairBytes[] = {'a', 'b', '\x88', '\x9F', '\r', '/'};
    std::mt19937 random(29);
    for (int round = 0; round < 3000; ++round) {
        std::string hay;
        const size_t length = random() % 1500;
        while (hay.size() < length) {
            const std::string_view piece = pieces[random() % std::size(pieces)];
            // Marks and "*" rarely, so that the pass runs long.
            if ((piece == "*" || piece.size() <= 2) && random() % 4 != 0)
                hay += "aaaaaaaaaaaaaaaaaaaa";
            else
                hay += piece;
        }
        const Limits limit = limits[round % std::size(limits)];
        dictionary::StepFilter filter;
        filter.pairs = int(random() % 5);
        for (int k = 0; k < filter.pairs; ++k) {
            filter.first[k] = pairBytes[random() % std::size(pairBytes)];
            filter.second[k] = pairBytes[random() % std::size(pairBytes)];
            filter.distance[k] = random() % 3 == 0 ? 0 : random() % 40;
        }
        // Pairs that never stand, so that the pass runs long: bytes the pieces lack.
        if (round % 3 == 0) {
            for (int k = 0; k < filter.pairs; ++k)
                filter.first[k] = '#';
        }
        filter.guard = round % 4 != 1;
        const std::string_view w(hay);
        const auto isEnd = [&](size_t p) {
            return p >= 2 && p + 2 < w.size() && w[p] == '/' && w[p + 1] == '\r' &&
                   w[p - 1] == '\n' && w[p - 2] == '\r';
        };
        for (size_t from = 2; from < hay.size(); from += 1 + random() % 97) {
            dictionary::MarkCounts counts;
            counts.runStart = from;
            dictionary::StepMasks masks;
            bool found = false;
            const size_t stopped = dictionary::passQuietSteps(w, from, filter, counts, limit.arrows,
                                                              limit.words, masks, found);
            const std::string label = testing::PrintToString(hay) + " from " + std::to_string(from);
            ASSERT_GE(stopped, from) << label;
            ASSERT_EQ((stopped - from) % 64, 0u) << label;
            if (found) {
                dictionary::StepMasks expected;
                dictionary::stepMasks(w, stopped, 64, filter, expected);
                for (int k = 0; k < filter.pairs; ++k)
                    ASSERT_EQ(masks.pair[k], expected.pair[k]) << label;
                ASSERT_EQ(masks.star, expected.star) << label;
                if (filter.guard) {
                    ASSERT_EQ(masks.arrows, expected.arrows) << label;
                    ASSERT_EQ(masks.words, expected.words) << label;
                    ASSERT_EQ(masks.ends, expected.ends) << label;
                }
            }
            const size_t reach = dictionary::stepReach(filter);
            if (!found && stopped > from)
                ASSERT_GT(stopped + 64 + reach, hay.size()) << label;
            if (!found && bits > 0 && hay.size() >= 64 + reach && from <= hay.size() - 64 - reach)
                ASSERT_GT(stopped + 64 + reach, hay.size()) << label;
            // Byte by byte over what was passed over.
            int arrows = 0, words = 0;
            size_t runStart = from;
            for (size_t p = from; p < stopped; ++p) {
                if (isEnd(p)) {
                    arrows = words = 0;
                    runStart = p + 1;
                }
                const char c = w[p];
                for (int k = 0; k < filter.pairs; ++k) {
                    ASSERT_FALSE(c == filter.first[k] && p + filter.distance[k] < w.size() &&
                                 w[p + filter.distance[k]] == filter.second[k])
                        << label << " pair " << k << " at " << p;
                }
                ASSERT_NE(c, '*') << label << " at " << p;
                if (!filter.guard)
                    continue;
                if (c == '\x81' && p + 1 < w.size() && w[p + 1] == '\xA8')
                    ++arrows;
                if (c == '=')
                    ++words;
                ASSERT_LT(arrows, limit.arrows) << label << " at " << p;
                ASSERT_LT(words, limit.words) << label << " at " << p;
            }
            if (filter.guard) {
                ASSERT_GE(counts.arrows, arrows) << label;
                ASSERT_GE(counts.words, words) << label;
                ASSERT_LE(counts.runStart, runStart) << label;
                ASSERT_GE(counts.runStart, from) << label;
            }
        }
    }
}

// What a leap passes over, on one window that starts outside records. The needle is "N".
TEST(LeapTest, PassesOverRecordsThatCannotChangeTheScan)
{
    struct Case
    {
        const char *name;
        std::string window;
        size_t expected; // bytes passed over
        bool guardSlots = false;
    };
    const std::string plain = "Y\r\nA\r\na\r\nbody\r\n/\r\n"; // 18 bytes
    const std::string taken = "Y\r\nN\r\nn\r\n/\r\n";         // holds the needle
    const std::string arrows = [] {
        std::string r = "Y\r\nA\r\na\r\n";
        for (int i = 0; i < 22; ++i)
            r += "\x81\xA8X\r\n";
        return r + "/\r\n";
    }();
    auto arrowRecord = [](int n) {
        std::string r = "Y\r\nA\r\na\r\n";
        for (int i = 0; i < n; ++i)
            r += "\x81\xA8X\r\n";
        return r + "/\r\n";
    };
    auto many = [](const std::string &record, int n) {
        std::string r;
        for (int i = 0; i < n; ++i)
            r += record;
        return r;
    };
    auto pictures = [](int n) {
        std::string r = "Y\r\nA\r\na\r\n";
        for (int i = 0; i < n; ++i)
            r += "pic=a/b.png\r\n";
        return r + "/\r\n";
    };
    const std::vector<Case> cases = {
        {"to the line after the last record end before the needle", plain + plain + taken,
         2 * plain.size()},
        {"no needle: up to the last record end seen whole", plain + plain + "Y\r\nA",
         2 * plain.size()},
        {"a record end whose LF is not read yet stays", plain + "Y\r\nA\r\na\r\n/\r", plain.size()},
        {"a '/' right after a marker is a headword", "Y\r\n/\r\nN\r\n", 0},
        {"a '/' two lines after a marker is a reading", plain + "Y\r\nA\r\n/\r\nN\r\n",
         plain.size()},
        {"a '/' that is not a whole line", plain + "Y\r\nA\r\na\r\n/x\r\n/ \r\nN\r\n",
         plain.size()},
        {"a '/' after a lone LF is no line start", plain + "Y\r\nA\r\na\r\nb\n/\r\nN\r\n",
         plain.size()},
        {"a '*end' line stops the leap before it", plain + "*end\r\n" + plain + taken,
         plain.size()},
        {"'*end' cut by the window's end counts", plain + plain + "*en", 2 * plain.size()},
        {"'*end' inside a line does not", plain + "Y\r\nA\r\na\r\nx*end\r\n/\r\n" + taken,
         plain.size() + 19},
        {"22 cross-references in one record stop the body search's leap", plain + arrows + taken,
         plain.size(), true},
        {"and not the headword search's", plain + arrows + taken, plain.size() + arrows.size()},
        {"22 cross-references split by a record end do not",
         plain + arrows.substr(0, 64) + "/\r\n" + arrows.substr(64) + taken,
         plain.size() + arrows.size() + 3, true},
        {"records of 21 cross-references each, one after another, do not",
         plain + arrowRecord(21) + arrowRecord(21) + arrowRecord(21) + taken,
         plain.size() + 3 * arrowRecord(21).size(), true},
        {"22 after records of 11 and 15 stop it at their record",
         plain + arrowRecord(11) + arrowRecord(15) + arrowRecord(22) + arrowRecord(3) + taken,
         plain.size() + arrowRecord(11).size() + arrowRecord(15).size(), true},
        {"12 picture lines in one record stop the body search's leap",
         plain + pictures(11) + pictures(12) + taken, plain.size() + pictures(11).size(), true},
        {"11 do not", plain + pictures(11) + pictures(11) + taken,
         plain.size() + 2 * pictures(11).size(), true},
        // The marks are counted many bytes at a time before a run is looked for mark by mark:
        // a run far into the window, and record ends in the same step as marks.
        {"22 cross-references after many records stop it at their record",
         many(plain, 12) + arrowRecord(5) + arrowRecord(22) + taken,
         12 * plain.size() + arrowRecord(5).size(), true},
        {"12 picture lines after many records stop it at their record",
         many(plain, 12) + pictures(11) + pictures(12) + taken,
         12 * plain.size() + pictures(11).size(), true},
        {"records of 21 and 11 after many records do not",
         many(plain, 12) + arrowRecord(21) + pictures(11) + arrowRecord(21) + taken,
         12 * plain.size() + 2 * arrowRecord(21).size() + pictures(11).size(), true},
    };
    // After many records: the same leaps, longer by those records (the pass counts several
    // steps together there).
    const std::string sparse = many(plain, 4000);
    for (const int bits : vectorWidths) {
        const VectorWidth width(bits);
        for (const Case &c : cases) {
            Leap leap({{"N"}}, c.guardSlots);
            EXPECT_EQ(leap.distance(c.window, 0), c.expected) << c.name << ", " << bits;
            Leap looking({{"N"}}, c.guardSlots);
            EXPECT_EQ(looking.distance(sparse + c.window, 0), sparse.size() + c.expected)
                << c.name << ", after many records, " << bits;
        }
    }
    Leap none({}, false);
    EXPECT_EQ(none.distance(plain + plain, 0), 0u) << "no needle, no leap";

    // With two choices, N (the rarer, looked for) and M: records that hold N but no M are
    // passed over too, up to one that holds both; a record cut by the window's end is not.
    const std::string nOnly = "Y\r\nN\r\nn\r\n/\r\n";
    const std::string both = "Y\r\nN\r\nM\r\n/\r\n";
    const std::string mOnly = "Y\r\nM\r\nm\r\n/\r\n";
    Leap twoChoices({{"N"}, {"M"}}, false);
    EXPECT_EQ(twoChoices.distance(plain + nOnly + nOnly + both + mOnly + mOnly + mOnly + plain, 0),
              plain.size() + 2 * nOnly.size());
    Leap cut({{"N"}, {"M"}}, false);
    EXPECT_EQ(cut.distance(mOnly + mOnly + plain + "Y\r\nN\r\nn\r\n", 0),
              2 * mOnly.size() + plain.size());
}

// Random dictionaries of a few buffers' length, with records broken in every way the
// format allows, searched by the engine and by the model.
class LeapScansTest : public ::testing::Test
{
protected:
    void compare(const std::string &bytes, const std::vector<QString> &texts, const char *what)
    {
        fixtures::writeFile(path, bytes);
        const std::vector<QString> lines = model::decodedLines(bytes);
        for (const int bits : vectorWidths) {
            const VectorWidth width(bits);
            SCOPED_TRACE(bits);
            for (const QString &text : texts) {
                expectSame(dictionary::headwordSearch(path, text, *tables),
                           model::headwordSearch(lines, text), "headword", text, what);
                expectSame(dictionary::bodySearch(path, text, *tables),
                           model::bodySearch(lines, text), "body", text, what);
            }
        }
    }

    void expectSame(Outcome outcome, const model::Result &expected, const char *search,
                    const QString &text, const char *what)
    {
        const std::string label =
            std::string(what) + ", " + search + " search for " + text.toStdString();
        ASSERT_EQ(outcome, expected.outcome) << label;
        ASSERT_EQ(size_t(tables->hitCount()), expected.hits.size()) << label;
        for (int h = 0; h < tables->hitCount(); ++h) {
            const model::Hit &hit = expected.hits[size_t(h)];
            ASSERT_EQ(tables->titles[h], hit.title) << label << ", hit " << h;
            ASSERT_EQ(tables->bodies[h], hit.body) << label << ", hit " << h;
            ASSERT_EQ(tables->related[h], hit.related) << label << ", hit " << h;
            ASSERT_EQ(tables->pictures[h], hit.pictures) << label << ", hit " << h;
        }
    }

    QTemporaryDir dir;
    QString path = dir.filePath("quelvora.jtn");
    std::unique_ptr<ResultTables> tables = std::make_unique<ResultTables>();
};

struct Pieces
{
    std::vector<std::string> text, markers, stray;
    std::string arrow, picture;
};

Pieces pieces()
{
    Pieces p;
    for (const char *t : {"会", "聖", "会聖", "ゼフィ", "ロン", "ゼフィロン", "あい", "∵", "≒",
                          "本文", "の", "x", "", " ", "/ ", "Ｙ", "会 聖", "翡翠", "杯"})
        p.text.push_back(cp932(t));
    p.markers = {"Y", "G", "H", "P", "C", "K", "D"};
    for (const char *t : {"x", "/", "会", "Y", "*end", "", "ゼフィロン"})
        p.stray.push_back(cp932(t));
    p.arrow = cp932("→");
    p.picture = "pic=";
    return p;
}

std::string randomDictionary(std::mt19937 &random, size_t size)
{
    static const Pieces p = pieces();
    auto pick = [&](const std::vector<std::string> &v) { return v[random() % v.size()]; };
    auto chance = [&](int percent) { return int(random() % 100) < percent; };
    auto textLine = [&] {
        std::string line;
        for (int n = 1 + int(random() % 4); n > 0; --n)
            line += pick(p.text);
        return line;
    };
    std::string out = cp932("改訂ヴェルタ事典 辞書") + "\r\n";
    while (out.size() < size) {
        if (chance(3))
            out += pick(p.stray) + "\r\n";
        // A headword or reading "/" is no record end.
        out += pick(p.markers) + "\r\n" + (chance(3) ? "/" : textLine()) + "\r\n" +
               (chance(3) ? "/" : textLine()) + "\r\n";
        const int crowd = chance(2) ? 22 + int(random() % 2) : chance(2) ? 12 : 0;
        for (int i = 0; i < crowd; ++i)
            out += (crowd >= 22 ? p.arrow : p.picture) + textLine() + "\r\n";
        // Records nearly crowded, one after another: runs of 22 arrows (or 12 pictures)
        // that only a line "/" between them splits.
        if (chance(10)) {
            for (int n = 11 + int(random() % 11); n > 0; --n)
                out += p.arrow + textLine() + "\r\n";
            for (int n = int(random() % 12); n > 0; --n)
                out += p.picture + textLine() + "\r\n";
        }
        for (int n = int(random() % 6); n > 0; --n) {
            const int kind = int(random() % 20);
            if (kind == 0)
                out += p.arrow + textLine();
            else if (kind == 1)
                out += p.picture + textLine();
            else if (kind == 2)
                out += pick(p.stray);
            else
                out += textLine();
            out += chance(1) ? "\r" : "\r\n";
        }
        if (!chance(2))
            out += "/\r\n";
    }
    // Every way to end: "*end", nothing, a stray line (which fails the searches), a record
    // without its "/", and no line break after the last line.
    switch (random() % 6) {
    case 0:
    case 1:
        out += "*end\r\n";
        break;
    case 2:
        out += "/\r\n";
        break;
    case 3:
        out += "x\r\n";
        break;
    case 4:
        out += "Y\r\nA\r\na\r\n";
        break;
    default:
        out += "/";
    }
    return out;
}

const std::vector<QString> &searchTexts()
{
    static const std::vector<QString> texts = {u"ゼフィロン"_qs, u"会"_qs,     u"会聖"_qs,
                                               u"∵≒"_qs,         u"翡翠杯"_qs, u"ン  あ"_qs,
                                               u"聖 "_qs,        u"/"_qs,      u"x"_qs};
    return texts;
}

TEST_F(LeapScansTest, AgreeWithTheModelOnRandomDictionaries)
{
    std::mt19937 random(1414);
    for (int round = 0; round < 12; ++round) {
        const std::string bytes =
            randomDictionary(random, dictionary::LineReader::chunkSize * 2 + random() % 5000);
        compare(bytes, searchTexts(), "a random dictionary");
    }
}

// A text split by line ends after each of its characters, among records whose lines end in
// every shorter prefix of it or in its single characters: a record is passed over only when
// it holds none of the text's prefixes at a line end.
TEST_F(LeapScansTest, AgreeWithTheModelOnTextsSplitAtEveryCharacter)
{
    // Each of j, a, d and e is more frequent than the lines that end in a prefix of "jade",
    // and the decoys stand far enough apart for the scan to leap between them.
    std::string neutral;
    for (int i = 0; i < 30; ++i)
        neutral += "Y\r\nw\r\nw\r\nxyz\r\n/\r\n";
    std::string filler;
    while (filler.size() < dictionary::LineReader::chunkSize * 2) {
        for (const char *end : {"j", "ja", "jad", "ade", "ead", "dea", "aed", "jae", "jd", "ed"})
            filler += neutral + "Y\r\nw\r\nw\r\nw " + end + "\r\nmore\r\n/\r\n";
    }
    const std::vector<std::string> hits = {
        "Y\r\nh\r\nh\r\nred jade\r\n/\r\n",
        "Y\r\nh\r\nh\r\nred j\r\nade\r\n/\r\n",
        "Y\r\nh\r\nh\r\nred ja\r\n\r\nde stone\r\n/\r\n",
        "Y\r\nh\r\nh\r\nred jad\r\n" + cp932("→x") + "\r\ne\r\n/\r\n",
        "Y\r\nj\r\na\r\nd\re\r\n/\r\n",
    };
    for (const std::string &hit : hits)
        compare(cp932("改訂ヴェルタ事典 辞書") + "\r\n" + filler + hit + filler + "*end\r\n",
                {u"jade"_qs, u"ade"_qs, u"jad"_qs, u"d e"_qs}, "a text split at a line end");
}

// Needles, record ends and "*end" lines cut by the end of the first read, at each byte.
TEST_F(LeapScansTest, AgreeWithTheModelAtTheEndOfTheFirstRead)
{
    const size_t chunk = dictionary::LineReader::chunkSize;
    std::mt19937 random(7);
    const std::string rest = randomDictionary(random, 40000);
    const std::vector<std::string> heads = {
        cp932("Y\r\nゼフィロン\r\nぜふぃろん\r\n本文\r\n/\r\n"),
        cp932("Y\r\nあ\r\nい\r\n翡翠杯の会聖\r\n/\r\n"),
        cp932("Y\r\nあ\r\nい\r\n翡翠\r\n杯\r\n/\r\n"),
        cp932("/\r\n*end\r\nY\r\nゼフィロン\r\nぜ\r\n/\r\n"),
        cp932("Y\r\n/\r\n/\r\n会聖\r\n/\r\n"),
    };
    for (const std::string &head : heads) {
        for (size_t back = 1; back <= head.size() + 1; ++back) {
            // A line of filler outside records, then head, which the end of the first read
            // cuts back bytes before its end.
            const std::string filler(chunk - (head.size() + 2) + back - 2, 'x');
            compare(filler + "\r\n" + head + rest, searchTexts(), "a head at the first read's end");
        }
    }
}

} // namespace
