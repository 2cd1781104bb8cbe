#pragma once

#include <QString>

// What the window lays out of the text a file gives it. Laying out a line of a million
// characters holds the window up for many seconds (a headword, a body line, or a file with
// LF line ends that is one line from start to end), and so does a text of millions of lines
// (a body of ten million lone CRs took the body text box 40 s and a gigabyte; a manual of as
// many lines, as many list rows). So every line shown in a list, the body text box, the
// manual view or the title label is cut after longestLineShown characters, far more than any
// screen shows of one line, and marked as cut with lineCutMark; the body text box shows at
// most mostLinesShown lines of a body and the manual view as many rows, far more than any
// entry or manual holds, and a last line of lineCutMark alone says that the rest is cut. What
// the result tables hold stays whole.

constexpr qsizetype longestLineShown = 2000;
constexpr qsizetype mostLinesShown = 5000;
inline const QString lineCutMark = QStringLiteral("…");

// The line as shown: whole, or its first longestLineShown characters and the mark.
QString shownLine(const QString &line);

// A text of lines as shown: each line between line breaks (CR LF, CR or LF, as the body text
// box breaks them) as shownLine shows it. A text of more than mostLinesShown line breaks
// shows the lines before the first mostLinesShown of them, each with its break, then
// lineCutMark alone.
QString shownLines(const QString &text);
