#pragma once

#include <QString>

// What the window lays out of the text a file gives it. Laying out a line of a million
// characters holds the window up for many seconds (a headword, a body line, or a file with
// LF line ends that is one line from start to end), so every line shown in a list, the body
// text box, the manual view or the title label is cut after longestLineShown characters,
// far more than any screen shows of one line, and marked as cut with lineCutMark. What the
// result tables hold stays whole.

constexpr qsizetype longestLineShown = 2000;
inline const QString lineCutMark = QStringLiteral("…");

// The line as shown: whole, or its first longestLineShown characters and the mark.
QString shownLine(const QString &line);

// A text of lines as shown: each line between line breaks (CR LF, CR or LF) as shownLine
// shows it.
QString shownLines(const QString &text);
