#include "dictionary/resulttables.h"

#include <utility>

namespace dictionary {

ResultTables::ResultTables()
    : midasi(hitCapacity), naiyou(hitCapacity), kanren(hitCapacity), gazou(hitCapacity)
{
}

void ResultTables::empty()
{
    for (int h = 0; h < touched_; ++h) {
        midasi[h].clear();
        naiyou[h].clear();
        for (QString &s : kanren[h])
            s.clear();
        for (QString &s : gazou[h])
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
    if (hit >= touched_)
        touched_ = hit + 1;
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
    kanren[hit][slot] = line;
    return true;
}

bool ResultTables::putPicture(int hit, int slot, const QString &line)
{
    if (!validHit(hit) || slot < 0 || slot >= pictureSlots)
        return false;
    touch(hit);
    gazou[hit][slot] = line;
    return true;
}

bool ResultTables::storeHit(int hit, QString title, QString body)
{
    if (!validHit(hit))
        return false;
    touch(hit);
    midasi[hit] = std::move(title);
    naiyou[hit] = std::move(body);
    return true;
}

} // namespace dictionary
