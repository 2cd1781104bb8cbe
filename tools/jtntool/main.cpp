// jtntool: the dictionary engine on the command line. It runs the very same scans as the
// viewer, for the people who write dictionary files and for tests.

#include "dictionary/check.h"
#include "dictionary/cp932.h"
#include "dictionary/linereader.h"
#include "dictionary/resulttables.h"
#include "dictionary/scans.h"
#include "dictionary/text.h"
#include "tools/jtntool/arguments.h"
#include "tools/jtntool/build.h"
#include "tools/jtntool/exportcommand.h"
#include "tools/jtntool/findingtext.h"
#include "tools/jtntool/outputfile.h"
#include "tools/jtntool/picturemodule.h"
#include "tools/jtntool/terminaltext.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringDecoder>

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The statuses of grep and ripgrep: hits found (or the command done), a search or listing
// that completed with none, and any error, a usage error included.
constexpr int exitFound = 0;
constexpr int exitNone = 1;
constexpr int exitError = 2;
// check: nothing found, warnings only, errors (the same number as any error).
constexpr int exitClean = 0;
constexpr int exitWarnings = 1;
constexpr int exitErrors = 2;

// Set once the command line is read: a run that runs out of memory says so in JSON.
bool jsonOutput = false;

int usageError(const jtntool::CommandSpec *command, const std::string &problem)
{
    std::fputs(jtntool::usageErrorText(command, problem).c_str(), stderr);
    return exitError;
}

// A name given on the command line, as a message shows it: control characters escaped.
std::string shownName(const std::string &arg)
{
    return terminalText(QString::fromUtf8(arg.data(), qsizetype(arg.size())));
}

// Command-line arguments are UTF-8; anything else is refused rather than guessed.
bool fromUtf8(const char *arg, QString &out)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out = decoder.decode(QByteArrayView(arg));
    return !decoder.hasError();
}

// Standard output, gathered whole and written only by commit: a run that fails before
// (running out of memory while it builds a large answer, say) writes none of it, so what a
// script reads is either the complete answer or nothing.
class Output
{
public:
    void raw(std::string_view s) { buffer_.append(s); }
    // Plain output of dictionary text: control characters are shown, never sent; the
    // text goes straight into the output buffer.
    void text(const QString &s) { appendTerminalText(s, buffer_); }
    void json(const QString &s)
    {
        buffer_ += '"';
        const QByteArray utf8 = s.toUtf8();
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const char c = utf8[i];
            const auto u = static_cast<unsigned char>(c);
            // DEL and C1 controls (C2 80 to C2 9F in UTF-8) are escaped too: valid either
            // way in JSON, but a terminal showing the output would act on them.
            const bool c1 = u == 0xC2 && i + 1 < utf8.size() &&
                            static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                            static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
            if (u == 0x7F || c1) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x",
                              c1 ? static_cast<unsigned char>(utf8[++i]) : u);
                buffer_ += escaped;
                continue;
            }
            switch (c) {
            case '"':
                buffer_ += "\\\"";
                break;
            case '\\':
                buffer_ += "\\\\";
                break;
            case '\n':
                buffer_ += "\\n";
                break;
            case '\r':
                buffer_ += "\\r";
                break;
            case '\t':
                buffer_ += "\\t";
                break;
            default:
                if (u < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                    buffer_ += escaped;
                } else {
                    buffer_ += c;
                }
            }
        }
        buffer_ += '"';
    }
    // Writes everything; false, with the reason on standard error, when the write fails.
    bool commit()
    {
        const bool written =
            std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) == buffer_.size() &&
            std::fflush(stdout) == 0;
        buffer_.clear();
        if (!written)
            std::fprintf(stderr, "jtntool: standard output: cannot write: %s\n",
                         std::strerror(errno));
        return written;
    }

private:
    std::string buffer_;
};

// The reason of a failure, as JSON names it and as the author reads it.
struct Reason
{
    const char *name;
    std::string message;
};

Reason describe(const dictionary::FailureDetail &why, bool listing)
{
    using R = dictionary::FailureDetail::Reason;
    const std::string line = std::to_string(why.line);
    switch (why.reason) {
    case R::None:
        break;
    case R::CannotOpen:
        return {"cannot-open", std::string("cannot open the file: ") + std::strerror(why.error)};
    case R::NotOrdinaryFile:
        return {"cannot-open", "cannot open the file: it is not an ordinary file; a dictionary "
                               "is read from its start on every search, as the viewer reads "
                               "it: save it to a file first"};
    case R::ReadError:
        return {"read-error", "read error at line " + line + ": " + std::strerror(why.error)};
    case R::LineTooLong:
        return {"read-error", "line " + line + " is longer than " +
                                  std::to_string(dictionary::LineReader::maxLineLength >> 20) +
                                  " MiB, more than a line may hold"};
    case R::EndOfFile:
        return {"read-error",
                "the file ends at line " + line +
                    " where the scan expects a further line: inside a record, or without "
                    "a line \"*end\" (jtntool check tells where)"};
    case R::TooManyHits:
        return {"too-many-hits", listing
                                     ? "the listing is cut at line " + line +
                                           ": more than 5001 hits; the viewer lists the first 5001"
                                     : "more than 5001 hits (the 5002nd ends at line " + line +
                                           "): search for a longer text"};
    case R::TooManyRelated:
        return {"too-many-cross-references",
                "line " + line +
                    ": an entry that the search takes has more than 21 cross-reference lines"};
    case R::TooManyPictures:
        return {"too-many-pictures",
                "line " + line + ": an entry that the search takes has more than 11 picture lines"};
    }
    return {"", ""};
}

// Tells on standard error why a run failed; nothing when it completed.
void tellWhy(const std::string &shownPath, const dictionary::FailureDetail &why, bool listing)
{
    if (why.reason == dictionary::FailureDetail::Reason::None)
        return;
    std::fprintf(stderr, "jtntool: %s: %s\n", shownPath.c_str(),
                 describe(why, listing).message.c_str());
}

// The JSON members that carry the reason: ', "reason": ..., "line": ..., "message": ...'.
void jsonReason(Output &out, const dictionary::FailureDetail &why, bool listing)
{
    if (why.reason == dictionary::FailureDetail::Reason::None)
        return;
    const Reason r = describe(why, listing);
    out.raw(R"(, "reason": ")");
    out.raw(r.name);
    out.raw("\"");
    if (why.line > 0) {
        out.raw(R"(, "line": )");
        out.raw(std::to_string(why.line));
    }
    out.raw(R"(, "message": )");
    out.json(QString::fromStdString(r.message));
}

// A hit's lines of one kind: only those the record holds, never the empty slots.
template <int N> void jsonSlots(Output &out, typename dictionary::SlotColumn<N>::Row lines)
{
    out.raw("[");
    for (int s = 0; s < N && !lines[s].isEmpty(); ++s) {
        if (s)
            out.raw(", ");
        out.json(lines[s]);
    }
    out.raw("]");
}

bool completed(const dictionary::FailureDetail &why)
{
    return why.reason == dictionary::FailureDetail::Reason::None;
}

// The status line of a search or listing, on standard error, so that standard output holds
// the hits alone: "completed: 3 hits", "failed: 0 hits", or "cut: 5001 hits" for a listing
// stopped at the capacity.
void tellOutcome(const dictionary::ResultTables &tables, const dictionary::FailureDetail &why,
                 bool listing)
{
    const bool cut = listing && why.reason == dictionary::FailureDetail::Reason::TooManyHits;
    const int count = tables.hitCount();
    std::fprintf(stderr, "%s: %d %s\n",
                 completed(why) ? "completed"
                 : cut          ? "cut"
                                : "failed",
                 count, count == 1 ? "hit" : "hits");
}

int status(const dictionary::ResultTables &tables, const dictionary::FailureDetail &why)
{
    if (!completed(why))
        return exitError;
    return tables.hitCount() > 0 ? exitFound : exitNone;
}

// The JSON answer of a search or listing: each hit with its headword, reading, category
// letter and the line of its marker, its title and body as the viewer shows them, and the
// record's cross-reference and picture lines.
void jsonHits(Output &out, const QString &path, const dictionary::ResultTables &tables,
              const dictionary::FailureDetail &why, bool listing)
{
    const int count = tables.hitCount();
    out.raw(completed(why) ? R"({"format": 2, "outcome": "completed")"
                           : R"({"format": 2, "outcome": "failed")");
    jsonReason(out, why, listing);
    out.raw(R"(, "count": )");
    out.raw(std::to_string(count));
    out.raw(R"(, "hits": [)");
    const std::vector<qint64> lines = dictionary::markerLines(path, tables);
    for (int h = 0; h < count; ++h) {
        const dictionary::HitOrigin origin = tables.origin(h);
        const QString title = tables.titles[h];
        const qsizetype readingStart = origin.headwordLength + dictionary::readingOpen.size();
        out.raw(h ? ",\n  " : "\n  ");
        out.raw(R"({"headword": )");
        out.json(title.left(origin.headwordLength));
        out.raw(R"(, "reading": )");
        out.json(
            title.mid(readingStart, title.size() - readingStart - dictionary::readingClose.size()));
        out.raw(R"(, "category": )");
        out.json(QString(QLatin1Char(origin.category)));
        out.raw(R"(, "line": )");
        out.raw(std::to_string(lines[size_t(h)]));
        out.raw(R"(, "title": )");
        out.json(title);
        out.raw(R"(, "body": )");
        out.json(tables.bodies[h]);
        out.raw(R"(, "related": )");
        jsonSlots<dictionary::ResultTables::relatedSlots>(out, tables.related[h]);
        out.raw(R"(, "pictures": )");
        jsonSlots<dictionary::ResultTables::pictureSlots>(out, tables.pictures[h]);
        out.raw("}");
    }
    out.raw(count ? "\n]}\n" : "]}\n");
}

// What a search or listing found. A listing reports no failure to the window, but one that
// stopped early (a file it cannot read, or the 5001-hit capacity) is failed here.
int report(const QString &path, const dictionary::ResultTables &tables,
           const dictionary::FailureDetail &why, bool listing, const std::string &shownPath,
           bool json)
{
    tellWhy(shownPath, why, listing);
    Output out;
    if (json) {
        jsonHits(out, path, tables, why, listing);
    } else {
        for (int h = 0; h < tables.hitCount(); ++h) {
            out.text(tables.titles[h]);
            out.raw("\n");
        }
    }
    if (!out.commit())
        return exitError;
    if (!json)
        tellOutcome(tables, why, listing);
    return status(tables, why);
}

// Each hit as the viewer shows it, for reading and diffing a dictionary on a terminal: its
// title as the hit list shows it, its body as the text box shows it, then the related-term
// and picture rows that are not empty. An empty line stands between two hits.
int show(const dictionary::ResultTables &tables, const dictionary::FailureDetail &why,
         const std::string &shownPath)
{
    const int count = tables.hitCount();
    tellWhy(shownPath, why, false);
    Output out;
    for (int h = 0; h < count; ++h) {
        out.raw(h ? "\n== " : "== ");
        out.text(tables.titles[h]);
        out.raw("\n");
        // The body's lines end with CR LF; a terminal and diff want LF. Only those line
        // breaks are written as they are: a CR or LF inside a line is shown escaped.
        const QStringList lines = tables.bodies[h].split(dictionary::crlf);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i + 1 == lines.size() && lines[i].isEmpty())
                break;
            out.text(lines[i]);
            out.raw("\n");
        }
        out.raw("-- related\n");
        for (int s = 0; s < dictionary::ResultTables::shownRelatedRows; ++s) {
            if (tables.related[h][s].isEmpty())
                continue;
            out.text(tables.related[h][s]);
            out.raw("\n");
        }
        out.raw("-- pictures\n");
        for (int s = 0; s < dictionary::ResultTables::shownPictureRows; ++s) {
            if (tables.pictures[h][s].isEmpty())
                continue;
            out.text(tables.pictures[h][s]);
            out.raw("\n");
        }
    }
    if (!out.commit())
        return exitError;
    tellOutcome(tables, why, false);
    return status(tables, why);
}

int title(const QString &path, const std::string &shownPath, bool json)
{
    QString dictionaryTitle;
    dictionary::FailureDetail why;
    dictionary::titleLookup(path, dictionaryTitle, &why);
    tellWhy(shownPath, why, false);
    // A title line holds 辞書, so it is never empty: an empty one is no title line found.
    const bool found = !dictionaryTitle.isEmpty();
    Output out;
    if (json) {
        out.raw(completed(why) ? R"({"format": 2, "outcome": "completed")"
                               : R"({"format": 2, "outcome": "failed")");
        jsonReason(out, why, false);
        out.raw(R"(, "title": )");
        if (found)
            out.json(dictionaryTitle);
        else
            out.raw("null");
        out.raw("}\n");
    } else if (found) {
        out.text(dictionaryTitle);
        out.raw("\n");
    }
    if (!out.commit() || !completed(why))
        return exitError;
    if (!found) {
        if (!json)
            std::fprintf(stderr, "jtntool: %s: no line contains 辞書: the file has no title\n",
                         shownPath.c_str());
        return exitNone;
    }
    return exitFound;
}

// A category code as 1 to 8, or as one of the marker letters; 0 when it is neither.
int categoryCode(const std::string &arg)
{
    if (arg.size() != 1)
        return 0;
    if (arg[0] >= '1' && arg[0] < '1' + dictionary::allCategories)
        return arg[0] - '0';
    return dictionary::markerCode(arg[0]);
}

// The marker letters as the usage error names them: "Y G H P C K D".
std::string spacedMarkerLetters()
{
    std::string letters;
    for (char letter : dictionary::markerLetters) {
        if (!letters.empty())
            letters += ' ';
        letters += letter;
    }
    return letters;
}

int check(const QString &path, const std::string &shownPath, bool json)
{
    // A picture is readable when the viewer's own loader reads it. The loader's module,
    // and Qt GUI with it, is loaded for the first picture file that is there to decode: a
    // dictionary without pictures, or whose pictures are all missing, never loads it.
    dictionary::PictureProbe loader;
    bool loaded = false;
    const dictionary::PictureProbe probe = [&](const QString &picture) {
        if (!loaded) {
            loaded = true;
            QString whyNot;
            loader = loadPictureProbe(whyNot);
            if (!loader)
                std::fprintf(stderr, "jtntool: pictures are only tested for presence: %s\n",
                             terminalText(whyNot).c_str());
        }
        if (loader)
            return loader(picture);
        if (!QFileInfo(picture).isFile())
            return dictionary::PictureVerdict{dictionary::PictureStatus::Missing};
        // Without the loader a picture is one that can be opened: one that cannot (too
        // many open files, say) is not shown, and the checker asks why.
        const int fd = dictionary::openForReading(picture);
        if (fd < 0)
            return dictionary::PictureVerdict{dictionary::PictureStatus::Undecodable};
        ::close(fd);
        return dictionary::PictureVerdict{dictionary::PictureStatus::Readable};
    };
    const dictionary::CheckReport report = dictionary::checkDictionary(path, probe);
    const qint64 errors = report.errors();
    const qint64 warnings = report.warnings();
    Output out;
    if (json) {
        out.raw(R"({"format": 2, "findings": [)");
        bool first = true;
        for (const dictionary::Finding &f : report.findings) {
            out.raw(first ? "\n  " : ",\n  ");
            first = false;
            if (!f.file.isEmpty()) {
                out.raw(R"({"file": )");
                out.json(f.file);
                out.raw(R"(, "line": )");
            } else {
                out.raw(R"({"line": )");
            }
            out.raw(std::to_string(f.line));
            out.raw(R"(, "severity": ")");
            out.raw(severityName(f.severity));
            out.raw(R"(", "code": ")");
            out.raw(dictionary::findingCodeName(f.code));
            out.raw(R"(", "message": )");
            out.json(f.message);
            if (f.omitted > 0) {
                out.raw(R"(, "omitted": )");
                out.raw(std::to_string(f.omitted));
            }
            out.raw("}");
        }
        out.raw(report.findings.empty() ? "]" : "\n]");
        out.raw(R"(, "errors": )");
        out.raw(std::to_string(errors));
        out.raw(R"(, "warnings": )");
        out.raw(std::to_string(warnings));
        out.raw("}\n");
    } else {
        std::string line;
        for (const dictionary::Finding &f : report.findings) {
            line.clear();
            appendFinding(f, path, line);
            out.raw(line);
        }
        out.raw(shownPath);
        if (errors == 0 && warnings == 0) {
            out.raw(": no problems found\n");
        } else {
            out.raw(": " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
                    std::to_string(warnings) + (warnings == 1 ? " warning\n" : " warnings\n"));
        }
    }
    if (!out.commit() || errors > 0)
        return exitErrors;
    return warnings > 0 ? exitWarnings : exitClean;
}

// Reads all of SOURCE, a file or a pipe, or standard input for "-": build reads its source
// once, from the start, so a pipe serves as well as a file.
bool readSource(const std::string &source, std::string &text, std::string &whyNot)
{
    const bool standardInput = source == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        whyNot = std::strerror(errno);
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        whyNot = std::strerror(EISDIR);
        if (!standardInput)
            ::close(fd);
        return false;
    }
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            whyNot = std::strerror(errno);
            break;
        }
        if (n == 0)
            break;
        text.append(chunk, size_t(n));
    }
    if (!standardInput)
        ::close(fd);
    return whyNot.empty();
}

// "3 characters written in the code page 932 form they stand for: '〜' U+301C as '～'
// U+FF5E (2), ..."
std::string foldedNote(const std::vector<jtntool::FoldedCharacter> &folded)
{
    qint64 total = 0;
    QString kinds;
    for (const jtntool::FoldedCharacter &f : folded) {
        total += f.count;
        if (!kinds.isEmpty())
            kinds += QStringLiteral(", ");
        kinds += u'\'' + QString::fromUcs4(&f.character, 1) + QStringLiteral("' ") +
                 jtntool::codePoint(f.character) + QStringLiteral(" as '") + QChar(f.storedAs) +
                 QStringLiteral("' ") + jtntool::codePoint(f.storedAs) +
                 QStringLiteral(" (%1)").arg(f.count);
    }
    return std::to_string(total) + (total == 1 ? " character" : " characters") +
           " written in the code page 932 form that the viewer reads back: " + kinds.toStdString();
}

// Converts SOURCE and writes OUT whole or not at all: the bytes go to a temporary file in
// OUT's folder, which takes OUT's name only when everything is written and flushed. OUT must
// be an ordinary file or absent; OUT "-" is standard output. Deliberate: OUT may be SOURCE
// (the mend that check proposes for a dictionary saved as UTF-8): the source is read whole
// first, the conversion loses nothing (anything without a CP932 form stops it), and the file
// is replaced only whole.
int build(const std::string &source, const std::string &target)
{
    const std::string shownSource = source == "-" ? "standard input" : shownName(source);
    const std::string shownTarget = target == "-" ? "standard output" : shownName(target);
    QString targetPath;
    if (target != "-" && !fromUtf8(target.c_str(), targetPath))
        return usageError(&jtntool::commandSpec(jtntool::Command::Build),
                          "OUT is not a UTF-8 file name");

    std::string text, whyNot;
    if (!readSource(source, text, whyNot)) {
        std::fprintf(stderr, "jtntool: %s: cannot read: %s\n", shownSource.c_str(), whyNot.c_str());
        return exitError;
    }

    const jtntool::Built built = jtntool::buildDictionary(std::string_view(text));
    if (!built.problems.empty()) {
        std::string told;
        for (const jtntool::BuildProblem &p : built.problems) {
            told += shownSource + ':' + std::to_string(p.line) + ':' + std::to_string(p.column) +
                    ": error: " + terminalText(p.what) + '\n';
        }
        told += "jtntool: " + shownSource + ": " + std::to_string(built.problems.size()) +
                (built.problems.size() == 1 ? " place" : " places") + " cannot be converted; " +
                shownTarget + " is not written\n";
        std::fputs(told.c_str(), stderr);
        return exitError;
    }

    if (target == "-") {
        Output out;
        out.raw(built.bytes);
        if (!out.commit())
            return exitError;
    } else {
        jtnoutput::installSignalHandling();
        jtnoutput::OutputFile out(targetPath);
        if (!out.open(true) || !out.write(built.bytes.data(), qint64(built.bytes.size())) ||
            !out.commit()) {
            std::fprintf(stderr, "jtntool: %s\n", terminalText(out.error()).c_str());
            if (jtnoutput::interruption()) {
                out.discard();
                jtnoutput::endByInterruption();
            }
            return exitError;
        }
    }
    if (!built.folded.empty())
        std::fprintf(stderr, "jtntool: %s: %s\n", shownSource.c_str(),
                     foldedNote(built.folded).c_str());
    return exitFound;
}

// A dictionary is read as the viewer reads it: from an ordinary file, from its start on
// every search; check looks for the manual and the pictures beside it. Standard input is
// none of that.
int refuseStandardInput(const jtntool::CommandSpec &command)
{
    std::fprintf(stderr,
                 "jtntool: %s reads a dictionary file, not standard input: a dictionary is "
                 "read from its start on every search, as the viewer reads it, with the "
                 "pictures beside it; save it to a file first\n",
                 std::string(command.name).c_str());
    return exitError;
}

int run(const jtntool::Arguments &arguments)
{
    using jtntool::Command;
    const jtntool::CommandSpec &spec = jtntool::commandSpec(arguments.command);
    const std::vector<std::string> &operands = arguments.operands;
    const bool json = arguments.has("--json");
    jsonOutput = json;

    if (arguments.command == Command::Build)
        return build(operands[0], operands[1]);
    if (operands[0] == "-")
        return refuseStandardInput(spec);
    if (arguments.command == Command::Export)
        return runExport(arguments);

    QString path;
    if (!fromUtf8(operands[0].c_str(), path) || path.isEmpty())
        return usageError(&spec, "FILE is not a readable UTF-8 file name");
    const std::string shownPath = shownName(operands[0]);

    switch (arguments.command) {
    case Command::Check:
        return check(path, shownPath, json);
    case Command::Title:
        return title(path, shownPath, json);
    case Command::List: {
        const int code = categoryCode(operands[1]);
        if (code == 0)
            return usageError(&spec, "CODE must be a number from 1 to 8 or one of the letters " +
                                         spacedMarkerLetters() + ", not '" +
                                         shownName(operands[1]) + "'");
        auto tables = std::make_unique<dictionary::ResultTables>();
        dictionary::FailureDetail why;
        dictionary::categoryListing(path, code, *tables, &why);
        return report(path, *tables, why, true, shownPath, json);
    }
    default:
        break;
    }

    QString text;
    if (!fromUtf8(operands[1].c_str(), text))
        return usageError(&spec, "TEXT is not valid UTF-8");
    if (dictionary::isBlank(text))
        return usageError(&spec, "TEXT is blank");
    // What the file can hold: U+301C WAVE DASH is stored as U+FF5E, and so on.
    text = dictionary::foldToCp932(text);
    auto tables = std::make_unique<dictionary::ResultTables>();
    dictionary::FailureDetail why;
    if (arguments.command == Command::Body)
        dictionary::bodySearch(path, text, *tables, &why);
    else
        dictionary::headwordSearch(path, text, *tables, &why);
    if (arguments.command == Command::Show && !json)
        return show(*tables, why, shownPath);
    return report(path, *tables, why, false, shownPath, json);
}

} // namespace

// The scans and the checker end as a failed read does when memory runs out; what is left
// (the output of thousands of hits, say) ends as a failed run, never as an abort. Nothing
// of a half-built answer reaches standard output: a JSON run writes one object that says
// it failed, a plain run nothing.
int main(int argc, char **argv)
try {
    const jtntool::ParsedCommandLine parsed =
        jtntool::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (parsed.action) {
    case jtntool::ParsedCommandLine::Action::Help:
        std::fputs(jtntool::usageText(parsed.command).c_str(), stdout);
        return std::fflush(stdout) == 0 ? exitFound : exitError;
    case jtntool::ParsedCommandLine::Action::Version:
        std::fputs("jtntool " QUELVORA_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? exitFound : exitError;
    case jtntool::ParsedCommandLine::Action::Usage:
        return usageError(parsed.command, parsed.problem);
    case jtntool::ParsedCommandLine::Action::Run:
        break;
    }
    return run(parsed.arguments);
} catch (const std::bad_alloc &) {
    if (jsonOutput)
        std::fputs(R"({"format": 2, "outcome": "failed", "reason": "out-of-memory", )"
                   R"("message": "jtntool ran out of memory"})"
                   "\n",
                   stdout);
    std::fputs("jtntool: out of memory\n", stderr);
    return exitError;
}
