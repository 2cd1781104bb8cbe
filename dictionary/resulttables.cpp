#include "dictionary/resulttables.h"

namespace dictionary {

namespace {
bool validHit(int hit)
{
    return hit >= 0 && hit < ResultTables::hitCapacity;
}
} // namespace

void ResultTables::empty()
{
    // Clearing keeps each vector's capacity for the next search.
    titles.places_.clear();
    bodies.places_.clear();
    related.places_.clear();
    pictures.places_.clear();
    origins_.clear();
    texts_.empty();
    beginRecord(false);
    hitCount_ = 0;
}

std::optional<QString> ResultTables::title(int hit) const
{
    if (!validHit(hit))
        return std::nullopt;
    return titles[hit];
}

std::optional<QString> ResultTables::body(int hit) const
{
    if (!validHit(hit))
        return std::nullopt;
    return bodies[hit];
}

std::optional<QString> ResultTables::relatedLine(int hit, int slot) const
{
    if (!validHit(hit) || slot < 0 || slot >= relatedSlots)
        return std::nullopt;
    return related[hit][slot];
}

std::optional<QString> ResultTables::pictureLine(int hit, int slot) const
{
    if (!validHit(hit) || slot < 0 || slot >= pictureSlots)
        return std::nullopt;
    return pictures[hit][slot];
}

void ResultTables::beginRecord(bool taken)
{
    for (int s = 0; s < relatedCount_; ++s)
        recordRelated_[size_t(s)].clear();
    for (int s = 0; s < pictureCount_; ++s)
        recordPictures_[size_t(s)].clear();
    relatedCount_ = 0;
    pictureCount_ = 0;
    recordTaken_ = taken;
}

bool ResultTables::putRelated(const QString &line)
{
    if (relatedCount_ == relatedSlots || (recordTaken_ && !validHit(hitCount_)))
        return false;
    recordRelated_[size_t(relatedCount_++)] = line;
    return true;
}

bool ResultTables::putPicture(const QString &line)
{
    if (pictureCount_ == pictureSlots || (recordTaken_ && !validHit(hitCount_)))
        return false;
    recordPictures_[size_t(pictureCount_++)] = line;
    return true;
}

namespace {
// Moves the first count lines of a work list into a hit's slots.
template <typename Lines>
void moveSlots(Lines &work, int count, std::vector<std::vector<QString>> &places)
{
    std::vector<QString> &hitLines = places.emplace_back();
    if (count == 0)
        return;
    hitLines.reserve(size_t(count));
    for (int s = 0; s < count; ++s)
        hitLines.push_back(std::move(work[size_t(s)]));
}

// Makes places hold the places of hits 0 to hit - 1, those not stored reading as empty.
template <typename T> void placesBefore(std::vector<T> &places, size_t hit)
{
    // Reserving once keeps a search of thousands of hits from moving them as it grows:
    // the reserved memory is only touched as hits are stored.
    if (places.capacity() < size_t(ResultTables::hitCapacity))
        places.reserve(size_t(ResultTables::hitCapacity));
    places.resize(hit);
}
} // namespace

bool ResultTables::storeHit(const QString &title, const QString &body, std::string_view bodyRest,
                            HitOrigin origin)
{
    if (!validHit(hitCount_))
        return false;
    // After forgetHits the places of the forgotten hits are still there: the new hit
    // takes the place of hit hitCount, and those beyond it are dropped.
    const size_t hit = size_t(hitCount_);
    placesBefore(titles.places_, hit);
    placesBefore(bodies.places_, hit);
    placesBefore(related.places_, hit);
    placesBefore(pictures.places_, hit);
    placesBefore(origins_, hit);
    origins_.push_back(origin);
    titles.places_.push_back(texts_.store(title));
    bodies.places_.push_back(texts_.store(body, bodyRest));
    moveSlots(recordRelated_, relatedCount_, related.places_);
    moveSlots(recordPictures_, pictureCount_, pictures.places_);
    relatedCount_ = 0;
    pictureCount_ = 0;
    ++hitCount_;
    return true;
}

} // namespace dictionary
