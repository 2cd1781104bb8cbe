/*
 * Trimming and the blank test share one character check, so they cannot disagree.
 */
#include "dictionary/text.h"

namespace dictionary {

namespace {
bool isTrimmed(QChar c)
{
    return c == u' ' || c == QChar(0x3000);
}
} // namespace

QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    // Stopping at begin leaves length 0, never negative, for a text of spaces alone.
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (!isTrimmed(c))
            return false;
    }
    // An empty text skips the loop and counts as blank.
    return true;
}

} // namespace dictionary
