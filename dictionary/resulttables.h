#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace dictionary {

// One table of the result tables: a place for each of hits 0 to 5000, of which only those
// that a search has reached are allocated. A place that was never allocated reads as
// empty, exactly as an emptied one.
template <typename T> class HitColumn
{
public:
    const T &operator[](int hit) const
    {
        return hit >= 0 && size_t(hit) < places_.size() ? places_[size_t(hit)] : emptyPlace;
    }
    // How many places are allocated (they stay allocated across emptying).
    size_t allocated() const { return places_.size(); }

private:
    friend class ResultTables;
    static inline const T emptyPlace{};
    std::vector<T> places_;
};

// The hits of the last search: fixed capacities, one place that stores a hit and one that
// empties. Hits 0 to kensu - 1 are the result; nothing beyond is read. A hit's places are
// allocated when a search first writes to it, so a search with few hits touches little
// memory; what was allocated is kept for the next search.
class ResultTables
{
public:
    static constexpr int hitCapacity = 5001; // hits 0 to 5000
    static constexpr int relatedSlots = 21;  // related-term slots 0 to 20 per hit
    static constexpr int pictureSlots = 11;  // picture slots 0 to 10 per hit

    using RelatedLines = std::array<QString, relatedSlots>;
    using PictureLines = std::array<QString, pictureSlots>;

    // Sets every place of every table to the empty text and kensu to 0.
    void empty();

    // Checked reads: nullopt for a hit or slot outside the capacities (hit -1 included).
    std::optional<QString> title(int hit) const;
    std::optional<QString> body(int hit) const;
    std::optional<QString> related(int hit, int slot) const;
    std::optional<QString> picture(int hit, int slot) const;

    // Writers used by the scans; each returns false where the write would exceed a
    // capacity, which fails the search.
    bool putRelated(int hit, int slot, const QString &line);
    bool putPicture(int hit, int slot, const QString &line);
    bool storeHit(int hit, QString title, QString body);

    HitColumn<QString> midasi;      // hit titles
    HitColumn<QString> naiyou;      // hit bodies
    HitColumn<RelatedLines> kanren; // cross-reference lines per hit
    HitColumn<PictureLines> gazou;  // picture lines per hit
    RelatedLines kanren1;           // body search: cross-reference lines of the record
    PictureLines gazou1;            // body search: picture lines of the record
    qint16 kensu = 0;

private:
    // Allocates the places of hits up to hit (a valid hit number) and marks them touched.
    void touch(int hit);

    // One past the highest hit any write has reached since the last emptying: places
    // beyond it are still empty, so emptying stops there.
    int touched_ = 0;
};

} // namespace dictionary
