#pragma once

#include "tools/jtntool/arguments.h"

// jtntool export FILE --html DIR | --epub OUT.epub [--force]: the dictionary as a static
// web edition or an EPUB. arguments: the command line as read, its options checked against
// the option table. Returns the exit status.
int runExport(const jtntool::Arguments &arguments);
