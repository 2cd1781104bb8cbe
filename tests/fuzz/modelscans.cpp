/*
 * Runs three searches over a dictionary whose lines are already split and decoded in memory.
 * decodedLines supplies the vector, and each scan walks it forward once through a Lines cursor:
 * markerScan finds a record's first line, two reads take headword and reading, and an inner loop
 * sorts the rest into related lines, picture lines and body. The scans differ in when they test
 * the text, in what "*end" does inside a record, and in how they stop when lines or places run
 * out: the two text searches return Failed, the listing returns what it has.
 */
#include "modelscans.h"

#include "dictionary/cp932.h"

namespace model {

namespace {

using dictionary::Outcome;
using dictionary::ResultTables;

const QString arrowMark = QStringLiteral("→");
const QString pictureMark = QStringLiteral("pic=");
const QString recordEnd = QStringLiteral("/");
const QString fileEnd = QStringLiteral("*end");
const QString crLf = QStringLiteral("\r\n");
// The order matters: isListed takes code n from letters[n - 1], so code 1 is "Y" and code 7 is
// "D".
const QString letters[] = {u"Y"_qs, u"G"_qs, u"H"_qs, u"P"_qs, u"C"_qs, u"K"_qs, u"D"_qs};

// The whole line must be the letter: "Y " with a space is ordinary text.
bool isAnyMarker(const QString &line)
{
    for (const QString &letter : letters) {
        if (line == letter)
            return true;
    }
    return false;
}

// Code 8 accepts all seven letters. A code outside 1 to 8 matches no line, and the range test
// stands before the index so that letters is not read out of bounds.
bool isListed(const QString &line, int code)
{
    if (code == 8)
        return isAnyMarker(line);
    return code >= 1 && code <= 7 && line == letters[code - 1];
}

QString hitTitle(const QString &headword, const QString &reading)
{
    return headword + u" 《 "_qs + reading + u" 》"_qs;
}

// Headword "A" with reading "b" gives "【A】 《 b 》" and then an empty line.
QString bodyHeader(const QString &headword, const QString &reading)
{
    return u"【"_qs + headword + u"】"_qs + u" 《 "_qs + reading + u" 》"_qs + crLf + crLf;
}

// Reading as the scans do it: only the record loop asks whether a further line exists;
// every other read expects one and fails without it.
class Lines
{
public:
    // Keeps a reference, so the vector must outlive the cursor.
    explicit Lines(const std::vector<QString> &lines) : lines_(lines) {}
    bool further() const { return next_ < lines_.size(); }
    bool read(QString &line)
    {
        if (!further())
            return false;
        line = lines_[next_++];
        return true;
    }

private:
    const std::vector<QString> &lines_;
    size_t next_ = 0;
};

// The hits finished so far stay in the result; the record being read is not among them.
Result failed(Result r)
{
    r.outcome = Outcome::Failed;
    return r;
}

// The marker scan: true with found set to the line that starts a record or is "*end".
template <typename IsMarker> bool markerScan(Lines &in, QString &found, IsMarker isMarker)
{
    // Goes line by line, not record by record: with code 1 a "G" record is passed over as plain
    // lines, and a line "Y" inside it is taken for the start of a record.
    while (in.read(found)) {
        if (found == fileEnd || isMarker(found))
            return true;
    }
    return false;
}

} // namespace

// "a", CR LF, "b", CR, CR gives "a", "b" and an empty line; a lone LF stays inside its line.
std::vector<QString> decodedLines(std::string_view bytes)
{
    std::vector<QString> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r')
            continue;
        // CR is no second byte of a CP932 character, so splitting before decoding cuts none in
        // two.
        lines.push_back(dictionary::decodeCp932(bytes.substr(start, i - start)));
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.push_back(dictionary::decodeCp932(bytes.substr(start)));
    return lines;
}

std::optional<QString> titleLine(const std::vector<QString> &lines)
{
    for (const QString &line : lines) {
        if (line.contains(u"辞書"_qs))
            return line;
    }
    return std::nullopt;
}

Result headwordSearch(const std::vector<QString> &lines, const QString &text)
{
    Result r;
    Lines in(lines);
    QString line, headword, reading;
    for (;;) {
        // Running out of lines here is a normal end, but running out inside markerScan is a
        // failure: a single empty line after the last "/" gives Failed.
        if (!in.further())
            return r;
        if (!markerScan(in, line, isAnyMarker))
            return failed(r);
        if (line == fileEnd)
            return r;
        if (!in.read(headword) || !in.read(reading))
            return failed(r);
        // The two spaces are part of what is searched, so "a  b" finds headword "a" with reading
        // "b", and "ab" does not.
        if (!(headword + u"  "_qs + reading).contains(text)) {
            // Only "/" ends the skipping; "*end" inside a record that does not match is passed
            // over like any other line.
            do {
                if (!in.read(line))
                    return failed(r);
            } while (line != recordEnd);
            continue;
        }
        // The record's lines go straight into the places of hit hitCount, which must exist.
        const bool placeExists = r.hits.size() < size_t(ResultTables::hitCapacity);
        Hit hit;
        hit.body = bodyHeader(headword, reading);
        int related = 0, pictures = 0;
        for (;;) {
            if (!in.read(line))
                return failed(r);
            if (line.contains(arrowMark)) {
                // Once the places are used up, a further matching record fails at its first
                // related line, picture line or "/", whichever comes first.
                if (!placeExists || related == ResultTables::relatedSlots)
                    return failed(r);
                hit.related[related++] = line;
                // The emptied line still adds a line break to the body, and a line with both marks
                // counts as related alone.
                line.clear();
            }
            if (line.contains(pictureMark)) {
                if (!placeExists || pictures == ResultTables::pictureSlots)
                    return failed(r);
                hit.pictures[pictures++] = line;
                line.clear();
            }
            if (line == recordEnd) {
                if (!placeExists)
                    return failed(r);
                hit.title = hitTitle(headword, reading);
                r.hits.push_back(hit);
                break;
            }
            // Drops the unfinished record, since a hit is stored only at "/".
            if (line == fileEnd)
                return r;
            hit.body += line + crLf;
        }
    }
}

Result bodySearch(const std::vector<QString> &lines, const QString &text)
{
    Result r;
    Lines in(lines);
    QString line, headword, reading;
    for (;;) {
        if (!in.further())
            return r;
        if (!markerScan(in, line, isAnyMarker))
            return failed(r);
        if (line == fileEnd)
            return r;
        if (!in.read(headword) || !in.read(reading))
            return failed(r);
        Hit hit; // holds the work lists of related and picture lines until the record is tested
        hit.body = bodyHeader(headword, reading);
        QString joined;
        int related = 0, pictures = 0;
        for (;;) {
            if (!in.read(line))
                return failed(r);
            // Ends the search inside any record, matching or not, and drops that record.
            if (line == fileEnd)
                return r;
            if (line == recordEnd)
                break;
            if (line.contains(arrowMark)) {
                // The text is not tested yet, so too many related lines fail the search even in a
                // record that would not match.
                if (related == ResultTables::relatedSlots)
                    return failed(r);
                hit.related[related++] = line;
                line.clear();
            }
            if (line.contains(pictureMark)) {
                if (pictures == ResultTables::pictureSlots)
                    return failed(r);
                hit.pictures[pictures++] = line;
                line.clear();
            }
            // Lines are joined without a break, so "ab" and "cd" are found by "bc". Related and
            // picture lines are empty by now and cannot match.
            joined += line;
            hit.body += line + crLf;
        }
        if ((headword + reading + joined).contains(text)) {
            // Only matching records need a place; others may follow a full list without failing
            // it.
            if (r.hits.size() == size_t(ResultTables::hitCapacity))
                return failed(r);
            hit.title = hitTitle(headword, reading);
            r.hits.push_back(hit);
        }
    }
}

Result categoryListing(const std::vector<QString> &lines, int code)
{
    Result r;
    Lines in(lines);
    QString line, headword, reading;
    const auto listed = [code](const QString &l) { return isListed(l, code); };
    for (;;) {
        if (!in.further())
            return r;
        // Running out of lines counts as an ordinary end here, as does every later stop in this
        // listing.
        if (!markerScan(in, line, listed) || line == fileEnd)
            return r;
        if (!in.read(headword) || !in.read(reading))
            return r;
        const bool placeExists = r.hits.size() < size_t(ResultTables::hitCapacity);
        Hit hit;
        hit.body = bodyHeader(headword, reading);
        int related = 0, pictures = 0;
        for (;;) {
            if (!in.read(line))
                return r;
            if (line.contains(arrowMark)) {
                if (!placeExists || related == ResultTables::relatedSlots)
                    return r;
                hit.related[related++] = line;
                line.clear();
            }
            if (line.contains(pictureMark)) {
                if (!placeExists || pictures == ResultTables::pictureSlots)
                    return r;
                hit.pictures[pictures++] = line;
                line.clear();
            }
            if (line == recordEnd)
                break;
            hit.body += line + crLf;
            // A file end line inside a taken record is the last line of its body.
            if (line == fileEnd)
                break;
        }
        if (!placeExists)
            return r;
        // Reached after "*end" too: that record is kept, and the outer loop goes on with the lines
        // behind it.
        hit.title = hitTitle(headword, reading);
        r.hits.push_back(hit);
    }
}

} // namespace model
