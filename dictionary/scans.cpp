#include "dictionary/scans.h"

#include "dictionary/cp932.h"
#include "dictionary/linereader.h"
#include "dictionary/text.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace dictionary {

namespace {

using namespace std::string_view_literals;

const QString kArrow = QStringLiteral("→");
const QString kPic = QStringLiteral("pic=");
const QString kTitleMark = QStringLiteral("辞書");
const QString kReadingOpen = QStringLiteral(" 《 ");
const QString kReadingClose = QStringLiteral(" 》");
const QString kTwoSpaces = QStringLiteral("  ");

// The marker letters, "/" and "*end" are ASCII, and no two-byte character decodes to ASCII,
// so a line equals one of them exactly when its bytes do.
constexpr std::string_view kRecordEnd = "/"sv;
constexpr std::string_view kFileEnd = "*end"sv;

bool isAnyMarker(std::string_view line)
{
    return line.size() == 1 && std::memchr("YGHPCKD", line[0], 7) != nullptr;
}

bool isMarkerOf(std::string_view line, int code)
{
    if (code == 8)
        return isAnyMarker(line);
    // A code that names no category has no letter (markerLetter gives NUL): nothing is
    // listed, not even the records under a line that holds one NUL byte.
    return code >= 1 && code <= 7 && line.size() == 1 && line[0] == markerLetter(code);
}

// Cheap byte test ahead of the decode: a line whose bytes do not hold needle cannot hold
// the character(s) whose only encoding needle is.
bool bytesMayContain(std::string_view line, std::string_view needle)
{
    return line.find(needle) != std::string_view::npos;
}

constexpr std::string_view kArrowBytes = "\x81\xA8"sv;
constexpr std::string_view kTitleBytes = "\x8E\xAB\x8F\x91"sv;
constexpr std::string_view kPicBytes = "pic="sv;

QString hitTitle(const QString &headword, const QString &reading)
{
    return headword + kReadingOpen + reading + kReadingClose;
}

QString bodyHeader(const QString &headword, const QString &reading)
{
    return QStringLiteral("【") + headword + QStringLiteral("】") + kReadingOpen + reading +
           kReadingClose + crlf + crlf;
}

// Lines of one run. Every read but the record loop's "further line" test expects a line:
// when the file has none (or the read failed) that read fails, and so does the search.
class Scan
{
public:
    explicit Scan(const QString &path) : file_(reader_, path) {}
    bool opened() const { return bool(file_); }
    bool hasFurtherLine() { return reader_.hasFurtherLine(); }
    bool failed() const { return reader_.failed(); }
    bool read(std::string_view &line) { return reader_.next(line); }
    bool readDecoded(QString &out)
    {
        std::string_view line;
        if (!reader_.next(line))
            return false;
        out.resize(0); // keeps the capacity, unlike clear()
        appendCp932(line, out);
        return true;
    }

    // The record loop's step to the next record: when the file has a further line, the
    // marker scan reads until "*end" or a line that starts a record (isMarker). End: no
    // further line, or "*end". Broken: a read of the marker scan found no line, or a read
    // failed.
    enum class Next { Record, End, Broken };
    template <typename IsMarker> Next nextRecord(IsMarker isMarker)
    {
        if (!reader_.hasFurtherLine())
            return reader_.failed() ? Next::Broken : Next::End;
        std::string_view line;
        for (;;) {
            if (!reader_.next(line))
                return Next::Broken;
            if (line == kFileEnd)
                return Next::End;
            if (isMarker(line))
                return Next::Record;
        }
    }

    // Reads lines up to and including the next line that equals "/", testing nothing else.
    bool skipRecord() { return reader_.skipPastRecordEnd(); }

private:
    LineReader reader_;
    OpenFile file_;
};

// Reads the body of a record that is taken as hit number hit: each cross-reference line
// and picture line goes straight into the hit's next slot and leaves an empty line in the
// body; every other line is added to body with CR LF. Stops at the line "/" or at the line
// "*end", which is not added.
enum class BodyEnd { RecordEnd, FileEnd, Broken }; // Broken: no further line, or a slot overflow

BodyEnd readTakenBody(Scan &scan, ResultTables &tables, int hit, QString &body, QString &line)
{
    int relatedSlot = 0;
    int pictureSlot = 0;
    for (;;) {
        if (!scan.readDecoded(line))
            return BodyEnd::Broken;
        if (line.contains(kArrow)) {
            if (!tables.putRelated(hit, relatedSlot++, line))
                return BodyEnd::Broken;
            line.resize(0);
        }
        if (line.contains(kPic)) {
            if (!tables.putPicture(hit, pictureSlot++, line))
                return BodyEnd::Broken;
            line.resize(0);
        }
        if (line == QLatin1StringView("/"))
            return BodyEnd::RecordEnd;
        if (line == QLatin1StringView("*end"))
            return BodyEnd::FileEnd;
        body += line;
        body += crlf;
    }
}

} // namespace

void titleLookup(const QString &path, QString &jisyomei)
{
    Scan scan(path);
    if (!scan.opened())
        return;
    std::string_view line;
    while (scan.hasFurtherLine() && scan.read(line)) {
        if (!bytesMayContain(line, kTitleBytes))
            continue;
        QString text = decodeCp932(line);
        if (text.contains(kTitleMark)) {
            jisyomei = std::move(text);
            return;
        }
    }
}

namespace {

// Byte sequences that every record matching text must hold: for each character of text
// that only one byte sequence decodes to, that sequence. A record whose bytes lack one of
// them cannot match and is passed over without being decoded. Kanji come first, as the
// rarest.
std::vector<std::string_view> requiredBytes(const QString &text)
{
    std::vector<std::string_view> needles;
    for (QChar c : text) {
        const std::string_view bytes = cp932UniqueEncoding(c.unicode());
        if (!bytes.empty() && std::find(needles.begin(), needles.end(), bytes) == needles.end())
            needles.push_back(bytes);
    }
    std::stable_partition(needles.begin(), needles.end(), [](std::string_view b) {
        return b.size() == 2 && static_cast<unsigned char>(b[0]) >= 0x88;
    });
    return needles;
}

} // namespace

Outcome headwordSearch(const QString &path, const QString &text, ResultTables &tables)
{
    tables.empty();
    Scan scan(path);
    if (!scan.opened())
        return Outcome::Failed;

    // The key always holds two spaces between headword and reading, so a space of text
    // needs no byte test.
    std::vector<std::string_view> needles = requiredBytes(text);
    std::erase(needles, std::string_view(" "));

    QString headword, reading, key, line, body;
    std::string headwordBytes;
    std::string_view raw;
    for (;;) {
        if (const Scan::Next next = scan.nextRecord(isAnyMarker); next != Scan::Next::Record)
            return next == Scan::Next::End ? Outcome::Completed : Outcome::Failed;
        if (!scan.read(raw))
            return Outcome::Failed;
        headwordBytes.assign(raw);
        if (!scan.read(raw))
            return Outcome::Failed;
        const bool mayMatch = std::all_of(needles.begin(), needles.end(), [&](auto needle) {
            return bytesMayContain(headwordBytes, needle) || bytesMayContain(raw, needle);
        });
        if (mayMatch) {
            headword.resize(0);
            appendCp932(headwordBytes, headword);
            reading.resize(0);
            appendCp932(raw, reading);
            key = headword;
            key += kTwoSpaces;
            key += reading;
        }
        if (!mayMatch || !key.contains(text)) {
            if (!scan.skipRecord())
                return Outcome::Failed;
            continue;
        }

        const int hit = tables.kensu;
        body = bodyHeader(headword, reading);
        switch (readTakenBody(scan, tables, hit, body, line)) {
        case BodyEnd::Broken:
            return Outcome::Failed;
        case BodyEnd::FileEnd: // the record being read does not become a hit
            return Outcome::Completed;
        case BodyEnd::RecordEnd:
            if (!tables.storeHit(hit, hitTitle(headword, reading), std::move(body)))
                return Outcome::Failed;
            body = QString();
            ++tables.kensu;
        }
    }
}

Outcome bodySearch(const QString &path, const QString &text, ResultTables &tables)
{
    tables.empty();
    Scan scan(path);
    if (!scan.opened())
        return Outcome::Failed;

    const std::vector<std::string_view> needles = requiredBytes(text);

    // The record's headword, reading and body lines as bytes, one after another; each
    // line's place is kept so that it is decoded on its own, and only when the record may
    // match. A cross-reference or picture line is kept out of it (length -1): it is an
    // empty line of the hit body.
    struct Line
    {
        size_t start;
        ptrdiff_t length;
    };
    std::string bytes;
    std::vector<Line> lines;
    std::string_view raw;
    QString decoded, joined;

    auto isMarked = [&](std::string_view line, std::string_view markBytes, const QString &mark) {
        if (!bytesMayContain(line, markBytes))
            return false;
        decoded.resize(0);
        appendCp932(line, decoded);
        return decoded.contains(mark);
    };

    for (;;) {
        if (const Scan::Next next = scan.nextRecord(isAnyMarker); next != Scan::Next::Record)
            return next == Scan::Next::End ? Outcome::Completed : Outcome::Failed;

        bytes.clear();
        lines.clear();
        for (int i = 0; i < 2; ++i) { // the headword line and the reading line
            if (!scan.read(raw))
                return Outcome::Failed;
            lines.push_back({bytes.size(), ptrdiff_t(raw.size())});
            bytes.append(raw);
        }

        int relatedCount = 0;
        int pictureCount = 0;
        for (;;) {
            if (!scan.read(raw))
                return Outcome::Failed;
            if (raw == kFileEnd)
                return Outcome::Completed;
            if (raw == kRecordEnd)
                break;
            if (isMarked(raw, kArrowBytes, kArrow)) {
                if (relatedCount == ResultTables::relatedSlots)
                    return Outcome::Failed;
                tables.kanren1[relatedCount++] = decoded;
                lines.push_back({bytes.size(), -1});
                continue;
            }
            if (isMarked(raw, kPicBytes, kPic)) {
                if (pictureCount == ResultTables::pictureSlots)
                    return Outcome::Failed;
                tables.gazou1[pictureCount++] = decoded;
                lines.push_back({bytes.size(), -1});
                continue;
            }
            lines.push_back({bytes.size(), ptrdiff_t(raw.size())});
            bytes.append(raw);
        }

        const std::string_view recordBytes(bytes);
        const bool mayMatch = std::all_of(needles.begin(), needles.end(), [&](auto needle) {
            return recordBytes.find(needle) != std::string_view::npos;
        });
        if (mayMatch) {
            // Each line is decoded on its own: a lead byte at a line's end never pairs
            // with the next line's first byte.
            joined.resize(0);
            std::vector<qsizetype> ends;
            ends.reserve(lines.size());
            for (const Line &l : lines) {
                if (l.length > 0)
                    appendCp932(recordBytes.substr(l.start, size_t(l.length)), joined);
                ends.push_back(joined.size());
            }
            if (joined.contains(text)) {
                const QString headword = joined.first(ends[0]);
                const QString reading = joined.sliced(ends[0], ends[1] - ends[0]);
                QString body = bodyHeader(headword, reading);
                for (size_t i = 2; i < lines.size(); ++i) {
                    body += QStringView(joined).sliced(ends[i - 1], ends[i] - ends[i - 1]);
                    body += crlf;
                }
                const int hit = tables.kensu;
                if (!tables.storeHit(hit, hitTitle(headword, reading), std::move(body)))
                    return Outcome::Failed;
                for (int s = 0; s < relatedCount; ++s)
                    tables.putRelated(hit, s, tables.kanren1[s]);
                for (int s = 0; s < pictureCount; ++s)
                    tables.putPicture(hit, s, tables.gazou1[s]);
                ++tables.kensu;
            }
        }
        for (int s = 0; s < relatedCount; ++s)
            tables.kanren1[s].clear();
        for (int s = 0; s < pictureCount; ++s)
            tables.gazou1[s].clear();
    }
}

void categoryListing(const QString &path, int code, ResultTables &tables)
{
    tables.empty();
    Scan scan(path);
    if (!scan.opened())
        return;

    const auto isListed = [code](std::string_view line) { return isMarkerOf(line, code); };
    QString headword, reading, line, body;
    for (;;) {
        if (scan.nextRecord(isListed) != Scan::Next::Record)
            return;
        if (!scan.readDecoded(headword) || !scan.readDecoded(reading))
            return;

        const int hit = tables.kensu;
        body = bodyHeader(headword, reading);
        switch (readTakenBody(scan, tables, hit, body, line)) {
        case BodyEnd::Broken:
            return;
        case BodyEnd::FileEnd:
            // A file end line inside a taken record is the last line of its body, and the
            // scan goes on after it.
            body += QLatin1StringView("*end");
            body += crlf;
            break;
        case BodyEnd::RecordEnd:
            break;
        }
        if (!tables.storeHit(hit, hitTitle(headword, reading), std::move(body)))
            return;
        body = QString();
        ++tables.kensu;
    }
}

} // namespace dictionary
