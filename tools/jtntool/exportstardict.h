#pragma once

#include "tools/jtntool/exportindex.h"
#include "tools/jtntool/exportsite.h"
#include "tools/jtntool/outputfile.h"

#include <QByteArray>
#include <QString>

namespace jtnexport {

// Writes the dictionary as a StarDict dictionary into a fresh output folder, for GoldenDict,
// sdcv, KOReader and the other programs that read StarDict: NAME.ifo (the book), NAME.idx
// (the headwords, sorted as StarDict looks them up), NAME.syn (the readings, which find the
// entry of their headword), NAME.dict.dz (one HTML article an entry, in dictzip form) and
// res/ (the pictures the articles show), NAME being the dictionary file's name without its
// extension. A cross-reference is a bword:// link, which those programs follow with a
// lookup of the word: the headword of the one entry that the window's jump search finds,
// or the jump text where it finds several.
//
// Reads the dictionary once more for the bodies, one record at a time: what is held is the
// index and two numbers an entry. Returns false, with why set, when the dictionary cannot be
// read again as it was or does not fit the format (articles of more than about 1.9 GB); a
// failed write of the folder is told by the folder's error().
bool writeStarDict(const ExportIndex &index, const SiteOptions &options,
                   jtnoutput::OutputFolder &folder, const WarningHandler &warn, QString &why);

// The order of StarDict's index and synonyms, in which its programs search: bytes compared
// with ASCII letters folded to lower case, and ties broken by the bytes themselves. Negative,
// zero or positive as strcmp.
int starDictCompare(QByteArrayView a, QByteArrayView b);

// A headword or reading as a StarDict key: UTF-8, control characters shown as their control
// pictures (a key ends at its first zero byte), cut to the 255 bytes a key may hold without
// splitting a character.
QByteArray starDictKey(QStringView text);

} // namespace jtnexport
