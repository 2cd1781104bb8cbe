#pragma once

#include "tools/jtntool/exportentries.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace jtnexport {

// What one streaming pass over the dictionary learns for the export: the entries in file
// order (headword, reading, category, which entry file holds them), the records that the
// jump search sees, and every distinct jump text of the shown cross-references. From it,
// resolve() answers each jump text as the window's jump search would, without reading the
// file again for each one.
class ExportIndex
{
public:
    // Entries go into files of at most this many entries, and a file is closed early once
    // its records hold this many bytes, so that no entry file grows without bound.
    static constexpr int entriesPerFile = 100;
    static constexpr qint64 bytesPerFile = 256 * 1024;

    struct EntrySummary
    {
        qint64 line;
        uint32_t keyOffset; // headword, two spaces, reading, in keys_
        uint32_t headwordLength;
        uint32_t readingLength;
        char marker;
    };

    enum class JumpKind : unsigned char {
        Entry,  // one hit: a link to it
        List,   // several hits: a link to the page that lists them
        None,   // the jump search completes with no hit
        Failed, // the jump search fails ("辞書読み込みに失敗しました")
        Hidden, // a hit is a record that no listing shows, so it has no page
    };
    struct Jump
    {
        JumpKind kind = JumpKind::None;
        std::vector<uint32_t> hits; // entries, in file order
        int listPage = -1;          // for List: the number of its list
        bool tooMany = false;       // for Failed: more hits than the window holds
    };

    enum class ReadResult { Read, CannotOpen, ReadError };
    ReadResult read(const QString &path);
    void resolve();

    const std::vector<EntrySummary> &entries() const { return entries_; }
    QStringView headword(const EntrySummary &e) const
    {
        return QStringView(keys_).sliced(e.keyOffset, e.headwordLength);
    }
    QStringView reading(const EntrySummary &e) const
    {
        return QStringView(keys_).sliced(e.keyOffset + e.headwordLength + 2, e.readingLength);
    }
    // The text that the headword search tests: headword, two spaces, reading.
    QStringView key(const EntrySummary &e) const
    {
        return QStringView(keys_).sliced(e.keyOffset, e.headwordLength + 2 + e.readingLength);
    }
    QString title(uint32_t entry) const;

    // The entry file that holds an entry, and the first entry of each file.
    int fileOf(uint32_t entry) const;
    const std::vector<uint32_t> &fileStarts() const { return fileStarts_; }

    // The jump of a jump text, or nullptr for a text that no shown cross-reference holds.
    const Jump *jump(const QString &text) const;
    const std::vector<QString> &jumpTexts() const { return jumpTexts_; }
    const std::vector<Jump> &jumps() const { return jumps_; }
    int listPages() const { return listPages_; }
    // Lists of several hits share files too, at most this many lists or list rows a file.
    static constexpr int listsPerFile = 50;
    static constexpr int listRowsPerFile = 2000;
    int listFileOf(int listPage) const;
    int listFiles() const { return int(listFileStarts_.size()); }

    // The record being read when the file ended, which no listing shows (0: none).
    qint64 cutRecordLine() const { return cutRecordLine_; }

private:
    struct SeenRecord
    {
        uint32_t keyOffset;
        uint32_t keyLength;
        int32_t entry; // the entry that starts at the same line, or -1
        TakenEnd takenEnd;
    };
    uint32_t addKey(const QString &headword, const QString &reading);
    std::vector<uint32_t> recordsContaining(const QString &text, uint32_t bucket) const;
    Jump jumpSearch(const QString &text, uint32_t bucket) const;

    QString keys_;
    std::vector<EntrySummary> entries_;
    std::vector<uint32_t> fileStarts_;
    std::vector<SeenRecord> records_;
    bool jumpFailsAtEnd_ = false;
    qint64 cutRecordLine_ = 0;
    QHash<QString, int> jumpIds_;
    std::vector<QString> jumpTexts_;
    std::vector<Jump> jumps_;
    int listPages_ = 0;
    std::vector<int> listFileStarts_;
    // The records that hold a pair of neighbouring characters of their key (by a hash of
    // the pair) or a single character: bucketStarts_[b] to bucketStarts_[b + 1] in
    // postings_, filled only for the buckets that the jump texts use.
    std::vector<uint32_t> bucketStarts_;
    std::vector<uint32_t> postings_;
};

// The text that choosing a cross-reference line puts into the jump field: the line without
// its first character, whatever that is. Blank: choosing it does nothing.
QString jumpText(const QString &crossReferenceLine);

} // namespace jtnexport
