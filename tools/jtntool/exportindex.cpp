#include "tools/jtntool/exportindex.h"

#include "dictionary/linereader.h"
#include "dictionary/recordformat.h"
#include "dictionary/resulttables.h"
#include "dictionary/text.h"

#include <algorithm>
#include <bit>

namespace jtnexport {

namespace {

// The pair buckets: 2^20 for a large dictionary, fewer for a small one, whose keys fill
// fewer (a bucket only narrows the candidates, each of which is still tested whole), so
// that exporting a small dictionary does not set up 2^20 of them.
constexpr int maxBucketBits = 20;
constexpr int minBucketBits = 10;
constexpr uint32_t unitBuckets = 0x10000; // one for each UTF-16 code unit

uint32_t pairBucket(QChar a, QChar b, int bits)
{
    const uint32_t pair = (uint32_t(a.unicode()) << 16) | b.unicode();
    return (pair * 2654435761u) >> (32 - bits);
}

} // namespace

QString jumpText(const QString &crossReferenceLine)
{
    return dictionary::crossReferenceTerm(crossReferenceLine).toString();
}

uint32_t ExportIndex::addKey(const QString &headword, const QString &reading)
{
    const auto offset = uint32_t(keys_.size());
    keys_ += headword;
    keys_ += QLatin1StringView("  ");
    keys_ += reading;
    return offset;
}

QString ExportIndex::title(uint32_t entry) const
{
    const EntrySummary &e = entries_[entry];
    return hitTitle(headword(e).toString(), reading(e).toString());
}

int ExportIndex::fileOf(uint32_t entry) const
{
    const auto it = std::upper_bound(fileStarts_.begin(), fileStarts_.end(), entry);
    return int(it - fileStarts_.begin()) - 1;
}

int ExportIndex::listFileOf(int listPage) const
{
    const auto it = std::upper_bound(listFileStarts_.begin(), listFileStarts_.end(), listPage);
    return int(it - listFileStarts_.begin()) - 1;
}

const ExportIndex::Jump *ExportIndex::jump(const QString &text) const
{
    const auto it = jumpIds_.constFind(text);
    return it == jumpIds_.constEnd() ? nullptr : &jumps_[size_t(*it)];
}

ExportIndex::ReadResult ExportIndex::read(const QString &path)
{
    dictionary::LineReader reader;
    const dictionary::OpenFile file(reader, path);
    if (!file)
        return ReadResult::CannotOpen;

    EntryReader entries(false);
    JumpRecordReader records;
    qint64 fileBytes = 0;
    std::string_view line;
    qint64 number = 0;
    while (!(entries.ended() && records.ended()) && reader.next(line)) {
        ++number;
        if (entries.feed(line, number)) {
            const Entry &e = entries.entry();
            const auto index = uint32_t(entries_.size());
            if (entries_.empty() || index - fileStarts_.back() >= entriesPerFile ||
                fileBytes >= bytesPerFile) {
                fileStarts_.push_back(index);
                fileBytes = 0;
            }
            fileBytes += e.rawBytes;
            entries_.push_back({e.line, addKey(e.headword, e.reading), uint32_t(e.headword.size()),
                                uint32_t(e.reading.size()), e.marker});
            const size_t shown =
                std::min(e.related.size(), size_t(dictionary::ResultTables::shownRelatedRows));
            for (size_t r = 0; r < shown; ++r) {
                QString text = jumpText(e.related[r]);
                if (dictionary::isBlank(text) || jumpIds_.contains(text))
                    continue;
                jumpIds_.insert(text, int(jumpTexts_.size()));
                jumpTexts_.push_back(std::move(text));
            }
        }
        if (records.feed(line, number)) {
            const JumpRecord &r = records.record();
            // Both readers are in step up to a record that holds "*end": where the jump
            // search meets a record at the line where an entry starts, it is that entry.
            auto it = std::lower_bound(entries_.begin(), entries_.end(), r.line,
                                       [](const EntrySummary &e, qint64 l) { return e.line < l; });
            SeenRecord seen;
            seen.keyLength = uint32_t(r.headword.size() + 2 + r.reading.size());
            seen.takenEnd = r.takenEnd;
            if (it != entries_.end() && it->line == r.line) {
                seen.keyOffset = it->keyOffset;
                seen.entry = int32_t(it - entries_.begin());
            } else {
                seen.keyOffset = addKey(r.headword, r.reading);
                seen.entry = -1;
            }
            records_.push_back(seen);
        }
    }
    if (reader.failed())
        return ReadResult::ReadError;
    cutRecordLine_ = entries.cutRecordLine();
    jumpFailsAtEnd_ = records.failsAtEnd();
    return ReadResult::Read;
}

std::vector<uint32_t> ExportIndex::recordsContaining(const QString &text, uint32_t bucket) const
{
    // The first records that hold the text, in file order: a search fails at its 5002nd hit
    // and stops at the first record that holds "*end" or too many lines, so no record after
    // the 5002nd match can change its outcome.
    constexpr size_t enough = dictionary::ResultTables::hitCapacity + 1;
    std::vector<uint32_t> found;
    for (uint32_t p = bucketStarts_[bucket]; p < bucketStarts_[bucket + 1]; ++p) {
        const SeenRecord &s = records_[postings_[p]];
        if (QStringView(keys_).sliced(s.keyOffset, s.keyLength).contains(text)) {
            found.push_back(postings_[p]);
            if (found.size() == enough)
                break;
        }
    }
    return found;
}

ExportIndex::Jump ExportIndex::jumpSearch(const QString &text, uint32_t bucket) const
{
    Jump jump;
    int hits = 0;
    bool hidden = false;
    bool stopped = false;
    for (uint32_t r : recordsContaining(text, bucket)) {
        const SeenRecord &s = records_[r];
        if (s.takenEnd == TakenEnd::Overflow) {
            jump.kind = JumpKind::Failed;
            return jump;
        }
        // The search ends at the "*end" of a record it takes; the hits so far stand.
        if (s.takenEnd == TakenEnd::FileEnd) {
            stopped = true;
            break;
        }
        if (hits++ == dictionary::ResultTables::hitCapacity) {
            jump.kind = JumpKind::Failed;
            jump.tooMany = true;
            return jump;
        }
        if (s.entry < 0)
            hidden = true;
        else
            jump.hits.push_back(uint32_t(s.entry));
    }
    // A search that no "*end" stopped reads to the end of the file.
    if (!stopped && jumpFailsAtEnd_)
        jump.kind = JumpKind::Failed;
    else if (hidden)
        jump.kind = JumpKind::Hidden;
    return jump;
}

void ExportIndex::resolve()
{
    // The candidates of a jump text are the records that hold its rarest pair of
    // neighbouring characters (a single character for a text of one). The records of each
    // pair and character are counted first; then only the buckets that some jump text
    // chose are filled, so the index stays small beside the keys.
    const int bucketBits =
        std::clamp(int(std::bit_width(uint32_t(keys_.size()))), minBucketBits, maxBucketBits);
    const uint32_t pairBuckets = uint32_t(1) << bucketBits;
    const uint32_t buckets = pairBuckets + unitBuckets;
    constexpr uint32_t unset = UINT32_MAX;
    std::vector<uint32_t> count(buckets, 0);
    std::vector<uint32_t> last(buckets, unset);
    auto eachBucket = [&](auto visit) {
        for (uint32_t r = 0; r < records_.size(); ++r) {
            const QStringView key =
                QStringView(keys_).sliced(records_[r].keyOffset, records_[r].keyLength);
            for (qsizetype i = 0; i < key.size(); ++i) {
                const uint32_t unit = pairBuckets + key[i].unicode();
                if (last[unit] != r) {
                    last[unit] = r;
                    visit(unit, r);
                }
                if (i + 1 < key.size()) {
                    const uint32_t pair = pairBucket(key[i], key[i + 1], bucketBits);
                    if (last[pair] != r) {
                        last[pair] = r;
                        visit(pair, r);
                    }
                }
            }
        }
    };
    eachBucket([&](uint32_t b, uint32_t) { ++count[b]; });

    std::vector<uint32_t> chosen;
    chosen.reserve(jumpTexts_.size());
    std::vector<bool> needed(buckets, false);
    for (const QString &text : jumpTexts_) {
        uint32_t best = pairBuckets + text[0].unicode();
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            const uint32_t b = pairBucket(text[i], text[i + 1], bucketBits);
            if (i == 0 || count[b] < count[best])
                best = b;
        }
        chosen.push_back(best);
        needed[best] = true;
    }

    // Every record of a character's bucket holds the character: the first 5002 are all
    // that a search for it can reach.
    const uint32_t unitCap = dictionary::ResultTables::hitCapacity + 1;
    bucketStarts_.assign(buckets + 1, 0);
    for (uint32_t b = 0; b < buckets; ++b) {
        const uint32_t size = !needed[b]         ? 0
                              : b >= pairBuckets ? std::min(count[b], unitCap)
                                                 : count[b];
        bucketStarts_[b + 1] = bucketStarts_[b] + size;
    }
    count = {};
    needed = {};
    postings_.resize(bucketStarts_[buckets]);
    std::vector<uint32_t> fill(bucketStarts_.begin(), bucketStarts_.end() - 1);
    std::fill(last.begin(), last.end(), unset);
    eachBucket([&](uint32_t b, uint32_t r) {
        if (fill[b] < bucketStarts_[b + 1])
            postings_[fill[b]++] = r;
    });
    last = {};
    fill = {};

    jumps_.clear();
    jumps_.reserve(jumpTexts_.size());
    listPages_ = 0;
    listFileStarts_.clear();
    int listsInFile = 0;
    size_t rowsInFile = 0;
    for (size_t j = 0; j < jumpTexts_.size(); ++j) {
        Jump jump = jumpSearch(jumpTexts_[j], chosen[j]);
        if (jump.kind == JumpKind::None) {
            if (jump.hits.size() == 1) {
                jump.kind = JumpKind::Entry;
            } else if (jump.hits.size() > 1) {
                jump.kind = JumpKind::List;
                jump.listPage = listPages_++;
                if (listFileStarts_.empty() || listsInFile == listsPerFile ||
                    rowsInFile >= listRowsPerFile) {
                    listFileStarts_.push_back(jump.listPage);
                    listsInFile = rowsInFile = 0;
                }
                ++listsInFile;
                rowsInFile += jump.hits.size();
            }
        } else {
            jump.hits.clear();
        }
        jumps_.push_back(std::move(jump));
    }
}

} // namespace jtnexport
