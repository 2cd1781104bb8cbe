// The five operations on arbitrary bytes, each held to the plain statement of its scan in
// modelscans.h and to what must hold whatever the file holds: hitCount within 0 to 5001, the
// hits 0 to hitCount - 1 exactly the model's (titles, bodies, every related-term and picture
// slot), no title or body stored beyond hitCount, every title ending with "》", and the file
// closed again. One set of result tables serves every run, as in the viewer, so a run
// that leaves something of an earlier one behind shows too. And what the checker promises
// its authors: a file in which it finds no error (and no listing cut at the tables'
// capacity) is one in which every search completes and the listing of all categories
// lists every record, one for each line that is a marker letter.
//
// Input: byte 0 holds the category code in its low four bits (0 and 9 to 15 name no
// category); 0xF in its high four bits puts the dictionary behind a line of filler that
// makes it straddle the end of the reader's first read (rarely, as such runs are slow);
// byte 1 is the length of the search text (at most 32); with the filler, byte 2 says how
// far before that boundary the dictionary starts; then come the search text in CP932 and
// the dictionary.

#include "dictionary/check.h"
#include "dictionary/cp932.h"
#include "dictionary/linereader.h"
#include "dictionary/resulttables.h"
#include "dictionary/scans.h"
#include "memoryfile.h"
#include "modelscans.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using dictionary::Outcome;
using dictionary::ResultTables;

namespace {

constexpr size_t firstRead = dictionary::LineReader::chunkSize;
constexpr size_t maxTextLength = 32;

struct Input
{
    int code = 0;
    QString text;
    std::string file;
    size_t filler = 0; // length of the line of filler ahead of the dictionary, 0 without
};

bool parse(std::string_view data, Input &in)
{
    if (data.size() < 2)
        return false;
    const auto flags = uint8_t(data[0]);
    in.code = flags & 0x0F;
    const size_t textLength = std::min<size_t>(uint8_t(data[1]), maxTextLength);
    data.remove_prefix(2);
    size_t before = 0;
    const bool straddle = (flags & 0xF0) == 0xF0;
    if (straddle) {
        if (data.empty())
            return false;
        before = uint8_t(data[0]);
        data.remove_prefix(1);
    }
    if (data.size() < textLength)
        return false;
    in.text = dictionary::decodeCp932(data.substr(0, textLength));
    data.remove_prefix(textLength);
    if (straddle) {
        // A line outside records: the marker scan reads it and goes on.
        in.filler = firstRead - 2 - before;
        in.file.assign(in.filler, 'x');
        in.file += "\r\n";
    }
    in.file.append(data);
    return true;
}

// The model's lines; the filler's line is made directly rather than decoded, which keeps
// the runs fast.
std::vector<QString> modelLines(const Input &in)
{
    if (in.filler == 0)
        return model::decodedLines(in.file);
    std::vector<QString> lines{QString(qsizetype(in.filler), u'x')};
    const std::vector<QString> rest =
        model::decodedLines(std::string_view(in.file).substr(in.filler + 2));
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

// The lines of the file that are exactly a category's marker letter: with no error found,
// each of them starts a record.
int markerLines(const std::vector<QString> &lines)
{
    return int(std::count_if(lines.begin(), lines.end(), [](const QString &line) {
        return line.size() == 1 && QStringView(u"YGHPCKD").contains(line[0]);
    }));
}

void compare(const char *operation, const ResultTables &tables, Outcome outcome,
             const model::Result &expected)
{
    const int hitCount = tables.hitCount();
    FUZZ_CHECK(hitCount >= 0 && hitCount <= ResultTables::hitCapacity, operation);
    FUZZ_CHECK(outcome == expected.outcome, operation);
    FUZZ_CHECK(size_t(hitCount) == expected.hits.size(), operation);
    for (int h = 0; h < hitCount; ++h) {
        const model::Hit &hit = expected.hits[size_t(h)];
        FUZZ_CHECK(tables.titles[h].endsWith(u"》"_qs), operation);
        FUZZ_CHECK(tables.titles[h] == hit.title, operation);
        FUZZ_CHECK(tables.bodies[h] == hit.body, operation);
        FUZZ_CHECK(tables.related[h] == hit.related, operation);
        FUZZ_CHECK(tables.pictures[h] == hit.pictures, operation);
    }
    // Beyond hitCount the related-term and picture places may hold the lines of a record that
    // was being read when the scan ended; no title or body is ever stored there.
    for (int h = hitCount; h < ResultTables::hitCapacity; ++h)
        FUZZ_CHECK(tables.titles[h].isEmpty() && tables.bodies[h].isEmpty(), operation);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MemoryFile file;
    static const auto tables = std::make_unique<ResultTables>();

    Input in;
    if (!parse(std::string_view(reinterpret_cast<const char *>(data), size), in))
        return -1; // not added to the corpus
    file.write(in.file);
    const std::vector<QString> lines = modelLines(in);
    const QString &path = file.path();
    const int descriptors = openDescriptorCount();

    const QString untouched = u"元の題"_qs;
    QString dictionaryTitle = untouched;
    dictionary::titleLookup(path, dictionaryTitle);
    FUZZ_CHECK(dictionaryTitle == model::titleLine(lines).value_or(untouched), "titleLookup");
    FUZZ_CHECK(openDescriptorCount() == descriptors, "titleLookup left the file open");

    const model::Result headword = model::headwordSearch(lines, in.text);
    compare("headwordSearch", *tables, dictionary::headwordSearch(path, in.text, *tables),
            headword);
    FUZZ_CHECK(openDescriptorCount() == descriptors, "headwordSearch left the file open");

    compare("jumpSearch", *tables, dictionary::jumpSearch(path, in.text, *tables), headword);
    FUZZ_CHECK(openDescriptorCount() == descriptors, "jumpSearch left the file open");

    compare("bodySearch", *tables, dictionary::bodySearch(path, in.text, *tables),
            model::bodySearch(lines, in.text));
    FUZZ_CHECK(openDescriptorCount() == descriptors, "bodySearch left the file open");

    dictionary::categoryListing(path, in.code, *tables);
    compare("categoryListing", *tables, Outcome::Completed, model::categoryListing(lines, in.code));
    FUZZ_CHECK(openDescriptorCount() == descriptors, "categoryListing left the file open");

    const dictionary::CheckReport report = dictionary::checkDictionary(path);
    FUZZ_CHECK(openDescriptorCount() == descriptors, "checkDictionary left the file open");
    const bool cut = std::any_of(report.findings.begin(), report.findings.end(), [](const auto &f) {
        return f.code == dictionary::FindingCode::ListingCut;
    });
    if (report.errors() == 0 && !cut) {
        FUZZ_CHECK(headword.outcome == Outcome::Completed, "no error, yet a headword search fails");
        FUZZ_CHECK(dictionary::bodySearch(path, in.text, *tables) == Outcome::Completed,
                   "no error, yet a body search fails");
        dictionary::categoryListing(path, 8, *tables);
        FUZZ_CHECK(tables->hitCount() == markerLines(lines),
                   "no error, yet the listing of all categories misses a record");
    }
    return 0;
}
