#pragma once

#include <QByteArray>
#include <QStringView>
#include <functional>

namespace jtnexport {

class ExportIndex;
class EntryAddresses;

// The folding that the viewer applies to a search text before it searches (U+301C WAVE
// DASH looked for as U+FF5E, U+2212 MINUS SIGN as U+FF0D...), as a script that sets
// window.quelvoraFolding to an object from each character to the one it is searched as.
// It is made from the program's own table, so the web edition folds as the viewer does.
QByteArray foldingScript();

// A text as a JavaScript string literal, in double quotes, as UTF-8.
void appendJsString(QByteArray &out, QStringView text);

// Writes one file of the web edition (a path from its top); false when it cannot.
using FileWriter = std::function<bool(const QByteArray &path, const QByteArray &data)>;

// Writes the web edition's search index as scripts in parts under "s/", each of which
// calls quelvoraPart(kind, number, data) when loaded, so that a page opened from disk can
// load them (it may load a script beside it, but not fetch a file):
//   s/index.js      the entry files' first entries, the first entry of each key part, and
//                   the numbers of gram and address parts;
//   s/k/N.js        key parts: headword and reading of consecutive entries, and the address
//                   of each whose address is not plain;
//   s/g/N.js        gram parts: for each character and each pair of neighbouring characters
//                   of the headword search's text (headword, two spaces, reading) whose hash
//                   falls in the part, the entries that hold it (a string of packed
//                   differences), or only their count where they are too many to be worth
//                   loading;
//   s/a/N.js        address parts: the hash of each entry's address with the entry, in a
//                   string of numbers as the gram parts write them.
// A search loads the index, the gram parts of its text, and the key parts of the
// candidates, so that a rare text loads a few small files whatever the dictionary's size.
// The export's memory stays bounded: the grams are gathered a range of parts at a time.
bool writeHeadwordIndex(const ExportIndex &index, const EntryAddresses &addresses,
                        const FileWriter &write);

} // namespace jtnexport
