#include "mainwindow/shownline.h"

#include <algorithm>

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

// Where the line break that starts at i ends: CR LF is one break, as the text box takes it.
qsizetype breakEnd(QStringView text, qsizetype i)
{
    return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? i + 2 : i + 1;
}

// Whether the text has no line longer than is shown and no more line breaks.
bool shownWhole(QStringView text)
{
    qsizetype run = 0;
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            if (++run > longestLineShown)
                return false;
            continue;
        }
        run = 0;
        i = breakEnd(text, i) - 1;
        if (++breaks > mostLinesShown)
            return false;
    }
    return true;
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
    // Most texts are shown as they are, without a copy.
    if (shownWhole(text))
        return text;

    QString shown;
    const QStringView all(text);
    qsizetype start = 0;
    qsizetype breaks = 0;
    for (;;) {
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
        start = breakEnd(all, end);
        shown += all.sliced(end, start - end); // the line break as it stands
        // A text of more line breaks shows the lines before the last of these, then the mark.
        if (++breaks == mostLinesShown &&
            std::any_of(all.begin() + start, all.end(), isLineBreak)) {
            shown += lineCutMark;
            break;
        }
    }
    return shown;
}
