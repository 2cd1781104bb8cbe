#include "mainwindow/shownline.h"

namespace {

// Where a line cut after longestLineShown characters ends: never between the two halves of
// a character outside the Basic Multilingual Plane.
qsizetype cutAt(QStringView line)
{
    qsizetype at = longestLineShown;
    if (line[at - 1].isHighSurrogate())
        --at;
    return at;
}

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

QString shownLine(const QString &line)
{
    if (line.size() <= longestLineShown)
        return line;
    return line.first(cutAt(line)) + lineCutMark;
}

QString shownLines(const QString &text)
{
    // Most texts have no long line and are shown as they are, without a copy.
    qsizetype run = 0;
    bool anyLong = false;
    for (QChar c : text) {
        run = isLineBreak(c) ? 0 : run + 1;
        if (run > longestLineShown) {
            anyLong = true;
            break;
        }
    }
    if (!anyLong)
        return text;

    QString shown;
    const QStringView all(text);
    qsizetype start = 0;
    while (start <= all.size()) {
        qsizetype end = start;
        while (end < all.size() && !isLineBreak(all[end]))
            ++end;
        const QStringView line = all.sliced(start, end - start);
        if (line.size() > longestLineShown) {
            shown += line.first(cutAt(line));
            shown += lineCutMark;
        } else {
            shown += line;
        }
        if (end == all.size())
            break;
        shown += all[end]; // the line break itself, one character at a time
        start = end + 1;
    }
    return shown;
}
