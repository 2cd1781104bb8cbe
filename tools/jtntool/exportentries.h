#pragma once

#include "dictionary/recordformat.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace jtnexport {

// The records of a dictionary as the export reads them, fed one line at a time so that two
// readings can follow one pass over the file side by side.
//
// EntryReader reads the file as the listing of every category (全用語) does: every record
// the marker scan finds, in file order, its body up to the line "/" or up to a line "*end",
// which is then the body's last line, the scan going on after it. Unlike the listing it has
// no capacity: no 5001-hit limit, and a record with more cross-reference or picture lines
// than the tables hold is still read whole.
//
// JumpRecordReader reads the file as the headword search, and so the jump search, does: a
// record that the search does not take is passed over up to its line "/", noticing nothing
// else, so a "*end" or a marker letter inside it hides what follows from the jump search.

struct Entry
{
    qint64 line = 0; // the marker line, 1-based
    char marker = 0; // Y G H P C K D
    QString headword;
    QString reading;
    // What follows is filled only when the reader composes bodies.
    QString body;                 // the hit body, as the window shows it
    std::vector<QString> related; // every cross-reference line, in order
    std::vector<qint64> relatedLines;
    std::vector<QString> pictures; // every picture line, in order
    std::vector<qint64> pictureLines;
    qint64 rawBytes = 0; // bytes of the record's lines, line breaks left out
};

// The hit title of the window's hit list.
using dictionary::hitTitle;

class EntryReader
{
public:
    explicit EntryReader(bool composeBodies) : compose_(composeBodies) {}

    // Feeds the next line; true when it completed a record, which entry() then holds until
    // the next call.
    bool feed(std::string_view line, qint64 number);
    const Entry &entry() const { return entry_; }
    // True once the marker scan has met "*end": nothing after it belongs to a record.
    bool ended() const { return state_ == State::Ended; }
    // At the end of the file: the line of the record that the file cut short (it is lost,
    // as it is to the listing), or 0.
    qint64 cutRecordLine() const { return state_ == State::Between || ended() ? 0 : entry_.line; }

private:
    enum class State { Between, Headword, Reading, Body, Ended };
    void startRecord(char marker, qint64 number);
    bool bodyLine(std::string_view line, qint64 number);

    bool compose_;
    State state_ = State::Between;
    Entry entry_;
    QString decoded_;
};

// How reading the body of a record would end for a search that takes it.
enum class TakenEnd : unsigned char {
    RecordEnd, // at its "/": the record becomes a hit
    FileEnd,   // at a "*end" first: the search ends there, without this record
    Overflow,  // at a 22nd cross-reference or 12th picture line first: the search fails
};

struct JumpRecord
{
    qint64 line = 0;
    QString headword;
    QString reading;
    TakenEnd takenEnd = TakenEnd::RecordEnd;
};

class JumpRecordReader
{
public:
    // Feeds the next line; true when it completed a record, held by record().
    bool feed(std::string_view line, qint64 number);
    const JumpRecord &record() const { return record_; }
    bool ended() const { return state_ == State::Ended; }
    // At the end of the file: whether the headword search fails there (the file ends inside
    // a record, or after lines outside records without "*end"). A search that ends earlier,
    // at a "*end" of a record it takes, never gets there.
    bool failsAtEnd() const
    {
        return state_ != State::Ended && (state_ != State::Between || linesSinceRecord_ > 0);
    }

private:
    enum class State { Between, Headword, Reading, Body, Ended };

    State state_ = State::Between;
    JumpRecord record_;
    bool decided_ = false;
    int related_ = 0;
    int pictures_ = 0;
    qint64 linesSinceRecord_ = 0;
    QString decoded_;
};

// A composed body without the line breaks and blank lines at its end, which the window
// shows as empty rows below the text (a cross-reference or picture line leaves an empty
// line behind, and most records end with them): in a book or a dictionary program they
// would show as a gap after every entry.
QStringView withoutTrailingBlankLines(QStringView body);

// The line tests that both readers and the writer share.
using dictionary::isAnyMarker;
bool isCrossReference(std::string_view line, QString &decoded);
bool isPicture(std::string_view line, QString &decoded);

} // namespace jtnexport
