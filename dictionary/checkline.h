#pragma once

#include "dictionary/checkbytes.h"
#include "dictionary/cp932.h"
#include "dictionary/recordformat.h"
#include "dictionary/resulttables.h"

#include <QString>

#include <string_view>

namespace dictionary::checking {

// The capacities of the result tables, which the checker's model of the scans follows.
constexpr int relatedSlots = ResultTables::relatedSlots; // 21, of which the viewer shows 20
constexpr int pictureSlots = ResultTables::pictureSlots; // 11, of which the viewer shows 10
constexpr int hitCapacity = ResultTables::hitCapacity;

// One line of the file, classified once for every scan that the checker follows. Like the
// scans, the checker decodes only the lines whose text it needs.
struct Line
{
    const QString &text() const
    {
        if (!decoded) {
            decodedText.resize(0); // keeps the capacity, unlike clear()
            appendCp932(bytes, decodedText);
            decoded = true;
        }
        return decodedText;
    }

    qint64 number = 0;
    std::string_view bytes;
    mutable QString decodedText;
    mutable bool decoded = false;
    int marker = 0; // the category code whose marker letter the line equals, or 0
    bool recordEnd = false;
    bool fileEnd = false;
    bool blank = false;
    bool crossReference = false; // contains "→"
    bool picture = false;        // contains "pic=" and not "→"
    LineBytes scan;
};

} // namespace dictionary::checking
