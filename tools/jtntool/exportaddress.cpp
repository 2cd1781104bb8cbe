#include "tools/jtntool/exportaddress.h"

#include <algorithm>
#include <utility>

namespace jtnexport {

namespace {

// Characters that an id may not hold (white space) or that a fragment in an href would
// have to escape; '%' would be read as the start of an escape.
bool isReplaced(char16_t c)
{
    return c <= 0x20 || c == 0x7F || c == u'"' || c == u'<' || c == u'>' || c == u'`' ||
           c == u'#' || c == u'%';
}

uint64_t textHash64(QStringView text)
{
    uint64_t h = 14695981039346656037ull;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

uint32_t textHash(QStringView text)
{
    uint32_t h = 2166136261u;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

QString baseAddress(QStringView headword, QStringView reading)
{
    QString text;
    text.reserve(std::min(headword.size() + reading.size() + 2, EntryAddresses::longestAddress));
    const qsizetype whole = headword.size() + reading.size() + 2;
    // A long text keeps its first characters, then "…", the hash of the whole and "》".
    constexpr qsizetype kept = EntryAddresses::longestAddress - 11;
    auto append = [&](QStringView part) {
        for (const QChar c : part) {
            if (whole > EntryAddresses::longestAddress && text.size() >= kept)
                return;
            text += isReplaced(c.unicode()) ? QChar(u'_') : c;
        }
    };
    append(headword);
    append(u"《");
    append(reading);
    if (whole <= EntryAddresses::longestAddress)
        return text += u'》';
    if (text.back().isHighSurrogate())
        text.chop(1);
    QString all;
    all.reserve(whole);
    all.append(headword).append(u'《').append(reading).append(u'》');
    return text + u'…' + QString::number(textHash(all), 16).rightJustified(8, u'0') + u'》';
}

EntryAddresses::EntryAddresses(const ExportIndex &index) : index_(index)
{
    // Entries with the same address are found by sorting the hashes of the addresses; two
    // different addresses of the same hash get a count they did not need, which keeps them
    // apart all the same.
    const auto &entries = index.entries();
    std::vector<std::pair<uint64_t, uint32_t>> hashes(entries.size());
    for (uint32_t n = 0; n < entries.size(); ++n)
        hashes[n] = {textHash64(baseAddress(index.headword(entries[n]), index.reading(entries[n]))),
                     n};
    std::sort(hashes.begin(), hashes.end());
    earlier_.assign(entries.size(), 0);
    for (size_t i = 1; i < hashes.size(); ++i) {
        if (hashes[i].first == hashes[i - 1].first)
            earlier_[hashes[i].second] = earlier_[hashes[i - 1].second] + 1;
    }
}

QString EntryAddresses::address(uint32_t entry) const
{
    const auto &e = index_.entries()[entry];
    QString text = baseAddress(index_.headword(e), index_.reading(e));
    if (earlier_[entry] > 0)
        text += QString::number(earlier_[entry] + 1);
    return text;
}

bool EntryAddresses::isPlain(uint32_t entry) const
{
    if (earlier_[entry] > 0)
        return false;
    const auto &e = index_.entries()[entry];
    const QStringView headword = index_.headword(e);
    const QStringView reading = index_.reading(e);
    if (headword.size() + reading.size() + 2 > longestAddress)
        return false;
    auto clean = [](QStringView t) {
        return std::none_of(t.begin(), t.end(), [](QChar c) { return isReplaced(c.unicode()); });
    };
    return clean(headword) && clean(reading);
}

} // namespace jtnexport
