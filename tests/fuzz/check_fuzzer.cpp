// The checker alone, on any bytes as the dictionary and as the manual beside it: no crash
// and no sanitizer report; the dictionary's findings in the report's order (by line, a
// finding with a cause right after its cause's line), then the manual's by line, each
// file's notices of findings left out last; every line number and cause inside its file
// (0 for the whole file); a finding with omitted counts only as such a notice; and no file
// left open. And the byte walk finds as many bytes that make no character as the decoder
// writes U+FFFD for, the first where it writes the first. The report is the same wherever
// the checker cuts the file into chunks, and when it takes every line by itself.
//
// Input: byte 0 says how the rest is shared: 0 writes no manual; any other value n makes
// the last min(8 * n, size) bytes the manual and the bytes before them the dictionary.

#include "dictionary/check.h"
#include "dictionary/check/chunkreader.h"
#include "dictionary/check/linebytes.h"
#include "dictionary/cp932.h"
#include "dictionary/linereader.h"
#include "memoryfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <tuple>

namespace {

// Lines as the viewer counts them: every CR LF or lone CR ends one, and bytes after the
// last one make one more.
qint64 linesOf(std::string_view bytes)
{
    qint64 lines = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r')
            ++lines;
    }
    if (!bytes.empty() && bytes.back() != '\r' &&
        !(bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n"))
        ++lines;
    return lines;
}

bool write(const QString &path, std::string_view bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static QTemporaryDir folder;
    const QString dictionaryPath = QDir(folder.path()).filePath(QStringLiteral("quelvora.jtn"));
    const QString manualPath = QDir(folder.path()).filePath(QStringLiteral("quelvorajiten.txt"));
    std::string_view rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    const size_t manualSize = data[0] == 0 ? 0 : std::min(rest.size(), size_t(data[0]) * 8);
    const std::string_view dictionary = rest.substr(0, rest.size() - manualSize);
    const std::string_view manual = rest.substr(rest.size() - manualSize);
    FUZZ_CHECK(write(dictionaryPath, dictionary), "cannot write the dictionary");
    QFile::remove(manualPath);
    if (data[0] != 0)
        FUZZ_CHECK(write(manualPath, manual), "cannot write the manual");

    const int descriptors = openDescriptorCount();
    const dictionary::CheckReport report = dictionary::checkDictionary(dictionaryPath);
    FUZZ_CHECK(openDescriptorCount() == descriptors, "checkDictionary left a file open");

    const qint64 dictionaryLines = linesOf(dictionary);
    const qint64 manualLines = linesOf(manual);
    bool inManual = false;
    bool noticesBegun = false;
    std::tuple<qint64, bool, qint64> last{0, false, 0};
    qint64 errors = 0, warnings = 0;
    for (const dictionary::Finding &f : report.findings) {
        (f.severity == dictionary::Severity::Error ? errors : warnings) +=
            f.omitted ? f.omitted : 1;
        if (!f.file.isEmpty() && !inManual) {
            FUZZ_CHECK(f.file == manualPath, "a finding names another file than the manual");
            inManual = true;
            noticesBegun = false;
            last = {0, false, 0};
        }
        FUZZ_CHECK(inManual == !f.file.isEmpty(), "a dictionary finding after the manual's");
        const qint64 lines = inManual ? manualLines : dictionaryLines;
        FUZZ_CHECK(f.line >= 0 && f.line <= lines, "a finding's line is outside its file");
        FUZZ_CHECK(f.cause >= 0 && f.cause <= lines, "a finding's cause is outside its file");
        if (f.omitted > 0) {
            FUZZ_CHECK(f.line == 0, "a notice of findings left out names a line");
            noticesBegun = true;
            continue;
        }
        FUZZ_CHECK(!noticesBegun, "a finding after the notices of its file");
        const std::tuple key{f.cause ? f.cause : f.line, f.cause != 0, f.line};
        FUZZ_CHECK(!(key < last), "findings out of the order of their lines");
        last = key;
    }
    FUZZ_CHECK(errors == report.errors() && warnings == report.warnings(),
               "the totals do not count every finding");

    // Wherever the checker cuts the file into chunks, with workers or without, the report
    // is the one that every line taken by itself gives.
    using dictionary::checking::ChunkOptions;
    const auto reportWith = [&](size_t bytes, int workers, bool whole) {
        dictionary::checking::chunkOptions() = {bytes, workers, whole};
        const dictionary::CheckReport other = dictionary::checkDictionary(dictionaryPath);
        dictionary::checking::chunkOptions() = ChunkOptions();
        return other;
    };
    const auto same = [](const dictionary::CheckReport &a, const dictionary::CheckReport &b) {
        return std::equal(a.findings.begin(), a.findings.end(), b.findings.begin(),
                          b.findings.end(),
                          [](const dictionary::Finding &x, const dictionary::Finding &y) {
                              return x.line == y.line && x.severity == y.severity &&
                                     x.code == y.code && x.message == y.message &&
                                     x.cause == y.cause && x.file == y.file &&
                                     x.omitted == y.omitted;
                          });
    };
    FUZZ_CHECK(same(report, reportWith(size_t(1) << 30, 0, false)),
               "taking records whole changes the report");
    FUZZ_CHECK(same(report, reportWith(1 + size % 61, 2, true)),
               "where the chunks are cut changes the report");

    const dictionary::checking::LineBytes walk = dictionary::checking::scanBytes(dictionary);
    const QString text = dictionary::decodeCp932(dictionary);
    FUZZ_CHECK(walk.bad.count == text.count(QChar(0xFFFD)), "the byte walk miscounts");
    FUZZ_CHECK((walk.bad.first >= 0) == (walk.bad.count > 0), "the byte walk's first place");
    if (walk.bad.first >= 0) {
        const QString before =
            dictionary::decodeCp932(dictionary.substr(0, size_t(walk.bad.first)));
        FUZZ_CHECK(!before.contains(QChar(0xFFFD)) && text.indexOf(QChar(0xFFFD)) == before.size(),
                   "the byte walk's first place is not the decoder's");
    }
    return 0;
}
