#pragma once

#include "dictionary/check/fileaccess.h"
#include "dictionary/check/line.h"
#include "dictionary/check/plainrecords.h"
#include "dictionary/check/recordpass.h"
#include "dictionary/check/report.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dictionary::checking {

// A list that grows a block at a time and never copies what it holds to grow, so that its
// peak size is its size and growing touches no page twice.
template <typename T> class Blocks
{
public:
    void push_back(const T &value)
    {
        if (blocks_.empty() || blocks_.back().size() == blockSize) {
            blocks_.emplace_back();
            blocks_.back().reserve(blockSize);
        }
        blocks_.back().push_back(value);
    }
    size_t blockCount() const { return blocks_.size(); }
    const std::vector<T> &block(size_t i) const { return blocks_[i]; }
    size_t size() const
    {
        return blocks_.empty() ? 0 : (blocks_.size() - 1) * blockSize + blocks_.back().size();
    }
    bool empty() const { return blocks_.empty(); }
    void append(const T *values, size_t count)
    {
        while (count > 0) {
            if (blocks_.empty() || blocks_.back().size() == blockSize) {
                blocks_.emplace_back();
                blocks_.back().reserve(blockSize);
            }
            std::vector<T> &block = blocks_.back();
            const size_t n = std::min(count, blockSize - block.size());
            block.insert(block.end(), values, values + n);
            values += n;
            count -= n;
        }
    }
    template <typename Visit> void forEach(Visit visit) const
    {
        for (const std::vector<T> &block : blocks_) {
            for (const T &value : block)
                visit(value);
        }
    }

private:
    static constexpr size_t blockSize = 8192;
    std::vector<std::vector<T>> blocks_;
};

// The hash of a name's bytes or a term's, as the pass keeps them.
std::uint64_t nameHash(std::string_view bytes);

// The bytes of a cross-reference's term: the line from its second character, as the
// decoder steps (two bytes for a lead byte that makes a character with the next, one for
// any other), whatever the first character is.
std::string_view crossReferenceTermBytes(std::string_view line);

// The pass over cross-references: tells a cross-reference whose jump search finds no
// record, or that names no term. Each record's headword and reading, and each
// cross-reference's term, are kept as a hash of their bytes, which the file holds as the
// decoded text does; a term that is no whole headword or reading (or that the file writes
// with other bytes for the same characters) is looked for as a part of one in another
// reading of the file, a batch of them at a time.
class CrossReferencePass
{
public:
    CrossReferencePass(Findings &findings, FileAccess &files, const QString &path)
        : findings_(findings), files_(files), path_(path)
    {
    }

    void line(const Line &line)
    {
        // Only a record's headword, its reading and its cross-references are kept; the call
        // is left out for every other line.
        if (line.step == RecordWalk::Step::Headword || line.step == RecordWalk::Step::Reading ||
            (line.step == RecordWalk::Step::Body && line.crossReference()))
            namesOrTerm(line);
    }
    // The names (nameHash of each headword and reading) and cross-references of records
    // taken whole, which line() was not given: each cross-reference's line is lineBase +
    // its own, plus one. The order in which they come does not matter.
    void tookWhole(const std::vector<std::uint64_t> &names, size_t from, size_t to)
    {
        names_.append(names.data() + from, to - from);
    }
    void tookWhole(const std::vector<Chunk::CrossReference> &crossReferences, size_t from,
                   size_t to, qint64 lineBase);
    // After the whole file was read: lost tells which records an earlier mistake lost.
    void resolve(const std::vector<LostRecord> &lost);

private:
    struct CrossReference
    {
        std::uint64_t term;
        qint64 line;
    };

    void namesOrTerm(const Line &line);
    void tellDangling(qint64 line, const QString &text, const std::vector<LostRecord> &lost);

    Findings &findings_;
    FileAccess &files_;
    QString path_;
    std::uint64_t headword_ = 0; // the hash of the record's headword, until its reading comes
    // What a cross-reference's jump search needs, kept small: a hash of every record's
    // headword and of its reading, and of each cross-reference's term, with its line.
    Blocks<std::uint64_t> names_;
    Blocks<CrossReference> crossReferences_;
};

} // namespace dictionary::checking
