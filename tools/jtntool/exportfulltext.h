#pragma once

#include "tools/jtntool/exportsearchindex.h"

#include <QString>

namespace jtnexport {

class ExportIndex;

// Writes the web edition's body search: the records as the window's body search reads
// them (every record the marker scan finds, up to its line "/"; its text the headword, the
// reading and the body lines joined with nothing between, cross-reference and picture
// lines left out), so that the script finds what the window finds.
//   s/n/0.js   how many text blocks and records there are, and whether every body search
//              fails (a record of more than 21 cross-references or 11 picture lines, or a
//              file that ends inside a record or without "*end" after lines outside one);
//   s/t/N.js   text blocks: consecutive records, their lengths and entries, and their
//              texts compressed (zlib, in base64, inflated by the browser's
//              DecompressionStream);
//   s/f/N.js   block filters: for each hash of a character, a pair or a triple of
//              neighbouring characters, the blocks whose records hold one of that hash,
//              as a bit set.
// A search reads the filters of a few grams of its text and inflates only the blocks that
// hold them all. Returns false, with why set, when the dictionary cannot be read again or a
// file cannot be written.
bool writeFullTextIndex(const QString &dictionaryPath, const ExportIndex &index,
                        const FileWriter &write, QString &why);

} // namespace jtnexport
