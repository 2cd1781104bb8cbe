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

// What the walk over a line's bytes tells the byte checks.
struct LineBytes
{
    BadBytes bad;
    bool lineFeed = false; // a LF byte
    bool high = false;     // a byte of 0x80 or more
    bool arrow = false;    // "→" as a whole character, where the decoded text holds it
    // A "=" byte: without one a line holds no "pic=" ("=" is never the second byte of a
    // two-byte character).
    bool equalsSign = false;
};

// Walks the bytes as the decoder reads them, a character at a time where it must: runs of
// ASCII and of valid two-byte characters are passed over many bytes at a time.
LineBytes scanBytes(std::string_view bytes);

// Whether the line holds "辞書" as whole characters, as its decoded text would.
bool holdsTitleMark(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (and hold at least one multi-byte sequence).
bool looksLikeUtf8(std::string_view bytes);

// The blank test of the trim rule on the bytes: spaces and ideographic spaces only.
bool isBlankBytes(std::string_view bytes);

} // namespace dictionary::checking
