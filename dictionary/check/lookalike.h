#pragma once

#include "dictionary/check/line.h"

#include <QString>

namespace dictionary::checking {

// Lines that an author meant as a marker, "/" or "*end" but that the scans do not take as
// one: the scans compare whole lines exactly, so a space, a full-width form or lower case
// makes them ordinary lines.
enum class LookAlike { None, Marker, RecordEnd, FileEnd };

struct LookAlikeLine
{
    LookAlike kind = LookAlike::None;
    QString why; // what makes it another line: "a space after it, full-width characters"
};

LookAlikeLine lookAlikeShortLine(const Line &line);

inline LookAlikeLine lookAlike(const Line &line)
{
    // The longest look-alike worth telling is a full-width "＊ｅｎｄ" with a few spaces: a
    // longer line, the most common, is told apart without a call.
    if (line.bytes.empty() || line.bytes.size() > 16 || line.marker || line.recordEnd() ||
        line.fileEnd())
        return {};
    return lookAlikeShortLine(line);
}

} // namespace dictionary::checking
