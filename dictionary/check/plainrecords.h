#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dictionary::checking {

// The checker reads the file in chunks of whole lines, and a worker thread walks each chunk
// before the passes see it, to find its plain records: records that every pass takes as a
// whole without telling anything of them, so that the passes take a run of them in one step
// (RecordPass, BytesPass and CrossReferencePass's tookWhole) instead of line by line.
//
// The worker does not know where the walk of the searches stands at the chunk's first line:
// it walks the chunk with the record grammar as if that line stood outside records. A
// record that it finds is a plain record only where the checker's own walk does stand
// outside records at its marker line, which the checker tests; then the grammar takes its
// lines as the worker's walk did, as it depends on nothing but that and the lines. Every
// other line, and every record that the checker does not take whole, goes through the
// passes line by line as before.

// A record of a chunk whose lines tell nothing to any pass, read from outside records: its
// marker line, a headword that is not empty, a reading, body lines that are no marker, no
// "*end", no look-alike of a marker, "/" or "*end", cross-references (at most 20, none
// without a term) and pictures (at most 10), and its "/"; no line with a LF, a byte that
// makes no character, or (told apart, as it matters until the title is found) the title's
// bytes.
struct PlainRecord
{
    std::uint32_t begin = 0;    // the byte offset of its marker line in the chunk
    std::uint32_t end = 0;      // past the line break of its "/"
    std::uint32_t headword = 0; // the byte offset of its headword line
    std::uint32_t headwordLength = 0;
    std::uint32_t line = 0;  // its marker line's index among the chunk's lines, from 0
    std::uint32_t lines = 0; // its lines, "/" included
    std::uint8_t code = 0;   // its category
    std::uint8_t related = 0;
    std::uint8_t pictures = 0;
    bool titleMark = false; // the bytes of "辞書" stand somewhere in its lines
    bool notUtf8 = false;   // one of its lines with a byte of 0x80 or more is no UTF-8

    // Sums over the chunk's plain records before this one, so that a run of them is summed
    // in one step: lines with a byte of 0x80 or more, cross-references and pictures (where
    // the chunk's own lists of them start for this record), and records by category.
    std::uint32_t highLinesBefore = 0;
    std::uint32_t crossReferencesBefore = 0;
    std::uint32_t picturesBefore = 0;
    std::array<std::uint32_t, 8> codesBefore{}; // by code, 1 to 7
};

// A chunk of the file: whole lines, and what the worker found in them. Each plain record
// has two names (the hashes of its headword and its reading, as CrossReferencePass keeps
// them) at 2 * its index, its cross-references and its picture lines from its sums on.
struct Chunk
{
    struct CrossReference
    {
        std::uint64_t term; // the hash of its term
        std::uint32_t line; // among the chunk's lines, from 0
    };
    struct PictureLine
    {
        std::uint32_t line; // among the chunk's lines, from 0
        std::uint32_t begin;
        std::uint32_t length;
    };

    std::string bytes; // whole lines, each with its line break (the file's last maybe not)
    std::vector<PlainRecord> records;
    std::vector<std::uint64_t> names;
    std::vector<CrossReference> crossReferences;
    std::vector<PictureLine> pictures;
    // The sums after the last plain record.
    PlainRecord total;

    // Forgets what a worker found (the bytes stay).
    void clearFound();
};

// The worker's walk over a chunk: fills records, names, crossReferences, pictures and total.
// A chunk that the worker could not walk (no memory) is left with no plain record.
void findPlainRecords(Chunk &chunk);

// The lines of a run of whole lines, as the line reader hands them out: a line ends at CR
// LF or a lone CR.
class SpanLines
{
public:
    SpanLines() = default;
    SpanLines(const char *begin, const char *end) : at_(begin), end_(end) {}
    bool next(std::string_view &line);
    const char *at() const { return at_; }

private:
    const char *at_ = nullptr;
    const char *end_ = nullptr;
};

} // namespace dictionary::checking
