/*
 * Caps how many findings of each code and severity are listed, counts the rest, and puts the
 * report in its final order. Additions pass through the share, which either appends the finding to
 * one of three lists or only counts it. Taking the report merges and sorts those lists, then
 * appends a notice for each count left over.
 */
#include "dictionary/check/report.h"

#include "dictionary/check/messages.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace dictionary::checking {

bool FindingShare::keep(std::vector<Finding> &list, Finding finding)
{
    Count &count = counts_[index(finding.code, finding.severity)];
    if (count.kept < findingsKeptPerCode) {
        ++count.kept;
        list.push_back(std::move(finding));
        return true;
    }
    ++count.omitted;
    return false;
}

bool FindingShare::full(FindingCode code, Severity severity) const
{
    return counts_[index(code, severity)].kept >= findingsKeptPerCode;
}

void FindingShare::omit(FindingCode code, Severity severity, qint64 count)
{
    counts_[index(code, severity)].omitted += count;
}

void FindingShare::forget(FindingCode code)
{
    counts_[index(code, Severity::Warning)] = {};
    counts_[index(code, Severity::Error)] = {};
}

void FindingShare::tell(std::vector<Finding> &list, const QString &file) const
{
    for (size_t i = 0; i < counts_.size(); ++i) {
        const qint64 omitted = counts_[i].omitted;
        if (omitted == 0)
            continue;
        // Reverses index(): slot 7 is code 3 and, being odd, an error.
        const auto code = FindingCode(i / 2);
        const auto severity = i % 2 ? Severity::Error : Severity::Warning;
        list.push_back({0, severity, code,
                        say(omitted == 1 ? Text::OmittedOne : Text::OmittedMany, omitted,
                            QLatin1StringView(findingCodeName(code)), findingsKeptPerCode),
                        0, file, omitted});
    }
}

void Findings::clear()
{
    for (std::vector<Finding> &list : lists_)
        list.clear();
    share_ = FindingShare();
}

// Leaves the share's counts alone, so removed findings still use up their code's share until
// forget() resets it.
void Findings::remove(FindingCode code, qint64 line)
{
    for (std::vector<Finding> &list : lists_) {
        std::erase_if(
            list, [&](const Finding &f) { return f.code == code && (line < 0 || f.line == line); });
    }
}

std::vector<Finding> Findings::take()
{
    std::vector<Finding> all = std::move(lists_[0]);
    for (size_t i = 1; i < lists_.size(); ++i) {
        std::move(lists_[i].begin(), lists_[i].end(), std::back_inserter(all));
        lists_[i] = {};
    }
    // A finding that follows from a mistake elsewhere comes right after that mistake's own
    // finding, so that an author fixes the cause first.
    std::stable_sort(all.begin(), all.end(), [](const Finding &a, const Finding &b) {
        const auto key = [](const Finding &f) {
            return std::tuple(f.cause ? f.cause : f.line, f.cause != 0, f.line);
        };
        return key(a) < key(b);
    });
    share_.tell(all);
    return all;
}

} // namespace dictionary::checking
