/*
 * Puts the checker's findings into words. The sentences stand in one table indexed by the value of
 * Text, an order that is proved when the code is built, and say() fills their numbered places. The
 * other functions make the pieces that go into those places, such as quoted text, names of lines,
 * records and listings, and shell commands; several call say() themselves, so a finding is put
 * together from the inside out. No state is kept between calls, but fixCommand() looks at the disk
 * for a free file name, so its answer depends on what the folder holds.
 */
#include "dictionary/check/messages.h"

#include "dictionary/recordformat.h"

#include <QFileInfo>
#include <QStringList>

#include <array>
#include <cstring>

namespace dictionary::checking {

namespace {

// One row of the table. The words are a zero-terminated literal that lasts as long as the program,
// which say() relies on when it reads them without a copy. The identifier only repeats the row's
// index, for everyTextInOrder() to compare.
struct Entry
{
    Text text;
    const char16_t *words;
};

// Every text of every finding, keyed by finding code. A text is read as a sentence of a
// finding or as a part of one; %1, %2... are its arguments, in the order given.
constexpr Entry table[] = {
    // cannot-open
    {Text::CannotOpen, u"the file cannot be opened: %1; every search fails"},
    {Text::CannotOpenNotOrdinary,
     u"the file cannot be opened as an ordinary file (it is a FIFO, a device or a socket): "
     u"every search fails"},
    // read-error
    {Text::ReadFailed,
     u"the file could not be read past this point (%1): every search that reads this far "
     u"fails, and the listings end here"},
    {Text::ReadLineTooLong,
     u"this line is longer than %1 MiB, more than the viewer reads as one line: every search "
     u"that reads this far fails, and the listings end here"},
    {Text::ReadOutOfMemory,
     u"there is not enough memory to read the file past this point: every search that reads "
     u"this far fails, and the listings end here"},
    {Text::ReadAgainFailed,
     u"the file could not be read again to look up the cross-references that name part of a "
     u"headword or reading (%1): those are not checked"},
    // lf-line-ends
    {Text::LfInLineOne,
     u"this line holds %1 line feed without a carriage return: the viewer ends a line only at "
     u"CR LF or CR, so it reads the %2 lines you see here as one line"},
    {Text::LfInLineMany,
     u"this line holds %1 line feeds without a carriage return: the viewer ends a line only "
     u"at CR LF or CR, so it reads the %2 lines you see here as one line"},
    {Text::LfWholeFile,
     u"the lines of this file end with LF only: the viewer ends a line only at CR LF or CR, "
     u"so it reads the whole file as one line, finds no record in it, and every search fails. "
     u"Save the file with CR LF line ends, or add the carriage returns with: %1"},
    {Text::LfWholeFileUtf8,
     u"the lines of this file end with LF only: the viewer ends a line only at CR LF or CR, "
     u"so it reads the whole file as one line, finds no record in it, and every search fails. "
     u"The conversion from UTF-8 below writes CR LF line ends too"},
    // utf8-text
    {Text::Utf8Text,
     u"the file looks like UTF-8 text, but the viewer reads code page 932 (Shift_JIS): its "
     u"Japanese text shows garbled and no search for Japanese text finds it. Save the file as "
     u"CP932 with CR LF line ends; convert it with: %1"},
    {Text::Utf8TextWithMark,
     u"the file looks like UTF-8 text and starts with a UTF-8 byte-order mark, but the viewer "
     u"reads code page 932 (Shift_JIS): its Japanese text shows garbled and no search for "
     u"Japanese text finds it. Save the file as CP932 with CR LF line ends; convert it with: "
     u"%1"},
    // not-cp932
    {Text::NotCp932,
     u"byte %1 (%2) starts no code page 932 character: the viewer shows the replacement "
     u"character U+FFFD in its place"},
    {Text::NotCp932Places, u" (%1 such places in this line)"},
    {Text::NotCp932LooksUtf8, u"; the line looks like UTF-8 text"},
    // no-title, title-in-record
    {Text::NoTitle,
     u"no line contains '辞書', so the viewer has no title to show for the dictionary; its "
     u"first line should be the title"},
    {Text::TitleInRecord,
     u"the viewer takes this line as the dictionary's title, since it is the first line that "
     u"contains '辞書', but it stands inside %1"},
    // stray-lines
    {Text::StrayLine,
     u"%1 stands outside any record, %2: every scan passes over it and no entry shows it%3"},
    {Text::StrayLines,
     u"%1 stand outside any record, %2: every scan passes over them and no entry shows "
     u"them%3"},
    {Text::StrayBeforeFirstRecord, u"before the first record"},
    {Text::StrayAfterRecord, u"after %1"},
    {Text::StraySlash, u" (the '/' at %1 ends no record)"},
    // not-a-marker, not-a-record-end, not-a-file-end
    {Text::NotAMarkerOutside,
     u"%1 is not a category marker (%2): the record meant to start here is no record to the "
     u"viewer; no search or listing finds it, and every scan passes over its lines up to the "
     u"next '/'"},
    {Text::NotAMarkerInside, u"%1 is not a category marker (%2): it is a line of the text of %3"},
    {Text::NotARecordEnd,
     u"%1 is not a record end (%2): it is a line of the text of %3, which goes on to the next "
     u"'/'"},
    {Text::NotAFileEndOutside,
     u"%1 is not the file end line '*end' (%2): every scan passes over it"},
    {Text::NotAFileEndInside,
     u"%1 is not the file end line '*end' (%2): it is a line of the text of %3"},
    {Text::LookAlikeSpaceBefore, u"a space before it"},
    {Text::LookAlikeSpaceAfter, u"a space after it"},
    {Text::LookAlikeFullWidth, u"full-width characters"},
    {Text::LookAlikeLowerCase, u"a lower-case letter"},
    {Text::LookAlikeCapitals, u"capital letters"},
    // short-record
    {Text::ShortRecordEnd,
     u"%1 stands where the %2 of the record at %3 belongs, so it is taken as that %2, not as "
     u"the record's end: the record runs on to the next '/' and takes the lines on the way "
     u"into its text"},
    {Text::ShortRecordFileEnd,
     u"%1 stands where the %2 of the record at %3 belongs, so it is taken as that %2, not as "
     u"the file end line"},
    {Text::ShortRecordMarker,
     u"%1 stands where the %2 of the record at %3 belongs, so it is taken as that %2, not as "
     u"the start of a new record%4"},
    {Text::ShortRecordMarkerYet, u"; yet %1"},
    // empty-headword
    {Text::EmptyHeadword,
     u"the record at %1 has an empty headword line: its entry shows no headword"},
    // missing-record-end
    {Text::MissingRecordEnd,
     u"'%1' stands inside %2, which has no '/' before it, so the record that starts here%3 is "
     u"no record of its own: headword and jump searches never find it (one that finds %4 shows "
     u"its lines as part of the text of %4); %5. Put a line '/' before this line if the "
     u"record before ends here"},
    {Text::SwallowedHeadword, u", %1,"},
    {Text::RecordBefore, u"the record before"},
    {Text::BodySearchReadsAsOne, u"the body search reads it and %1 as one record"},
    // end-in-record
    {Text::EndInRecord,
     u"'*end' stands inside %1, before its '/': a headword or jump search that finds it stops "
     u"here and drops it, one that does not passes over this line; %2"},
    {Text::BodySearchStopsHere,
     u"the body search stops here and never finds this record or any after it"},
    // no-file-end
    {Text::FileEmpty, u"the file is empty: every search completes with no entries"},
    {Text::NoFileEndAfterSlash,
     u"the file has no '*end' line; the searches still complete, since the file ends right "
     u"after a '/', but a dictionary file ends with '*end'"},
    {Text::NoFileEndOutside,
     u"the file has no '*end' line and ends outside any record: every headword and jump "
     u"search reads its last lines looking for a record and fails at the end of the file%1%2"},
    // file-ends-in-record
    {Text::FileEndsInRecordPastEnd,
     u"the file ends inside %1, before its '/': every headword or jump search that does not "
     u"find it reads on past '*end' at %2 and fails at the end of the file%3"},
    {Text::FileEndsInRecord,
     u"the file ends inside %1, before its '/': every headword and jump search fails at the "
     u"end of the file%2%3"},
    {Text::AndEveryBodySearch, u", and so does every body search"},
    {Text::ViewerFails, u" (the viewer says 辞書読み込みに失敗しました)"},
    // after-file-end
    {Text::AfterFileEndOne, u"%1 comes after '*end' at %2, and no search reads it"},
    {Text::AfterFileEndMany, u"%1 come after '*end' at %2, and no search reads them"},
    {Text::AfterFileEndRecords, u": the records there (the first at %1) are never found"},
    // hidden-cross-references, cross-reference-overflow
    {Text::HiddenCrossReferences,
     u"%1 has %3 cross-reference lines; the viewer shows the first %4, so this one, %2, is "
     u"never shown"},
    {Text::CrossReferenceOverflow,
     u"%1 has %2 cross-reference lines, and this one is one more than the %4 that a search "
     u"can hold: %3. "
     u"The viewer shows %5 cross-references of an entry"},
    // hidden-pictures, picture-overflow
    {Text::HiddenPictures,
     u"%1 has %3 picture lines; the viewer shows the first %4, so this one, %2, is never "
     u"shown"},
    {Text::PictureOverflow,
     u"%1 has %2 picture lines, and this one is one more than the %4 that a search can hold: "
     u"%3. The viewer shows %5 pictures of an entry"},
    {Text::OverflowEffects, u"every headword or jump search that finds %1 fails"},
    {Text::BodySearchFailsHere, u"every body search fails here, whatever it looks for"},
    // listing-overflow, listing-cut
    {Text::ListingOverflowCrossReference,
     u"%1 stops here: this is one cross-reference line more than its record %2 can hold"},
    {Text::ListingOverflowPicture,
     u"%1 stops here: this is one picture line more than its record %2 can hold"},
    {Text::ListingCut,
     u"%1 stops at %2 entries, all that it can hold: %3 and every entry after it are never "
     u"listed"},
    {Text::ListingCutAll,
     u"%1 stops at %2 entries, all that it can hold: %3 and every entry after it are never "
     u"listed; a search with more than %2 hits fails"},
    // dangling-cross-reference, empty-cross-reference
    {Text::Dangling,
     u"the jump search for %1 finds nothing: no record's headword and reading contain it, so "
     u"choosing %2 shows no entry"},
    {Text::DanglingSpaceStart,
     u"; the term has a space at its start after the '→', which the jump search keeps and "
     u"looks for too"},
    {Text::DanglingSpaceEnd,
     u"; the term has a space at its end after the '→', which the jump search keeps and looks "
     u"for too"},
    {Text::DanglingSpaceBoth,
     u"; the term has a space at its start and end after the '→', which the jump search keeps "
     u"and looks for too"},
    {Text::DanglingLost,
     u"; the entry %1 that it names is no record of its own because of the mistake at %2: "
     u"mend that first"},
    {Text::EmptyCrossReference,
     u"the cross-reference %1 names no term after its first character: choosing it searches "
     u"nothing"},
    // missing-picture, bad-picture, picture-read-error
    {Text::PictureNamesNoFile, u"the picture line %1 names no file"},
    {Text::PictureNotThere, u"the picture file %1 %2"},
    {Text::PictureLookedForAs, u" (looked for as %1)"},
    {Text::PictureBackslash, u"; '\\' is part of a file name here, write '/' between folders"},
    {Text::PictureNotAtStart,
     u"; the path is the line from its fifth character, and this line does not start with "
     u"'pic='"},
    {Text::BadPicture,
     u"the picture file %1 is not a picture that the viewer can decode (not a picture, cut "
     u"short, or too large to show)"},
    {Text::RefusedPictureFormat,
     u"the picture file %1 is in the %2 format, which the viewer does not show"},
    {Text::PictureUnreadable,
     u"the picture file %1 cannot be read (%2)%3: the viewer says 画像データーが無いか、読み込み"
     u"に失敗しました"},
    {Text::IsFolder, u"is a folder, not a file"},
    {Text::IsFifo, u"is a FIFO (a named pipe), not a file"},
    {Text::IsDevice, u"is a device, not a file"},
    {Text::IsSocket, u"is a socket, not a file"},
    {Text::IsNotOrdinary, u"is not an ordinary file"},
    {Text::IsLinkLoop, u"is a symbolic link that leads round in a loop"},
    {Text::IsUnreachable, u"cannot be reached: permission denied on a folder on its way"},
    {Text::IsUnderAFile, u"does not exist: a part of its path is a file, not a folder"},
    {Text::IsDanglingLink, u"is a symbolic link to something that does not exist"},
    {Text::DoesNotExist, u"does not exist"},
    {Text::CannotBeLookedAt, u"cannot be looked at: %1"},
    // unknown-category
    {Text::UnknownCategoryLost,
     u"'%1' is not a category letter; the seven are %2. So the entry %3 that starts here is "
     u"lost: no search or listing finds it, and every scan passes over its lines up to the "
     u"next '/'. Put its category's letter on this line"},
    {Text::UnknownCategoryAlone,
     u"'%1' is not a category letter; the seven are %2: every scan passes over this line as a "
     u"line outside any record"},
    // byte-order-mark
    {Text::ByteOrderMark,
     u"the file starts with a UTF-8 byte-order mark (the bytes EF BB BF), which code page 932 "
     u"does not have: the viewer shows it as stray characters at the start of the first line. "
     u"Remove it with: %1"},
    // manual-missing, manual-read-error
    {Text::ManualMissing,
     u"there is no manual beside the dictionary: the viewer's ﾏﾆｭｱﾙ says quelvorajiten.txt "
     u"が見つかりません"},
    {Text::ManualCannotOpen,
     u"the manual beside the dictionary cannot be opened (%1): the viewer's ﾏﾆｭｱﾙ says "
     u"quelvorajiten.txt が見つかりません"},
    {Text::ManualReadFailed,
     u"the manual could not be read past this point (%1): the viewer's ﾏﾆｭｱﾙ says "
     u"quelvorajiten.txt が見つかりません"},
    {Text::ManualLineTooLong,
     u"this line of the manual is longer than %1 MiB, more than the viewer reads as one line: "
     u"the viewer's ﾏﾆｭｱﾙ says quelvorajiten.txt が見つかりません"},
    {Text::ManualOutOfMemory,
     u"there is not enough memory to read the manual past this point: the viewer's ﾏﾆｭｱﾙ "
     u"says quelvorajiten.txt が見つかりません"},
    // manual-not-cp932
    {Text::ManualUtf8,
     u"the manual looks like UTF-8 text, but the viewer reads code page 932 (Shift_JIS): the "
     u"manual view shows it garbled; convert it with: %1"},
    {Text::ManualNotCp932One,
     u"%1 line of the manual hold bytes that make no code page 932 character, first this "
     u"one: the manual view shows U+FFFD there"},
    {Text::ManualNotCp932Many,
     u"%1 lines of the manual hold bytes that make no code page 932 character, first this "
     u"one: the manual view shows U+FFFD there"},
    // manual-lf-line-ends
    {Text::ManualLfWhole,
     u"the manual's lines end with LF only: the viewer ends a line only at CR LF or CR, so the "
     u"manual view shows the whole manual as one row; add the carriage returns with: %1"},
    {Text::ManualLfWholeUtf8,
     u"the manual's lines end with LF only: the viewer ends a line only at CR LF or CR, so the "
     u"manual view shows the whole manual as one row; the conversion from UTF-8 below writes "
     u"CR LF line ends too"},
    {Text::ManualLfOne,
     u"%1 line of the manual holds a line feed without a carriage return, first this one: the "
     u"manual view shows the lines you see here as one row"},
    {Text::ManualLfMany,
     u"%1 lines of the manual hold a line feed without a carriage return, first this one: the "
     u"manual view shows the lines you see here as one row"},
    // manual-line-too-wide
    {Text::ManualLineTooWide,
     u"this line of the manual is %1 columns wide (a full-width character counts two): the "
     u"manual view shows each line as one row, about %2 columns at the window's first size, "
     u"so the rest is read only by scrolling sideways. Break it into shorter lines"},
    // the notice of the findings of a kind that are not listed
    {Text::OmittedOne,
     u"%1 more finding of this kind (%2) is not listed: the checker lists the first %3 of "
     u"each kind. Mend those and check again"},
    {Text::OmittedMany,
     u"%1 more findings of this kind (%2) are not listed: the checker lists the first %3 of "
     u"each kind. Mend those and check again"},
    // the commands that mend a whole file
    {Text::FixBuild, u"jtntool build %1 %2"},
    {Text::FixLineEnds, u"sed 's/$/\\r/' %1 > %2"},
    {Text::FixByteOrderMark, u"sed '1s/^\\xEF\\xBB\\xBF//' %1 > %2"},
    {Text::FixAside, u"mv %1 %2 && %3"},
    // what each category listing does
    {Text::ListingStartsHere, u"starts a record here"},
    {Text::ListingsStartHere, u"start a record here"},
    {Text::ListingStopsHere, u"stops here"},
    {Text::ListingsStopHere, u"stop here"},
    {Text::ListingShowsLastLine, u"shows it as the last line of %1 and goes on"},
    {Text::ListingsShowLastLine, u"show it as the last line of %1 and go on"},
    {Text::ListingTakesHeadword, u"takes it as the headword of the record at %1"},
    {Text::ListingsTakeHeadword, u"take it as the headword of the record at %1"},
    {Text::ListingTakesReading, u"takes it as the reading of the record at %1"},
    {Text::ListingsTakeReading, u"take it as the reading of the record at %1"},
    {Text::ListingListsIt, u"lists it"},
    {Text::ListingsListIt, u"list it"},
    {Text::ListingShowsInside, u"shows it inside %1"},
    {Text::ListingsShowInside, u"show it inside %1"},
    {Text::ListingTakesLineAsHeadword, u"takes this line as the headword of the record at %1"},
    {Text::ListingsTakeLineAsHeadword, u"take this line as the headword of the record at %1"},
    {Text::ListingTakesLineAsReading, u"takes this line as the reading of the record at %1"},
    {Text::ListingsTakeLineAsReading, u"take this line as the reading of the record at %1"},
    {Text::ListingHasStopped, u"has stopped before here"},
    {Text::ListingsHaveStopped, u"have stopped before here"},
    {Text::ListingDrops, u"drops %1"},
    {Text::ListingsDrop, u"drop %1"},
    // names of listings, records, lines and parts of a record
    {Text::OneListing, u"the %1 listing"},
    {Text::SomeListings, u"the %1 and %2 listings"},
    {Text::AllCategoriesListing, u"the listing of all categories"},
    {Text::ListingsAndAll, u"%1 and %2"},
    {Text::BodySearchNeverHereStopped, u"the body search never gets here (it stops at %1)"},
    {Text::BodySearchNeverHereFailed, u"the body search never gets here (it fails at %1)"},
    {Text::RecordAt, u"the record at %1"},
    {Text::RecordNamed, u"the record %1 (%2)"},
    {Text::LineNumber, u"line %1"},
    {Text::LineRange, u"lines %1 to %2"},
    {Text::Headword, u"headword"},
    {Text::Reading, u"reading"},
};

// Proves that a Text can be used as an index. When the size is Text::Count and row i holds the
// value i throughout, no text is missing, doubled or out of place. If rows 4 and 5 were swapped,
// table[4].text would be 5 and the build would stop.
constexpr bool everyTextInOrder()
{
    // The loop alone would not notice a row left out at the very end, since the rows before it are
    // still in order.
    if (std::size(table) != size_t(Text::Count))
        return false;
    for (size_t i = 0; i < std::size(table); ++i) {
        if (size_t(table[i].text) != i)
            return false;
    }
    return true;
}
// A new Text needs its row at the same place in the table. Without this check say() could print a
// neighbour's words or read past the end.
static_assert(everyTextInOrder(), "the table holds every text once, in the order of Text");

} // namespace

// Looks the words up by index and puts the arguments in. The number picks the argument, not the
// position: CrossReferenceOverflow has %4 before %3. The numbers of a text must run on from %1
// without a gap, because Qt pairs them with the arguments in rising order, and the caller must
// give as many arguments as there are numbers.
QString say(Text text, const std::vector<QString> &arguments)
{
    // Wraps the literal without copying it. The length is counted up to the terminating zero, and
    // the cast works because a QChar is one UTF-16 code unit.
    const QString words = QString::fromRawData(
        reinterpret_cast<const QChar *>(table[size_t(text)].words),
        qsizetype(std::char_traits<char16_t>::length(table[size_t(text)].words)));
    // All arguments go into one arg() call. Chained calls would search the text already put in, so
    // a headword "%2" given as the first argument would be replaced by the second; in one pass it
    // stays as it is.
    switch (arguments.size()) {
    case 0:
        // Copies the characters, so that the caller gets a string of its own and not one that
        // points into the table.
        return QString(words.data(), words.size());
    case 1:
        return words.arg(arguments[0]);
    case 2:
        return words.arg(arguments[0], arguments[1]);
    case 3:
        return words.arg(arguments[0], arguments[1], arguments[2]);
    case 4:
        return words.arg(arguments[0], arguments[1], arguments[2], arguments[3]);
    case 5:
        return words.arg(arguments[0], arguments[1], arguments[2], arguments[3], arguments[4]);
    // Takes six arguments; any after the sixth are dropped, so a text with seven numbers needs a
    // case of its own.
    default:
        return words.arg(arguments[0], arguments[1], arguments[2], arguments[3], arguments[4],
                         arguments[5]);
    }
}

// Joins the parts of a message that apply. A caller passes an empty string for one that does not:
// "a", "" and "b" give "a; b", and empty parts alone give an empty string.
QString clauses(const std::vector<QString> &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(QStringLiteral("; "));
}

// Makes text from a file fit for a one-line message: cut to a limit, with control characters made
// visible, between single quotes. A quote inside the text is left as it is, so the result is for
// reading; shellQuoted() serves commands.
QString quoted(const QString &text)
{
    // Counted in UTF-16 units before the ellipsis and the two quotes, so a result has at most 43.
    constexpr qsizetype longestQuote = 40;
    QString shown = text.size() > longestQuote ? text.first(longestQuote) : text;
    // The cut may split a surrogate pair, and half a pair is no character. A pair at the 40th and
    // 41st units loses its first half here, which leaves 39.
    if (!shown.isEmpty() && shown.back().isHighSurrogate())
        shown.chop(1);
    // U+2400 to U+241F picture the control characters in the same order: a tab, 0x09, becomes
    // U+2409. One unit replaces one unit, so the comparison of sizes after the loop still tells
    // whether anything was cut.
    for (QChar &c : shown) {
        if (c.unicode() < 0x20)
            c = QChar(char16_t(0x2400 + c.unicode()));
    }
    if (shown.size() < text.size())
        shown += QChar(0x2026);
    return u'\'' + shown + u'\'';
}

QString lineNumber(qint64 line)
{
    return say(Text::LineNumber, line);
}

QString lineRange(qint64 first, qint64 last)
{
    if (first == last)
        return lineNumber(first);
    return say(Text::LineRange, first, last);
}

QString recordName(const QString &headword, qint64 line)
{
    if (headword.isEmpty())
        return say(Text::RecordAt, lineNumber(line));
    return say(Text::RecordNamed, quoted(headword), lineNumber(line));
}

// Lists the letters with their names for the texts about an unknown category. The letters come
// from categories, but those texts say "the seven are" in their own words, so a change in the
// number of letters must be made in both places.
QString categoryLetters()
{
    QStringList named;
    for (const Category &c : categories) {
        if (c.letter != '\0')
            named << QStringLiteral("%1 (%2)").arg(QChar(c.letter),
                                                   QString::fromLatin1(c.englishName));
    }
    // The list must not be empty here, as takeLast() needs an element, and it takes two names for
    // the "and" to have something before it.
    const QString last = named.takeLast();
    return named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// Names listings as the subject of a phrase; Listings::about() puts the verb right after. Letters
// keep the order of codes, and the listing of all categories goes last wherever its code stands.
// The letters G, H and D with all categories give "the G, H and D listings and the listing of all
// categories". No codes give an empty string.
QString listingNames(const std::vector<int> &codes)
{
    QStringList letters;
    bool all = false;
    for (int code : codes) {
        if (code == allCategories)
            all = true;
        else
            letters << QString(QChar(markerLetter(code)));
    }
    QString names;
    // One letter and several need different texts, "listing" and "listings". Without a letter
    // names stays empty, which tells the step for all categories that its listing stands alone.
    if (letters.size() == 1) {
        names = say(Text::OneListing, letters[0]);
    } else if (letters.size() > 1) {
        // The last letter is set apart for the "and" before it: G, H, D become "G, H" and "D".
        const QString last = letters.takeLast();
        names = say(Text::SomeListings, letters.join(QStringLiteral(", ")), last);
    }
    if (all) {
        names = names.isEmpty() ? say(Text::AllCategoriesListing)
                                : say(Text::ListingsAndAll, names, say(Text::AllCategoriesListing));
    }
    return names;
}

// The byte 10 goes through "a", "A" and "0A" to "0x0A". The prefix is put on last, since toUpper()
// would turn its x into X.
QString hexByte(unsigned char b)
{
    return QStringLiteral("0x") + QString::number(b, 16).toUpper().rightJustified(2, u'0');
}

// Expects an errno value that tells of a failure. Zero names no error, so checkManual() tests for
// it when the manual does not open and gives other words.
QString systemReason(int error)
{
    // strerror() may use its buffer again at the next call, so the bytes are decoded into a string
    // at once, from the encoding of the locale.
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes a path one word for a POSIX shell. Between single quotes every character stands for
// itself, spaces and $ included, except the single quote, which ends the quoting.
QString shellQuoted(const QString &path)
{
    QString quotedPath = path;
    // Each quote in the path closes the quoting, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    quotedPath.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quotedPath + u'\'';
}

// Builds a command line to be shown; nothing is run here. The mended file gets targetName in the
// source's folder. If that is another file than the source, one command reads the one and writes
// the other; if it is the same file, the source is renamed first. The text given as fix must take
// the file to read as %1 and the file to write as %2, as FixLineEnds does.
QString fixCommand(Text fix, const QString &source, const QString &targetName,
                   const QString &asideTag)
{
    // The folder as the author wrote it: the commands run where the author stands.
    const qsizetype slash = source.lastIndexOf(u'/');
    // The slash is kept so that names can be appended as they are: data/old.txt gives "data/".
    // Without a slash the folder is empty and the names stay bare.
    const QString folder = slash < 0 ? QString() : source.first(slash + 1);
    const QString target = folder + targetName;
    // The target goes in without quotes when the folder is empty, so targetName must hold no
    // character that means something to the shell.
    const auto shown = [&](const QString &path) {
        return path == targetName ? path : shellQuoted(path);
    };
    // Absolute paths are compared without following symbolic links. As the target takes the
    // source's folder, this comes down to whether the source already bears targetName.
    const bool same = QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath();
    // Two different files need no renaming. With one file for both, the ">" of FixLineEnds would
    // empty it before sed reads anything.
    if (!same)
        return say(fix, shellQuoted(source), shown(target));
    // The source keeps its text under a name that the folder does not have yet, and the
    // viewer's file is written from it.
    const QFileInfo info(targetName);
    QString aside;
    // Looks for a name that is not taken, so that mv does not replace an earlier copy. For
    // quelvorajiten.txt and the tag lf the names tried are quelvorajiten-lf.txt,
    // quelvorajiten-lf2.txt, quelvorajiten-lf3.txt and so on.
    for (int n = 1;; ++n) {
        aside = folder + info.completeBaseName() + u'-' + asideTag +
                (n > 1 ? QString::number(n) : QString()) + u'.' + info.suffix();
        if (!QFileInfo::exists(aside))
            break;
    }
    // Reads the new name and writes the old one: data/quelvorajiten-lf.txt is the input and
    // data/quelvorajiten.txt the output.
    const QString convert = say(fix, shown(aside), shown(target));
    // The "&&" of FixAside keeps the conversion from starting when mv fails, as its ">" would then
    // empty the file still in place. The conversion goes in as one argument, so a "%1" in a path
    // inside it is not replaced.
    return say(Text::FixAside, shellQuoted(source), shown(aside), convert);
}

} // namespace dictionary::checking
