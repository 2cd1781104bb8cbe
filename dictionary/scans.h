#pragma once

#include "dictionary/recordformat.h"
#include "dictionary/resulttables.h"

#include <QString>

#include <vector>

namespace dictionary {

// How a search ended: completed with tables.hitCount() hits (possibly 0), or failed. A failed
// search leaves the tables as far as it had filled them, hitCount counting those hits.
enum class Outcome { Completed, Failed };

// Why a search failed, or why a listing or the title lookup stopped early: a detail for the
// command line, which tells a dictionary's author. The window shows only the outcome.
struct FailureDetail
{
    enum class Reason {
        None,            // completed
        CannotOpen,      // open() failed: error holds its errno
        NotOrdinaryFile, // a FIFO, a device or a socket, refused without reading
        ReadError,       // the operating system failed a read: error, and line being read
                         // (ENOMEM: the line or record was larger than the memory left)
        LineTooLong,     // line is longer than LineReader::maxLineLength
        EndOfFile,       // a read found no further line: line is the file's last line
        TooManyHits,     // a 5002nd hit: line is where it would have been stored
        TooManyRelated,  // a 22nd cross-reference line in a taken record, at line
        TooManyPictures, // a 12th picture line in a taken record, at line
    };
    Reason reason = Reason::None;
    int error = 0;   // errno, for CannotOpen and ReadError
    qint64 line = 0; // 1-based line number as the viewer counts lines; 0 when none applies
};

// The fixed file names, relative to the working directory.
inline const QString dictionaryFileName = QStringLiteral("quelvora.jtn");
inline const QString manualFileName = QStringLiteral("quelvorajiten.txt");

// Every operation opens the file at path, reads it from its first line and has it closed
// again when it returns, on every path.

// Sets dictionaryTitle to the first line that contains "辞書". Keeps it when no line does, and
// also when the file cannot be opened or read.
// Each operation comes in two forms: the window's, and one that also tells why through
// why: the reason of a failure, or Reason::None when the run completed. Finding the line
// number reads the file again, so it costs something only when the run fails.

// Sets dictionaryTitle to the first line that contains "辞書". Keeps it when no line does, and
// also when the file cannot be opened or read.
void titleLookup(const QString &path, QString &dictionaryTitle, FailureDetail *why);
inline void titleLookup(const QString &path, QString &dictionaryTitle)
{
    titleLookup(path, dictionaryTitle, nullptr);
}

// Finds every record whose headword, two spaces and reading contain text.
Outcome headwordSearch(const QString &path, const QString &text, ResultTables &tables,
                       FailureDetail *why);
inline Outcome headwordSearch(const QString &path, const QString &text, ResultTables &tables)
{
    return headwordSearch(path, text, tables, nullptr);
}

// The jump search is the headword search's scan; it differs on the caller's side only.
inline Outcome jumpSearch(const QString &path, const QString &text, ResultTables &tables)
{
    return headwordSearch(path, text, tables, nullptr);
}

// Finds every record whose headword, reading and body lines (cross-reference and picture
// lines left out), joined with nothing between, contain text.
Outcome bodySearch(const QString &path, const QString &text, ResultTables &tables,
                   FailureDetail *why);
inline Outcome bodySearch(const QString &path, const QString &text, ResultTables &tables)
{
    return bodySearch(path, text, tables, nullptr);
}

// Empties the tables and lists every record of category code 1 to 8. It reports no
// failure: a file that cannot be opened, a read that finds no further line or a capacity
// that would be exceeded ends the listing quietly, keeping the hits completed before it
// and dropping the record being read. why tells which of these ended it.
void categoryListing(const QString &path, int code, ResultTables &tables, FailureDetail *why);
inline void categoryListing(const QString &path, int code, ResultTables &tables)
{
    categoryListing(path, code, tables, nullptr);
}

// The line number of each hit's marker line, as the viewer counts lines, for hits 0 to
// tables.hitCount() - 1 of a search or listing of the file at path: it reads the file once
// more, up to the last hit. A hit whose line the file no longer reaches (it changed or
// cannot be read) gets 0.
std::vector<qint64> markerLines(const QString &path, const ResultTables &tables);

} // namespace dictionary
