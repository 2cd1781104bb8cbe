#pragma once

#include <string>
#include <vector>

// jtntool export FILE --html DIR | --epub OUT.epub [--force]: the dictionary as a static
// web edition or an EPUB. args are the words after "export". Returns the exit status.
int runExport(const std::vector<std::string> &args);
