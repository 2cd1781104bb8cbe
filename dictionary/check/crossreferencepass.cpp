#include "dictionary/check/crossreferencepass.h"

#include "dictionary/check/linebytes.h"
#include "dictionary/check/messages.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dictionary::checking {

// Eight bytes at a time, each step a multiply and a shift: names and terms are short, and
// there are two names and a few terms in every record.
std::uint64_t nameHash(std::string_view bytes)
{
    constexpr std::uint64_t odd = 0xBF58476D1CE4E5B9;
    const char *p = bytes.data();
    const size_t n = bytes.size();
    std::uint64_t h = 0x9E3779B97F4A7C15 ^ n;
    const auto mix = [&](std::uint64_t word) {
        h = (h ^ word) * odd;
        h ^= h >> 31;
    };
    const auto load = [](const char *at, auto word) {
        std::memcpy(&word, at, sizeof word);
        return std::uint64_t(word);
    };
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        mix(load(p + i, std::uint64_t()));
    // The last bytes in loads that overlap what was read (the length is in the hash, so
    // two texts that differ differ in what is mixed): no loop over single bytes.
    if (i < n && n >= 8)
        mix(load(p + n - 8, std::uint64_t()));
    else if (i < n && n >= 4)
        mix(load(p, std::uint32_t()) | load(p + n - 4, std::uint32_t()) << 32);
    else if (i < n)
        mix(std::uint64_t(static_cast<unsigned char>(p[0])) |
            std::uint64_t(static_cast<unsigned char>(p[n / 2])) << 8 |
            std::uint64_t(static_cast<unsigned char>(p[n - 1])) << 16);
    return h * odd ^ (h >> 29);
}

std::string_view crossReferenceTermBytes(std::string_view line)
{
    const size_t first = line.size() >= 2 && !startsCharacter(line, 1) ? 2 : 1;
    return line.substr(std::min(first, line.size()));
}

namespace {

// A set of hashes, open addressing with linear probing: a look takes one place of the
// table, or a few next to it.
class NameSet
{
public:
    static constexpr size_t lookAhead = 16;

    explicit NameSet(const Blocks<std::uint64_t> &hashes)
    {
        // At most seven places in ten taken.
        size_t size = 16;
        int bits = 4;
        while (size * 7 < hashes.size() * 10) {
            size *= 2;
            ++bits;
        }
        shift_ = 64 - bits;
        places_.assign(size, empty);
        for (size_t b = 0; b < hashes.blockCount(); ++b) {
            const std::vector<std::uint64_t> &block = hashes.block(b);
            for (size_t i = 0; i < block.size(); ++i) {
                if (i + lookAhead < block.size())
                    prefetch(block[i + lookAhead]);
                const std::uint64_t hash = block[i];
                size_t at = place(hash);
                while (places_[at] != empty && places_[at] != hash)
                    at = (at + 1) & (places_.size() - 1);
                places_[at] = hash;
            }
        }
    }
    // Asks for the place of a hash to come, a few looks ahead of it: the places are taken at
    // random, nearly each in a cache line of its own.
    void prefetch(std::uint64_t hash) const { __builtin_prefetch(places_.data() + place(hash)); }
    bool contains(std::uint64_t hash) const
    {
        for (size_t at = place(hash); places_[at] != empty; at = (at + 1) & (places_.size() - 1)) {
            if (places_[at] == hash)
                return true;
        }
        return false;
    }

private:
    // The hash that marks an empty place. A term whose hash it is, is not found here but
    // looked for in the file's second reading, as a term that is no whole name is.
    static constexpr std::uint64_t empty = 0;
    // The high bits of a multiplicative mix.
    size_t place(std::uint64_t hash) const { return size_t((hash * 0x9E3779B97F4A7C15) >> shift_); }
    std::vector<std::uint64_t> places_;
    int shift_ = 60;
};

const auto isSpace = [](QChar c) { return c == u' ' || c == QChar(0x3000); };

// A blank term is never searched: the jump field ignores a text that trims to nothing.
bool isBlankTerm(QStringView term)
{
    return std::all_of(term.begin(), term.end(), isSpace);
}

std::u16string_view view(QStringView text)
{
    return std::u16string_view(text.utf16(), size_t(text.size()));
}

// A reading of the file that failed: its errno, ENOMEM for no memory, or 0.
struct Reading
{
    bool failed = false;
    int error = 0;
};

// The decoded text of the given lines of the file, in the order of the line numbers, which
// ascend; a line the file no longer has stays empty.
Reading readLines(FileAccess &files, const QString &path, const std::vector<qint64> &numbers,
                  std::vector<QString> &texts)
{
    texts.assign(numbers.size(), QString());
    int error = 0;
    const std::unique_ptr<LineSource> lines = files.openLines(path, error);
    if (!lines)
        return {true, error};
    std::string_view bytes;
    qint64 line = 0;
    size_t next = 0;
    while (next < numbers.size() && lines->next(bytes)) {
        if (++line == numbers[next])
            texts[next++] = decodeCp932(bytes);
    }
    return {lines->failed(), lines->error()};
}

// Looks for each term that is not found yet in every record's headword, two spaces and
// reading, as the jump search tests them; the records are those of the passing-over walk
// that the checker follows.
Reading findInKeys(FileAccess &files, const QString &path,
                   std::unordered_map<std::u16string_view, bool> &terms)
{
    int error = 0;
    const std::unique_ptr<LineSource> lines = files.openLines(path, error);
    if (!lines)
        return {true, error};
    // The terms by their length and a rolling hash of their characters: the keys are
    // hashed at every place once for each length that terms have, and only a place whose
    // hash a term of that length has is compared, so that the cost grows with the keys
    // times the lengths, not with the number of terms. A bit set of the hashes' low bits
    // keeps most places from the map.
    constexpr std::uint64_t base = 0x100000001B3;
    struct Length
    {
        size_t length = 0;
        std::uint64_t power = 1; // base to the length-th power, to drop the oldest character
        std::unordered_map<std::uint64_t, std::vector<std::pair<std::u16string_view, bool *>>>
            terms;
    };
    const auto hashOf = [&](std::u16string_view text) {
        std::uint64_t h = 0;
        for (char16_t c : text)
            h = h * base + c;
        return h;
    };
    std::vector<Length> lengths;
    constexpr size_t hashBits = 1 << 20;
    std::vector<bool> held(hashBits);
    for (auto &[term, found] : terms) {
        // A lambda may not name a structured binding (clang before 16).
        const size_t termLength = term.size();
        auto it = std::find_if(lengths.begin(), lengths.end(),
                               [termLength](const Length &l) { return l.length == termLength; });
        if (it == lengths.end()) {
            Length l;
            l.length = term.size();
            for (size_t k = 0; k < l.length; ++k)
                l.power *= base;
            lengths.push_back(std::move(l));
            it = lengths.end() - 1;
        }
        const std::uint64_t h = hashOf(term);
        it->terms[h].push_back({term, &found});
        held[h & (hashBits - 1)] = true;
    }
    // Keys are searched a chunk at a time, each key followed by CR: a term holds no CR, so
    // it cannot match across two keys.
    constexpr qsizetype keysChunkLength = 1 << 20;
    QString keys;
    const auto search = [&] {
        const std::u16string_view text(reinterpret_cast<const char16_t *>(keys.utf16()),
                                       size_t(keys.size()));
        for (Length &l : lengths) {
            if (text.size() < l.length)
                continue;
            std::uint64_t h = hashOf(text.substr(0, l.length));
            for (size_t at = 0;; ++at) {
                if (held[h & (hashBits - 1)]) {
                    if (const auto it = l.terms.find(h); it != l.terms.end()) {
                        for (auto &[term, found] : it->second) {
                            if (!*found && text.substr(at, l.length) == term)
                                *found = true;
                        }
                    }
                }
                if (at + l.length == text.size())
                    break;
                h = h * base + text[at + l.length] - text[at] * l.power;
            }
        }
        keys.resize(0);
    };
    RecordReader<LineSource> records(*lines, passingOverPolicy);
    // The passing-over walk tells nothing in a body but "/" and "*end" apart.
    const auto classify = [](std::string_view line) {
        return LineClass{markerCodeOf(line), endLine(line)};
    };
    std::string_view bytes;
    RecordWalk::Step step;
    while (records.next(bytes, step, classify)) {
        switch (step) {
        case RecordWalk::Step::Headword:
            appendCp932(bytes, keys);
            keys += headwordKeySeparator;
            break;
        case RecordWalk::Step::Reading:
            appendCp932(bytes, keys);
            keys += u'\r';
            if (keys.size() >= keysChunkLength)
                search();
            break;
        default:
            break;
        }
    }
    search();
    return {lines->failed(), lines->error()};
}

} // namespace

void CrossReferencePass::namesOrTerm(const Line &l)
{
    switch (l.step) {
    case RecordWalk::Step::Headword:
        headword_ = nameHash(l.bytes);
        return;
    case RecordWalk::Step::Reading:
        names_.push_back(headword_);
        names_.push_back(nameHash(l.bytes));
        return;
    case RecordWalk::Step::Body:
        break;
    default:
        return;
    }
    if (!l.crossReference())
        return;
    const std::string_view term = crossReferenceTermBytes(l.bytes);
    if (isBlankBytes(term)) {
        findings_.add(Severity::Warning, FindingCode::EmptyCrossReference, l.number,
                      say(Text::EmptyCrossReference, quoted(l.text())),
                      Findings::List::CrossReferences);
        return;
    }
    crossReferences_.push_back({nameHash(term), l.number});
}

void CrossReferencePass::tookWhole(const std::vector<Chunk::CrossReference> &crossReferences,
                                   size_t from, size_t to, qint64 lineBase)
{
    for (size_t i = from; i < to; ++i)
        crossReferences_.push_back(
            {crossReferences[i].term, lineBase + crossReferences[i].line + 1});
}

void CrossReferencePass::resolve(const std::vector<LostRecord> &lost)
{
    if (crossReferences_.empty())
        return;
    // Nearly every term is a whole headword or reading, which its hash finds in a set of
    // the names' hashes: one look each, in the order of the lines.
    const NameSet names(names_);
    names_ = {};
    std::vector<qint64> unresolved;
    for (size_t b = 0; b < crossReferences_.blockCount(); ++b) {
        const std::vector<CrossReference> &block = crossReferences_.block(b);
        for (size_t i = 0; i < block.size(); ++i) {
            if (i + NameSet::lookAhead < block.size())
                names.prefetch(block[i + NameSet::lookAhead].term);
            if (!names.contains(block[i].term))
                unresolved.push_back(block[i].line);
        }
    }
    crossReferences_ = {};
    // The records taken whole gave theirs a chunk at a time, apart from the others.
    std::sort(unresolved.begin(), unresolved.end());

    // Each batch reads the file once more; its terms and their index take a few MiB.
    constexpr size_t batchSize = 1 << 16;
    std::vector<QString> texts;
    for (size_t from = 0; from < unresolved.size(); from += batchSize) {
        const std::vector<qint64> batch(
            unresolved.begin() + qsizetype(from),
            unresolved.begin() + qsizetype(std::min(unresolved.size(), from + batchSize)));
        Reading reading = readLines(files_, path_, batch, texts);
        std::unordered_map<std::u16string_view, bool> terms; // term -> found
        if (!reading.failed) {
            for (const QString &text : texts) {
                if (text.size() > 1 && !isBlankTerm(crossReferenceTerm(text)))
                    terms.emplace(view(crossReferenceTerm(text)), false);
            }
            reading = findInKeys(files_, path_, terms);
        }
        if (reading.failed) {
            findings_.add(Severity::Error, FindingCode::ReadError, 0,
                          say(Text::ReadAgainFailed, systemReason(reading.error)));
            return;
        }
        for (size_t i = 0; i < batch.size(); ++i) {
            const QString &text = texts[i];
            const auto it =
                text.size() > 1 ? terms.find(view(crossReferenceTerm(text))) : terms.end();
            if (it == terms.end() || it->second)
                continue; // the file changed under the checker
            tellDangling(batch[i], text, lost);
        }
    }
}

void CrossReferencePass::tellDangling(qint64 line, const QString &text,
                                      const std::vector<LostRecord> &lost)
{
    const QStringView term = crossReferenceTerm(text);
    QString message = say(Text::Dangling, quoted(term.toString()), quoted(text));
    const bool leading = isSpace(term.front());
    const bool trailing = isSpace(term.back());
    if (leading && trailing)
        message += say(Text::DanglingSpaceBoth);
    else if (leading)
        message += say(Text::DanglingSpaceStart);
    else if (trailing)
        message += say(Text::DanglingSpaceEnd);
    qint64 cause = 0;
    for (const LostRecord &r : lost) {
        if (r.key.contains(term)) {
            cause = r.cause;
            message += say(Text::DanglingLost, quoted(r.headword), lineNumber(r.cause));
            break;
        }
    }
    findings_.add(Severity::Warning, FindingCode::DanglingCrossReference, line, message,
                  Findings::List::CrossReferences, cause);
}

} // namespace dictionary::checking
