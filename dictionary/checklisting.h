#pragma once

#include "dictionary/checkline.h"
#include "dictionary/checkmessages.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace dictionary::checking {

// The checker's model of the category listings: each listing followed line by line beside
// the checker, to tell what a mistake does to it.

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

// A category listing, followed line by line: which lines start its records, which end it.
class ListingScan
{
public:
    explicit ListingScan(int code = allCategories) : code_(code) {}

    Did step(const Line &line)
    {
        switch (state_) {
        case State::Stopped:
            return Did::Idle;
        case State::Outside:
            if (line.fileEnd)
                return stop(Did::StoppedAtFileEnd);
            if (line.marker && (code_ == allCategories || line.marker == code_)) {
                state_ = State::Headword;
                recordLine_ = line.number;
                related_ = pictures_ = 0;
                return Did::Started;
            }
            return Did::PassedOver;
        case State::Headword:
            headword_ = line.text();
            state_ = State::Reading;
            return Did::TookHeadword;
        case State::Reading:
            state_ = State::Body;
            return Did::TookReading;
        case State::Body:
            break;
        }
        // Past the last place of the tables, even the first cross-reference or picture
        // line of a record has no slot to go to.
        if (line.crossReference || line.picture) {
            if (hits_ == hitCapacity)
                return stop(Did::StoppedAtCut);
            if (line.crossReference && ++related_ > relatedSlots)
                return stop(Did::StoppedAtOverflow);
            if (line.picture && ++pictures_ > pictureSlots)
                return stop(Did::StoppedAtOverflow);
            return Did::TookBody;
        }
        if (line.recordEnd || line.fileEnd) {
            if (hits_ == hitCapacity)
                return stop(Did::StoppedAtCut);
            ++hits_;
            state_ = State::Outside;
            return line.fileEnd ? Did::EndedAtFileEnd : Did::EndedRecord;
        }
        return Did::TookBody;
    }

    int code() const { return code_; }
    bool inRecord() const
    {
        return state_ == State::Headword || state_ == State::Reading || state_ == State::Body;
    }
    QString record() const { return recordName(headword_, recordLine_); }
    qint64 recordLine() const { return recordLine_; }

private:
    enum class State { Outside, Headword, Reading, Body, Stopped };

    Did stop(Did why)
    {
        state_ = State::Stopped;
        return why;
    }

    int code_;
    State state_ = State::Outside;
    qint64 recordLine_ = 0;
    QString headword_;
    int related_ = 0;
    int pictures_ = 0;
    int hits_ = 0;
};

// A phrase about some listings, in its singular and plural forms ("stops here", "stop
// here"); listings that did the same are named together.
struct Phrase
{
    QString one;
    QString many;
};

template <typename PhraseOf>
QString aboutListings(const std::array<ListingScan, 9> &listings, const std::array<Did, 9> &did,
                      const std::vector<int> &codes, PhraseOf phraseOf)
{
    std::vector<std::pair<Phrase, std::vector<int>>> groups;
    for (int code : codes) {
        const std::optional<Phrase> phrase = phraseOf(listings[code], did[code]);
        if (!phrase)
            continue;
        auto same = std::find_if(groups.begin(), groups.end(),
                                 [&](const auto &g) { return g.first.one == phrase->one; });
        if (same == groups.end())
            groups.push_back({*phrase, {code}});
        else
            same->second.push_back(code);
    }
    QStringList parts;
    for (const auto &[phrase, group] : groups) {
        parts << listingNames(group) + u' ' + (group.size() > 1 ? phrase.many : phrase.one);
    }
    return parts.join(QStringLiteral("; "));
}

inline const std::vector<int> everyListing = {1, 2, 3, 4, 5, 6, 7, 8};

} // namespace dictionary::checking
