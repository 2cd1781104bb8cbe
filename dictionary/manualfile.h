#pragma once

#include <QString>
#include <cstddef>
#include <functional>

namespace dictionary {

// Reads the manual file at path line by line, as the dictionary file is read: code page
// 932, a line ending at CR LF or at a lone CR. Each of the first linesKept lines goes to
// take, in order, decoded from at most its first bytesKept bytes: the caller shows no more
// of a line than that holds, nor more lines, and the rest is never decoded (a file of ten
// million lone CRs is ten million lines).
//
// Returns false when the file cannot be opened (missing, a directory, not an ordinary
// file), a read fails or no memory is left for a line; take has then received the lines
// read before.
bool readManual(const QString &path, std::size_t bytesKept, std::size_t linesKept,
                const std::function<void(QString line)> &take);

} // namespace dictionary
