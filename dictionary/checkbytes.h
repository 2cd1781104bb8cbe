#pragma once

#include <QtGlobal>

#include <string_view>

namespace dictionary::checking {

// The byte checks of the checker, made on a line's bytes before anything is decoded.

// The 0-based byte offset of the first byte that the decoder turns into U+FFFD, and how
// many such places the line has: a lead byte that makes no character with the next one.
struct BadBytes
{
    qsizetype first = -1;
    int count = 0;
};

// What one walk over a line's bytes, character by character as the decoder reads them,
// tells the checker. A mark counts only where it stands as whole characters, which is where
// the decoded text holds it.
struct LineBytes
{
    BadBytes bad;
    bool lineFeed = false; // a LF byte
    bool high = false;     // a byte of 0x80 or more
    bool arrow = false;    // "→"
    bool picture = false;  // "pic="
    bool title = false;    // "辞書"
};

LineBytes scanBytes(std::string_view bytes);
BadBytes findBadBytes(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (and hold at least one multi-byte sequence).
bool looksLikeUtf8(std::string_view bytes);

// The blank test of the trim rule on the bytes: spaces and ideographic spaces only.
bool isBlankBytes(std::string_view bytes);

} // namespace dictionary::checking
