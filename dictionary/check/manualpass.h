#pragma once

#include "dictionary/check.h"
#include "dictionary/check/fileaccess.h"

#include <QString>

namespace dictionary::checking {

// The pass over the manual beside the dictionary, "quelvorajiten.txt": missing or
// unreadable, not code page 932, LF-only line ends, and lines wider than the manual view.
// Its findings name the manual's file.
void checkManual(const QString &dictionaryPath, FileAccess &files, CheckReport &report);

} // namespace dictionary::checking
