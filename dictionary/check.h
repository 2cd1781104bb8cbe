#pragma once

#include "dictionary/check/findingcode.h"

#include <QString>
#include <functional>
#include <vector>

namespace dictionary {

namespace checking {
class FileAccess;
}

// The checker for dictionary authors (dictionary/check/): it reads a dictionary file once
// (and again only to look up cross-references that name part of a headword and reading),
// with the same line reader, decoder and record grammar as the scans, follows every scan
// through it side by side, and tells where the file would make a scan do something its
// author did not mean. It formats nothing but the messages themselves; jtntool prints them.

enum class Severity {
    Warning, // shown wrongly or not at all, but every search still completes
    Error,   // a search fails, stops early, or an entry is lost to a search
};

struct Finding
{
    qint64 line; // 1-based line number as the viewer counts lines; 0 for the whole file
    Severity severity;
    FindingCode code;
    QString message; // plain English for the author; the dictionary's own text is quoted
    // The line of the mistake that this finding follows from, when it stands elsewhere
    // (a cross-reference that finds nothing because its target was lost at cause); 0 if none.
    qint64 cause = 0;
    // The file the finding is about when it is not the dictionary: the manual beside it.
    QString file = {};
    // Not 0 for the notice that stands for this many further findings of its code, which
    // the report does not list (it lists the first findingsKeptPerCode of each code).
    qint64 omitted = 0;
};

// How many findings of one code a report lists; the rest are counted in one notice, so that
// a report stays readable and its size bounded however large the file is.
inline constexpr int findingsKeptPerCode = 500;

struct CheckReport
{
    // Ordered by line, the dictionary's findings first; a finding with a cause comes right
    // after the finding at its cause's line. The notices of findings left out come after
    // the findings of their file.
    std::vector<Finding> findings;
    // Findings of each severity, those left out included.
    qint64 errors() const;
    qint64 warnings() const;
};

enum class PictureStatus { Readable, Missing, Undecodable, RefusedFormat };

// What becomes of a picture file; for one in a format that the viewer does not show, the
// format's name in capitals ("SVG").
struct PictureVerdict
{
    PictureStatus status = PictureStatus::Missing;
    QString format = {};
};

// Tells what becomes of a picture file; given the path that the viewer would open when it
// runs in the dictionary's folder. Without one, a picture is readable when it is an
// ordinary file.
using PictureProbe = std::function<PictureVerdict(const QString &path)>;

// Checks the dictionary file at path, and the manual file "quelvorajiten.txt" in its folder.
// path is shown as given in the commands that mend a whole file. Every file that cannot be
// opened or read (the dictionary, the manual, a picture) is a finding of its own, with the
// system's reason; it never fails otherwise.
CheckReport checkDictionary(const QString &path, const PictureProbe &probe = {});
// The same, reading every file through files (a test's stand-in for the system's).
CheckReport checkDictionary(const QString &path, const PictureProbe &probe,
                            checking::FileAccess &files);

} // namespace dictionary
