#pragma once

#include "dictionary/check.h"

#include <array>
#include <vector>

namespace dictionary::checking {

// The share of the report that each kind of finding gets: the first findingsKeptPerCode
// findings of each code and severity are listed, the rest only counted and told of in one
// notice, so that a file with the same mistake on every line makes a report of bounded size
// that still names where to start.
class FindingShare
{
public:
    bool keep(std::vector<Finding> &list, Finding finding);
    // Whether a finding of the code and severity would only be counted.
    bool full(FindingCode code, Severity severity) const;
    void omit(FindingCode code, Severity severity, qint64 count);
    // Forgets the findings of a code, which the report no longer holds.
    void forget(FindingCode code);
    // Appends a notice for each code and severity of which findings were left out.
    void tell(std::vector<Finding> &list, const QString &file = {}) const;

private:
    struct Count
    {
        int kept = 0;
        qint64 omitted = 0;
    };
    static size_t index(FindingCode code, Severity severity)
    {
        return size_t(code) * 2 + (severity == Severity::Error ? 1 : 0);
    }
    std::array<Count, 2 * findingCodeCount> counts_{};
};

// The findings of the dictionary as the passes make them, sharing one FindingShare. The
// findings about cross-references and pictures are kept apart and come after the others of
// their line, as they are resolved after them.
class Findings
{
public:
    enum class List { Lines, CrossReferences, Pictures };

    // Adds a finding; false when its code has had its share and it is only counted.
    bool add(Severity severity, FindingCode code, qint64 line, QString message,
             List list = List::Lines, qint64 cause = 0)
    {
        return share_.keep(lists_[size_t(list)], {line, severity, code, std::move(message), cause});
    }
    FindingShare &share() { return share_; }
    std::vector<Finding> &list(List list = List::Lines) { return lists_[size_t(list)]; }

    // Forgets every finding: a file that is one line to the viewer has one thing to mend.
    void clear();
    // Removes the findings of a code (at a line, or at every line with line < 0).
    void remove(FindingCode code, qint64 line = -1);

    // The findings in the report's order: by line, a finding with a cause right after the
    // finding at its cause's line; then the notices of findings left out.
    std::vector<Finding> take();

private:
    FindingShare share_;
    std::array<std::vector<Finding>, 3> lists_;
};

} // namespace dictionary::checking
