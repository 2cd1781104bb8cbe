#include "dictionary/scans.h"

#include "dictionary/cp932.h"
#include "dictionary/linereader.h"
#include "dictionary/text.h"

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
    return line.size() == 1 && line[0] == markerLetter(code);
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
        out.clear();
        appendCp932(line, out);
        return true;
    }

    // The marker scan: reads until "*end" or a line that starts a record. Returns false
    // when a read finds no further line.
    enum class Marker { Record, FileEnd };
    template <typename IsMarker> bool markerScan(Marker &found, IsMarker isMarker)
    {
        std::string_view line;
        for (;;) {
            if (!reader_.next(line))
                return false;
            if (line == kFileEnd) {
                found = Marker::FileEnd;
                return true;
            }
            if (isMarker(line)) {
                found = Marker::Record;
                return true;
            }
        }
    }

    // Reads lines up to and including the next line that equals "/", testing nothing else.
    bool skipRecord()
    {
        std::string_view line;
        while (reader_.next(line)) {
            if (line == kRecordEnd)
                return true;
        }
        return false;
    }

private:
    LineReader reader_;
    OpenFile file_;
};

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

Outcome headwordSearch(const QString &path, const QString &text, ResultTables &tables)
{
    tables.empty();
    Scan scan(path);
    if (!scan.opened())
        return Outcome::Failed;

    QString headword, reading, key, line, body;
    for (;;) {
        if (!scan.hasFurtherLine())
            return scan.failed() ? Outcome::Failed : Outcome::Completed;
        Scan::Marker marker;
        if (!scan.markerScan(marker, isAnyMarker))
            return Outcome::Failed;
        if (marker == Scan::Marker::FileEnd)
            return Outcome::Completed;
        if (!scan.readDecoded(headword) || !scan.readDecoded(reading))
            return Outcome::Failed;

        key = headword;
        key += kTwoSpaces;
        key += reading;
        if (!key.contains(text)) {
            if (!scan.skipRecord())
                return Outcome::Failed;
            continue;
        }

        const int hit = tables.kensu;
        int relatedSlot = 0;
        int pictureSlot = 0;
        body = bodyHeader(headword, reading);
        for (;;) {
            if (!scan.readDecoded(line))
                return Outcome::Failed;
            if (line.contains(kArrow)) {
                if (!tables.putRelated(hit, relatedSlot++, line))
                    return Outcome::Failed;
                line.clear();
            }
            if (line.contains(kPic)) {
                if (!tables.putPicture(hit, pictureSlot++, line))
                    return Outcome::Failed;
                line.clear();
            }
            if (line == QLatin1StringView("/")) {
                if (!tables.storeHit(hit, hitTitle(headword, reading), std::move(body)))
                    return Outcome::Failed;
                body = QString();
                ++tables.kensu;
                break;
            }
            if (line == QLatin1StringView("*end"))
                return Outcome::Completed;
            body += line;
            body += crlf;
        }
    }
}

Outcome bodySearch(const QString &path, const QString &text, ResultTables &tables)
{
    tables.empty();
    Scan scan(path);
    if (!scan.opened())
        return Outcome::Failed;

    // The record's headword, reading and body lines, joined with nothing between; each
    // body line's place in it is kept so that the hit body is composed only on a match.
    struct BodyLine
    {
        qsizetype start;
        qsizetype length; // -1: a cross-reference or picture line, an empty line in the body
    };
    QString joined;
    std::vector<BodyLine> lines;
    std::string_view raw;

    for (;;) {
        if (!scan.hasFurtherLine())
            return scan.failed() ? Outcome::Failed : Outcome::Completed;
        Scan::Marker marker;
        if (!scan.markerScan(marker, isAnyMarker))
            return Outcome::Failed;
        if (marker == Scan::Marker::FileEnd)
            return Outcome::Completed;

        joined.clear();
        lines.clear();
        if (!scan.read(raw))
            return Outcome::Failed;
        appendCp932(raw, joined);
        const qsizetype headwordLength = joined.size();
        if (!scan.read(raw))
            return Outcome::Failed;
        appendCp932(raw, joined);
        const qsizetype readingLength = joined.size() - headwordLength;

        int relatedCount = 0;
        int pictureCount = 0;
        for (;;) {
            if (!scan.read(raw))
                return Outcome::Failed;
            if (raw == kFileEnd)
                return Outcome::Completed;
            if (raw == kRecordEnd)
                break;
            const qsizetype start = joined.size();
            appendCp932(raw, joined);
            const QStringView decoded = QStringView(joined).sliced(start);
            if (bytesMayContain(raw, kArrowBytes) && decoded.contains(kArrow)) {
                if (relatedCount == ResultTables::relatedSlots)
                    return Outcome::Failed;
                tables.kanren1[relatedCount++] = decoded.toString();
                joined.truncate(start);
                lines.push_back({start, -1});
                continue;
            }
            if (bytesMayContain(raw, kPicBytes) && decoded.contains(kPic)) {
                if (pictureCount == ResultTables::pictureSlots)
                    return Outcome::Failed;
                tables.gazou1[pictureCount++] = decoded.toString();
                joined.truncate(start);
                lines.push_back({start, -1});
                continue;
            }
            lines.push_back({start, joined.size() - start});
        }

        if (joined.contains(text)) {
            const QString headword = joined.first(headwordLength);
            const QString reading = joined.sliced(headwordLength, readingLength);
            QString body = bodyHeader(headword, reading);
            for (const BodyLine &l : lines) {
                if (l.length > 0)
                    body += QStringView(joined).sliced(l.start, l.length);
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
        if (!scan.hasFurtherLine())
            return;
        Scan::Marker marker;
        if (!scan.markerScan(marker, isListed) || marker == Scan::Marker::FileEnd)
            return;
        if (!scan.readDecoded(headword) || !scan.readDecoded(reading))
            return;

        const int hit = tables.kensu;
        int relatedSlot = 0;
        int pictureSlot = 0;
        body = bodyHeader(headword, reading);
        for (;;) {
            if (!scan.readDecoded(line))
                return;
            if (line.contains(kArrow)) {
                if (!tables.putRelated(hit, relatedSlot++, line))
                    return;
                line.clear();
            }
            if (line.contains(kPic)) {
                if (!tables.putPicture(hit, pictureSlot++, line))
                    return;
                line.clear();
            }
            if (line == QLatin1StringView("/"))
                break;
            body += line;
            body += crlf;
            // A file end line inside a taken record is the last line of its body.
            if (line == QLatin1StringView("*end"))
                break;
        }
        if (!tables.storeHit(hit, hitTitle(headword, reading), std::move(body)))
            return;
        body = QString();
        ++tables.kensu;
    }
}

} // namespace dictionary
