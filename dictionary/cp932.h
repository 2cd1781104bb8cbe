#pragma once

#include <QString>
#include <string_view>

namespace dictionary {

// Decodes code page 932 bytes as Windows does: Microsoft's table for every valid pair
// (NEC and IBM rows included, the user-defined area to U+E000..U+E757), the single bytes
// Windows maps by itself (0x80, 0xA0, 0xFD..0xFF), and U+FFFD for anything else. A lead
// byte that makes no character with the next byte is one U+FFFD on its own and the next
// byte is decoded afresh, so an ASCII byte is never swallowed.
QString decodeCp932(std::string_view bytes);

// Appends the decoded characters of bytes to out. Never writes more characters than
// there are bytes.
void appendCp932(std::string_view bytes, QString &out);

// Writes the decoded characters to out, which must have room for bytes.size() units,
// and returns how many it wrote.
qsizetype decodeCp932Into(std::string_view bytes, char16_t *out);

// Whether the decoder, reading bytes from their start, starts a character at byte at:
// false where that byte is the second of a two-byte character.
bool startsCharacter(std::string_view bytes, size_t at);

// The character of a valid two-byte code, or 0 when lead and trail make no character.
char16_t cp932Pair(unsigned char lead, unsigned char trail);

// The only byte sequence that decodes to c, or an empty view when there is none or more
// than one (U+FFFD, and the characters that both an NEC and an IBM code give).
std::string_view cp932UniqueEncoding(char16_t c);

// The bytes that Windows writes for c, or an empty view when code page 932 has no form of
// it. Where several codes decode to c it takes the one Windows takes: a single byte, then
// the lowest code, but an IBM extension (0xFA..0xFC) before its NEC-selected copy
// (0xED, 0xEE). The decoder gives c back for every code this returns.
std::string_view cp932Encoding(char16_t c);

// A search text as the dictionary file can hold it: each character that code page 932
// stores under another character's code (U+301C WAVE DASH as 0x8160, which reads back as
// U+FF5E FULLWIDTH TILDE; U+2212 MINUS SIGN; U+00A2...) replaced by the character it reads
// back as. A character that code page 932 cannot store stays as it is, and so does every
// other. The table comes from glibc's iconv (tools/cp932/genfolding.py).
QString foldToCp932(const QString &text);

// The character that code page 932 stores c as, from the same table: U+FF5E for U+301C,
// U+005C for U+00A5 YEN SIGN...; 0 for every character that the table does not hold.
char16_t cp932Folding(char16_t c);

// True for the bytes that start a two-byte character (0x81..0x9F, 0xE0..0xFC).
constexpr bool isCp932Lead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace dictionary
