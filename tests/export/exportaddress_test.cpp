// The web edition's address of an entry comes from the entry itself: the same entry keeps
// its address whatever is inserted or removed elsewhere, and no two entries share one.

#include "fixtures.h"
#include "tools/jtntool/exportaddress.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include <ostream>

namespace {

using jtnexport::EntryAddresses;
using jtnexport::ExportIndex;

struct Pair
{
    std::string headword;
    std::string reading;
};

std::string dictionaryOf(const std::vector<Pair> &entries)
{
    std::string lines = "題 辞書\r\n";
    for (const Pair &p : entries)
        lines += "Y\r\n" + p.headword + "\r\n" + p.reading + "\r\n本文\r\n/\r\n";
    return lines + "*end\r\n";
}

// The addresses of the entries of a dictionary, in file order.
QStringList addressesOf(const std::vector<Pair> &entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quelvora.jtn"));
    fixtures::writeFile(path, fixtures::cp932(dictionaryOf(entries)));
    ExportIndex index;
    EXPECT_EQ(index.read(path), ExportIndex::ReadResult::Read);
    const EntryAddresses addresses(index);
    QStringList list;
    for (uint32_t n = 0; n < index.entries().size(); ++n)
        list << addresses.address(n);
    return list;
}

struct AddressCase
{
    const char *name;
    std::vector<Pair> entries;
    std::vector<std::string> addresses;
};

void PrintTo(const AddressCase &c, std::ostream *os)
{
    *os << c.name;
}

class Addresses : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(Addresses, AreTakenFromTheEntry)
{
    const AddressCase &c = GetParam();
    QStringList expected;
    for (const std::string &a : c.addresses)
        expected << QString::fromStdString(a);
    EXPECT_EQ(addressesOf(c.entries), expected);
}

const std::string longHeadword(70, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, Addresses,
    ::testing::Values(AddressCase{"Plain", {{"油壺", "あぶらつぼ"}}, {"油壺《あぶらつぼ》"}},
                      // The same pair again: the second and third carry their count.
                      AddressCase{"SamePair",
                                  {{"月", "つき"}, {"月", "がつ"}, {"月", "つき"}, {"月", "つき"}},
                                  {"月《つき》", "月《がつ》", "月《つき》2", "月《つき》3"}},
                      // What an id or a fragment cannot hold becomes "_"; two texts that then read
                      // alike are told apart by the count.
                      AddressCase{"ReplacedCharacters",
                                  {{"New York", "a%b"}, {"New_York", "a_b"}, {"#1 \"x\" <y>", "`"}},
                                  {"New_York《a_b》", "New_York《a_b》2", "_1__x___y_《_》"}},
                      // An empty headword and reading still give an address.
                      AddressCase{"Empty", {{"", ""}, {"", ""}}, {"《》", "《》2"}},
                      // A long text is cut, the hash of the whole keeping two cut texts apart
                      // (FNV-1a of the UTF-16 of "headword《reading》", computed apart in Python).
                      AddressCase{"Long",
                                  {{longHeadword + "1", "よみ"}, {longHeadword + "2", "よみ"}},
                                  {std::string(53, 'a') + "…" + "3f703366》",
                                   std::string(53, 'a') + "…" + "643a0453》"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Inserting an entry at the top, one in the middle, and one with a pair already there: the
// entries before and after keep their addresses, but for the count of an entry that now
// has an earlier twin.
TEST(Addresses, SurviveEditsElsewhere)
{
    const std::vector<Pair> before = {{"油壺", "あぶらつぼ"}, {"月", "つき"}, {"風", "かぜ"}};
    const QStringList old = addressesOf(before);
    const std::vector<Pair> after = {{"新項目", "しんこうもく"},
                                     {"油壺", "あぶらつぼ"},
                                     {"挿入", "そうにゅう"},
                                     {"月", "つき"},
                                     {"風", "かぜ"},
                                     {"月", "つき"}};
    const QStringList now = addressesOf(after);
    ASSERT_EQ(now.size(), 6);
    EXPECT_EQ(now[1], old[0]);
    EXPECT_EQ(now[3], old[1]);
    EXPECT_EQ(now[4], old[2]);
    EXPECT_EQ(now[5], QStringLiteral("月《つき》2"));
}

// Every entry of the sample has an address of its own, and each address made of the pair
// alone is reported as such, so that the search index may leave it out.
TEST(Addresses, AreUniqueOnTheSample)
{
    ExportIndex index;
    ASSERT_EQ(index.read(QStringLiteral(SAMPLE_DIR "/quelvora.jtn")),
              ExportIndex::ReadResult::Read);
    const EntryAddresses addresses(index);
    QSet<QString> seen;
    for (uint32_t n = 0; n < index.entries().size(); ++n) {
        const QString a = addresses.address(n);
        EXPECT_FALSE(seen.contains(a)) << a.toStdString();
        seen << a;
        const auto &e = index.entries()[n];
        QString plain;
        plain.append(index.headword(e)).append(u'《').append(index.reading(e)).append(u'》');
        EXPECT_EQ(addresses.isPlain(n), a == plain) << a.toStdString();
    }
    EXPECT_EQ(seen.size(), qsizetype(index.entries().size()));
}

} // namespace
