/*
 * Builds the wording that findings share, as plain QString values with no state kept between
 * calls. The record phrase is put together from the quoting and line-number helpers, so a headword
 * is shortened and its control characters replaced wherever a record is named. Listing phrases
 * turn category codes into marker letters and choose singular or plural.
 */
#include "dictionary/checkmessages.h"

#include "dictionary/checkline.h"
#include "dictionary/scans.h"

#include <QStringList>

namespace dictionary::checking {

QString utf8Fix(const QString &name)
{
    // A single arg() call fills every %1, so the name appears as both input and output.
    return QStringLiteral("convert it with: jtntool build %1 %1").arg(name);
}
QString lfFix(const QString &name)
{
    return QStringLiteral("add the carriage returns with: sed -i 's/$/\\r/' %1 (or unix2dos %1)")
        .arg(name);
}

const QString categoryLetterNames =
    QStringLiteral("Y (terms), G (books), H (headquarters), P (persons), C (churches), "
                   "K (other) and D (place names)");

QString quoted(const QString &text)
{
    constexpr qsizetype longestQuote = 40;
    QString shown = text.size() > longestQuote ? text.first(longestQuote) : text;
    // The cut counts UTF-16 units and may fall inside a surrogate pair; the half left at the end
    // is dropped.
    if (!shown.isEmpty() && shown.back().isHighSurrogate())
        shown.chop(1);
    for (QChar &c : shown) {
        // Moves a control character to its visible picture: a tab, 0x09, becomes U+2409.
        if (c.unicode() < 0x20)
            c = QChar(char16_t(0x2400 + c.unicode()));
    }
    if (shown.size() < text.size())
        shown += QChar(0x2026);
    return u'\'' + shown + u'\'';
}

QString lineNumber(qint64 line)
{
    return QStringLiteral("line ") + QString::number(line);
}

QString lineRange(qint64 first, qint64 last)
{
    if (first == last)
        return lineNumber(first);
    return QStringLiteral("lines %1 to %2").arg(first).arg(last);
}

QString recordName(const QString &headword, qint64 line)
{
    if (headword.isEmpty())
        return QStringLiteral("the record at ") + lineNumber(line);
    return QStringLiteral("the record ") + quoted(headword) + QStringLiteral(" (") +
           lineNumber(line) + u')';
}

QString listingNames(const std::vector<int> &codes)
{
    QStringList letters;
    // Kept apart from the letters so that it comes last, wherever its code stands in the list.
    bool all = false;
    for (int code : codes) {
        if (code == allCategories)
            all = true;
        else
            letters << QString(QChar(markerLetter(code)));
    }
    QString names;
    if (letters.size() == 1) {
        names = QStringLiteral("the ") + letters[0] + QStringLiteral(" listing");
    } else if (letters.size() > 1) {
        // Taken off before the join, so Y, G and H read "the Y, G and H listings".
        const QString last = letters.takeLast();
        names = QStringLiteral("the ") + letters.join(QStringLiteral(", ")) +
                QStringLiteral(" and ") + last + QStringLiteral(" listings");
    }
    if (all) {
        if (!names.isEmpty())
            names += QStringLiteral(" and ");
        names += QStringLiteral("the listing of all categories");
    }
    return names;
}

QString hexByte(unsigned char b)
{
    return QStringLiteral("0x") + QString::number(b, 16).toUpper().rightJustified(2, u'0');
}

} // namespace dictionary::checking
