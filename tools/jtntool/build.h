#pragma once

// jtntool build: an author's UTF-8 text made into a dictionary file the viewer reads.

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace jtntool {

// A place in the source that has no code page 932 form, or is no UTF-8 at all.
struct BuildProblem
{
    qint64 line;   // 1-based
    qint64 column; // 1-based, in characters
    QString what;  // the character and its code point, or the bytes, and what to do
};

// A character that code page 932 stores under another character's code, and how often the
// source holds it.
struct FoldedCharacter
{
    char32_t character; // U+301C WAVE DASH
    char16_t storedAs;  // U+FF5E FULLWIDTH TILDE, what its code reads back as
    qint64 count;
};

struct Built
{
    std::string bytes; // code page 932, every line ended with CR LF
    std::vector<BuildProblem> problems;
    std::vector<FoldedCharacter> folded; // in the order of their first place
};

// "U+301C".
QString codePoint(char32_t c);

// Converts UTF-8 text with LF or CR LF line ends into code page 932 with CR LF line ends,
// line by line; a byte-order mark at the start is left out. A character of the viewer's
// folding table (U+301C, U+2212, U+00A5...) is written in the code that it is stored as. Every
// place that cannot be converted is told, not just the first; a lone CR is one of them, since the
// viewer would end a line there, and so is a NUL byte, which no text holds. A UTF-16 source (with
// a byte-order mark, or with a NUL byte in every other place) is one problem, at line 1. The last
// line gets its CR LF whether the source ends it or not. utf8 is taken with its length: a NUL
// inside it is a byte like any other.
Built buildDictionary(std::string_view utf8);

} // namespace jtntool
