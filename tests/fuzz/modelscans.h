#pragma once

#include "dictionary/resulttables.h"
#include "dictionary/scans.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// The scans stated plainly, to hold the engine to: the whole file is split into decoded
// lines first, and each scan then walks them step by step as the file format's rules read,
// comparing decoded text only. Slow and simple on purpose.
namespace model {

struct Hit
{
    QString title;
    QString body;
    dictionary::ResultTables::RelatedLines related;
    dictionary::ResultTables::PictureLines pictures;
};

struct Result
{
    dictionary::Outcome outcome = dictionary::Outcome::Completed;
    std::vector<Hit> hits;
};

// The file's lines, decoded: a line ends at CR LF or a lone CR; a lone LF is text.
std::vector<QString> decodedLines(std::string_view bytes);

// The first line that contains "辞書", if any.
std::optional<QString> titleLine(const std::vector<QString> &lines);

Result headwordSearch(const std::vector<QString> &lines, const QString &text);
Result bodySearch(const std::vector<QString> &lines, const QString &text);

// The listing reports no failure: its outcome is always Completed. A code outside 1 to 8
// names no category and lists nothing.
Result categoryListing(const std::vector<QString> &lines, int code);

} // namespace model
