#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace dictionary::checking {

// The pieces that the checker's finding texts are made of.

// The commands that mend a whole file, as the README gives them.
QString utf8Fix(const QString &name);
QString lfFix(const QString &name);

// The seven category letters and what each stands for.
extern const QString categoryLetterNames;

// Dictionary text inside a message: quoted, shortened, and with control characters made
// visible so that a message stays on one line.
QString quoted(const QString &text);

QString lineNumber(qint64 line);
QString lineRange(qint64 first, qint64 last);

// A record as messages name it: its headword, or its place when the headword is empty.
QString recordName(const QString &headword, qint64 line);

// The listings of the given category codes (8: all categories) as a message names them.
QString listingNames(const std::vector<int> &codes);

// A byte as messages show it: 0x8E.
QString hexByte(unsigned char b);

} // namespace dictionary::checking
