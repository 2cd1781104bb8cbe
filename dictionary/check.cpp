#include "dictionary/check.h"

#include "dictionary/checkbytes.h"
#include "dictionary/checkline.h"
#include "dictionary/checklisting.h"
#include "dictionary/checkmessages.h"
#include "dictionary/cp932.h"
#include "dictionary/linereader.h"
#include "dictionary/recordformat.h"
#include "dictionary/resulttables.h"
#include "dictionary/scans.h"
#include "dictionary/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringMatcher>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace dictionary {

namespace {

using namespace std::string_view_literals;
using namespace checking;

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF"sv;

// Lines that an author meant as a marker, "/" or "*end" but that the scans do not take as
// one: the scans compare whole lines exactly, so a space, a full-width form or lower case
// makes them ordinary lines.
enum class LookAlike { None, Marker, RecordEnd, FileEnd };

struct LookAlikeLine
{
    LookAlike kind = LookAlike::None;
    QString why;
};

LookAlikeLine lookAlike(const Line &line)
{
    // The longest look-alike worth telling is a full-width "＊ｅｎｄ" with a few spaces.
    if (line.bytes.empty() || line.bytes.size() > 16 || line.marker || line.recordEnd ||
        line.fileEnd)
        return {};
    const QString &text = line.text();
    const auto isSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    QString folded;
    bool fullWidth = false;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0xFF01 && c <= 0xFF5E) {
            folded += QChar(char16_t(c - 0xFEE0));
            fullWidth = true;
        } else {
            folded += QChar(c);
        }
    }

    LookAlikeLine found;
    const char upper = folded.size() == 1 ? folded[0].toUpper().toLatin1() : '\0';
    if (markerCode(upper) != 0) {
        found.kind = LookAlike::Marker;
    } else if (folded == QLatin1StringView(recordEndLine)) {
        found.kind = LookAlike::RecordEnd;
    } else if (folded.compare(QLatin1StringView(fileEndLine), Qt::CaseInsensitive) == 0) {
        found.kind = LookAlike::FileEnd;
    } else {
        return {};
    }

    QStringList why;
    if (begin > 0)
        why << QStringLiteral("a space before it");
    if (end < text.size())
        why << QStringLiteral("a space after it");
    if (fullWidth)
        why << QStringLiteral("full-width characters");
    if (found.kind == LookAlike::Marker && folded[0].isLower())
        why << QStringLiteral("a lower-case letter");
    if (found.kind == LookAlike::FileEnd && folded != QLatin1StringView(fileEndLine))
        why << QStringLiteral("capital letters");
    found.why = why.join(QStringLiteral(", "));
    return found;
}

// The hash by which the jump search's terms are matched to headwords and readings.
std::uint64_t textHash(QStringView text)
{
    return std::hash<std::u16string_view>{}(std::u16string_view(text.utf16(), size_t(text.size())));
}

// A blank term is never searched: the jump field ignores a text that trims to nothing.
bool isBlankTerm(QStringView term)
{
    return std::all_of(term.begin(), term.end(),
                       [](QChar c) { return c == u' ' || c == QChar(0x3000); });
}

// A list that grows a block at a time and never copies what it holds to grow, so that its
// peak size is its size.
template <typename T> class Blocks
{
public:
    void push_back(const T &value)
    {
        if (blocks_.empty() || blocks_.back().size() == blockSize) {
            blocks_.emplace_back();
            blocks_.back().reserve(blockSize);
        }
        blocks_.back().push_back(value);
    }
    bool empty() const { return blocks_.empty(); }
    template <typename Visit> void forEach(Visit visit) const
    {
        for (const std::vector<T> &block : blocks_) {
            for (const T &value : block)
                visit(value);
        }
    }
    // Moves the values into one vector, freeing each block as soon as it is copied.
    std::vector<T> take()
    {
        size_t size = 0;
        for (const std::vector<T> &block : blocks_)
            size += block.size();
        std::vector<T> all;
        all.reserve(size);
        for (std::vector<T> &block : blocks_) {
            all.insert(all.end(), block.begin(), block.end());
            block = {};
        }
        blocks_.clear();
        return all;
    }

private:
    static constexpr size_t blockSize = 8192;
    std::vector<std::vector<T>> blocks_;
};

// The share of the report that each kind of finding gets: the first findingsKeptPerCode
// findings of each code and severity are listed, the rest only counted and told of in one
// notice, so that a file with the same mistake on every line makes a report of bounded size
// that still names where to start.
class FindingShare
{
public:
    bool keep(std::vector<Finding> &list, Finding finding)
    {
        Count &count = counts_[index(finding.code, finding.severity)];
        if (count.kept < findingsKeptPerCode) {
            ++count.kept;
            list.push_back(std::move(finding));
            return true;
        }
        ++count.omitted;
        return false;
    }
    // Whether a finding of the code and severity would only be counted.
    bool full(FindingCode code, Severity severity) const
    {
        return counts_[index(code, severity)].kept >= findingsKeptPerCode;
    }
    void omit(FindingCode code, Severity severity, qint64 count)
    {
        counts_[index(code, severity)].omitted += count;
    }
    // Forgets the findings of a code, which the report no longer holds.
    void forget(FindingCode code)
    {
        counts_[index(code, Severity::Warning)] = {};
        counts_[index(code, Severity::Error)] = {};
    }
    // Appends a notice for each code and severity of which findings were left out.
    void tell(std::vector<Finding> &list, const QString &file = {}) const
    {
        for (size_t i = 0; i < counts_.size(); ++i) {
            const qint64 omitted = counts_[i].omitted;
            if (omitted == 0)
                continue;
            const auto code = FindingCode(i / 2);
            const auto severity = i % 2 ? Severity::Error : Severity::Warning;
            list.push_back(
                {0, severity, code,
                 QStringLiteral("%1 more finding%2 of this kind (%3) %4 not listed: the checker "
                                "lists the first %5 of each kind. Mend those and check again")
                     .arg(omitted)
                     .arg(omitted == 1 ? "" : "s")
                     .arg(QLatin1StringView(findingCodeName(code)))
                     .arg(omitted == 1 ? "is" : "are")
                     .arg(findingsKeptPerCode),
                 0, file, omitted});
        }
    }

private:
    struct Count
    {
        int kept = 0;
        qint64 omitted = 0;
    };
    static size_t index(FindingCode code, Severity severity)
    {
        return size_t(code) * 2 + (severity == Severity::Error ? 1 : 0);
    }
    std::array<Count, 2 * findingCodeCount> counts_{};
};

class Checker
{
public:
    Checker(const QString &path, const PictureProbe &probe)
        : path_(path), folder_(QFileInfo(path).absoluteDir()), probe_(probe)
    {
        for (int code = 1; code <= allCategories; ++code)
            listings_[code] = ListingScan(code);
    }

    CheckReport run();

private:
    // Where the headword search's scan stands. Its record ends only at a "/", as the
    // scan that skips a record that does not match reads it; the body search and the
    // listing of all categories cut records the same way until a "*end" stands in one.
    enum class Where { Outside, Headword, Reading, Body, AfterFileEnd };

    struct Record
    {
        qint64 line = 0;
        QString headword;
        int related = 0;
        int pictures = 0;
        qint64 fileEndLine = 0;
        qint64 hiddenRelatedLine = 0; // the 21st cross-reference line
        qint64 hiddenPictureLine = 0; // the 11th picture line
        QString hiddenRelated;
        QString hiddenPicture;
        qint64 relatedOverflowLine = 0; // the 22nd
        qint64 pictureOverflowLine = 0; // the 12th
        QString relatedOverflowEffects;
        QString pictureOverflowEffects;
        QString name() const { return recordName(headword, line); }
    };

    // The body search reads every record; once it stops or fails, nothing after reaches it.
    enum class BodySearch { Running, Stopped, Failed };

    void classify(std::string_view bytes);
    void checkBytes();
    void follow();
    void outside();
    void headwordOrReading(bool headword);
    void body();
    void closeRecord();
    void finish();
    void resolveCrossReferences();

    // Adds a finding to the report; false when its code has had its share and it is only
    // counted.
    bool add(Severity severity, FindingCode code, qint64 line, QString message)
    {
        return keep(report_.findings, {line, severity, code, std::move(message)});
    }
    bool keep(std::vector<Finding> &list, Finding finding)
    {
        return kept_.keep(list, std::move(finding));
    }
    void checkPicture(qint64 line, const QString &text);
    void checkCrossReference(qint64 line, const QString &text);
    void flushStrayLines();
    void tellUnknownLetter(bool recordFollows);
    void noteLostRecord();
    void checkByteOrderMark();
    QString bodySearchAbsent() const;
    QString overflowEffects();

    QString path_;
    QDir folder_;
    const PictureProbe &probe_;
    CheckReport report_;

    Line line_;
    qint64 lines_ = 0;
    bool readFailed_ = false; // the file was not read to its end: nothing is known of it
    Where where_ = Where::Outside;
    Record record_;
    int records_ = 0;
    qint64 linesSinceRecordLoop_ = 0; // lines the marker scan read since the last "/"
    qint64 fileEndLine_ = 0;
    BodySearch bodySearch_ = BodySearch::Running;
    qint64 bodySearchEndLine_ = 0;
    std::array<ListingScan, 9> listings_;
    std::array<Did, 9> did_{};
    std::array<bool, 9> overflowTold_{}; // listings whose stop a record's overflow told of

    qint64 titleLine_ = 0;
    QString lastRecordHeadword_; // the record last closed, for stray lines after it
    qint64 lastRecordLine_ = 0;
    qint64 strayFirst_ = 0;
    qint64 strayLast_ = 0;
    bool strayStartsWithRecordEnd_ = false;
    bool insideFalseRecord_ = false; // after a look-alike marker, up to the next "/"
    qsizetype pendingSwallow_ = -1;  // a finding waiting for the headword on the next line
    qint64 afterEndFirst_ = 0;
    qint64 afterEndLast_ = 0;
    qint64 afterEndMarker_ = 0;

    // A line of one capital letter that is no category letter, outside records, and the
    // record that its author meant to start there, which every scan passes over up to the
    // next "/".
    struct UnknownLetter
    {
        qint64 line = 0;
        char letter = 0;
        int linesAfter = 0;
        QString headword;
        QString reading;
    };
    UnknownLetter unknownLetter_;
    // Records that are no records of their own to the searches: swallowed by a record
    // without its "/", or meant to start at an unknown letter. A cross-reference that finds
    // nothing but names one of them points at the mistake, cause.
    struct LostRecord
    {
        qint64 cause;
        QString headword;
        QString key; // headword, two spaces, reading: what the jump search would test
    };
    // The first of them only: a file that loses more has more to mend before this matters.
    static constexpr size_t lostKept = 1000;
    std::vector<LostRecord> lost_;
    int swallowStage_ = 0; // 1: the next line is a swallowed headword, 2: its reading
    qint64 swallowCause_ = 0;
    QString swallowHeadword_;
    bool byteOrderMark_ = false;

    qint64 lfOnlyLines_ = 0;
    bool firstLineHasLf_ = false;
    qint64 badLines_ = 0;
    bool allHighLinesUtf8_ = true;
    qint64 highLines_ = 0;

    struct CrossReference
    {
        std::uint64_t term;
        qint64 line;
    };
    // The findings about cross-references and pictures, added to the report after the rest
    // as the lines they are about are resolved.
    std::vector<Finding> crossReferenceFindings_;
    std::vector<Finding> pictureFindings_;
    FindingShare kept_;
    // What a cross-reference's jump search needs, kept small: the hash of every record's
    // headword and of its reading, and the hash of each cross-reference's term with its
    // line. Only a term that is no whole headword or reading is looked for again, as a
    // part of one, in a second reading of the file.
    Blocks<std::uint64_t> names_;
    Blocks<CrossReference> crossReferences_;
    // Pictures already probed, by the path the viewer opens; emptied when it grows large.
    QHash<QString, PictureVerdict> probed_;
    // Whether a picture's folder is a folder, by its path: a dictionary's pictures mostly
    // share a few folders, and none of the pictures of a missing one need be looked for.
    QHash<QString, bool> folders_;
    bool folderExists(const QString &picture);
};

CheckReport Checker::run()
{
    LineReader reader;
    OpenFile file(reader, path_);
    if (!file) {
        add(Severity::Error, FindingCode::CannotOpen, 0,
            QStringLiteral("the file cannot be opened as an ordinary file: every search fails"));
        return std::move(report_);
    }
    // A line or a record larger than the memory left ends the reading as a failed read does.
    bool outOfMemory = false;
    try {
        std::string_view bytes;
        while (reader.next(bytes)) {
            ++lines_;
            if (lines_ == 1 && bytes.starts_with(utf8ByteOrderMark)) {
                byteOrderMark_ = true;
                // The viewer reads the mark as part of the first line; every test of that
                // line sees it, so the checker does too. Only the byte findings leave it out.
            }
            classify(bytes);
            if (where_ != Where::AfterFileEnd)
                checkBytes();
            follow();
        }
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
    }
    readFailed_ = reader.failed() || outOfMemory;
    if (readFailed_) {
        QString message;
        if (reader.lineTooLong()) {
            message = QStringLiteral("this line is longer than %1 MiB, more than the viewer "
                                     "reads as one line")
                          .arg(LineReader::maxLineLength >> 20);
        } else if (outOfMemory) {
            message = QStringLiteral("there is not enough memory to read the file past this "
                                     "point");
        } else {
            message = QStringLiteral("the file could not be read past this point");
        }
        add(Severity::Error, FindingCode::ReadError, lines_ + 1,
            message + QStringLiteral(": every search that reads this far fails, and the "
                                     "listings end here"));
    }
    try {
        finish();
    } catch (const std::bad_alloc &) {
    }
    // A finding that follows from a mistake elsewhere comes right after that mistake's own
    // finding, so that an author fixes the cause first.
    std::stable_sort(report_.findings.begin(), report_.findings.end(),
                     [](const Finding &a, const Finding &b) {
                         const auto key = [](const Finding &f) {
                             return std::tuple(f.cause ? f.cause : f.line, f.cause != 0, f.line);
                         };
                         return key(a) < key(b);
                     });
    kept_.tell(report_.findings);
    return std::move(report_);
}

void Checker::classify(std::string_view bytes)
{
    Line &l = line_;
    l.number = lines_;
    l.bytes = bytes;
    // Past "*end" no search reads a line; only the title lookup may still need one.
    l.decoded = false;
    l.marker = markerCodeOf(bytes);
    l.recordEnd = bytes == recordEndLine;
    l.fileEnd = bytes == fileEndLine;
    l.blank = isBlankBytes(bytes);
    // One walk over the bytes finds the marks and what the byte checks need.
    l.scan = scanBytes(bytes);
    l.crossReference = l.scan.arrow && l.text().contains(arrowMark);
    l.picture = !l.crossReference && l.scan.picture && l.text().contains(pictureMark);
}

void Checker::checkBytes()
{
    const Line &l = line_;
    std::string_view bytes = l.bytes;
    LineBytes scan = l.scan;
    if (l.number == 1 && byteOrderMark_) {
        bytes.remove_prefix(utf8ByteOrderMark.size()); // told of on its own
        scan = scanBytes(bytes);
    }
    if (scan.lineFeed) {
        const auto lf = std::count(bytes.begin(), bytes.end(), '\n');
        ++lfOnlyLines_;
        if (l.number == 1)
            firstLineHasLf_ = true;
        add(Severity::Error, FindingCode::LfLineEnds, l.number,
            QStringLiteral("this line holds %1 line feed%2 without a carriage return: the viewer "
                           "ends a line only at CR LF or CR, so it reads the %3 lines you see "
                           "here as one line")
                .arg(lf)
                .arg(lf == 1 ? "" : "s")
                .arg(lf + 1));
    }

    if (!scan.high)
        return;
    ++highLines_;
    const bool utf8 = allHighLinesUtf8_ && looksLikeUtf8(bytes);
    if (!utf8)
        allHighLinesUtf8_ = false;
    const BadBytes &bad = scan.bad;
    if (bad.first < 0)
        return;
    ++badLines_;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    QString bytesShown = hexByte(p[bad.first]);
    if (size_t(bad.first) + 1 < bytes.size())
        bytesShown += u' ' + hexByte(p[bad.first + 1]);
    QString message = QStringLiteral("byte %1 (%2) starts no code page 932 character: the viewer "
                                     "shows the replacement character U+FFFD in its place")
                          .arg(bad.first + 1)
                          .arg(bytesShown);
    if (bad.count > 1)
        message += QStringLiteral(" (%1 such places in this line)").arg(bad.count);
    if (looksLikeUtf8(bytes))
        message += QStringLiteral("; the line looks like UTF-8 text");
    add(Severity::Warning, FindingCode::NotCp932, l.number, message);
}

// Feeds the line to every scan that the checker follows and reports what surprises.
void Checker::follow()
{
    const Line &l = line_;
    for (int code = 1; code <= allCategories; ++code)
        did_[code] = listings_[code].step(l);

    noteLostRecord();
    if (pendingSwallow_ >= 0) {
        QString &message = report_.findings[size_t(pendingSwallow_)].message;
        message.replace(QChar(1), l.text().isEmpty()
                                      ? QString()
                                      : QStringLiteral(", ") + quoted(l.text()) + u',');
        pendingSwallow_ = -1;
    }

    if (titleLine_ == 0 && l.scan.title && l.text().contains(titleMark)) {
        titleLine_ = l.number;
        if (where_ == Where::Headword || where_ == Where::Reading || where_ == Where::Body) {
            add(Severity::Warning, FindingCode::TitleInRecord, l.number,
                QStringLiteral("the viewer takes this line as the dictionary's title, since it is "
                               "the first line that contains '辞書', but it stands inside ") +
                    record_.name());
        }
    }

    switch (where_) {
    case Where::Outside:
        outside();
        break;
    case Where::Headword:
        headwordOrReading(true);
        break;
    case Where::Reading:
        headwordOrReading(false);
        break;
    case Where::Body:
        body();
        break;
    case Where::AfterFileEnd:
        if (!l.blank) {
            if (afterEndFirst_ == 0)
                afterEndFirst_ = l.number;
            afterEndLast_ = l.number;
            if (l.marker && afterEndMarker_ == 0)
                afterEndMarker_ = l.number;
        }
        break;
    }

    for (int code = 1; code <= allCategories; ++code) {
        if (did_[code] == Did::StoppedAtOverflow && !overflowTold_[code]) {
            add(Severity::Error, FindingCode::ListingOverflow, l.number,
                listingNames({code}) + QStringLiteral(" stops here: this is one ") +
                    (l.crossReference ? QStringLiteral("cross-reference")
                                      : QStringLiteral("picture")) +
                    QStringLiteral(" line more than its record ") + listings_[code].record() +
                    QStringLiteral(" can hold"));
        }
        if (did_[code] == Did::StoppedAtCut) {
            QString message =
                listingNames({code}) +
                QStringLiteral(" stops at %1 entries, all that it can hold: ").arg(hitCapacity) +
                listings_[code].record() +
                QStringLiteral(" and every entry after it are never listed");
            if (code == allCategories)
                message +=
                    QStringLiteral("; a search with more than %1 hits fails").arg(hitCapacity);
            add(Severity::Warning, FindingCode::ListingCut, l.number, message);
        }
    }
}

void Checker::outside()
{
    const Line &l = line_;
    ++linesSinceRecordLoop_;
    if (l.fileEnd) {
        flushStrayLines();
        tellUnknownLetter(false);
        where_ = Where::AfterFileEnd;
        fileEndLine_ = l.number;
        return;
    }
    if (l.marker) {
        flushStrayLines();
        tellUnknownLetter(false);
        insideFalseRecord_ = false;
        where_ = Where::Headword;
        record_ = Record();
        record_.line = l.number;
        ++records_;
        return;
    }
    if (l.blank || l.number == titleLine_) {
        if (l.number == titleLine_)
            flushStrayLines();
        return;
    }
    if (insideFalseRecord_) {
        if (unknownLetter_.line) {
            UnknownLetter &u = unknownLetter_;
            ++u.linesAfter;
            if (u.linesAfter == 1)
                u.headword = l.text();
            else if (u.linesAfter == 2)
                u.reading = l.text();
        }
        if (l.recordEnd) {
            insideFalseRecord_ = false;
            tellUnknownLetter(true);
        }
        return;
    }
    // One capital letter alone on a line looks like a category marker to its author (the
    // menu's access keys T and U are often taken for letters), but only seven are.
    if (l.bytes.size() == 1 && l.bytes[0] >= 'A' && l.bytes[0] <= 'Z') {
        flushStrayLines();
        insideFalseRecord_ = true;
        unknownLetter_ = {l.number, l.bytes[0], 0, {}, {}};
        return;
    }
    const LookAlikeLine like = lookAlike(l);
    if (like.kind == LookAlike::Marker) {
        flushStrayLines();
        insideFalseRecord_ = true;
        add(Severity::Error, FindingCode::NotAMarker, l.number,
            quoted(l.text()) + QStringLiteral(" is not a category marker (") + like.why +
                QStringLiteral("): the record meant to start here is no record to the viewer; no "
                               "search or listing finds it, and every scan passes over its lines "
                               "up to the next '/'"));
        return;
    }
    if (like.kind == LookAlike::FileEnd) {
        flushStrayLines();
        add(Severity::Warning, FindingCode::NotAFileEnd, l.number,
            quoted(l.text()) + QStringLiteral(" is not the file end line '*end' (") + like.why +
                QStringLiteral("): every scan passes over it"));
        return;
    }
    if (strayFirst_ == 0) {
        strayFirst_ = l.number;
        strayStartsWithRecordEnd_ = l.recordEnd;
    }
    strayLast_ = l.number;
}

void Checker::flushStrayLines()
{
    if (strayFirst_ == 0)
        return;
    QString message = (strayFirst_ == strayLast_ ? lineNumber(strayFirst_) + " stands"
                                                 : lineRange(strayFirst_, strayLast_) + " stand") +
                      QStringLiteral(" outside any record, ");
    message += lastRecordLine_ == 0
                   ? QStringLiteral("before the first record")
                   : QStringLiteral("after ") + recordName(lastRecordHeadword_, lastRecordLine_);
    message += strayFirst_ == strayLast_
                   ? QStringLiteral(": every scan passes over it and no entry shows it")
                   : QStringLiteral(": every scan passes over them and no entry shows them");
    if (strayStartsWithRecordEnd_)
        message += QStringLiteral(" (the '/' at %1 ends no record)").arg(lineNumber(strayFirst_));
    add(Severity::Warning, FindingCode::StrayLines, strayFirst_, message);
    strayFirst_ = strayLast_ = 0;
}

void Checker::tellUnknownLetter(bool recordFollows)
{
    UnknownLetter &u = unknownLetter_;
    if (u.line == 0)
        return;
    const QString start =
        QStringLiteral("'%1' is not a category letter; the seven are ").arg(QChar(u.letter)) +
        categoryLetterNames;
    // Lines that the letter's record would have had are blank lines too (not counted).
    if (recordFollows && u.linesAfter >= 2) {
        add(Severity::Error, FindingCode::UnknownCategory, u.line,
            start + QStringLiteral(". So the entry ") + quoted(u.headword) +
                QStringLiteral(" that starts here is lost: no search or listing finds it, and "
                               "every scan passes over its lines up to the next '/'. Put its "
                               "category's letter on this line"));
        if (lost_.size() < lostKept)
            lost_.push_back({u.line, u.headword, u.headword + headwordKeySeparator + u.reading});
    } else {
        add(Severity::Warning, FindingCode::UnknownCategory, u.line,
            start + QStringLiteral(": every scan passes over this line as a line outside any "
                                   "record"));
    }
    u = UnknownLetter();
}

// The headword and reading of a record swallowed by the record before it, which has no "/"
// before the swallowed record's marker line.
void Checker::noteLostRecord()
{
    if (swallowStage_ == 1) {
        swallowHeadword_ = line_.text();
        swallowStage_ = 2;
    } else if (swallowStage_ == 2) {
        if (lost_.size() < lostKept)
            lost_.push_back({swallowCause_, swallowHeadword_,
                             swallowHeadword_ + headwordKeySeparator + line_.text()});
        swallowStage_ = 0;
    }
}

void Checker::checkByteOrderMark()
{
    if (!byteOrderMark_)
        return;
    std::erase_if(report_.findings,
                  [](const Finding &f) { return f.code == FindingCode::NotCp932 && f.line == 1; });
    add(Severity::Warning, FindingCode::ByteOrderMark, 1,
        QStringLiteral("the file starts with a UTF-8 byte-order mark (the bytes EF BB BF), "
                       "which code page 932 does not have: the viewer shows it as stray "
                       "characters at the start of the first line. Remove it with: "
                       "sed -i '1s/^\\xEF\\xBB\\xBF//' %1")
            .arg(QFileInfo(path_).fileName()));
}

void Checker::headwordOrReading(bool headword)
{
    const Line &l = line_;
    const QString which = headword ? QStringLiteral("headword") : QStringLiteral("reading");
    if (headword) {
        record_.headword = l.text();
        where_ = Where::Reading;
    } else {
        names_.push_back(textHash(record_.headword));
        names_.push_back(textHash(l.text()));
        where_ = Where::Body;
    }

    if (!l.recordEnd && !l.fileEnd && !l.marker) {
        if (headword && l.text().isEmpty()) {
            add(Severity::Warning, FindingCode::EmptyHeadword, l.number,
                QStringLiteral("the record at ") + lineNumber(record_.line) +
                    QStringLiteral(" has an empty headword line: its entry shows no headword"));
        }
        return;
    }
    const QString start = quoted(l.text()) + QStringLiteral(" stands where the ") + which +
                          QStringLiteral(" of the record at ") + lineNumber(record_.line) +
                          QStringLiteral(" belongs, so it is taken as that ") + which;
    if (l.recordEnd) {
        add(Severity::Error, FindingCode::ShortRecord, l.number,
            start + QStringLiteral(", not as the record's end: the record runs on to the next "
                                   "'/' and takes the lines on the way into its text"));
    } else if (l.fileEnd) {
        add(Severity::Error, FindingCode::ShortRecord, l.number,
            start + QStringLiteral(", not as the file end line"));
    } else {
        QString message = start + QStringLiteral(", not as the start of a new record");
        const QString listing =
            aboutListings(listings_, did_, {l.marker}, [](const ListingScan &, Did did) {
                return did == Did::Started
                           ? std::optional<Phrase>(Phrase{QStringLiteral("starts a record here"),
                                                          QStringLiteral("start a record here")})
                           : std::nullopt;
            });
        if (!listing.isEmpty())
            message += QStringLiteral("; yet ") + listing;
        add(Severity::Error, FindingCode::ShortRecord, l.number, message);
    }
}

QString Checker::bodySearchAbsent() const
{
    return QStringLiteral("the body search never gets here (it %1 at %2)")
        .arg(bodySearch_ == BodySearch::Stopped ? "stops" : "fails")
        .arg(lineNumber(bodySearchEndLine_));
}

// What a 22nd cross-reference line or a 12th picture line does to each scan, told at the
// line itself, where the scans that read it fail.
QString Checker::overflowEffects()
{
    const QString name = record_.name();
    QString effects = QStringLiteral("every headword or jump search that finds ") + name +
                      QStringLiteral(" fails; ");
    if (bodySearch_ == BodySearch::Running) {
        effects += QStringLiteral("every body search fails here, whatever it looks for");
        bodySearch_ = BodySearch::Failed;
        bodySearchEndLine_ = line_.number;
    } else {
        effects += bodySearchAbsent();
    }
    const QString listing =
        aboutListings(listings_, did_, everyListing, [](const ListingScan &, Did did) {
            return did == Did::StoppedAtOverflow
                       ? std::optional<Phrase>(
                             Phrase{QStringLiteral("stops here"), QStringLiteral("stop here")})
                       : std::nullopt;
        });
    if (!listing.isEmpty())
        effects += QStringLiteral("; ") + listing;
    for (int code = 1; code <= allCategories; ++code) {
        if (did_[code] == Did::StoppedAtOverflow)
            overflowTold_[code] = true;
    }
    return effects;
}

void Checker::body()
{
    const Line &l = line_;
    if (l.recordEnd) {
        closeRecord();
        where_ = Where::Outside;
        linesSinceRecordLoop_ = 0;
        return;
    }
    if (l.fileEnd) {
        if (record_.fileEndLine == 0)
            record_.fileEndLine = l.number;
        QString message = QStringLiteral("'*end' stands inside ") + record_.name() +
                          QStringLiteral(", before its '/': a headword or jump search that finds "
                                         "it stops here and drops it, one that does not passes "
                                         "over this line; ");
        if (bodySearch_ == BodySearch::Running) {
            message += QStringLiteral("the body search stops here and never finds this record "
                                      "or any after it");
            bodySearch_ = BodySearch::Stopped;
            bodySearchEndLine_ = l.number;
        } else {
            message += bodySearchAbsent();
        }
        const QString listing = aboutListings(
            listings_, did_, everyListing,
            [](const ListingScan &listing, Did did) -> std::optional<Phrase> {
                switch (did) {
                case Did::EndedAtFileEnd:
                    return Phrase{QStringLiteral("shows it as the last line of ") +
                                      listing.record() + QStringLiteral(" and goes on"),
                                  QStringLiteral("show it as the last line of ") +
                                      listing.record() + QStringLiteral(" and go on")};
                case Did::StoppedAtFileEnd:
                    return Phrase{QStringLiteral("stops here"), QStringLiteral("stop here")};
                case Did::TookHeadword:
                case Did::TookReading: {
                    const QString what = did == Did::TookHeadword ? QStringLiteral("headword")
                                                                  : QStringLiteral("reading");
                    const QString rest = QStringLiteral(" it as the ") + what +
                                         QStringLiteral(" of the record at ") +
                                         lineNumber(listing.recordLine());
                    return Phrase{QStringLiteral("takes") + rest, QStringLiteral("take") + rest};
                }
                default:
                    return std::nullopt;
                }
            });
        if (!listing.isEmpty())
            message += QStringLiteral("; ") + listing;
        add(Severity::Error, FindingCode::EndInRecord, l.number, message);
        return;
    }
    if (l.marker) {
        const QString before = record_.headword.isEmpty() ? QStringLiteral("the record before")
                                                          : quoted(record_.headword);
        QString message =
            QStringLiteral("'%1' stands inside ").arg(QChar(markerLetter(l.marker))) +
            record_.name() +
            QStringLiteral(", which has no '/' before it, so the record that starts here\x01 is "
                           "no record of its own: headword and jump searches never find it (one "
                           "that finds ") +
            before + QStringLiteral(" shows its lines as part of the text of ") + before +
            QStringLiteral("); ");
        if (bodySearch_ == BodySearch::Running)
            message += QStringLiteral("the body search reads it and ") + before +
                       QStringLiteral(" as one record");
        else
            message += bodySearchAbsent();
        const QString listing = aboutListings(
            listings_, did_, {l.marker, allCategories},
            [](const ListingScan &listing, Did did) -> std::optional<Phrase> {
                switch (did) {
                case Did::Started:
                    return Phrase{QStringLiteral("lists it"), QStringLiteral("list it")};
                case Did::TookBody:
                    return Phrase{QStringLiteral("shows it inside ") + listing.record(),
                                  QStringLiteral("show it inside ") + listing.record()};
                case Did::TookHeadword:
                case Did::TookReading: {
                    const QString rest = QStringLiteral(" this line as the ") +
                                         (did == Did::TookHeadword ? QStringLiteral("headword")
                                                                   : QStringLiteral("reading")) +
                                         QStringLiteral(" of the record at ") +
                                         lineNumber(listing.recordLine());
                    return Phrase{QStringLiteral("takes") + rest, QStringLiteral("take") + rest};
                }
                case Did::Idle:
                    return Phrase{QStringLiteral("has stopped before here"),
                                  QStringLiteral("have stopped before here")};
                default:
                    return std::nullopt;
                }
            });
        if (!listing.isEmpty())
            message += QStringLiteral("; ") + listing;
        message += QStringLiteral(". Put a line '/' before this line if the record before ends "
                                  "here");
        if (add(Severity::Error, FindingCode::MissingRecordEnd, l.number, message))
            pendingSwallow_ = qsizetype(report_.findings.size()) - 1;
        swallowStage_ = 1;
        swallowCause_ = l.number;
        return;
    }
    if (l.crossReference) {
        checkCrossReference(l.number, l.text());
        ++record_.related;
        if (record_.related == relatedSlots) {
            record_.hiddenRelatedLine = l.number;
            record_.hiddenRelated = l.text();
        } else if (record_.related == relatedSlots + 1) {
            record_.relatedOverflowLine = l.number;
            record_.relatedOverflowEffects = overflowEffects();
        }
        return;
    }
    if (l.picture) {
        checkPicture(l.number, l.text());
        ++record_.pictures;
        if (record_.pictures == pictureSlots) {
            record_.hiddenPictureLine = l.number;
            record_.hiddenPicture = l.text();
        } else if (record_.pictures == pictureSlots + 1) {
            record_.pictureOverflowLine = l.number;
            record_.pictureOverflowEffects = overflowEffects();
        }
        return;
    }
    const LookAlikeLine like = lookAlike(l);
    const QString name = like.kind == LookAlike::None ? QString() : record_.name();
    if (like.kind == LookAlike::Marker) {
        add(Severity::Warning, FindingCode::NotAMarker, l.number,
            quoted(l.text()) + QStringLiteral(" is not a category marker (") + like.why +
                QStringLiteral("): it is a line of the text of ") + name);
    } else if (like.kind == LookAlike::RecordEnd) {
        add(Severity::Warning, FindingCode::NotARecordEnd, l.number,
            quoted(l.text()) + QStringLiteral(" is not a record end (") + like.why +
                QStringLiteral("): it is a line of the text of ") + name +
                QStringLiteral(", which goes on to the next '/'"));
    } else if (like.kind == LookAlike::FileEnd) {
        add(Severity::Warning, FindingCode::NotAFileEnd, l.number,
            quoted(l.text()) + QStringLiteral(" is not the file end line '*end' (") + like.why +
                QStringLiteral("): it is a line of the text of ") + name);
    }
}

void Checker::closeRecord()
{
    const Record &r = record_;
    lastRecordHeadword_ = r.headword;
    lastRecordLine_ = r.line;
    if (!r.relatedOverflowLine && !r.hiddenRelatedLine && !r.pictureOverflowLine &&
        !r.hiddenPictureLine)
        return;
    const QString name = r.name();
    if (r.relatedOverflowLine) {
        add(Severity::Error, FindingCode::CrossReferenceOverflow, r.relatedOverflowLine,
            name +
                QStringLiteral(" has %1 cross-reference lines, and this 22nd is one more than "
                               "a search can hold: ")
                    .arg(r.related) +
                r.relatedOverflowEffects +
                QStringLiteral(". The viewer shows 20 cross-references of an entry"));
    } else if (r.hiddenRelatedLine) {
        add(Severity::Warning, FindingCode::HiddenCrossReferences, r.hiddenRelatedLine,
            name +
                QStringLiteral(" has 21 cross-reference lines; the viewer shows the first 20, "
                               "so this one, ") +
                quoted(r.hiddenRelated) + QStringLiteral(", is never shown"));
    }
    if (r.pictureOverflowLine) {
        add(Severity::Error, FindingCode::PictureOverflow, r.pictureOverflowLine,
            name +
                QStringLiteral(" has %1 picture lines, and this 12th is one more than a search "
                               "can hold: ")
                    .arg(r.pictures) +
                r.pictureOverflowEffects +
                QStringLiteral(". The viewer shows 10 pictures of an entry"));
    } else if (r.hiddenPictureLine) {
        add(Severity::Warning, FindingCode::HiddenPictures, r.hiddenPictureLine,
            name +
                QStringLiteral(" has 11 picture lines; the viewer shows the first 10, so this "
                               "one, ") +
                quoted(r.hiddenPicture) + QStringLiteral(", is never shown"));
    }
}

void Checker::finish()
{
    for (int code = 1; code <= allCategories; ++code)
        did_[code] = listings_[code].inRecord() ? Did::TookBody : Did::Idle;
    if (pendingSwallow_ >= 0) {
        report_.findings[size_t(pendingSwallow_)].message.remove(QChar(1));
        pendingSwallow_ = -1;
    }
    flushStrayLines();
    tellUnknownLetter(false);

    // Where a read failed, the file's end was never seen: how it ends, whether it has a
    // title and what the jump searches find are unknown, and every search fails anyway.
    if (readFailed_) {
        std::move(pictureFindings_.begin(), pictureFindings_.end(),
                  std::back_inserter(report_.findings));
        pictureFindings_ = {};
        return;
    }
    const QString failure = QStringLiteral(" (the viewer says 辞書読み込みに失敗しました)");
    switch (where_) {
    case Where::Headword:
    case Where::Reading:
    case Where::Body: {
        QString message = QStringLiteral("the file ends inside ") + record_.name() +
                          QStringLiteral(", before its '/': ");
        if (record_.fileEndLine) {
            message += QStringLiteral("every headword or jump search that does not find it "
                                      "reads on past '*end' at %1 and fails at the end of the "
                                      "file")
                           .arg(lineNumber(record_.fileEndLine));
        } else {
            message += QStringLiteral("every headword and jump search fails at the end of the "
                                      "file");
            if (bodySearch_ == BodySearch::Running)
                message += QStringLiteral(", and so does every body search");
        }
        message += failure;
        const QString listing =
            aboutListings(listings_, did_, everyListing,
                          [](const ListingScan &listing, Did did) -> std::optional<Phrase> {
                              if (did != Did::TookBody)
                                  return std::nullopt;
                              return Phrase{QStringLiteral("drops ") + listing.record(),
                                            QStringLiteral("drop ") + listing.record()};
                          });
        if (!listing.isEmpty())
            message += QStringLiteral("; ") + listing;
        closeRecord();
        add(Severity::Error, FindingCode::FileEndsInRecord, lines_, message);
        break;
    }
    case Where::Outside:
        if (lines_ == 0) {
            add(Severity::Warning, FindingCode::NoFileEnd, 0,
                QStringLiteral("the file is empty: every search completes with no entries"));
        } else if (linesSinceRecordLoop_ == 0) {
            add(Severity::Warning, FindingCode::NoFileEnd, lines_,
                QStringLiteral("the file has no '*end' line; the searches still complete, "
                               "since the file ends right after a '/', but a dictionary file "
                               "ends with '*end'"));
        } else {
            QString message = QStringLiteral("the file has no '*end' line and ends outside any "
                                             "record: every headword and jump search reads its "
                                             "last lines looking for a record and fails at the "
                                             "end of the file");
            if (bodySearch_ == BodySearch::Running)
                message += QStringLiteral(", and so does every body search");
            add(Severity::Error, FindingCode::NoFileEnd, lines_, message + failure);
        }
        break;
    case Where::AfterFileEnd:
        if (afterEndFirst_) {
            QString message = lineRange(afterEndFirst_, afterEndLast_) +
                              QStringLiteral(" come%1 after '*end' at %2, and no search reads %3")
                                  .arg(afterEndFirst_ == afterEndLast_ ? "s" : "")
                                  .arg(lineNumber(fileEndLine_))
                                  .arg(afterEndFirst_ == afterEndLast_ ? "it" : "them");
            if (afterEndMarker_)
                message += QStringLiteral(": the records there (the first at %1) are never found")
                               .arg(lineNumber(afterEndMarker_));
            add(afterEndMarker_ ? Severity::Error : Severity::Warning, FindingCode::AfterFileEnd,
                afterEndFirst_, message);
        }
        break;
    }

    if (titleLine_ == 0) {
        add(Severity::Warning, FindingCode::NoTitle, 0,
            QStringLiteral("no line contains '辞書', so the viewer has no title to show for the "
                           "dictionary; its first line should be the title"));
    }

    resolveCrossReferences();
    for (std::vector<Finding> *late : {&crossReferenceFindings_, &pictureFindings_}) {
        std::move(late->begin(), late->end(), std::back_inserter(report_.findings));
        *late = {};
    }

    // A file with LF line ends is one line to the viewer: what else there is to say about
    // it follows from that alone.
    if (lines_ == 1 && firstLineHasLf_) {
        report_.findings.clear();
        kept_ = FindingShare();
        add(Severity::Error, FindingCode::LfLineEnds, 0,
            QStringLiteral("the lines of this file end with LF only: the viewer ends a line only "
                           "at CR LF or CR, so it reads the whole file as one line, finds no "
                           "record in it, and every search fails. Save the file with CR LF "
                           "line ends, or ") +
                lfFix(QFileInfo(path_).fileName()));
    }
    // Every line that does not decode is valid UTF-8: the file was saved in the wrong
    // encoding, and that is one finding, not one a line; the title is lost to it too.
    if (badLines_ > 0 && allHighLinesUtf8_ && highLines_ > 0) {
        std::erase_if(report_.findings, [](const Finding &f) {
            return f.code == FindingCode::NotCp932 || f.code == FindingCode::NoTitle;
        });
        kept_.forget(FindingCode::NotCp932);
        kept_.forget(FindingCode::NoTitle);
        add(Severity::Error, FindingCode::Utf8Text, 0,
            QStringLiteral("the file looks like UTF-8 text") +
                (byteOrderMark_ ? QStringLiteral(" and starts with a UTF-8 byte-order mark")
                                : QString()) +
                QStringLiteral(", but the viewer reads code page 932 (Shift_JIS): its Japanese "
                               "text shows garbled and no search for Japanese text finds it. "
                               "Save the file as CP932 with CR LF line ends; ") +
                utf8Fix(QFileInfo(path_).fileName()));
    } else {
        checkByteOrderMark();
    }
}

void Checker::checkCrossReference(qint64 line, const QString &text)
{
    // The term is the line from its second character, whatever the first one is.
    const QStringView term = crossReferenceTerm(text);
    if (isBlankTerm(term)) {
        keep(crossReferenceFindings_,
             {line, Severity::Warning, FindingCode::EmptyCrossReference,
              QStringLiteral("the cross-reference ") + quoted(text) +
                  QStringLiteral(" names no term after its first character: choosing it "
                                 "searches nothing")});
        return;
    }
    crossReferences_.push_back({textHash(term), line});
}

namespace {

// The decoded text of the given lines of the file, in the order of the line numbers, which
// ascend; a line the file no longer has stays empty.
std::vector<QString> readLines(const QString &path, const std::vector<qint64> &numbers)
{
    std::vector<QString> texts(numbers.size());
    LineReader reader;
    const OpenFile file(reader, path);
    if (!file)
        return texts;
    std::string_view bytes;
    qint64 line = 0;
    size_t next = 0;
    while (next < numbers.size() && reader.next(bytes)) {
        if (++line == numbers[next])
            texts[next++] = decodeCp932(bytes);
    }
    return texts;
}

// Looks for each term that is not found yet in every record's headword, two spaces and
// reading, as the jump search tests them; the records are those the checker follows.
void findInKeys(const QString &path, std::unordered_map<std::u16string_view, bool> &terms)
{
    LineReader reader;
    const OpenFile file(reader, path);
    if (!file)
        return;
    // Keys are searched a chunk at a time, each key followed by CR: a term holds no CR, so
    // it cannot match across two keys.
    constexpr qsizetype keysChunkLength = 1 << 20;
    QString keys;
    const auto search = [&] {
        for (auto &[term, found] : terms) {
            if (!found)
                found = QStringMatcher(QStringView(term.data(), qsizetype(term.size())))
                            .indexIn(keys) >= 0;
        }
        keys.resize(0);
    };
    enum class Where { Outside, Headword, Reading, Body, AfterFileEnd } where = Where::Outside;
    std::string_view bytes;
    while (reader.next(bytes)) {
        switch (where) {
        case Where::Outside:
            if (bytes == fileEndLine)
                where = Where::AfterFileEnd;
            else if (isAnyMarker(bytes))
                where = Where::Headword;
            break;
        case Where::Headword:
            appendCp932(bytes, keys);
            keys += headwordKeySeparator;
            where = Where::Reading;
            break;
        case Where::Reading:
            appendCp932(bytes, keys);
            keys += u'\r';
            where = Where::Body;
            if (keys.size() >= keysChunkLength)
                search();
            break;
        case Where::Body:
            if (bytes == recordEndLine)
                where = Where::Outside;
            break;
        case Where::AfterFileEnd:
            break;
        }
    }
    search();
}

} // namespace

void Checker::resolveCrossReferences()
{
    // Nearly every term is a whole headword or reading, which its hash finds. The others
    // are looked up as a part of a record's key in another reading of the file, a batch of
    // them at a time.
    if (crossReferences_.empty())
        return;
    std::vector<std::uint64_t> names = names_.take();
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<qint64> unresolved;
    crossReferences_.forEach([&](const CrossReference &x) {
        if (!std::binary_search(names.begin(), names.end(), x.term))
            unresolved.push_back(x.line);
    });
    crossReferences_ = {};
    names = {};

    constexpr size_t batchSize = 4096;
    const auto view = [](QStringView text) {
        return std::u16string_view(text.utf16(), size_t(text.size()));
    };
    for (size_t from = 0; from < unresolved.size(); from += batchSize) {
        const std::vector<qint64> batch(
            unresolved.begin() + qsizetype(from),
            unresolved.begin() + qsizetype(std::min(unresolved.size(), from + batchSize)));
        const std::vector<QString> texts = readLines(path_, batch);
        std::unordered_map<std::u16string_view, bool> terms; // term -> found
        for (const QString &text : texts) {
            if (text.size() > 1 && !isBlankTerm(crossReferenceTerm(text)))
                terms.emplace(view(crossReferenceTerm(text)), false);
        }
        findInKeys(path_, terms);

        for (size_t i = 0; i < batch.size(); ++i) {
            const QString &text = texts[i];
            const auto it =
                text.size() > 1 ? terms.find(view(crossReferenceTerm(text))) : terms.end();
            if (it == terms.end() || it->second)
                continue; // the file changed under the checker
            const QStringView term = crossReferenceTerm(text);
            QString message = QStringLiteral("the jump search for ") + quoted(term.toString()) +
                              QStringLiteral(" finds nothing: no record's headword and reading "
                                             "contain it, so choosing ") +
                              quoted(text) + QStringLiteral(" shows no entry");
            const auto isSpace = [](QChar c) { return c == u' ' || c == QChar(0x3000); };
            const bool leading = isSpace(term.front());
            const bool trailing = isSpace(term.back());
            if (leading || trailing) {
                message += QStringLiteral("; the term has a space at its ") +
                           (leading && trailing ? QStringLiteral("start and end")
                            : leading           ? QStringLiteral("start")
                                                : QStringLiteral("end")) +
                           QStringLiteral(" after the '→', which the jump search keeps and looks "
                                          "for too");
            }
            qint64 cause = 0;
            for (const LostRecord &r : lost_) {
                if (r.key.contains(term)) {
                    cause = r.cause;
                    message += QStringLiteral("; the entry ") + quoted(r.headword) +
                               QStringLiteral(" that it names is no record of its own because "
                                              "of the mistake at ") +
                               lineNumber(r.cause) + QStringLiteral(": mend that first");
                    break;
                }
            }
            keep(crossReferenceFindings_, {batch[i], Severity::Warning,
                                           FindingCode::DanglingCrossReference, message, cause});
        }
    }
}

// Why there is no ordinary file at path, as a predicate: "does not exist", or what is there
// instead, which the viewer cannot show either.
QString whatStandsAt(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return QStringLiteral("is a folder, not a file");
        if (S_ISFIFO(st.st_mode))
            return QStringLiteral("is a FIFO (a named pipe), not a file");
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            return QStringLiteral("is a device, not a file");
        if (S_ISSOCK(st.st_mode))
            return QStringLiteral("is a socket, not a file");
        return QStringLiteral("is not an ordinary file");
    }
    const int error = errno;
    if (error == ELOOP)
        return QStringLiteral("is a symbolic link that leads round in a loop");
    if (error == EACCES)
        return QStringLiteral("cannot be reached: permission denied on a folder on its way");
    if (error == ENOTDIR)
        return QStringLiteral("does not exist: a part of its path is a file, not a folder");
    if (error == ENOENT && ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        return QStringLiteral("is a symbolic link to something that does not exist");
    if (error == ENOENT)
        return QStringLiteral("does not exist");
    return QStringLiteral("cannot be looked at: ") + QString::fromLocal8Bit(std::strerror(error));
}

bool Checker::folderExists(const QString &picture)
{
    // A ".." after a missing folder is left to the probe, which sees what the viewer sees.
    if (picture.contains(QStringLiteral("..")))
        return true;
    const QString folder = QFileInfo(picture).path();
    auto it = folders_.constFind(folder);
    if (it != folders_.constEnd())
        return *it;
    if (folders_.size() >= 4096)
        folders_.clear();
    return *folders_.insert(folder, QFileInfo(folder).isDir());
}

void Checker::checkPicture(qint64 line, const QString &text)
{
    // The path is the line from its fifth character, wherever "pic=" stands in it; the
    // viewer runs in the dictionary's folder, where a relative path starts.
    const QString name = picturePath(text).toString();
    PictureVerdict verdict;
    QString resolved;
    if (!name.isEmpty()) {
        // Qt takes a name that begins with ':' for a built-in resource, an absolute
        // name; the viewer opens it as a file in its folder like any relative name.
        resolved = folder_.filePath(name.startsWith(u':') ? QStringLiteral("./") + name : name);
        auto it = probed_.constFind(resolved);
        if (it == probed_.constEnd()) {
            if (!folderExists(resolved))
                verdict.status = PictureStatus::Missing;
            else if (probe_)
                verdict = probe_(resolved);
            else
                verdict.status =
                    QFileInfo(resolved).isFile() ? PictureStatus::Readable : PictureStatus::Missing;
            // Most pictures are named once; the ones named again are mostly near.
            if (probed_.size() >= 4096)
                probed_.clear();
            probed_.insert(resolved, verdict);
        } else {
            verdict = *it;
        }
    }
    const PictureStatus status = verdict.status;
    if (status == PictureStatus::Readable)
        return;
    const FindingCode code =
        status == PictureStatus::Missing ? FindingCode::MissingPicture : FindingCode::BadPicture;
    if (kept_.full(code, Severity::Warning)) {
        kept_.omit(code, Severity::Warning, 1); // counted, no message to write
        return;
    }
    QString message;
    if (name.isEmpty()) {
        message =
            QStringLiteral("the picture line ") + quoted(text) + QStringLiteral(" names no file");
    } else if (status == PictureStatus::Missing) {
        message =
            QStringLiteral("the picture file ") + quoted(name) + u' ' + whatStandsAt(resolved);
        if (resolved != name)
            message += QStringLiteral(" (looked for as ") + resolved + u')';
        if (name.contains(u'\\'))
            message += QStringLiteral("; '\\' is part of a file name here, write '/' "
                                      "between folders");
    } else if (status == PictureStatus::RefusedFormat) {
        message = QStringLiteral("the picture file ") + quoted(name) +
                  QStringLiteral(" is in the ") + verdict.format +
                  QStringLiteral(" format, which the viewer does not show");
    } else {
        message = QStringLiteral("the picture file ") + quoted(name) +
                  QStringLiteral(" is not a picture that the viewer can decode (not a "
                                 "picture, cut short, or too large to show)");
    }
    if (!text.startsWith(pictureMark))
        message += QStringLiteral("; the path is the line from its fifth character, and "
                                  "this line does not start with 'pic='");
    keep(pictureFindings_, {line, Severity::Warning, code, message});
}

} // namespace

namespace {

qint64 countOf(const std::vector<Finding> &findings, Severity severity)
{
    qint64 n = 0;
    for (const Finding &f : findings) {
        if (f.severity == severity)
            n += f.omitted ? f.omitted : 1;
    }
    return n;
}

} // namespace

qint64 CheckReport::errors() const
{
    return countOf(findings, Severity::Error);
}

qint64 CheckReport::warnings() const
{
    return countOf(findings, Severity::Warning);
}

namespace {

// Columns of a manual line as the manual view draws it: a full-width character takes two, a
// half-width one (ASCII, half-width katakana) one.
qsizetype columns(const QString &text)
{
    qsizetype n = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (QChar::isLowSurrogate(u))
            continue;
        n += u < 0x100 || (u >= 0xFF61 && u <= 0xFF9F) ? 1 : 2;
    }
    return n;
}

// The manual view shows each line of the manual as one row of a list that, at the window's
// first size, is about 800 pixels wide in a 12-point font: some 96 columns. A wider row is
// read only by scrolling sideways.
constexpr qsizetype manualColumns = 96;

void checkManual(const QString &dictionaryPath, CheckReport &report)
{
    const QString path = QFileInfo(dictionaryPath).dir().filePath(dictionary::manualFileName);
    FindingShare share;
    const auto add = [&](Severity severity, FindingCode code, qint64 line, QString message) {
        share.keep(report.findings, {line, severity, code, std::move(message), 0, path});
    };
    LineReader reader;
    const OpenFile file(reader, path);
    if (!file) {
        add(Severity::Warning, FindingCode::ManualMissing, 0,
            reader.error() == ENOENT
                ? QStringLiteral("there is no manual beside the dictionary: the viewer's ﾏﾆｭｱﾙ "
                                 "says quelvorajiten.txt が見つかりません")
                : QStringLiteral("the manual beside the dictionary cannot be read: the viewer's "
                                 "ﾏﾆｭｱﾙ fails"));
        return;
    }
    qint64 lines = 0;
    qint64 lfLines = 0;
    qint64 firstLf = 0;
    qint64 badLines = 0;
    qint64 firstBad = 0;
    bool allUtf8 = true;
    std::vector<std::pair<qint64, qsizetype>> wide; // the first findingsKeptPerCode of them
    qint64 moreWide = 0;
    std::string_view bytes;
    QString text;
    while (reader.next(bytes)) {
        ++lines;
        if (std::memchr(bytes.data(), '\n', bytes.size()) && lfLines++ == 0)
            firstLf = lines;
        if (std::any_of(bytes.begin(), bytes.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
            allUtf8 = allUtf8 && looksLikeUtf8(bytes);
            if (findBadBytes(bytes).first >= 0 && badLines++ == 0)
                firstBad = lines;
        }
        if (bytes.size() > size_t(manualColumns) / 2) {
            text.resize(0);
            appendCp932(bytes, text);
            if (const qsizetype width = columns(text); width > manualColumns) {
                if (wide.size() < size_t(findingsKeptPerCode))
                    wide.emplace_back(lines, width);
                else
                    ++moreWide;
            }
        }
    }
    const QString name = QFileInfo(path).fileName();
    if (lines == 1 && lfLines == 1) {
        add(Severity::Warning, FindingCode::ManualLfLineEnds, 0,
            QStringLiteral("the manual's lines end with LF only: the viewer ends a line only at "
                           "CR LF or CR, so the manual view shows the whole manual as one row; ") +
                lfFix(name));
        wide.clear();
        moreWide = 0;
    } else if (lfLines > 0) {
        add(Severity::Warning, FindingCode::ManualLfLineEnds, firstLf,
            QStringLiteral("%1 line%2 of the manual hold%3 a line feed without a carriage return, "
                           "first this one: the manual view shows the lines you see here as one "
                           "row")
                .arg(lfLines)
                .arg(lfLines == 1 ? "" : "s")
                .arg(lfLines == 1 ? "s" : ""));
    }
    if (badLines > 0) {
        if (allUtf8) {
            add(Severity::Warning, FindingCode::ManualNotCp932, 0,
                QStringLiteral("the manual looks like UTF-8 text, but the viewer reads code page "
                               "932 (Shift_JIS): the manual view shows it garbled; ") +
                    utf8Fix(name));
            wide.clear();
            moreWide = 0;
        } else {
            add(Severity::Warning, FindingCode::ManualNotCp932, firstBad,
                QStringLiteral("%1 line%2 of the manual hold bytes that make no code page 932 "
                               "character, first this one: the manual view shows U+FFFD there")
                    .arg(badLines)
                    .arg(badLines == 1 ? "" : "s"));
        }
    }
    for (const auto &[line, width] : wide) {
        add(Severity::Warning, FindingCode::ManualLineTooWide, line,
            QStringLiteral("this line of the manual is %1 columns wide (a full-width character "
                           "counts two): the manual view shows each line as one row, about %2 "
                           "columns at the window's first size, so the rest is read only by "
                           "scrolling sideways. Break it into shorter lines")
                .arg(width)
                .arg(manualColumns));
    }
    share.omit(FindingCode::ManualLineTooWide, Severity::Warning, moreWide);
    share.tell(report.findings, path);
}

} // namespace

CheckReport checkDictionary(const QString &path, const PictureProbe &probe)
{
    CheckReport report = Checker(path, probe).run();
    // A dictionary that cannot be opened is the one thing to mend first.
    if (report.findings.size() != 1 || report.findings[0].code != FindingCode::CannotOpen)
        checkManual(path, report);
    return report;
}

} // namespace dictionary
