#pragma once

#include "dictionary/recordformat.h"

#include <string_view>

// The record grammar, one for every reader of records: the scans pull their lines through
// it, and the checker pushes every line of the file through one walk for each scan that it
// follows. What a line means comes from the lines' bytes alone (nothing is decoded); what
// differs from one reader to another is a policy: which markers start its records, and
// what "*end" does inside a record's body.
//
// A record is a marker line, a headword line, a reading line and body lines up to the line
// "/". Whatever the headword and reading lines hold, they are the headword and the reading.
namespace dictionary {

// What a line is inside a record's body: "/" ends the record and "*end" is the file end
// line (what it does there is the policy's); a line holding "→" is a cross-reference, one
// holding "pic=" and no "→" is a picture. A mark counts only where it stands as whole
// characters, which is where the decoded line holds it.
enum class BodyLine { Ordinary, CrossReference, Picture, RecordEnd, FileEnd };

bool holdsArrow(std::string_view line);
bool holdsPictureMark(std::string_view line);

// The record end and file end lines, which a line equals exactly when its bytes do.
constexpr BodyLine endLine(std::string_view line)
{
    if (line == recordEndLine)
        return BodyLine::RecordEnd;
    return line == fileEndLine ? BodyLine::FileEnd : BodyLine::Ordinary;
}

// arrow: whether the line holds "→", for a caller that has looked for it on the line's
// characters already.
inline BodyLine bodyLine(std::string_view line, bool arrow)
{
    if (const BodyLine end = endLine(line); end != BodyLine::Ordinary)
        return end;
    if (arrow)
        return BodyLine::CrossReference;
    return holdsPictureMark(line) ? BodyLine::Picture : BodyLine::Ordinary;
}

// equalsSign: whether the line holds a "=" byte, for a caller that has looked for it too:
// a line without one holds no "pic=".
inline BodyLine bodyLine(std::string_view line, bool arrow, bool equalsSign)
{
    if (const BodyLine end = endLine(line); end != BodyLine::Ordinary)
        return end;
    if (arrow)
        return BodyLine::CrossReference;
    return equalsSign && holdsPictureMark(line) ? BodyLine::Picture : BodyLine::Ordinary;
}

inline BodyLine bodyLine(std::string_view line)
{
    return bodyLine(line, holdsArrow(line));
}

// What a line is to a reader that stands outside records: "*end" ends the reading, a marker
// line of a category that the reader takes (code, or any with allCategories) starts a
// record, and every other line is passed over. marker is the line's markerCodeOf().
enum class OutsideLine { FileEnd, RecordStart, PassedOver };

constexpr OutsideLine outsideLine(int marker, BodyLine kind, int code)
{
    if (kind == BodyLine::FileEnd)
        return OutsideLine::FileEnd;
    return marker != 0 && (code == allCategories || marker == code) ? OutsideLine::RecordStart
                                                                    : OutsideLine::PassedOver;
}

constexpr OutsideLine outsideLine(std::string_view line, int code)
{
    return outsideLine(markerCodeOf(line), endLine(line), code);
}

// How one reader of records differs from another.
struct RecordPolicy
{
    // What "*end" does inside a record's body.
    enum class FileEndInBody {
        // Nothing: it is read over as the search that passes over a record it does not
        // take reads over every line up to the "/".
        ReadOver,
        // It ends the reading, and the record being read is dropped: a record that a
        // headword search takes, and every record of the body search.
        StopsReading,
        // It is the last line of the record's body, and the reading goes on after it: the
        // category listings.
        EndsRecord,
    };

    int code = allCategories; // the category whose marker lines start a record
    FileEndInBody fileEndInBody = FileEndInBody::ReadOver;
};

// The policies of the scans.
inline constexpr RecordPolicy passingOverPolicy = {allCategories,
                                                   RecordPolicy::FileEndInBody::ReadOver};
inline constexpr RecordPolicy takingPolicy = {allCategories,
                                              RecordPolicy::FileEndInBody::StopsReading};
constexpr RecordPolicy listingPolicy(int code)
{
    return {code, RecordPolicy::FileEndInBody::EndsRecord};
}

// The grammar as a walk that is handed one line at a time, for a reader that follows the
// lines of a file as they come rather than reading them itself.
class RecordWalk
{
public:
    // What the walk made of a line.
    enum class Step {
        Stopped,     // the walk had stopped before the line: it reads nothing more
        PassedOver,  // outside records
        FileEnd,     // "*end" outside records, or inside a body where it stops the reading
        RecordStart, // the marker line of a record
        Headword,
        Reading,
        Body,      // a body line, cross-reference, picture and "*end" read over included
        RecordEnd, // the "/" that ends a record
        LastLine,  // "*end" as the last line of a record's body; the walk goes on
    };

    explicit constexpr RecordWalk(RecordPolicy policy = passingOverPolicy) : policy_(policy) {}

    // A line classified once for every walk: its markerCodeOf() and its bodyLine().
    constexpr Step step(int marker, BodyLine kind)
    {
        switch (part_) {
        case Part::Stopped:
            return Step::Stopped;
        case Part::Outside:
            switch (outsideLine(marker, kind, policy_.code)) {
            case OutsideLine::FileEnd:
                part_ = Part::Stopped;
                return Step::FileEnd;
            case OutsideLine::RecordStart:
                part_ = Part::Headword;
                return Step::RecordStart;
            case OutsideLine::PassedOver:
                return Step::PassedOver;
            }
            break;
        case Part::Headword:
            part_ = Part::Reading;
            return Step::Headword;
        case Part::Reading:
            part_ = Part::Body;
            return Step::Reading;
        case Part::Body:
            if (kind == BodyLine::RecordEnd) {
                part_ = Part::Outside;
                return Step::RecordEnd;
            }
            if (kind == BodyLine::FileEnd) {
                switch (policy_.fileEndInBody) {
                case RecordPolicy::FileEndInBody::ReadOver:
                    return Step::Body;
                case RecordPolicy::FileEndInBody::StopsReading:
                    part_ = Part::Stopped;
                    return Step::FileEnd;
                case RecordPolicy::FileEndInBody::EndsRecord:
                    part_ = Part::Outside;
                    return Step::LastLine;
                }
            }
            return Step::Body;
        }
        return Step::Stopped;
    }

    // Stops the walk: it reads nothing more (a reader that fails at a line).
    constexpr void stop() { part_ = Part::Stopped; }
    // Leaves the record being read, whose lines up to its "/" the reader has passed over
    // itself, testing nothing but the "/" (as the passing-over policy reads a body).
    constexpr void passedOverRecord() { part_ = Part::Outside; }

    constexpr bool inRecord() const
    {
        return part_ == Part::Headword || part_ == Part::Reading || part_ == Part::Body;
    }
    constexpr bool inBody() const { return part_ == Part::Body; }
    constexpr bool stopped() const { return part_ == Part::Stopped; }
    constexpr const RecordPolicy &policy() const { return policy_; }

private:
    enum class Part { Outside, Headword, Reading, Body, Stopped };
    RecordPolicy policy_;
    Part part_ = Part::Outside;
};

// What a line is to the grammar: its markerCodeOf() and its bodyLine().
struct LineClass
{
    int marker = 0;
    BodyLine kind = BodyLine::Ordinary;
};

// The walk for a reader that reads the lines itself, the scans and the checker alike: each
// line read from Lines (a line reader, or the checker's source of lines) is classified
// from its bytes and handed to the walk, whose policy says what differs between readers.
template <typename Lines> class RecordReader
{
public:
    RecordReader(Lines &lines, RecordPolicy policy) : lines_(lines), walk_(policy) {}

    // Reads the next line: false when the file has none or a read failed (lines tells),
    // and else what the walk made of it. Outside records only "/" and "*end" are told
    // apart; inside a body a cross-reference and a picture line too.
    bool next(std::string_view &line, RecordWalk::Step &step)
    {
        return next(line, step, [this](std::string_view bytes) {
            return LineClass{markerCodeOf(bytes),
                             walk_.inBody() ? bodyLine(bytes) : endLine(bytes)};
        });
    }

    // The same, for a reader that classifies each line itself, from what its own walk over
    // the bytes finds: classify(line) returns the line's LineClass.
    template <typename Classify>
    bool next(std::string_view &line, RecordWalk::Step &step, Classify classify)
    {
        if (!lines_.next(line))
            return false;
        const LineClass c = classify(line);
        kind_ = c.kind;
        step = walk_.step(c.marker, c.kind);
        return true;
    }

    // Outside records: reads over the lines that the walk passes over and hands it the first
    // that it does not, a record start or "*end" (what the marker scan of a search does);
    // false when the file ends first or a read fails.
    bool nextNotPassedOver(std::string_view &line, RecordWalk::Step &step)
    {
        for (;;) {
            if (!lines_.next(line))
                return false;
            const int marker = markerCodeOf(line);
            const BodyLine kind = endLine(line);
            if (outsideLine(marker, kind, walk_.policy().code) != OutsideLine::PassedOver) {
                kind_ = kind;
                step = walk_.step(marker, kind);
                return true;
            }
        }
    }

    // Passes over the rest of the record being read, up to and including its "/", testing
    // nothing else: false when the file ends first. For a line reader, which finds the
    // "/" lines without handing out the others.
    bool passOverRecord()
    {
        if (!lines_.skipPastRecordEnd())
            return false;
        walk_.passedOverRecord();
        return true;
    }

    // What the last line read is inside a body.
    BodyLine kind() const { return kind_; }
    const RecordWalk &walk() const { return walk_; }

private:
    Lines &lines_;
    RecordWalk walk_;
    BodyLine kind_ = BodyLine::Ordinary;
};

} // namespace dictionary
