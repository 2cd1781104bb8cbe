/*
 * Hands the first lines of a code page 932 file to a callback, each cut to a byte limit and
 * decoded.
 */
#include "dictionary/manualfile.h"

#include "dictionary/cp932.h"
#include "dictionary/linereader.h"

#include <new>
#include <string_view>

namespace dictionary {

bool readManual(const QString &path, std::size_t bytesKept, std::size_t linesKept,
                const std::function<void(QString line)> &take)
{
    LineReader reader;
    const OpenFile file(reader, path);
    if (!file)
        return false;
    std::string_view line;
    try {
        // The count is tested first, so a failure beyond the last line wanted is never met.
        for (std::size_t taken = 0; taken < linesKept && reader.next(line); ++taken)
            take(decodeCp932(line.substr(0, bytesKept)));
    } catch (const std::bad_alloc &) {
        return false;
    }
    // next() also returns false at a plain end of file.
    return !reader.failed();
}

} // namespace dictionary
