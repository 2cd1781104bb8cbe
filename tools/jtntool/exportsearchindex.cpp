#include "tools/jtntool/exportsearchindex.h"

#include "dictionary/cp932.h"
#include "tools/jtntool/exportaddress.h"
#include "tools/jtntool/exportindex.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

namespace jtnexport {

void appendJsString(QByteArray &out, QStringView text)
{
    out += '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20 || u == 0x2028 || u == 0x2029 || c.isSurrogate()) {
            // U+2028 and U+2029 end a line inside a string literal in older engines; a
            // surrogate alone has no UTF-8.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(u));
            out += escape;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += QStringView(&c, 1).toUtf8();
        }
    }
    out += '"';
}

QByteArray foldingScript()
{
    QByteArray script = "window.quelvoraFolding = {";
    bool first = true;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const char16_t stored = dictionary::cp932Folding(char16_t(c));
        if (!stored)
            continue;
        if (!first)
            script += ", ";
        first = false;
        const QChar from{char16_t(c)};
        const QChar to{stored};
        appendJsString(script, QStringView(&from, 1));
        script += ": ";
        appendJsString(script, QStringView(&to, 1));
    }
    script += "};\n";
    return script;
}

} // namespace jtnexport

namespace jtnexport {

namespace {

// Tuning of the index's parts, chosen so that a rare search on EDICT (267,000 entries) and
// on the generator's 100 MiB file loads well under 1 MB: key parts of about 16 KiB (with
// parts of 64 KiB, the 16 hits of a rare headword of the 100 MiB file, each in a part of
// its own, loaded 2.3 MB), gram parts of about 32 KiB, a gram that
// more than 10,000 entries hold is not listed (a search is better served by a rarer gram
// of its text), and the export gathers at most 2^20 grams (16 MiB) at a time.
constexpr qsizetype keyPartBytes = 16 * 1024;
constexpr qint64 gramPartBytes = 32 * 1024;
constexpr uint32_t heavyGram = 10000;
constexpr uint32_t addressesPerPart = 4096;
constexpr size_t gramsPerPass = size_t(1) << 20;
// About how many bytes one listed entry of a gram takes in a part, for sizing.
constexpr qint64 bytesPerPosting = 4;

// A gram is a pair of neighbouring UTF-16 code units (first << 16 | second), or one unit
// alone (1 << 32 | unit).
constexpr uint64_t singleUnit = uint64_t(1) << 32;

QString gramText(uint64_t gram)
{
    if (gram & singleUnit)
        return QString(QChar(char16_t(gram & 0xFFFF)));
    const QChar pair[2] = {QChar(char16_t(gram >> 16)), QChar(char16_t(gram & 0xFFFF))};
    return QString(pair, 2);
}

uint32_t gramPart(uint64_t gram, uint32_t parts)
{
    return textHash(gramText(gram)) % parts;
}

// Calls visit(gram) for each character and each pair of neighbouring characters of a key.
template <typename Visit> void eachGram(QStringView key, Visit visit)
{
    for (qsizetype i = 0; i < key.size(); ++i) {
        visit(singleUnit | key[i].unicode());
        if (i + 1 < key.size())
            visit((uint64_t(key[i].unicode()) << 16) | key[i + 1].unicode());
    }
}

QByteArray partPath(char kind, qint64 n)
{
    return QByteArray("s/") + kind + '/' + QByteArray::number(n) + ".js";
}

QByteArray partStart(char kind, qint64 n)
{
    return QByteArray("quelvoraPart(\"") + kind + "\", " + QByteArray::number(n) + ", ";
}

void appendNumbers(QByteArray &out, const std::vector<uint32_t> &numbers)
{
    out += '[';
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i)
            out += ',';
        out += QByteArray::number(numbers[i]);
    }
    out += ']';
}

// A number (an entry, a difference between entries, a hash) in five-bit groups, the most
// significant first, each a character of this alphabet, 32 added to each group that another
// follows; numbers so packed follow one another without a separator. A string of them takes
// half the bytes of decimal numbers and commas (EDICT's gram parts: 13 MB as decimals).
constexpr char packedDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-";

void appendPacked(QByteArray &out, uint32_t n)
{
    char groups[7];
    int count = 0;
    do {
        groups[count++] = char(n & 31);
        n >>= 5;
    } while (n);
    while (count-- > 0)
        out += packedDigits[groups[count] | (count > 0 ? 32 : 0)];
}

struct Posting
{
    uint32_t part;
    uint32_t entry;
    uint64_t gram;
    bool operator<(const Posting &o) const
    {
        return std::tie(part, gram, entry) < std::tie(o.part, o.gram, o.entry);
    }
    bool operator==(const Posting &o) const
    {
        return part == o.part && gram == o.gram && entry == o.entry;
    }
};

bool writeKeyParts(const ExportIndex &index, const EntryAddresses &addresses,
                   const FileWriter &write, std::vector<uint32_t> &starts)
{
    const auto &entries = index.entries();
    QByteArray part;
    QByteArray odd;
    uint32_t first = 0;
    auto flush = [&](uint32_t end) {
        if (end == first)
            return true;
        const QByteArray data =
            partStart('k', qint64(starts.size())) + "[[" + part + "], {" + odd + "}]);\n";
        starts.push_back(first);
        part.clear();
        odd.clear();
        first = end;
        return write(partPath('k', qint64(starts.size() - 1)), data);
    };
    for (uint32_t n = 0; n < entries.size(); ++n) {
        if (part.size() >= keyPartBytes && !flush(n))
            return false;
        if (n > first)
            part += ",\n";
        appendJsString(part, index.headword(entries[n]));
        part += ',';
        appendJsString(part, index.reading(entries[n]));
        if (!addresses.isPlain(n)) {
            if (!odd.isEmpty())
                odd += ",\n";
            odd += '"' + QByteArray::number(n - first) + "\":";
            appendJsString(odd, addresses.address(n));
        }
    }
    return flush(uint32_t(entries.size()));
}

bool writeGramParts(const ExportIndex &index, const FileWriter &write, uint32_t &parts)
{
    const auto &entries = index.entries();
    qint64 grams = 0;
    for (const auto &e : entries)
        grams += 2 * index.key(e).size();
    parts = uint32_t(std::clamp<qint64>(grams * bytesPerPosting / gramPartBytes, 1, 1 << 20));

    // How many grams each part gets (before the repeats within an entry are dropped), so
    // that the parts can be taken in ranges of at most gramsPerPass.
    std::vector<uint64_t> perPart(parts, 0);
    for (const auto &e : entries)
        eachGram(index.key(e), [&](uint64_t g) { ++perPart[gramPart(g, parts)]; });

    std::vector<Posting> postings;
    uint32_t low = 0;
    while (low < parts) {
        uint32_t high = low;
        uint64_t size = 0;
        while (high < parts && (high == low || size + perPart[high] <= gramsPerPass))
            size += perPart[high++];
        postings.clear();
        postings.reserve(size);
        for (uint32_t n = 0; n < entries.size(); ++n) {
            eachGram(index.key(entries[n]), [&](uint64_t g) {
                const uint32_t p = gramPart(g, parts);
                if (p >= low && p < high)
                    postings.push_back({p, n, g});
            });
        }
        std::sort(postings.begin(), postings.end());
        postings.erase(std::unique(postings.begin(), postings.end()), postings.end());
        size_t i = 0;
        for (uint32_t p = low; p < high; ++p) {
            QByteArray data = partStart('g', p) + "{";
            bool firstGram = true;
            while (i < postings.size() && postings[i].part == p) {
                size_t j = i;
                while (j < postings.size() && postings[j].part == p &&
                       postings[j].gram == postings[i].gram)
                    ++j;
                if (!firstGram)
                    data += ",\n";
                firstGram = false;
                appendJsString(data, gramText(postings[i].gram));
                data += ':';
                if (j - i > heavyGram) {
                    data += QByteArray::number(qint64(j - i));
                } else {
                    // Each entry as the difference from the one before, in a string.
                    data += '"';
                    uint32_t previous = 0;
                    for (size_t k = i; k < j; ++k) {
                        appendPacked(data, postings[k].entry - previous);
                        previous = postings[k].entry;
                    }
                    data += '"';
                }
                i = j;
            }
            data += "});\n";
            if (!write(partPath('g', p), data))
                return false;
        }
        low = high;
    }
    return true;
}

bool writeAddressParts(const ExportIndex &index, const EntryAddresses &addresses,
                       const FileWriter &write, uint32_t &parts)
{
    const auto count = uint32_t(index.entries().size());
    parts = std::max<uint32_t>(1, (count + addressesPerPart - 1) / addressesPerPart);
    std::vector<std::pair<uint32_t, uint32_t>> byPart; // (part, entry)
    std::vector<uint32_t> hashes(count);
    byPart.reserve(count);
    for (uint32_t n = 0; n < count; ++n) {
        hashes[n] = textHash(addresses.address(n));
        byPart.push_back({hashes[n] % parts, n});
    }
    std::sort(byPart.begin(), byPart.end());
    size_t i = 0;
    for (uint32_t p = 0; p < parts; ++p) {
        // Each entry of the part, in order, as its address's hash and its difference from
        // the entry before.
        QByteArray data = partStart('a', p) + '"';
        uint32_t previous = 0;
        for (; i < byPart.size() && byPart[i].first == p; ++i) {
            appendPacked(data, hashes[byPart[i].second]);
            appendPacked(data, byPart[i].second - previous);
            previous = byPart[i].second;
        }
        data += "\");\n";
        if (!write(partPath('a', p), data))
            return false;
    }
    return true;
}

} // namespace

bool writeHeadwordIndex(const ExportIndex &index, const EntryAddresses &addresses,
                        const FileWriter &write)
{
    std::vector<uint32_t> keyStarts;
    uint32_t gramParts = 0;
    uint32_t addressParts = 0;
    if (!writeKeyParts(index, addresses, write, keyStarts) ||
        !writeGramParts(index, write, gramParts) ||
        !writeAddressParts(index, addresses, write, addressParts))
        return false;
    QByteArray data = partStart('m', 0) +
                      "{\"entries\": " + QByteArray::number(qint64(index.entries().size())) +
                      ",\n\"files\": ";
    appendNumbers(data, index.fileStarts());
    data += ",\n\"keys\": ";
    appendNumbers(data, keyStarts);
    data += ",\n\"grams\": " + QByteArray::number(gramParts) +
            ",\n\"addresses\": " + QByteArray::number(addressParts) + "});\n";
    return write("s/index.js", data);
}

} // namespace jtnexport
