#pragma once

#include <QString>

#include <string_view>

namespace dictionary {

// Removes the space U+0020 and the ideographic space U+3000 at both ends, nothing else:
// tabs, line breaks and other spaces stay (unlike QString::trimmed()).
QString trimSpaces(const QString &text);

// True when nothing is left after trimSpaces().
bool isBlank(const QString &text);

// The line break that joins the lines of a composed text.
inline const QString crlf = QStringLiteral("\r\n");
inline constexpr std::string_view crlfBytes = "\r\n";

} // namespace dictionary
