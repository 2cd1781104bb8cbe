#pragma once

#include "dictionary/resulttables.h"

#include <QString>

namespace dictionary {

// How a search ended: completed with tables.kensu hits (possibly 0), or failed. A failed
// search leaves the tables as far as it had filled them, kensu counting those hits.
enum class Outcome { Completed, Failed };

// The fixed file names, relative to the working directory.
inline const QString dictionaryFileName = QStringLiteral("quelvora.jtn");
inline const QString manualFileName = QStringLiteral("quelvorajiten.txt");

// Category codes 1 to 8 and their marker letters; code 8 takes any of the seven.
constexpr char markerLetter(int code)
{
    constexpr char letters[] = {'Y', 'G', 'H', 'P', 'C', 'K', 'D'};
    return code >= 1 && code <= 7 ? letters[code - 1] : '\0';
}

// Every operation opens the file at path, reads it from its first line and has it closed
// again when it returns, on every path.

// Sets jisyomei to the first line that contains "辞書". Keeps it when no line does, and
// also when the file cannot be opened or read.
void titleLookup(const QString &path, QString &jisyomei);

// Finds every record whose headword, two spaces and reading contain text.
Outcome headwordSearch(const QString &path, const QString &text, ResultTables &tables);

// The jump search is the headword search's scan; it differs on the caller's side only.
inline Outcome jumpSearch(const QString &path, const QString &text, ResultTables &tables)
{
    return headwordSearch(path, text, tables);
}

// Finds every record whose headword, reading and body lines (cross-reference and picture
// lines left out), joined with nothing between, contain text.
Outcome bodySearch(const QString &path, const QString &text, ResultTables &tables);

// Empties the tables and lists every record of category code 1 to 8. It reports no
// failure: a file that cannot be opened, a read that finds no further line or a capacity
// that would be exceeded ends the listing quietly, keeping the hits completed before it
// and dropping the record being read.
void categoryListing(const QString &path, int code, ResultTables &tables);

} // namespace dictionary
