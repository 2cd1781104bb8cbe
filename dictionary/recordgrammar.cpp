#include "dictionary/recordgrammar.h"

#include "dictionary/bytesearch.h"
#include "dictionary/cp932.h"

namespace dictionary {

namespace {

// Whether a line holds a mark as its decoded text would: the mark's bytes where a
// character starts (the same bytes straddling two characters are no mark). find(line,
// from) gives the next place of the mark's bytes.
template <typename Find> bool holdsMark(std::string_view line, Find find)
{
    for (size_t at = find(line, 0); at != std::string_view::npos; at = find(line, at + 1)) {
        if (startsCharacter(line, at))
            return true;
    }
    return false;
}

} // namespace

// "→" is looked for as a pair of bytes.
bool holdsArrow(std::string_view line)
{
    return holdsMark(line, [](std::string_view l, size_t from) {
        return findPair(l, arrowBytes[0], arrowBytes[1], from);
    });
}

// "pic=" is looked for by its "=", a byte that never stands second in a two-byte
// character and is rare in Japanese text; its "p" may be the second byte of a character,
// and is then no "p".
bool holdsPictureMark(std::string_view line)
{
    return holdsMark(line, [](std::string_view l, size_t from) {
        return findByLastByte(l, pictureMarkBytes, from);
    });
}

} // namespace dictionary
