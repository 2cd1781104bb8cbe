#pragma once

#include "dictionary/check.h"

#include <QStringView>
#include <string>

// One finding of the checker as jtntool prints it, check and export alike:
// "FILE:LINE: severity: message [code]", as compilers write it, so that editors can jump
// to the line; a finding about the whole file has no line, and one about the manual beside
// the dictionary names the manual. shownPath is the dictionary's path as the command line
// gave it; it and every text of the finding go through terminalText.
void appendFinding(const dictionary::Finding &finding, QStringView shownPath, std::string &out);

// "error" or "warning".
const char *severityName(dictionary::Severity severity);
