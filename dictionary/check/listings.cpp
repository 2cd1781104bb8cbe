#include "dictionary/check/listings.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace dictionary::checking {

Did ListingScan::step(const Line &line)
{
    // Most lines are ordinary lines of a body.
    if (line.kind == BodyLine::Ordinary && line.marker == 0 && walk_.inBody())
        return Did::TookBody;
    // Past the last place of the tables, even the first cross-reference or picture line of
    // a record has no slot to go to.
    if (walk_.inBody()) {
        if (line.crossReference() || line.picture()) {
            if (hits_ == hitCapacity)
                return stop(Did::StoppedAtCut);
            // The count goes up before the test, so relatedSlots lines fit and the next one stops
            // the listing.
            if (line.crossReference() && ++related_ > relatedSlots)
                return stop(Did::StoppedAtOverflow);
            if (line.picture() && ++pictures_ > pictureSlots)
                return stop(Did::StoppedAtOverflow);
        } else if ((line.recordEnd() || line.fileEnd()) && hits_ == hitCapacity) {
            // A record without such lines takes no slot until it is counted, so a full listing
            // stops here, before the walk would add one more hit.
            return stop(Did::StoppedAtCut);
        }
    }
    switch (walk_.step(line.marker, line.kind)) {
    case RecordWalk::Step::Stopped:
        return Did::Idle;
    case RecordWalk::Step::PassedOver:
        return Did::PassedOver;
    case RecordWalk::Step::FileEnd:
        return Did::StoppedAtFileEnd;
    case RecordWalk::Step::RecordStart:
        recordLine_ = line.number;
        // These slots are counted for each record anew, while hits_ runs on through the whole
        // file.
        related_ = pictures_ = 0;
        return Did::Started;
    case RecordWalk::Step::Headword:
        headword_.assign(line.bytes);
        return Did::TookHeadword;
    case RecordWalk::Step::Reading:
        return Did::TookReading;
    case RecordWalk::Step::Body:
        return Did::TookBody;
    case RecordWalk::Step::RecordEnd:
        ++hits_;
        return Did::EndedRecord;
    case RecordWalk::Step::LastLine:
        ++hits_;
        return Did::EndedAtFileEnd;
    }
    return Did::Idle;
}

Listings::Listings()
{
    for (int code = 1; code <= allCategories; ++code) {
        scans_[size_t(code)] = ListingScan(code);
        // The zero value of Did is Idle, which would say that the listing had already stopped.
        did_[size_t(code)] = Did::PassedOver;
    }
}

Listings::CodeSet Listings::touchedBy(const Line &line) const
{
    CodeSet touched = inRecord_;
    if (line.fileEnd()) {
        for (int code = 1; code <= allCategories; ++code)
            touched |= bit(code);
    } else if (line.marker != 0) {
        touched |= bit(line.marker) | bit(allCategories);
    }
    return touched;
}

// Most lines are body lines of one record, which only the listing of its category and the
// listing of all categories read; the others are asked nothing. An ordinary line in the
// body of every listing that is inside a record changes nothing.
void Listings::step(const Line &line)
{
    stoppedForRoom_ = false;
    if (line.kind == BodyLine::Ordinary && line.marker == 0 && inRecord_ == inBody_) {
        if (ordinarySteady_)
            return;
        // The listings stepped at the last line are included to renew their did_. After a "/" that
        // ends a record for codes 3 and 8, inRecord_ is 0 and stepped_ is 0x108: both go to
        // PassedOver, and the next ordinary line returns at once.
        for (CodeSet left = inRecord_ | stepped_; left != 0; left &= left - 1) {
            const int code = __builtin_ctz(left);
            did_[size_t(code)] =
                inBody_ & bit(code) ? Did::TookBody : scans_[size_t(code)].untouched();
        }
        stepped_ = inRecord_;
        ordinarySteady_ = true;
        return;
    }
    ordinarySteady_ = false;
    const CodeSet touched = touchedBy(line);
    for (CodeSet left = touched | stepped_; left != 0; left &= left - 1) {
        const int code = __builtin_ctz(left);
        ListingScan &scan = scans_[size_t(code)];
        if (touched & bit(code)) {
            const Did did = scan.step(line);
            did_[size_t(code)] = did;
            stoppedForRoom_ =
                stoppedForRoom_ || did == Did::StoppedAtOverflow || did == Did::StoppedAtCut;
            // The sets must follow the scan at each step, because the shortcut for ordinary lines
            // and touchedBy() read them and not the scans.
            inRecord_ = scan.inRecord() ? inRecord_ | bit(code) : inRecord_ & ~bit(code);
            inBody_ = scan.inBody() ? inBody_ | bit(code) : inBody_ & ~bit(code);
        } else {
            did_[size_t(code)] = scan.untouched();
        }
    }
    stepped_ = touched;
}

// What step() would leave after the lines of the records: each listing took its records,
// and the last line, a "/", was stepped in the listings inside its record. A listing that
// no line has stepped since its last step did what it does with a line it is not asked
// about.
void Listings::tookWhole(const std::array<Taken, 9> &taken, int lastCode)
{
    for (int code = 1; code <= allCategories; ++code) {
        ListingScan &scan = scans_[size_t(code)];
        const Taken &t = taken[size_t(code)];
        if (t.count > 0 && !scan.stopped())
            scan.tookRecords(t.count, t.line, t.headword, t.related, t.pictures);
        did_[size_t(code)] = scan.untouched();
    }
    stepped_ = 0;
    for (const int code : {lastCode, allCategories}) {
        if (!scans_[size_t(code)].stopped()) {
            did_[size_t(code)] = Did::EndedRecord;
            stepped_ |= bit(code);
        }
    }
    inRecord_ = inBody_ = 0;
    ordinarySteady_ = false;
    stoppedForRoom_ = false;
}

void Listings::end()
{
    // A listing inside a record counts as being in its text, even if it has not got past the
    // headword.
    for (int code = 1; code <= allCategories; ++code)
        did_[size_t(code)] = scans_[size_t(code)].inRecord() ? Did::TookBody : Did::Idle;
}

QString Listings::about(const std::vector<int> &codes, PhraseOf phraseOf) const
{
    std::vector<std::pair<Phrase, std::vector<int>>> groups;
    for (int code : codes) {
        const std::optional<Phrase> phrase = phraseOf(scans_[size_t(code)], did_[size_t(code)]);
        if (!phrase)
            continue;
        // Comparing the words keeps listings apart when their phrases name different records.
        auto same = std::find_if(groups.begin(), groups.end(),
                                 [&](const auto &g) { return g.first.one == phrase->one; });
        if (same == groups.end())
            groups.push_back({*phrase, {code}});
        else
            same->second.push_back(code);
    }
    QStringList parts;
    for (const auto &[phrase, group] : groups)
        parts << listingNames(group) + u' ' + (group.size() > 1 ? phrase.many : phrase.one);
    return parts.join(QStringLiteral("; "));
}

} // namespace dictionary::checking
