/*
 * Appends each finding to the caller's string as one line and leaves earlier text in place, so a
 * caller reusing the string clears it first.
 */
#include "tools/jtntool/findingtext.h"

#include "tools/jtntool/terminaltext.h"

const char *severityName(dictionary::Severity severity)
{
    return severity == dictionary::Severity::Error ? "error" : "warning";
}

void appendFinding(const dictionary::Finding &f, QStringView shownPath, std::string &out)
{
    appendTerminalText(f.file.isEmpty() ? shownPath : QStringView(f.file), out);
    // A line of 0 is left out: "a.txt: error: ", not "a.txt:0: error: ".
    if (f.line > 0) {
        out += ':';
        out += std::to_string(f.line);
    }
    out += ": ";
    out += severityName(f.severity);
    out += ": ";
    // Escaping keeps a control character in the message from breaking the one-line form.
    appendTerminalText(f.message, out);
    out += " [";
    out += dictionary::findingCodeName(f.code);
    out += "]\n";
}
