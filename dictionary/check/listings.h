#pragma once

#include "dictionary/check/line.h"
#include "dictionary/check/messages.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dictionary::checking {

// The checker's model of the category listings: each listing's walk through the record
// grammar, with its own policy, followed line by line beside the checker to tell what a
// mistake does to it.

// What a category listing did with one line.
enum class Did {
    Idle,       // it had stopped before the line
    PassedOver, // its marker scan read the line and went on
    Started,    // the line is a marker that starts one of its records
    TookHeadword,
    TookReading,
    TookBody,         // a body line, cross-reference and picture lines included
    EndedRecord,      // the "/" that ends a record
    EndedAtFileEnd,   // "*end" as the last line of a record's body; the listing goes on
    StoppedAtFileEnd, // "*end" read by its marker scan
    StoppedAtOverflow,
    StoppedAtCut, // the 5002nd entry
};

// A category listing, followed line by line: which lines start its records, which end it,
// and where the result tables' capacities stop it.
class ListingScan
{
public:
    explicit ListingScan(int code = allCategories) : walk_(listingPolicy(code)) {}

    Did step(const Line &line);

    int code() const { return walk_.policy().code; }
    bool inRecord() const { return walk_.inRecord(); }
    bool inBody() const { return walk_.inBody(); }
    // What the listing does with a line that it only passes over or has stopped before:
    // neither starts nor ends anything, so it changes nothing.
    Did untouched() const { return walk_.stopped() ? Did::Idle : Did::PassedOver; }
    QString record() const { return recordName(decodeCp932(headword_), recordLine_); }
    qint64 recordLine() const { return recordLine_; }
    bool stopped() const { return walk_.stopped(); }
    // How many more records it takes before the tables are full.
    int room() const { return hitCapacity - hits_; }
    // Records taken whole, from outside a record: count of them, the last at line.
    void tookRecords(int count, qint64 line, std::string_view headword, int related, int pictures)
    {
        hits_ += count;
        recordLine_ = line;
        headword_.assign(headword);
        related_ = related;
        pictures_ = pictures;
    }

private:
    Did stop(Did why)
    {
        walk_.stop();
        return why;
    }

    RecordWalk walk_;
    qint64 recordLine_ = 0;
    std::string headword_; // as bytes, decoded only for a message
    int related_ = 0;
    int pictures_ = 0;
    int hits_ = 0;
};

// The listings of codes 1 to 8, index by code (0 unused), and what each did with the last
// line.
class Listings
{
public:
    Listings();
    void step(const Line &line);
    // After the last line: what the listings did with the end of the file.
    void end();

    const ListingScan &operator[](int code) const { return scans_[size_t(code)]; }
    Did did(int code) const { return did_[size_t(code)]; }
    // Whether a listing stopped at the last line for want of room in the tables.
    bool stoppedForRoom() const { return stoppedForRoom_; }
    bool anyInRecord() const { return inRecord_ != 0; }

    // Records that no listing stops at, taken whole while every listing stands outside
    // records: by code (8 for all of them), how many and the last; lastCode is the last
    // one's category.
    struct Taken
    {
        int count = 0;
        qint64 line = 0;
        std::string_view headword;
        int related = 0;
        int pictures = 0;
    };
    void tookWhole(const std::array<Taken, 9> &taken, int lastCode);

    // A phrase about some listings, in its forms for one listing and for several; listings
    // that did the same are named together: "the G, H and D listings stop here".
    struct Phrase
    {
        QString one;
        QString many;
    };
    using PhraseOf = std::optional<Phrase> (*)(const ListingScan &listing, Did did);
    QString about(const std::vector<int> &codes, PhraseOf phraseOf) const;

private:
    // Sets of listings, one bit per code.
    using CodeSet = unsigned;
    static constexpr CodeSet bit(int code) { return CodeSet(1) << code; }
    // The listings that the line may change: those inside a record, and those outside that
    // the line's marker starts or its "*end" stops. Every other listing passes over the
    // line or has stopped: its walk stays as it is.
    CodeSet touchedBy(const Line &line) const;

    std::array<ListingScan, 9> scans_;
    std::array<Did, 9> did_{};
    CodeSet inRecord_ = 0;
    CodeSet inBody_ = 0;
    CodeSet stepped_ = 0; // the listings stepped at the last line
    // Whether did_ holds what the listings did with an ordinary body line, and nothing has
    // changed since: the next such line changes nothing either.
    bool ordinarySteady_ = false;
    bool stoppedForRoom_ = false;
};

inline const std::vector<int> everyListing = {1, 2, 3, 4, 5, 6, 7, 8};

} // namespace dictionary::checking
