#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace dictionary {

// What a finding of the checker is about, and its stable name, such as
// "missing-record-end", for tools that read the findings. The names are in the table below,
// in the order of the codes.
enum class FindingCode {
    CannotOpen,             // the file cannot be opened as an ordinary file
    ReadError,              // a read of the file failed: the system's reason, or no memory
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
    ManualReadError,        // the manual cannot be opened or read: the system's reason
    PictureReadError,       // a picture file cannot be opened or read: the system's reason
};

inline constexpr std::array findingCodeNames = {
    std::string_view("cannot-open"),
    std::string_view("read-error"),
    std::string_view("lf-line-ends"),
    std::string_view("utf8-text"),
    std::string_view("not-cp932"),
    std::string_view("no-title"),
    std::string_view("title-in-record"),
    std::string_view("stray-lines"),
    std::string_view("not-a-marker"),
    std::string_view("not-a-record-end"),
    std::string_view("not-a-file-end"),
    std::string_view("short-record"),
    std::string_view("empty-headword"),
    std::string_view("missing-record-end"),
    std::string_view("end-in-record"),
    std::string_view("no-file-end"),
    std::string_view("file-ends-in-record"),
    std::string_view("after-file-end"),
    std::string_view("hidden-cross-references"),
    std::string_view("cross-reference-overflow"),
    std::string_view("hidden-pictures"),
    std::string_view("picture-overflow"),
    std::string_view("listing-overflow"),
    std::string_view("listing-cut"),
    std::string_view("dangling-cross-reference"),
    std::string_view("empty-cross-reference"),
    std::string_view("missing-picture"),
    std::string_view("bad-picture"),
    std::string_view("unknown-category"),
    std::string_view("byte-order-mark"),
    std::string_view("manual-missing"),
    std::string_view("manual-not-cp932"),
    std::string_view("manual-lf-line-ends"),
    std::string_view("manual-line-too-wide"),
    std::string_view("manual-read-error"),
    std::string_view("picture-read-error"),
};

inline constexpr size_t findingCodeCount = findingCodeNames.size();
static_assert(findingCodeCount == size_t(FindingCode::PictureReadError) + 1,
              "every finding code has its name in findingCodeNames");

// The stable name of a code.
constexpr const char *findingCodeName(FindingCode code)
{
    return size_t(code) < findingCodeCount ? findingCodeNames[size_t(code)].data() : "unknown";
}

} // namespace dictionary
