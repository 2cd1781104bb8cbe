#pragma once

#include "dictionary/check/linebytes.h"
#include "dictionary/cp932.h"
#include "dictionary/recordgrammar.h"
#include "dictionary/resulttables.h"

#include <QString>

#include <string_view>

namespace dictionary::checking {

// The capacities of the result tables, which the checker's model of the scans follows.
constexpr int relatedSlots = ResultTables::relatedSlots; // 21, of which the viewer shows 20
constexpr int pictureSlots = ResultTables::pictureSlots; // 11, of which the viewer shows 10
constexpr int hitCapacity = ResultTables::hitCapacity;

// One line of the file, classified once for every pass. Like the scans, the checker
// decodes only the lines whose text it needs.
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

    bool recordEnd() const { return kind == BodyLine::RecordEnd; }
    bool fileEnd() const { return kind == BodyLine::FileEnd; }
    bool crossReference() const { return kind == BodyLine::CrossReference; }
    bool picture() const { return kind == BodyLine::Picture; }
    // Spaces and ideographic spaces only.
    bool blank() const { return isBlankBytes(bytes); }

    qint64 number = 0;
    std::string_view bytes;
    mutable QString decodedText;
    mutable bool decoded = false;
    int marker = 0;                     // the category code whose marker letter the line equals
    BodyLine kind = BodyLine::Ordinary; // what the line is inside a body
    LineBytes scan;                     // the byte walk, made on every line that a search may read
    // What the passing-over search's walk made of the line: the checker's view of records.
    RecordWalk::Step step = RecordWalk::Step::PassedOver;
};

} // namespace dictionary::checking
