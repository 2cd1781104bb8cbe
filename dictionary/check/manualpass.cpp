#include "dictionary/check/manualpass.h"

#include "dictionary/check/linebytes.h"
#include "dictionary/check/messages.h"
#include "dictionary/check/report.h"
#include "dictionary/cp932.h"
#include "dictionary/linereader.h"
#include "dictionary/scans.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

namespace dictionary::checking {

namespace {

// Columns of a manual line as the manual view draws it: a full-width character takes two, a
// half-width one (ASCII, half-width katakana) one.
qsizetype columns(const QString &text)
{
    qsizetype n = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (QChar::isLowSurrogate(u))
            continue;
        n += u < 0x100 || (u >= 0xFF61 && u <= 0xFF9F) ? 1 : 2;
    }
    return n;
}

// The manual view shows each line of the manual as one row of a list that, at the window's
// first size, is about 800 pixels wide in a 12-point font: some 96 columns. A wider row is
// read only by scrolling sideways.
constexpr qsizetype manualColumns = 96;

// What the manual's lines hold, read once.
struct ManualLines
{
    qint64 lines = 0;
    qint64 lfLines = 0;
    qint64 firstLf = 0;
    qint64 badLines = 0;
    qint64 firstBad = 0;
    bool allUtf8 = true;
    std::vector<std::pair<qint64, qsizetype>> wide; // the first findingsKeptPerCode of them
    qint64 moreWide = 0;
    bool outOfMemory = false;
};

void readManualLines(LineSource &source, ManualLines &m)
{
    std::string_view bytes;
    QString text;
    try {
        while (source.next(bytes)) {
            ++m.lines;
            if (std::memchr(bytes.data(), '\n', bytes.size()) && m.lfLines++ == 0)
                m.firstLf = m.lines;
            const LineBytes scan = scanBytes(bytes);
            if (scan.high) {
                m.allUtf8 = m.allUtf8 && looksLikeUtf8(bytes);
                if (scan.bad.first >= 0 && m.badLines++ == 0)
                    m.firstBad = m.lines;
            }
            if (bytes.size() > size_t(manualColumns) / 2) {
                text.resize(0);
                appendCp932(bytes, text);
                if (const qsizetype width = columns(text); width > manualColumns) {
                    if (m.wide.size() < size_t(findingsKeptPerCode))
                        m.wide.emplace_back(m.lines, width);
                    else
                        ++m.moreWide;
                }
            }
        }
    } catch (const std::bad_alloc &) {
        m.outOfMemory = true;
    }
}

} // namespace

void checkManual(const QString &dictionaryPath, FileAccess &files, CheckReport &report)
{
    const QString path = QFileInfo(dictionaryPath).dir().filePath(manualFileName);
    FindingShare share;
    std::vector<Finding> findings;
    const auto add = [&](FindingCode code, qint64 line, QString message) {
        share.keep(findings, {line, Severity::Warning, code, std::move(message), 0, path});
    };
    // The manual's findings by line, after the dictionary's; then its notices.
    const auto tell = [&] {
        std::stable_sort(findings.begin(), findings.end(),
                         [](const Finding &a, const Finding &b) { return a.line < b.line; });
        std::move(findings.begin(), findings.end(), std::back_inserter(report.findings));
        share.tell(report.findings, path);
    };
    int error = 0;
    const std::unique_ptr<LineSource> source = files.openLines(path, error);
    if (!source) {
        if (error == ENOENT)
            add(FindingCode::ManualMissing, 0, say(Text::ManualMissing));
        else
            add(FindingCode::ManualReadError, 0,
                say(Text::ManualCannotOpen,
                    error == 0 ? say(Text::IsNotOrdinary) : systemReason(error)));
        tell();
        return;
    }
    ManualLines m;
    readManualLines(*source, m);
    // What could not be read is told; the lines before it are checked as they are.
    if (m.outOfMemory) {
        add(FindingCode::ManualReadError, m.lines + 1, say(Text::ManualOutOfMemory));
    } else if (source->lineTooLong()) {
        add(FindingCode::ManualReadError, m.lines + 1,
            say(Text::ManualLineTooLong, LineReader::maxLineLength >> 20));
    } else if (source->failed()) {
        add(FindingCode::ManualReadError, m.lines + 1,
            say(Text::ManualReadFailed, systemReason(source->error())));
    }

    const bool utf8 = m.badLines > 0 && m.allUtf8;
    const auto fix = [&](Text command, const char *tag) {
        return fixCommand(command, path, manualFileName, QLatin1StringView(tag));
    };
    if (m.lines == 1 && m.lfLines == 1) {
        add(FindingCode::ManualLfLineEnds, 0,
            utf8 ? say(Text::ManualLfWholeUtf8)
                 : say(Text::ManualLfWhole, fix(Text::FixLineEnds, "lf")));
        m.wide.clear();
        m.moreWide = 0;
    } else if (m.lfLines > 0) {
        add(FindingCode::ManualLfLineEnds, m.firstLf,
            say(m.lfLines == 1 ? Text::ManualLfOne : Text::ManualLfMany, m.lfLines));
    }
    if (m.badLines > 0) {
        if (utf8) {
            add(FindingCode::ManualNotCp932, 0, say(Text::ManualUtf8, fix(Text::FixBuild, "utf8")));
            m.wide.clear();
            m.moreWide = 0;
        } else {
            add(FindingCode::ManualNotCp932, m.firstBad,
                say(m.badLines == 1 ? Text::ManualNotCp932One : Text::ManualNotCp932Many,
                    m.badLines));
        }
    }
    for (const auto &[line, width] : m.wide) {
        add(FindingCode::ManualLineTooWide, line,
            say(Text::ManualLineTooWide, width, manualColumns));
    }
    share.omit(FindingCode::ManualLineTooWide, Severity::Warning, m.moreWide);
    tell();
}

} // namespace dictionary::checking
