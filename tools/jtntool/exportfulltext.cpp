#include "tools/jtntool/exportfulltext.h"

#include "dictionary/cp932.h"
#include "dictionary/linereader.h"
#include "dictionary/recordformat.h"
#include "tools/jtntool/exportaddress.h"
#include "tools/jtntool/exportentries.h"
#include "tools/jtntool/exportindex.h"

#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <vector>

namespace jtnexport {

namespace {

// Tuning: a block of records closes once it holds 32,768 UTF-16 units (about 96 KB of
// Japanese in UTF-8, some 25 KB compressed), so that a rare text inflates a few small
// blocks; up to 2^17 filter buckets, 64 to a part, so that on the generator's 100 MiB
// file (about 1,500 blocks) a part is some 17 KB. A block's filter holds its characters,
// pairs and triples: pairs alone told English poorly (every block of EDICT's glosses holds
// most pairs of letters: "xylophone" inflated 140 of its 479 blocks). A
// small dictionary gets a bucket for every 64 bytes of it, at least 64: a few parts,
// rather than many files of a few bytes each. A bucket is shared by several grams (a third
// of the buckets are set in a block of Japanese), so a search looks up a text's triples,
// pairs and characters together.
constexpr qsizetype blockUnits = 32768;
constexpr uint32_t mostFilterBuckets = 131072;
constexpr uint32_t bucketsPerPart = 64;
constexpr qint64 bytesPerBucket = 64;
// The capacities of one hit's rows (the window fails a search beyond them).
constexpr int relatedCapacity = 21;
constexpr int pictureCapacity = 11;

// One record of the body search as its scan reads it.
struct BodyRecord
{
    qint64 line = 0;
    QString headword;
    QString reading;
    QString joined;
};

// The body search's scan, fed a line at a time: the rules of the window's body search.
class BodyRecordReader
{
public:
    enum class Fed { Nothing, Record, Ended, Failed };

    Fed feed(std::string_view line, qint64 number)
    {
        switch (state_) {
        case State::Between:
            ++linesSinceRecord_;
            if (line == dictionary::fileEndLine)
                return end(Fed::Ended);
            if (dictionary::isAnyMarker(line)) {
                record_.line = number;
                related_ = pictures_ = 0;
                state_ = State::Headword;
            }
            return Fed::Nothing;
        case State::Headword:
            decode(line, record_.headword);
            state_ = State::Reading;
            return Fed::Nothing;
        case State::Reading:
            decode(line, record_.reading);
            record_.joined.resize(0);
            state_ = State::Body;
            return Fed::Nothing;
        case State::Body:
            if (line == dictionary::fileEndLine)
                return end(Fed::Ended);
            if (line == dictionary::recordEndLine) {
                state_ = State::Between;
                linesSinceRecord_ = 0;
                return Fed::Record;
            }
            if (isCrossReference(line, decoded_)) {
                if (++related_ > relatedCapacity)
                    return end(Fed::Failed);
                return Fed::Nothing;
            }
            if (isPicture(line, decoded_)) {
                if (++pictures_ > pictureCapacity)
                    return end(Fed::Failed);
                return Fed::Nothing;
            }
            dictionary::appendCp932(line, record_.joined);
            return Fed::Nothing;
        case State::Ended:
            break;
        }
        return Fed::Nothing;
    }

    // At the end of the file: a file that ends inside a record, or after lines outside
    // records that no "*end" closed, fails the search.
    bool failsAtEnd() const
    {
        return state_ != State::Ended && (state_ != State::Between || linesSinceRecord_ > 0);
    }
    bool ended() const { return state_ == State::Ended; }
    const BodyRecord &record() const { return record_; }

private:
    enum class State { Between, Headword, Reading, Body, Ended };
    Fed end(Fed how)
    {
        state_ = State::Ended;
        return how;
    }
    static void decode(std::string_view line, QString &out)
    {
        out.resize(0);
        dictionary::appendCp932(line, out);
    }

    State state_ = State::Between;
    BodyRecord record_;
    int related_ = 0;
    int pictures_ = 0;
    qint64 linesSinceRecord_ = 0;
    QString decoded_;
};

QByteArray partPath(char kind, qint64 n)
{
    return QByteArray("s/") + kind + '/' + QByteArray::number(n) + ".js";
}

QByteArray partStart(char kind, qint64 n)
{
    return QByteArray("quelvoraPart(\"") + kind + "\", " + QByteArray::number(n) + ", ";
}

class FullTextWriter
{
public:
    FullTextWriter(const ExportIndex &index, const FileWriter &write, uint32_t filterBuckets)
        : index_(index), write_(write), filterBuckets_(filterBuckets), filters_(filterBuckets)
    {
    }

    bool add(const BodyRecord &r)
    {
        const auto &entries = index_.entries();
        const auto it = std::lower_bound(
            entries.begin(), entries.end(), r.line,
            [](const ExportIndex::EntrySummary &e, qint64 l) { return e.line < l; });
        const qint64 entry = it != entries.end() && it->line == r.line ? it - entries.begin() : -1;
        if (!lengths_.isEmpty())
            lengths_ += ',';
        lengths_ += QByteArray::number(r.headword.size()) + ',' +
                    QByteArray::number(r.reading.size()) + ',' +
                    QByteArray::number(r.joined.size()) + ',' + QByteArray::number(entry);
        const qsizetype start = text_.size();
        text_ += r.headword;
        text_ += r.reading;
        text_ += r.joined;
        markGrams(QStringView(text_).sliced(start));
        ++recordsInBlock_;
        ++records_;
        return text_.size() < blockUnits || flush();
    }

    bool finish(bool fails)
    {
        if (!flush())
            return false;
        const qsizetype bytes = (blocks_ + 7) / 8;
        const uint32_t parts = filterBuckets_ / bucketsPerPart;
        for (uint32_t p = 0; p < parts; ++p) {
            QByteArray data = partStart('f', p) + "[";
            for (uint32_t b = p * bucketsPerPart; b < (p + 1) * bucketsPerPart; ++b) {
                QByteArray &bits = filters_[b];
                bits.resize(bytes, '\0');
                if (b > p * bucketsPerPart)
                    data += ",\n";
                data += '"' + bits.toBase64() + '"';
                bits = QByteArray();
            }
            data += "]);\n";
            if (!write_(partPath('f', p), data))
                return false;
        }
        return write_(partPath('n', 0),
                      partStart('n', 0) + "{\"blocks\": " + QByteArray::number(blocks_) +
                          ", \"records\": " + QByteArray::number(records_) +
                          ", \"buckets\": " + QByteArray::number(filterBuckets_) +
                          ", \"bucketsPerPart\": " + QByteArray::number(bucketsPerPart) +
                          ", \"fails\": " + (fails ? "true" : "false") + "});\n");
    }

private:
    void setBit(uint32_t bucket)
    {
        QByteArray &bits = filters_[bucket];
        const qsizetype byte = blocks_ / 8;
        if (bits.size() <= byte)
            bits.resize(byte + 1, '\0');
        bits[byte] = char(uchar(bits[byte]) | (1u << (blocks_ % 8)));
    }

    void markGrams(QStringView text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            for (qsizetype n = 1; n <= 3 && i + n <= text.size(); ++n)
                setBit(textHash(text.sliced(i, n)) % filterBuckets_);
        }
    }

    bool flush()
    {
        if (recordsInBlock_ == 0)
            return true;
        // qCompress puts the length in four bytes before the zlib stream.
        const QByteArray packed = qCompress(text_.toUtf8()).mid(4);
        const QByteArray data = partStart('t', blocks_) + "[" +
                                QByteArray::number(records_ - recordsInBlock_) + ", [" + lengths_ +
                                "], \"" + packed.toBase64() + "\"]);\n";
        text_.resize(0);
        lengths_.resize(0);
        recordsInBlock_ = 0;
        return write_(partPath('t', blocks_++), data);
    }

    const ExportIndex &index_;
    const FileWriter &write_;
    const uint32_t filterBuckets_;
    std::vector<QByteArray> filters_;
    QString text_;
    QByteArray lengths_;
    qint64 recordsInBlock_ = 0;
    qint64 records_ = 0;
    qint64 blocks_ = 0;
};

} // namespace

bool writeFullTextIndex(const QString &dictionaryPath, const ExportIndex &index,
                        const FileWriter &write, QString &why)
{
    dictionary::LineReader reader;
    const dictionary::OpenFile file(reader, dictionaryPath);
    if (!file) {
        why = QStringLiteral("the dictionary cannot be opened again");
        return false;
    }
    BodyRecordReader records;
    const qint64 bytes = QFileInfo(dictionaryPath).size();
    const auto buckets = uint32_t(std::clamp<quint64>(
        std::bit_ceil(quint64(bytes / bytesPerBucket)), bucketsPerPart, mostFilterBuckets));
    FullTextWriter writer(index, write, buckets);
    bool fails = false;
    std::string_view line;
    qint64 number = 0;
    while (!records.ended() && reader.next(line)) {
        switch (records.feed(line, ++number)) {
        case BodyRecordReader::Fed::Record:
            if (!writer.add(records.record()))
                return false;
            break;
        case BodyRecordReader::Fed::Failed:
            fails = true;
            break;
        default:
            break;
        }
    }
    if (reader.failed()) {
        why = QStringLiteral("the dictionary cannot be read again");
        return false;
    }
    return writer.finish(fails || records.failsAtEnd());
}

} // namespace jtnexport
