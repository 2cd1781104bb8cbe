#pragma once

#include <cstddef>
#include <string_view>

namespace dictionary {

// Byte searches for the scans. A two-byte code page 932 character is looked for as a pair
// of bytes: its lead byte alone (0x81, 0x82, 0x88...) stands on nearly every line of
// Japanese text, so a search for the lead byte stops everywhere.

// The first i >= from with bytes[i] == first and bytes[i + 1] == second, or npos.
size_t findPair(std::string_view bytes, char first, char second, size_t from = 0);

// Finds one byte sequence in many texts; chooses once which of its bytes to look for.
class ByteFinder
{
public:
    static constexpr size_t npos = std::string_view::npos;

    ByteFinder() = default;
    explicit ByteFinder(std::string_view needle);
    // Looks for the needle's bytes at pairAt and pairAt + 1 first.
    ByteFinder(std::string_view needle, size_t pairAt) : needle_(needle), pairAt_(pairAt) {}

    std::string_view needle() const { return needle_; }

    // The first place at or after from where the needle starts, or npos. An empty needle
    // is found at from.
    size_t find(std::string_view bytes, size_t from = 0) const;
    bool in(std::string_view bytes) const { return find(bytes) != npos; }

private:
    std::string_view needle_;
    size_t pairAt_ = 0; // offset in the needle of the pair looked for
};

} // namespace dictionary
