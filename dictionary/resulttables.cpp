#include "dictionary/resulttables.h"

#include <algorithm>
#include <utility>

namespace dictionary {

void ResultTables::empty()
{
    for (size_t h = 0; h < size_t(touched_); ++h) {
        midasi.places_[h].clear();
        naiyou.places_[h].clear();
        for (QString &s : kanren.places_[h])
            s.clear();
        for (QString &s : gazou.places_[h])
            s.clear();
    }
    for (QString &s : kanren1)
        s.clear();
    for (QString &s : gazou1)
        s.clear();
    touched_ = 0;
    kensu = 0;
}

void ResultTables::touch(int hit)
{
    if (hit < touched_)
        return;
    touched_ = hit + 1;
    const size_t places = size_t(touched_);
    if (midasi.places_.size() < places) {
        // Grows by half again at least, so a search of thousands of hits reallocates
        // only a few times.
        const size_t grown =
            std::min(std::max(places, midasi.places_.size() * 3 / 2 + 16), size_t(hitCapacity));
        midasi.places_.resize(grown);
        naiyou.places_.resize(grown);
        kanren.places_.resize(grown);
        gazou.places_.resize(grown);
    }
}

namespace {
bool validHit(int hit)
{
    return hit >= 0 && hit < ResultTables::hitCapacity;
}
} // namespace

std::optional<QString> ResultTables::title(int hit) const
{
    if (!validHit(hit))
        return std::nullopt;
    return midasi[hit];
}

std::optional<QString> ResultTables::body(int hit) const
{
    if (!validHit(hit))
        return std::nullopt;
    return naiyou[hit];
}

std::optional<QString> ResultTables::related(int hit, int slot) const
{
    if (!validHit(hit) || slot < 0 || slot >= relatedSlots)
        return std::nullopt;
    return kanren[hit][slot];
}

std::optional<QString> ResultTables::picture(int hit, int slot) const
{
    if (!validHit(hit) || slot < 0 || slot >= pictureSlots)
        return std::nullopt;
    return gazou[hit][slot];
}

bool ResultTables::putRelated(int hit, int slot, const QString &line)
{
    if (!validHit(hit) || slot < 0 || slot >= relatedSlots)
        return false;
    touch(hit);
    kanren.places_[size_t(hit)][size_t(slot)] = line;
    return true;
}

bool ResultTables::putPicture(int hit, int slot, const QString &line)
{
    if (!validHit(hit) || slot < 0 || slot >= pictureSlots)
        return false;
    touch(hit);
    gazou.places_[size_t(hit)][size_t(slot)] = line;
    return true;
}

bool ResultTables::storeHit(int hit, QString title, QString body)
{
    if (!validHit(hit))
        return false;
    touch(hit);
    midasi.places_[size_t(hit)] = std::move(title);
    naiyou.places_[size_t(hit)] = std::move(body);
    return true;
}

} // namespace dictionary
