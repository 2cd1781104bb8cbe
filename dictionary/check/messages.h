#pragma once

#include <QString>
#include <QtGlobal>

#include <string_view>
#include <type_traits>
#include <vector>

namespace dictionary::checking {

// Every text of the checker's findings, in one table (messages.cpp): the texts of each
// finding code, and the parts that they take as arguments. A text names its arguments %1,
// %2... as QString::arg() does, and they are put in all in one pass, so that dictionary
// text that holds "%1" stays as it is.
enum class Text {
    // cannot-open
    CannotOpen,
    CannotOpenNotOrdinary,
    // read-error
    ReadFailed,
    ReadLineTooLong,
    ReadOutOfMemory,
    ReadAgainFailed,
    // lf-line-ends
    LfInLineOne,
    LfInLineMany,
    LfWholeFile,
    LfWholeFileUtf8,
    // utf8-text
    Utf8Text,
    Utf8TextWithMark,
    // not-cp932
    NotCp932,
    NotCp932Places,
    NotCp932LooksUtf8,
    // no-title, title-in-record
    NoTitle,
    TitleInRecord,
    // stray-lines
    StrayLine,
    StrayLines,
    StrayBeforeFirstRecord,
    StrayAfterRecord,
    StraySlash,
    // not-a-marker, not-a-record-end, not-a-file-end
    NotAMarkerOutside,
    NotAMarkerInside,
    NotARecordEnd,
    NotAFileEndOutside,
    NotAFileEndInside,
    LookAlikeSpaceBefore,
    LookAlikeSpaceAfter,
    LookAlikeFullWidth,
    LookAlikeLowerCase,
    LookAlikeCapitals,
    // short-record
    ShortRecordEnd,
    ShortRecordFileEnd,
    ShortRecordMarker,
    ShortRecordMarkerYet,
    // empty-headword
    EmptyHeadword,
    // missing-record-end
    MissingRecordEnd,
    SwallowedHeadword,
    RecordBefore,
    BodySearchReadsAsOne,
    // end-in-record
    EndInRecord,
    BodySearchStopsHere,
    // no-file-end
    FileEmpty,
    NoFileEndAfterSlash,
    NoFileEndOutside,
    // file-ends-in-record
    FileEndsInRecordPastEnd,
    FileEndsInRecord,
    AndEveryBodySearch,
    ViewerFails,
    // after-file-end
    AfterFileEndOne,
    AfterFileEndMany,
    AfterFileEndRecords,
    // hidden-cross-references, cross-reference-overflow
    HiddenCrossReferences,
    CrossReferenceOverflow,
    // hidden-pictures, picture-overflow
    HiddenPictures,
    PictureOverflow,
    OverflowEffects,
    BodySearchFailsHere,
    // listing-overflow, listing-cut
    ListingOverflowCrossReference,
    ListingOverflowPicture,
    ListingCut,
    ListingCutAll,
    // dangling-cross-reference, empty-cross-reference
    Dangling,
    DanglingSpaceStart,
    DanglingSpaceEnd,
    DanglingSpaceBoth,
    DanglingLost,
    EmptyCrossReference,
    // missing-picture, bad-picture, picture-read-error
    PictureNamesNoFile,
    PictureNotThere,
    PictureLookedForAs,
    PictureBackslash,
    PictureNotAtStart,
    BadPicture,
    RefusedPictureFormat,
    PictureUnreadable,
    IsFolder,
    IsFifo,
    IsDevice,
    IsSocket,
    IsNotOrdinary,
    IsLinkLoop,
    IsUnreachable,
    IsUnderAFile,
    IsDanglingLink,
    DoesNotExist,
    CannotBeLookedAt,
    // unknown-category
    UnknownCategoryLost,
    UnknownCategoryAlone,
    // byte-order-mark
    ByteOrderMark,
    // manual-missing, manual-read-error
    ManualMissing,
    ManualCannotOpen,
    ManualReadFailed,
    ManualLineTooLong,
    ManualOutOfMemory,
    // manual-not-cp932
    ManualUtf8,
    ManualNotCp932One,
    ManualNotCp932Many,
    // manual-lf-line-ends
    ManualLfWhole,
    ManualLfWholeUtf8,
    ManualLfOne,
    ManualLfMany,
    // manual-line-too-wide
    ManualLineTooWide,
    // the notice of the findings of a kind that are not listed
    OmittedOne,
    OmittedMany,
    // the commands that mend a whole file: from the source, as typed, to a new file
    FixBuild,
    FixLineEnds,
    FixByteOrderMark,
    FixAside,
    // what each category listing does, as one listing and as several
    ListingStartsHere,
    ListingsStartHere,
    ListingStopsHere,
    ListingsStopHere,
    ListingShowsLastLine,
    ListingsShowLastLine,
    ListingTakesHeadword,
    ListingsTakeHeadword,
    ListingTakesReading,
    ListingsTakeReading,
    ListingListsIt,
    ListingsListIt,
    ListingShowsInside,
    ListingsShowInside,
    ListingTakesLineAsHeadword,
    ListingsTakeLineAsHeadword,
    ListingTakesLineAsReading,
    ListingsTakeLineAsReading,
    ListingHasStopped,
    ListingsHaveStopped,
    ListingDrops,
    ListingsDrop,
    // names of listings, records, lines and parts of a record
    OneListing,
    SomeListings,
    AllCategoriesListing,
    ListingsAndAll,
    BodySearchNeverHereStopped,
    BodySearchNeverHereFailed,
    RecordAt,
    RecordNamed,
    LineNumber,
    LineRange,
    Headword,
    Reading,
    Count // not a text
};

// The text of the table with the arguments put in.
QString say(Text text, const std::vector<QString> &arguments = {});

template <typename... Arguments> QString say(Text text, const Arguments &...arguments)
{
    const auto toText = [](const auto &value) -> QString {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, char>)
            return QString::number(value);
        else if constexpr (std::is_same_v<T, char>)
            return QString(QChar(value));
        else
            return QString(value);
    };
    return say(text, std::vector<QString>{toText(arguments)...});
}

// Clauses of a message, joined as one sentence joins them: "a; b; c". Empty ones are left
// out.
QString clauses(const std::vector<QString> &parts);

// Dictionary text inside a message: quoted, shortened, and with control characters made
// visible so that a message stays on one line.
QString quoted(const QString &text);

QString lineNumber(qint64 line);
QString lineRange(qint64 first, qint64 last);

// A record as messages name it: its headword, or its place when the headword is empty.
QString recordName(const QString &headword, qint64 line);

// The listings of the given category codes (8: all categories) as a message names them.
QString listingNames(const std::vector<int> &codes);
// The seven marker letters with their English names: "Y (terms), G (books), ... and D
// (place names)".
QString categoryLetters();

// A byte as messages show it: 0x8E.
QString hexByte(unsigned char b);

// The system's reason for errno error: "No such file or directory".
QString systemReason(int error);

// A path as a shell reads it back: in single quotes unless it is a plain name.
QString shellQuoted(const QString &path);

// The command that mends a whole file at source, the path as the author gave it, into the
// file the viewer reads, target, in the same folder: fix is FixBuild, FixLineEnds or
// FixByteOrderMark. It never writes over what it reads: where the source has the target's
// name, the command first moves it aside, under a name with the given tag that nothing in
// the folder has yet.
QString fixCommand(Text fix, const QString &source, const QString &targetName,
                   const QString &asideTag);

} // namespace dictionary::checking
