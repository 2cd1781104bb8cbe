#pragma once

#include <QStringView>
#include <string>

// Dictionary text made safe for a terminal, as UTF-8: every control character of C0
// (U+0000 to U+001F), DEL (U+007F) and C1 (U+0080 to U+009F) is written as a visible
// escape, "\n", "\r", "\t" or "\xHH", so that a file cannot set the terminal's title, colour
// it or split one line of output over two. Every piece of a dictionary's text that jtntool
// prints in plain output (titles, bodies, terms, picture paths, messages that quote the
// file) goes through here; only the line breaks the output itself puts between its lines
// are written as they are.
std::string terminalText(QStringView text);
// The same, appended to out: no string of its own for each piece of text.
void appendTerminalText(QStringView text, std::string &out);
