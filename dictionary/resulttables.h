#pragma once

#include "dictionary/textarena.h"

#include <QString>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace dictionary {

// One table of titles or bodies: a place for each of hits 0 to 5000, of which only those
// that a search has reached are allocated. A place that was never allocated reads as
// empty, exactly as an emptied one. The texts themselves are in the tables' arena; a read
// gives a copy.
class HitColumn
{
public:
    QString operator[](int hit) const
    {
        return hit >= 0 && size_t(hit) < places_.size() ? places_[size_t(hit)].text() : QString();
    }

private:
    friend class ResultTables;
    std::vector<TextArena::Place> places_;
};

// One table of slot lines (cross-reference or picture lines), Slots slots per hit. A hit
// keeps only the slots up to its last line: most hits have few or none, and an absent slot
// reads as empty.
template <int Slots> class SlotColumn
{
public:
    using Lines = std::array<QString, Slots>;

    // The slots of one hit, read as an array of Slots lines.
    class Row
    {
    public:
        const QString &operator[](int slot) const
        {
            return slot >= 0 && size_t(slot) < lines_->size() ? (*lines_)[size_t(slot)] : emptyLine;
        }
        Lines toArray() const
        {
            Lines all;
            std::copy(lines_->begin(), lines_->end(), all.begin());
            return all;
        }
        friend bool operator==(const Row &row, const Lines &lines)
        {
            return row.toArray() == lines;
        }

    private:
        friend class SlotColumn;
        explicit Row(const std::vector<QString> &lines) : lines_(&lines) {}
        const std::vector<QString> *lines_;
    };

    Row operator[](int hit) const
    {
        return Row(hit >= 0 && size_t(hit) < places_.size() ? places_[size_t(hit)] : noLines);
    }

private:
    friend class ResultTables;
    static inline const QString emptyLine{};
    static inline const std::vector<QString> noLines{};
    std::vector<std::vector<QString>> places_;
};

// The hits of the last search, and the sink the scans write them through: fixed
// capacities, one place that stores a hit, one that empties. Hits 0 to hitCount() - 1 are the
// result; nothing beyond is read.
//
// A scan reads a record's cross-reference and picture lines into the work lists recordRelated_
// and recordPictures_ (putRelated, putPicture); storeHit makes the record hit number hitCount(),
// with its title, its body and those lines, and advances hitCount. A hit's places are allocated
// when it is stored, so a search with few hits touches little memory; what was allocated
// for the places is kept for the next search.
// Where a hit's record stands in the file, for the command line's JSON: the file offset
// just past its marker line, the marker's letter, and how many characters of the hit's
// title are its headword (the title is headword, " 《 ", reading, " 》"). The window never
// reads it.
struct HitOrigin
{
    quint64 afterMarker = 0;
    char category = 0;
    qsizetype headwordLength = 0;
};

class ResultTables
{
public:
    static constexpr int hitCapacity = 5001; // hits 0 to 5000
    static constexpr int relatedSlots = 21;  // related-term slots 0 to 20 per hit
    static constexpr int pictureSlots = 11;  // picture slots 0 to 10 per hit
    // The rows that every reader of a hit shows (the window's lists, the command line's
    // text, the exports): related-term slots 0 to 19 and picture slots 0 to 9. The last
    // slot of each table is stored but never shown.
    static constexpr int shownRelatedRows = relatedSlots - 1;
    static constexpr int shownPictureRows = pictureSlots - 1;

    using RelatedLines = SlotColumn<relatedSlots>::Lines;
    using PictureLines = SlotColumn<pictureSlots>::Lines;

    // Sets every place of every table to the empty text and hitCount to 0.
    void empty();
    // Sets hitCount to 0 and leaves the places as they are: the window's new search screen,
    // whose lists no longer show the hits.
    void forgetHits() { hitCount_ = 0; }

    int hitCount() const { return hitCount_; }

    // Checked reads: nullopt for a hit or slot outside the capacities (hit -1 included).
    std::optional<QString> title(int hit) const;
    std::optional<QString> body(int hit) const;
    std::optional<QString> relatedLine(int hit, int slot) const;
    std::optional<QString> pictureLine(int hit, int slot) const;

    // The sink. beginRecord starts a record: its work lists are emptied. A record that is
    // taken as the next hit before its body is read (the headword search and the listing
    // take it on its headword) has no slot when the tables already hold 5001 hits; one
    // that is tested after it is read (the body search) has its work lists whatever the
    // count.
    void beginRecord(bool taken);
    // Each returns false where the line finds no slot: a 22nd cross-reference or a 12th
    // picture line, or a taken record beyond the capacity. That fails the search.
    bool putRelated(const QString &line);
    bool putPicture(const QString &line);
    // Stores the record as hit hitCount, with copies of title and body (the scans reuse their
    // buffers) and its work lists, and advances hitCount. The body is body followed by the
    // code page 932 bytes bodyRest, which are decoded only when the body is read. False
    // for a 5002nd hit, which fails the search.
    bool storeHit(const QString &title, const QString &body, std::string_view bodyRest = {},
                  HitOrigin origin = {});
    // The origin that storeHit was given for a hit of 0 to hitCount() - 1.
    HitOrigin origin(int hit) const
    {
        return hit >= 0 && size_t(hit) < origins_.size() ? origins_[size_t(hit)] : HitOrigin();
    }

    HitColumn titles;                  // hit titles
    HitColumn bodies;                  // hit bodies
    SlotColumn<relatedSlots> related;  // cross-reference lines per hit
    SlotColumn<pictureSlots> pictures; // picture lines per hit

private:
    TextArena texts_; // the titles and bodies of the hits
    std::vector<HitOrigin> origins_;
    // The work lists of the record being read, and how many lines each holds.
    RelatedLines recordRelated_;
    PictureLines recordPictures_;
    int relatedCount_ = 0;
    int pictureCount_ = 0;
    bool recordTaken_ = false;
    int hitCount_ = 0;
};

} // namespace dictionary
