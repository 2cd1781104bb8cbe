#pragma once

#include "dictionary/check/line.h"
#include "dictionary/check/listings.h"
#include "dictionary/check/report.h"

#include <QString>

#include <string>
#include <vector>

namespace dictionary::checking {

// A record that is no record of its own to the searches: swallowed by a record without its
// "/", meant to start at a line that is no marker, or standing after "*end". A
// cross-reference that finds nothing but names one of them points at the mistake, cause.
struct LostRecord
{
    qint64 cause;
    QString headword;
    QString key; // headword, two spaces, reading: what the jump search would test
};

// The pass over records and listings: follows the searches' view of the records (the
// line's step through the passing-over walk) and each category listing through every line,
// and tells where the file's records are not what their author meant: a missing "/",
// "*end" inside a record, lines outside records, look-alike markers, unknown letters,
// records too short or holding more cross-references or pictures than the tables, the
// title line, and how the file ends.
class RecordPass
{
public:
    explicit RecordPass(Findings &findings) : findings_(findings) {}

    void line(const Line &line);
    // After the last line read: walk is where the passing-over walk stopped, lines the
    // number of lines read. Where the reading failed, nothing is said about how the file
    // ends, which is unknown.
    void finish(const RecordWalk &walk, qint64 lines, bool readFailed);

    // Records taken whole (plain records, see plainrecords.h), read from outside records:
    // what line() would have made of their lines. Only where mayTakeWhole(), and where no
    // listing stops at them (as many as listingRoom() of each) nor the title is among them.
    bool mayTakeWhole() const
    {
        return !pendingSwallow_ && lostStage_ == 0 && !listings_.anyInRecord();
    }
    // How many more records of the code (8: of any) the listing takes; -1 for as many as
    // come, once it has stopped.
    int listingRoom(int code) const
    {
        return listings_[code].stopped() ? -1 : listings_[code].room();
    }
    void tookWhole(const std::array<Listings::Taken, 9> &taken, int lastCode);

    qint64 titleLine() const { return titleLine_; }
    // The first of the records lost to a mistake: a file that loses more has more to mend
    // before this matters.
    const std::vector<LostRecord> &lost() const { return lost_; }

private:
    struct Record
    {
        qint64 line = 0;
        // Kept as bytes and decoded only for a message: a copy of the line's text would
        // make the next line's decoding allocate.
        std::string headword;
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
        QString name() const { return recordName(decodeCp932(headword), line); }
    };

    // A record that its author meant to start at a line the scans pass over: one capital
    // letter that is no category letter (letter), or a look-alike marker (letter 0). Every
    // scan passes over its lines up to the next "/".
    struct FalseRecord
    {
        qint64 line = 0;
        char letter = 0;
        int linesAfter = 0;
        QString headword;
        QString reading;
    };

    // The missing "/" found at a marker line, told once the next line shows the headword
    // of the record that it swallows.
    struct PendingSwallow
    {
        qint64 line = 0;
        QString letter, record, before, bodySearch;
    };

    // The body search reads every record; once it stops or fails, nothing after reaches it.
    enum class BodySearch { Running, Stopped, Failed };

    bool add(Severity severity, FindingCode code, qint64 line, QString message)
    {
        return findings_.add(severity, code, line, std::move(message));
    }
    void outside(const Line &l);
    void afterFileEnd(const Line &l);
    void headwordOrReading(const Line &l, bool headword);
    void body(const Line &l);
    void missingRecordEnd(const Line &l);
    void tellSwallow(const QString &headword);
    void noteLostRecord(const Line &l);
    void closeRecord();
    void tellListings(const Line &l);
    void flushStrayLines();
    void endFalseRecord(bool recordFollows);
    void fileEndsInRecord(qint64 lines);
    QString bodySearchAbsent() const;
    QString overflowEffects(qint64 line);

    Findings &findings_;
    Listings listings_;
    Record record_;
    qint64 linesSinceRecordLoop_ = 0; // lines the marker scan read since the last "/"
    qint64 fileEndLine_ = 0;
    BodySearch bodySearch_ = BodySearch::Running;
    qint64 bodySearchEndLine_ = 0;
    std::array<bool, 9> overflowTold_{}; // listings whose stop a record's overflow told of

    qint64 titleLine_ = 0;
    std::string lastRecordHeadword_; // the record last closed, for stray lines after it
    qint64 lastRecordLine_ = 0;
    qint64 strayFirst_ = 0;
    qint64 strayLast_ = 0;
    bool strayStartsWithRecordEnd_ = false;
    bool insideFalseRecord_ = false; // after a look-alike marker or unknown letter, up to "/"
    FalseRecord falseRecord_;
    qint64 afterEndFirst_ = 0;
    qint64 afterEndLast_ = 0;
    qint64 afterEndMarker_ = 0;

    std::optional<PendingSwallow> pendingSwallow_;
    // A record whose headword and reading are taken as they come (1: the next line is its
    // headword, 2: its reading), lost to the mistake at lostCause_.
    int lostStage_ = 0;
    qint64 lostCause_ = 0;
    QString lostHeadword_;
    static constexpr size_t lostKept = 1000;
    std::vector<LostRecord> lost_;
};

} // namespace dictionary::checking
