#include "dictionary/check/recordpass.h"

#include "dictionary/check/linebytes.h"
#include "dictionary/check/lookalike.h"
#include "dictionary/check/messages.h"

namespace dictionary::checking {

using Step = RecordWalk::Step;
using Phrase = Listings::Phrase;

namespace {

// Both forms are built because the callbacks given to about() see one listing at a time and can't
// know how many others will share the phrase.
Phrase phrase(Text one, Text many, const QString &argument = {})
{
    // The test is for null, not for empty: an argument that is empty but not null still takes the
    // second form, so that its place in the text is filled.
    if (argument.isNull())
        return {say(one), say(many)};
    return {say(one, argument), say(many, argument)};
}

} // namespace

// Feeds the line to every scan that the pass follows and reports what surprises.
void RecordPass::line(const Line &l)
{
    // This must come first: did() and about(), which the methods below call, tell what each
    // listing did with the line just stepped.
    listings_.step(l);
    // This runs before the switch because l may be a marker too, and missingRecordEnd() would then
    // overwrite the pending finding with its own.
    if (pendingSwallow_) // l is the headword of the record that the missing "/" swallows
        tellSwallow(l.text());
    if (lostStage_ != 0)
        noteLostRecord(l);

    // Only the first line with the title mark counts, whatever its step. One inside a record is
    // warned of, but it still sets titleLine_, so finish() does not report a missing title as
    // well.
    if (titleLine_ == 0 && holdsTitleMark(l.bytes)) {
        titleLine_ = l.number;
        const bool inRecord = l.step == Step::Headword || l.step == Step::Reading ||
                              l.step == Step::Body || l.step == Step::RecordEnd;
        if (inRecord)
            add(Severity::Warning, FindingCode::TitleInRecord, l.number,
                say(Text::TitleInRecord, record_.name()));
    }

    switch (l.step) {
    case Step::PassedOver:
    case Step::RecordStart:
    case Step::FileEnd:
        outside(l);
        break;
    case Step::Headword:
        headwordOrReading(l, true);
        break;
    case Step::Reading:
        headwordOrReading(l, false);
        break;
    case Step::Body:
    case Step::RecordEnd:
    case Step::LastLine:
        body(l);
        break;
    case Step::Stopped:
        afterFileEnd(l);
        break;
    }
    // This comes after the switch because overflowEffects() marks the listings whose overflow it
    // has already put into a record's message; told earlier, the same overflow would be reported
    // twice.
    tellListings(l);
}

// Where a listing stops at this line for want of room.
void RecordPass::tellListings(const Line &l)
{
    if (!listings_.stoppedForRoom())
        return;
    // The codes run from 1 to allCategories inclusive and index overflowTold_ directly, so that
    // array needs allCategories + 1 elements, with element 0 unused.
    for (int code = 1; code <= allCategories; ++code) {
        const Did did = listings_.did(code);
        if (did == Did::StoppedAtOverflow && !overflowTold_[size_t(code)]) {
            add(Severity::Error, FindingCode::ListingOverflow, l.number,
                say(l.crossReference() ? Text::ListingOverflowCrossReference
                                       : Text::ListingOverflowPicture,
                    listingNames({code}), listings_[code].record()));
        }
        if (did == Did::StoppedAtCut) {
            add(Severity::Warning, FindingCode::ListingCut, l.number,
                say(code == allCategories ? Text::ListingCutAll : Text::ListingCut,
                    listingNames({code}), hitCapacity, listings_[code].record()));
        }
    }
}

void RecordPass::outside(const Line &l)
{
    // Blank lines count here too. finish() takes zero to mean that nothing follows the last "/": a
    // file whose last line is that "/" gets a warning, while one more line, even a blank one,
    // makes the missing "*end" an error.
    ++linesSinceRecordLoop_;
    if (l.step == Step::FileEnd) {
        flushStrayLines();
        endFalseRecord(false);
        fileEndLine_ = l.number;
        return;
    }
    // Stray lines are flushed before the new record begins, and lastRecordLine_ changes only in
    // closeRecord(), so their message names the record before them, not this one.
    if (l.step == Step::RecordStart) {
        flushStrayLines();
        endFalseRecord(false);
        // The headword's buffer is kept from record to record.
        std::string headword = std::move(record_.headword);
        headword.clear();
        record_ = Record();
        record_.headword = std::move(headword);
        record_.line = l.number;
        return;
    }
    // A blank line neither starts nor splits a run of stray lines: strays at 3 and 5 around a
    // blank 4 are told as 3 to 5. The title line does split it, so that the reported range does
    // not run across the title.
    if (l.blank() || l.number == titleLine_) {
        if (l.number == titleLine_)
            flushStrayLines();
        return;
    }
    // Inside a false record nothing is stray, and a lone capital or a look-alike is just another
    // of its lines. It lasts until "/", a real marker, "*end" or the end of the file.
    if (insideFalseRecord_) {
        FalseRecord &f = falseRecord_;
        ++f.linesAfter;
        if (f.linesAfter == 1)
            f.headword = l.text();
        else if (f.linesAfter == 2)
            f.reading = l.text();
        if (l.recordEnd())
            endFalseRecord(true);
        return;
    }
    // One capital letter alone on a line looks like a category marker to its author (the
    // menu's access keys T and U are often taken for letters), but only seven are.
    if (l.bytes.size() == 1 && l.bytes[0] >= 'A' && l.bytes[0] <= 'Z') {
        // The finding waits for endFalseRecord(), since its severity depends on whether an entry
        // follows the letter.
        flushStrayLines();
        insideFalseRecord_ = true;
        falseRecord_ = {l.number, l.bytes[0], 0, {}, {}};
        return;
    }
    const LookAlikeLine like = lookAlike(l);
    if (like.kind == LookAlike::Marker) {
        flushStrayLines();
        insideFalseRecord_ = true;
        // The letter is 0 because the finding is added right here; endFalseRecord() then only
        // notes the lost entry and reports no unknown category.
        falseRecord_ = {l.number, 0, 0, {}, {}};
        add(Severity::Error, FindingCode::NotAMarker, l.number,
            say(Text::NotAMarkerOutside, quoted(l.text()), like.why));
        return;
    }
    if (like.kind == LookAlike::FileEnd) {
        flushStrayLines();
        add(Severity::Warning, FindingCode::NotAFileEnd, l.number,
            say(Text::NotAFileEndOutside, quoted(l.text()), like.why));
        return;
    }
    // A look-alike of "/" gets no finding of its own outside a record; it falls through to here
    // and joins the stray lines.
    if (strayFirst_ == 0) {
        strayFirst_ = l.number;
        strayStartsWithRecordEnd_ = l.recordEnd();
    }
    strayLast_ = l.number;
}

void RecordPass::tookWhole(const std::array<Listings::Taken, 9> &taken, int lastCode)
{
    listings_.tookWhole(taken, lastCode);
    // The first marker line: what stood before ends there.
    flushStrayLines();
    endFalseRecord(false);
    const Listings::Taken &last = taken[allCategories];
    std::string headword = std::move(record_.headword);
    headword.assign(last.headword);
    record_ = Record();
    record_.headword = std::move(headword);
    record_.line = last.line;
    record_.related = last.related;
    record_.pictures = last.pictures;
    lastRecordHeadword_.assign(last.headword);
    lastRecordLine_ = last.line;
    linesSinceRecordLoop_ = 0;
}

// Lines here are only gathered: finish() makes one finding of them, an error if a marker is among
// them and a warning otherwise.
void RecordPass::afterFileEnd(const Line &l)
{
    if (l.blank())
        return;
    if (afterEndFirst_ == 0)
        afterEndFirst_ = l.number;
    afterEndLast_ = l.number;
    if (l.marker) {
        if (afterEndMarker_ == 0)
            afterEndMarker_ = l.number;
        // No search finds the record that starts here.
        if (lostStage_ == 0) {
            // A marker met while the headword of an earlier one is still being noted starts
            // nothing new. The cause is the first line after "*end" that is not blank, which is
            // the line where finish() puts its finding, not the marker's own line.
            lostStage_ = 1;
            lostCause_ = afterEndFirst_;
        }
    }
}

// Does nothing when no run is open, so callers need not check. Whatever ends a run must call this
// first, or the range would go on past it.
void RecordPass::flushStrayLines()
{
    if (strayFirst_ == 0)
        return;
    const QString where = lastRecordLine_ == 0
                              ? say(Text::StrayBeforeFirstRecord)
                              : say(Text::StrayAfterRecord,
                                    recordName(decodeCp932(lastRecordHeadword_), lastRecordLine_));
    const QString slash =
        strayStartsWithRecordEnd_ ? say(Text::StraySlash, lineNumber(strayFirst_)) : QString();
    add(Severity::Warning, FindingCode::StrayLines, strayFirst_,
        say(strayFirst_ == strayLast_ ? Text::StrayLine : Text::StrayLines,
            lineRange(strayFirst_, strayLast_), where, slash));
    strayFirst_ = strayLast_ = 0;
}

// The end of a record meant to start at a line the scans pass over: at its "/" (the
// record follows), or where a marker or "*end" interrupts it.
void RecordPass::endFalseRecord(bool recordFollows)
{
    insideFalseRecord_ = false;
    FalseRecord &f = falseRecord_;
    // No false record is open. Callers end one without asking, so this is the usual case at a
    // record's start.
    if (f.line == 0)
        return;
    // Lines that the record would have had are blank lines too (not counted).
    const bool lostEntry = recordFollows && f.linesAfter >= 2;
    // The entry holds the line of the finding that explains the loss, the headword, and the
    // headword joined to the reading. Beyond lostKept entries, further ones are dropped without
    // notice.
    if (lostEntry && lost_.size() < lostKept)
        lost_.push_back({f.line, f.headword, f.headword + headwordKeySeparator + f.reading});
    // A letter followed at once by "/" has a count of 1, so no entry is lost and it stays a
    // warning. Followed by a headword, a reading and "/", it has 3, which is an error that quotes
    // the headword.
    if (f.letter) {
        const QString letters = categoryLetters();
        if (lostEntry) {
            add(Severity::Error, FindingCode::UnknownCategory, f.line,
                say(Text::UnknownCategoryLost, f.letter, letters, quoted(f.headword)));
        } else {
            add(Severity::Warning, FindingCode::UnknownCategory, f.line,
                say(Text::UnknownCategoryAlone, f.letter, letters));
        }
    }
    f = FalseRecord();
}

// The headword and reading of a lost record, the two lines after its marker.
void RecordPass::noteLostRecord(const Line &l)
{
    if (lostStage_ == 1) {
        lostHeadword_ = l.text();
        lostStage_ = 2;
    } else if (lostStage_ == 2) {
        if (lost_.size() < lostKept)
            lost_.push_back(
                {lostCause_, lostHeadword_, lostHeadword_ + headwordKeySeparator + l.text()});
        lostStage_ = 0;
    }
}

// The walk gives these steps by position, so a "/", "*end" or marker may arrive here as the
// headword or reading. Each of these is a short record; an empty headword is only a warning, and
// an empty reading is not reported.
void RecordPass::headwordOrReading(const Line &l, bool headword)
{
    if (headword)
        record_.headword.assign(l.bytes);
    if (!l.recordEnd() && !l.fileEnd() && !l.marker) {
        if (headword && l.bytes.empty()) {
            add(Severity::Warning, FindingCode::EmptyHeadword, l.number,
                say(Text::EmptyHeadword, lineNumber(record_.line)));
        }
        return;
    }
    const QString what = say(headword ? Text::Headword : Text::Reading);
    const QString at = lineNumber(record_.line);
    if (l.recordEnd()) {
        add(Severity::Error, FindingCode::ShortRecord, l.number,
            say(Text::ShortRecordEnd, quoted(l.text()), what, at));
    } else if (l.fileEnd()) {
        add(Severity::Error, FindingCode::ShortRecord, l.number,
            say(Text::ShortRecordFileEnd, quoted(l.text()), what, at));
    } else {
        // Only the listing of this marker's own category is asked: it may start a record here
        // although the walk takes the line for text.
        const QString listing = listings_.about({l.marker}, [](const ListingScan &, Did did) {
            return did == Did::Started
                       ? std::optional(phrase(Text::ListingStartsHere, Text::ListingsStartHere))
                       : std::nullopt;
        });
        add(Severity::Error, FindingCode::ShortRecord, l.number,
            say(Text::ShortRecordMarker, quoted(l.text()), what, at,
                listing.isEmpty() ? QString() : say(Text::ShortRecordMarkerYet, listing)));
    }
}

// To be called only once the body search has ended: while it is running, this would say that it
// failed, and bodySearchEndLine_ would not hold its end.
QString RecordPass::bodySearchAbsent() const
{
    return say(bodySearch_ == BodySearch::Stopped ? Text::BodySearchNeverHereStopped
                                                  : Text::BodySearchNeverHereFailed,
               lineNumber(bodySearchEndLine_));
}

// What a 22nd cross-reference line or a 12th picture line does to each scan, told at the
// line itself, where the scans that read it fail.
QString RecordPass::overflowEffects(qint64 line)
{
    // Besides building text this changes state: the first overflow ends the body search for the
    // rest of the file, and later messages refer back to this line.
    QString bodySearch;
    if (bodySearch_ == BodySearch::Running) {
        bodySearch = say(Text::BodySearchFailsHere);
        bodySearch_ = BodySearch::Failed;
        bodySearchEndLine_ = line;
    } else {
        bodySearch = bodySearchAbsent();
    }
    const QString listing = listings_.about(everyListing, [](const ListingScan &, Did did) {
        return did == Did::StoppedAtOverflow
                   ? std::optional(phrase(Text::ListingStopsHere, Text::ListingsStopHere))
                   : std::nullopt;
    });
    // Told here as part of the record's message, so tellListings() passes over these listings at
    // the end of this same line.
    for (int code = 1; code <= allCategories; ++code) {
        if (listings_.did(code) == Did::StoppedAtOverflow)
            overflowTold_[size_t(code)] = true;
    }
    return clauses({say(Text::OverflowEffects, record_.name()), bodySearch, listing});
}

void RecordPass::body(const Line &l)
{
    // The order of these tests matters: the structural lines are handled first, then
    // cross-references and pictures, and a line is compared with look-alikes only when it is none
    // of them.
    if (l.recordEnd()) {
        closeRecord();
        linesSinceRecordLoop_ = 0;
        return;
    }
    if (l.fileEnd()) {
        // The first "*end" is kept when a record holds several; fileEndsInRecord() names it if no
        // "/" ever comes. The walk stays in the record, so the lines after it still count as body.
        if (record_.fileEndLine == 0)
            record_.fileEndLine = l.number;
        QString bodySearch;
        if (bodySearch_ == BodySearch::Running) {
            bodySearch = say(Text::BodySearchStopsHere);
            bodySearch_ = BodySearch::Stopped;
            bodySearchEndLine_ = l.number;
        } else {
            bodySearch = bodySearchAbsent();
        }
        const QString listing = listings_.about(
            everyListing, [](const ListingScan &listing, Did did) -> std::optional<Phrase> {
                const QString at = lineNumber(listing.recordLine());
                switch (did) {
                case Did::EndedAtFileEnd:
                    return phrase(Text::ListingShowsLastLine, Text::ListingsShowLastLine,
                                  listing.record());
                case Did::StoppedAtFileEnd:
                    return phrase(Text::ListingStopsHere, Text::ListingsStopHere);
                case Did::TookHeadword:
                    return phrase(Text::ListingTakesHeadword, Text::ListingsTakeHeadword, at);
                case Did::TookReading:
                    return phrase(Text::ListingTakesReading, Text::ListingsTakeReading, at);
                default:
                    return std::nullopt;
                }
            });
        add(Severity::Error, FindingCode::EndInRecord, l.number,
            say(Text::EndInRecord, record_.name(), clauses({bodySearch, listing})));
        return;
    }
    if (l.marker) {
        missingRecordEnd(l);
        return;
    }
    if (l.crossReference()) {
        ++record_.related;
        // With 21 slots, the 21st line is remembered as the hidden one and the 22nd as the
        // overflow. The finding waits for closeRecord(), which knows the total, but the effects
        // are taken now, since did() speaks of the current line only.
        if (record_.related == relatedSlots) {
            record_.hiddenRelatedLine = l.number;
            record_.hiddenRelated = l.text();
        } else if (record_.related == relatedSlots + 1) {
            record_.relatedOverflowLine = l.number;
            record_.relatedOverflowEffects = overflowEffects(l.number);
        }
        return;
    }
    if (l.picture()) {
        ++record_.pictures;
        if (record_.pictures == pictureSlots) {
            record_.hiddenPictureLine = l.number;
            record_.hiddenPicture = l.text();
        } else if (record_.pictures == pictureSlots + 1) {
            record_.pictureOverflowLine = l.number;
            record_.pictureOverflowEffects = overflowEffects(l.number);
        }
        return;
    }
    const LookAlikeLine like = lookAlike(l);
    // Outside a record the same look-alike is an error, because the lines after it are passed
    // over; here it is read as body text, so it is a warning.
    if (like.kind == LookAlike::Marker) {
        add(Severity::Warning, FindingCode::NotAMarker, l.number,
            say(Text::NotAMarkerInside, quoted(l.text()), like.why, record_.name()));
    } else if (like.kind == LookAlike::RecordEnd) {
        add(Severity::Warning, FindingCode::NotARecordEnd, l.number,
            say(Text::NotARecordEnd, quoted(l.text()), like.why, record_.name()));
    } else if (like.kind == LookAlike::FileEnd) {
        add(Severity::Warning, FindingCode::NotAFileEnd, l.number,
            say(Text::NotAFileEndInside, quoted(l.text()), like.why, record_.name()));
    }
}

// A marker letter inside a record's body: the record has no "/" before it, and swallows
// the record that starts here, whose headword the next line shows.
void RecordPass::missingRecordEnd(const Line &l)
{
    // record_ is not reset here, so the swallowed record's lines count toward the record before
    // it: 15 cross-references followed by 7 in the swallowed record reach the overflow at the
    // 22nd.
    const QString before =
        record_.headword.empty() ? say(Text::RecordBefore) : quoted(decodeCp932(record_.headword));
    const QString bodySearch = bodySearch_ == BodySearch::Running
                                   ? say(Text::BodySearchReadsAsOne, before)
                                   : bodySearchAbsent();
    const QString listing = listings_.about(
        {l.marker, allCategories},
        [](const ListingScan &listing, Did did) -> std::optional<Phrase> {
            const QString at = lineNumber(listing.recordLine());
            switch (did) {
            case Did::Started:
                return phrase(Text::ListingListsIt, Text::ListingsListIt);
            case Did::TookBody:
                return phrase(Text::ListingShowsInside, Text::ListingsShowInside, listing.record());
            case Did::TookHeadword:
                return phrase(Text::ListingTakesLineAsHeadword, Text::ListingsTakeLineAsHeadword,
                              at);
            case Did::TookReading:
                return phrase(Text::ListingTakesLineAsReading, Text::ListingsTakeLineAsReading, at);
            case Did::Idle:
                return phrase(Text::ListingHasStopped, Text::ListingsHaveStopped);
            default:
                return std::nullopt;
            }
        });
    // The effects are put into words now, while did() still describes the marker line; only the
    // headword is left for the next line to supply.
    pendingSwallow_ = PendingSwallow{l.number, QString(QChar(markerLetter(l.marker))),
                                     record_.name(), before, clauses({bodySearch, listing})};
    // This restarts the noting even if an earlier one is unfinished, as when the line after a
    // marker is a marker again.
    lostStage_ = 1;
    lostCause_ = l.number;
}

// Tells the missing "/" once the swallowed record's headword is known (empty: none).
void RecordPass::tellSwallow(const QString &headword)
{
    // s refers into pendingSwallow_, so the reset has to stay after the last use of it.
    const PendingSwallow &s = *pendingSwallow_;
    add(Severity::Error, FindingCode::MissingRecordEnd, s.line,
        say(Text::MissingRecordEnd, s.letter, s.record,
            headword.isEmpty() ? QString() : say(Text::SwallowedHeadword, quoted(headword)),
            s.before, s.bodySearch));
    pendingSwallow_.reset();
}

// Runs at "/" and also when the file ends inside a record. An overflow replaces the finding for
// the hidden line of the same kind, while cross-references and pictures are judged separately, so
// one record can give two findings.
void RecordPass::closeRecord()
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
            say(Text::CrossReferenceOverflow, name, r.related, r.relatedOverflowEffects,
                relatedSlots, ResultTables::shownRelatedRows));
    } else if (r.hiddenRelatedLine) {
        add(Severity::Warning, FindingCode::HiddenCrossReferences, r.hiddenRelatedLine,
            say(Text::HiddenCrossReferences, name, quoted(r.hiddenRelated), relatedSlots,
                ResultTables::shownRelatedRows));
    }
    if (r.pictureOverflowLine) {
        add(Severity::Error, FindingCode::PictureOverflow, r.pictureOverflowLine,
            say(Text::PictureOverflow, name, r.pictures, r.pictureOverflowEffects, pictureSlots,
                ResultTables::shownPictureRows));
    } else if (r.hiddenPictureLine) {
        add(Severity::Warning, FindingCode::HiddenPictures, r.hiddenPictureLine,
            say(Text::HiddenPictures, name, quoted(r.hiddenPicture), pictureSlots,
                ResultTables::shownPictureRows));
    }
}

void RecordPass::fileEndsInRecord(qint64 lines)
{
    const QString viewer = say(Text::ViewerFails);
    QString searches;
    // An "*end" inside the record has already ended the body search, if nothing did so earlier, so
    // this branch does not add it to the searches that fail.
    if (record_.fileEndLine) {
        searches = say(Text::FileEndsInRecordPastEnd, record_.name(),
                       lineNumber(record_.fileEndLine), viewer);
    } else {
        searches = say(
            Text::FileEndsInRecord, record_.name(),
            bodySearch_ == BodySearch::Running ? say(Text::AndEveryBodySearch) : QString(), viewer);
    }
    const QString listing = listings_.about(everyListing, [](const ListingScan &listing, Did did) {
        return did == Did::TookBody
                   ? std::optional(phrase(Text::ListingDrops, Text::ListingsDrop, listing.record()))
                   : std::nullopt;
    });
    // No "/" came to close the record, so its hidden and overflowing lines would go unreported
    // without this call.
    closeRecord();
    add(Severity::Error, FindingCode::FileEndsInRecord, lines, clauses({searches, listing}));
}

void RecordPass::finish(const RecordWalk &walk, qint64 lines, bool readFailed)
{
    listings_.end();
    // The marker was the file's last line, so there is no headword to quote, and the message
    // leaves that part out.
    if (pendingSwallow_)
        tellSwallow({});
    flushStrayLines();
    endFalseRecord(false);

    // Where a read failed, the file's end was never seen: how it ends, whether it has a
    // title and what the jump searches find are unknown, and every search fails anyway.
    if (readFailed)
        return;
    if (walk.inRecord()) {
        fileEndsInRecord(lines);
    } else if (walk.stopped()) {
        if (afterEndFirst_) {
            const QString first = lineRange(afterEndFirst_, afterEndLast_);
            const QString end = lineNumber(fileEndLine_);
            const QString records =
                afterEndMarker_ ? say(Text::AfterFileEndRecords, lineNumber(afterEndMarker_))
                                : QString();
            add(afterEndMarker_ ? Severity::Error : Severity::Warning, FindingCode::AfterFileEnd,
                afterEndFirst_,
                say(afterEndFirst_ == afterEndLast_ ? Text::AfterFileEndOne
                                                    : Text::AfterFileEndMany,
                    first, end) +
                    records);
        }
    } else if (lines == 0) {
        add(Severity::Warning, FindingCode::NoFileEnd, 0, say(Text::FileEmpty));
    } else if (linesSinceRecordLoop_ == 0) {
        add(Severity::Warning, FindingCode::NoFileEnd, lines, say(Text::NoFileEndAfterSlash));
    } else {
        add(Severity::Error, FindingCode::NoFileEnd, lines,
            say(Text::NoFileEndOutside,
                bodySearch_ == BodySearch::Running ? say(Text::AndEveryBodySearch) : QString(),
                say(Text::ViewerFails)));
    }
    // Reached however the file ended, as long as it was read to its end.
    if (titleLine_ == 0)
        add(Severity::Warning, FindingCode::NoTitle, 0, say(Text::NoTitle));
}

} // namespace dictionary::checking
