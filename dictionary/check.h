#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace dictionary {

// The checker for dictionary authors: it reads a dictionary file once, with the same line
// reader and decoder as the scans, follows every scan through it side by side, and tells
// where the file would make a scan do something its author did not mean. It formats
// nothing but the messages themselves; jtntool prints them.

enum class Severity {
    Warning, // shown wrongly or not at all, but every search still completes
    Error,   // a search fails, stops early, or an entry is lost to a search
};

enum class FindingCode {
    CannotOpen,             // the file cannot be opened as an ordinary file
    ReadError,              // the operating system failed a read
    LfLineEnds,             // a line feed without a carriage return inside a line
    Utf8Text,               // the file looks like UTF-8, not code page 932
    NotCp932,               // bytes that make no code page 932 character
    NoTitle,                // no line contains "辞書"
    TitleInRecord,          // the first line with "辞書" stands inside a record
    StrayLines,             // text outside records, which every scan passes over
    NotAMarker,             // a line that looks like a category marker but is not one
    NotARecordEnd,          // a line that looks like "/" but is not
    NotAFileEnd,            // a line that looks like "*end" but is not
    ShortRecord,            // "/", "*end" or a marker letter where a headword or reading belongs
    EmptyHeadword,          // an empty headword line
    MissingRecordEnd,       // a marker letter inside a record: the record before lacks its "/"
    EndInRecord,            // "*end" inside a record
    NoFileEnd,              // the file has no "*end" where the scans would meet it
    FileEndsInRecord,       // the file ends before the "/" of its last record
    AfterFileEnd,           // lines after "*end", which no search reads
    HiddenCrossReferences,  // a 21st cross-reference line, stored but never shown
    CrossReferenceOverflow, // a 22nd cross-reference line, which fails searches
    HiddenPictures,         // an 11th picture line, stored but never shown
    PictureOverflow,        // a 12th picture line, which fails searches
    ListingOverflow,        // a listing stops at a record it cannot hold
    ListingCut,             // a listing stops at its 5002nd entry
    DanglingCrossReference, // a cross-reference whose jump search finds no record
    EmptyCrossReference,    // a cross-reference without a term: choosing it does nothing
    MissingPicture,         // a picture line whose file does not exist
    BadPicture,             // a picture line whose file cannot be decoded
    UnknownCategory,        // one capital letter that is no category letter, before a record
    ByteOrderMark,          // the file starts with a UTF-8 byte-order mark
    ManualMissing,          // no manual file beside the dictionary
    ManualNotCp932,         // the manual holds bytes that are not code page 932
    ManualLfLineEnds,       // the manual's lines end with LF only
    ManualLineTooWide,      // a manual line wider than the manual view
};

inline constexpr size_t findingCodeCount = size_t(FindingCode::ManualLineTooWide) + 1;

// The stable name of a code, such as "missing-record-end", for tools that read the findings.
const char *findingCodeName(FindingCode code);

struct Finding
{
    qint64 line; // 1-based line number as the viewer counts lines; 0 for the whole file
    Severity severity;
    FindingCode code;
    QString message; // plain English for the author; the dictionary's own text is quoted
    // The line of the mistake that this finding follows from, when it stands elsewhere
    // (a cross-reference that finds nothing because its target was lost at cause); 0 if none.
    qint64 cause = 0;
    // The file the finding is about when it is not the dictionary: the manual beside it.
    QString file = {};
    // Not 0 for the notice that stands for this many further findings of its code, which
    // the report does not list (it lists the first findingsKeptPerCode of each code).
    qint64 omitted = 0;
};

// How many findings of one code a report lists; the rest are counted in one notice, so that
// a report stays readable and its size bounded however large the file is.
inline constexpr int findingsKeptPerCode = 500;

struct CheckReport
{
    // Ordered by line, the dictionary's findings first; a finding with a cause comes right
    // after the finding at its cause's line. The notices of findings left out come after
    // the findings of their file.
    std::vector<Finding> findings;
    // Findings of each severity, those left out included.
    qint64 errors() const;
    qint64 warnings() const;
};

enum class PictureStatus { Readable, Missing, Undecodable };

// Tells what becomes of a picture file; given the path that the viewer would open when it
// runs in the dictionary's folder. Without one, a picture is readable when it is an
// ordinary file.
using PictureProbe = std::function<PictureStatus(const QString &path)>;

// Checks the dictionary file at path, and the manual file "quelvorajiten.txt" in its folder.
CheckReport checkDictionary(const QString &path, const PictureProbe &probe = {});

} // namespace dictionary
