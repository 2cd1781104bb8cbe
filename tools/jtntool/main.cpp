// jtntool: the dictionary engine on the command line. It runs the very same scans as the
// viewer, for the people who write dictionary files and for tests.

#include "dictionary/check.h"
#include "dictionary/cp932.h"
#include "dictionary/linereader.h"
#include "dictionary/resulttables.h"
#include "dictionary/scans.h"
#include "dictionary/text.h"
#include "tools/jtntool/build.h"
#include "tools/jtntool/exportcommand.h"
#include "tools/jtntool/picturemodule.h"
#include "tools/jtntool/terminaltext.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QStringDecoder>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int exitCompleted = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;
// check: nothing found, warnings only, errors (the same number as a usage error).
constexpr int exitClean = 0;
constexpr int exitWarnings = 1;
constexpr int exitErrors = 2;

const char usageText[] =
    "usage: jtntool [--json] title FILE\n"
    "       jtntool [--json] search FILE TEXT   headword search (and jump search)\n"
    "       jtntool [--json] body FILE TEXT     body search\n"
    "       jtntool [--json] list FILE CODE     category listing, CODE 1 to 8 or a letter\n"
    "       jtntool show FILE TEXT              headword search, each hit as the viewer\n"
    "                                           shows it: title, body, related terms,\n"
    "                                           pictures\n"
    "       jtntool [--json] check FILE         tells a dictionary's author what each\n"
    "                                           search will make of the file\n"
    "       jtntool build SOURCE OUT            converts a UTF-8 text (LF or CR LF) into a\n"
    "                                           dictionary file: CP932 with CR LF\n"
    "       jtntool export FILE --html DIR [--force]    the dictionary as a web edition\n"
    "       jtntool export FILE --epub OUT.epub [--force]   ... or as an EPUB\n"
    "       jtntool --help | --version\n"
    "\n"
    "TEXT is UTF-8 and used as given, spaces included; it must not be blank.\n"
    "CODE: 1 or Y terms, 2 or G books, 3 or H headquarters, 4 or P persons,\n"
    "      5 or C churches, 6 or K other, 7 or D place names, 8 all.\n"
    "\n"
    "Exit status of title, search, body, list and show:\n"
    "  0  completed\n"
    "  1  failed, with the reason on standard error (and as \"reason\" with --json):\n"
    "     the file cannot be opened or read, it ends inside a record, a search finds\n"
    "     more than 5001 hits (a listing is cut there), or an entry that a search\n"
    "     takes has more than 21 cross-reference or 11 picture lines\n"
    "  2  usage error\n"
    "Exit status of check: 0 nothing found, 1 warnings only, 2 errors (or the file\n"
    "cannot be opened, or a usage error).\n"
    "Exit status of build: 0 written, 1 nothing written (SOURCE cannot be read, OUT\n"
    "cannot be written, or characters without a CP932 form: each one is told),\n"
    "2 usage error.\n"
    "See jtntool(1).\n";

int usageError(const std::string &message)
{
    std::fprintf(stderr, "jtntool: %s\n%s", message.c_str(), usageText);
    return exitUsage;
}

// Command-line arguments are UTF-8; anything else is refused rather than guessed.
bool fromUtf8(const char *arg, QString &out)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out = decoder.decode(QByteArrayView(arg));
    return !decoder.hasError();
}

class Output
{
public:
    ~Output() { flush(); }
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
    void flush()
    {
        std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        std::fflush(stdout);
        buffer_.clear();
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
        return {"cannot-open", "cannot open the file: it is not an ordinary file"};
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

template <int N> void jsonSlots(Output &out, typename dictionary::SlotColumn<N>::Row lines)
{
    out.raw("[");
    for (int s = 0; s < N; ++s) {
        if (s)
            out.raw(", ");
        out.json(lines[s]);
    }
    out.raw("]");
}

// What a search or listing found. A listing reports no failure to the window, but one that
// stopped early (a file it cannot read, or the 5001-hit capacity) is failed here.
int report(const dictionary::ResultTables &tables, const dictionary::FailureDetail &why,
           bool listing, const std::string &shownPath, bool json)
{
    const bool completed = why.reason == dictionary::FailureDetail::Reason::None;
    const int count = tables.kensu();
    tellWhy(shownPath, why, listing);
    Output out;
    if (json) {
        out.raw(completed ? R"({"outcome": "completed")" : R"({"outcome": "failed")");
        jsonReason(out, why, listing);
        out.raw(R"(, "kensu": )");
        out.raw(std::to_string(count));
        out.raw(R"(, "hits": [)");
        for (int h = 0; h < count; ++h) {
            out.raw(h ? ",\n  " : "\n  ");
            out.raw(R"({"title": )");
            out.json(tables.midasi[h]);
            out.raw(R"(, "body": )");
            out.json(tables.naiyou[h]);
            out.raw(R"(, "related": )");
            jsonSlots<dictionary::ResultTables::relatedSlots>(out, tables.kanren[h]);
            out.raw(R"(, "pictures": )");
            jsonSlots<dictionary::ResultTables::pictureSlots>(out, tables.gazou[h]);
            out.raw("}");
        }
        out.raw(count ? "\n]}\n" : "]}\n");
    } else {
        const bool cut = listing && why.reason == dictionary::FailureDetail::Reason::TooManyHits;
        out.raw(completed ? "completed: " : cut ? "cut: " : "failed: ");
        out.raw(std::to_string(count));
        out.raw(count == 1 ? " hit\n" : " hits\n");
        for (int h = 0; h < count; ++h) {
            out.text(tables.midasi[h]);
            out.raw("\n");
        }
    }
    return completed ? exitCompleted : exitFailed;
}

// The rows of the related-term and picture lists that the viewer shows of a hit.
constexpr int shownRelatedRows = 20;
constexpr int shownPictureRows = 10;

// Each hit as the viewer shows it, for reading and diffing a dictionary on a terminal: its
// title as the hit list shows it, its body as the text box shows it, then the related-term
// and picture rows that are not empty.
int show(const dictionary::ResultTables &tables, const dictionary::FailureDetail &why,
         const std::string &shownPath)
{
    const bool completed = why.reason == dictionary::FailureDetail::Reason::None;
    const int count = tables.kensu();
    tellWhy(shownPath, why, false);
    Output out;
    out.raw(completed ? "completed: " : "failed: ");
    out.raw(std::to_string(count));
    out.raw(count == 1 ? " hit\n" : " hits\n");
    for (int h = 0; h < count; ++h) {
        out.raw("\n== ");
        out.text(tables.midasi[h]);
        out.raw("\n");
        // The body's lines end with CR LF; a terminal and diff want LF. Only those line
        // breaks are written as they are: a CR or LF inside a line is shown escaped.
        const QStringList lines = tables.naiyou[h].split(dictionary::crlf);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i + 1 == lines.size() && lines[i].isEmpty())
                break;
            out.text(lines[i]);
            out.raw("\n");
        }
        out.raw("-- related\n");
        for (int s = 0; s < shownRelatedRows; ++s) {
            if (tables.kanren[h][s].isEmpty())
                continue;
            out.text(tables.kanren[h][s]);
            out.raw("\n");
        }
        out.raw("-- pictures\n");
        for (int s = 0; s < shownPictureRows; ++s) {
            if (tables.gazou[h][s].isEmpty())
                continue;
            out.text(tables.gazou[h][s]);
            out.raw("\n");
        }
    }
    return completed ? exitCompleted : exitFailed;
}

// A category code as 1 to 8, or as one of the marker letters; 0 when it is neither.
int categoryCode(const std::string &arg)
{
    if (arg.size() != 1)
        return 0;
    if (arg[0] >= '1' && arg[0] <= '8')
        return arg[0] - '0';
    for (int code = 1; code <= 7; ++code) {
        if (arg[0] == dictionary::markerLetter(code))
            return code;
    }
    return 0;
}

const char *severityName(dictionary::Severity severity)
{
    return severity == dictionary::Severity::Error ? "error" : "warning";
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
                             whyNot.toLocal8Bit().constData());
        }
        if (loader)
            return loader(picture);
        if (!QFileInfo(picture).isFile())
            return dictionary::PictureStatus::Missing;
        // Without the loader a picture is one that can be opened: one that cannot (too
        // many open files, say) is not shown, and the checker asks why.
        const int fd = dictionary::openForReading(picture);
        if (fd < 0)
            return dictionary::PictureStatus::Undecodable;
        ::close(fd);
        return dictionary::PictureStatus::Readable;
    };
    const dictionary::CheckReport report = dictionary::checkDictionary(path, probe);
    const qint64 errors = report.errors();
    const qint64 warnings = report.warnings();
    Output out;
    if (json) {
        out.raw(R"({"findings": [)");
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
        // FILE:LINE: severity: message [code], as compilers write it, so that editors can
        // jump to the line; a finding about the whole file has no line.
        // A finding about the manual beside the dictionary names the manual.
        for (const dictionary::Finding &f : report.findings) {
            if (f.file.isEmpty())
                out.raw(shownPath);
            else
                out.text(f.file);
            if (f.line > 0) {
                out.raw(":");
                out.raw(std::to_string(f.line));
            }
            out.raw(": ");
            out.raw(severityName(f.severity));
            out.raw(": ");
            out.text(f.message);
            out.raw(" [");
            out.raw(dictionary::findingCodeName(f.code));
            out.raw("]\n");
        }
        out.raw(shownPath);
        if (errors == 0 && warnings == 0) {
            out.raw(": no problems found\n");
        } else {
            out.raw(": " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
                    std::to_string(warnings) + (warnings == 1 ? " warning\n" : " warnings\n"));
        }
    }
    if (errors > 0)
        return exitErrors;
    return warnings > 0 ? exitWarnings : exitClean;
}

// Converts SOURCE and writes OUT whole or not at all: the bytes go to a temporary file in
// OUT's folder, which takes OUT's name only when everything is written.
int build(const QString &source, const std::string &shownSource, const QString &target,
          const std::string &shownTarget)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "jtntool: %s: cannot read: %s\n", shownSource.c_str(),
                     in.errorString().toLocal8Bit().constData());
        return exitFailed;
    }
    const QByteArray text = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        std::fprintf(stderr, "jtntool: %s: cannot read: %s\n", shownSource.c_str(),
                     in.errorString().toLocal8Bit().constData());
        return exitFailed;
    }
    in.close();

    const jtntool::Built built = jtntool::buildDictionary(std::string_view(text));
    if (!built.problems.empty()) {
        std::string told;
        for (const jtntool::BuildProblem &p : built.problems) {
            told += shownSource + ':' + std::to_string(p.line) + ':' + std::to_string(p.column) +
                    ": error: " + p.what.toStdString() + '\n';
        }
        told += "jtntool: " + shownSource + ": " + std::to_string(built.problems.size()) +
                (built.problems.size() == 1 ? " place" : " places") + " cannot be converted; " +
                shownTarget + " is not written\n";
        std::fputs(told.c_str(), stderr);
        return exitFailed;
    }

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(built.bytes.data(), qint64(built.bytes.size())) != qint64(built.bytes.size()) ||
        !out.commit()) {
        std::fprintf(stderr, "jtntool: %s: cannot write: %s\n", shownTarget.c_str(),
                     out.errorString().toLocal8Bit().constData());
        return exitFailed;
    }
    return exitCompleted;
}

} // namespace

// The scans and the checker end as a failed read does when memory runs out; what is left
// (the output of thousands of hits, say) ends as a failed run, never as an abort.
int main(int argc, char **argv)
try {
    if (argc > 1 && std::string_view(argv[1]) == "export")
        return runExport(std::vector<std::string>(argv + 2, argv + argc));

    std::vector<std::string> args;
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--json" && args.empty()) {
            json = true;
        } else if ((a == "--help" || a == "-h") && args.empty()) {
            std::fputs(usageText, stdout);
            return exitCompleted;
        } else if (a == "--version" && args.empty()) {
            std::fputs("jtntool " QUELVORA_VERSION "\n", stdout);
            return exitCompleted;
        } else {
            args.emplace_back(a);
        }
    }
    if (args.empty())
        return usageError("no command given");

    const std::string &verb = args[0];
    const size_t wanted = verb == "title" || verb == "check" ? 2 : 3;
    if (verb != "title" && verb != "search" && verb != "body" && verb != "list" && verb != "show" &&
        verb != "check" && verb != "build")
        return usageError("unknown command '" + verb + "'");
    if (args.size() != wanted) {
        const char *takes = wanted == 2       ? "FILE"
                            : verb == "build" ? "SOURCE and OUT"
                                              : "FILE and one more argument";
        return usageError("'" + verb + "' takes " + takes);
    }

    QString path;
    if (!fromUtf8(args[1].c_str(), path) || path.isEmpty())
        return usageError("FILE is not a readable UTF-8 file name");

    if (verb == "check")
        return check(path, args[1], json);
    if (verb == "build") {
        QString target;
        if (!fromUtf8(args[2].c_str(), target) || target.isEmpty())
            return usageError("OUT is not a UTF-8 file name");
        return build(path, args[1], target, args[2]);
    }

    if (verb == "title") {
        QString jisyomei;
        dictionary::FailureDetail why;
        dictionary::titleLookup(path, jisyomei, &why);
        tellWhy(args[1], why, false);
        Output out;
        if (json) {
            out.raw(R"({"title": )");
            out.json(jisyomei);
            jsonReason(out, why, false);
            out.raw("}\n");
        } else if (why.reason == dictionary::FailureDetail::Reason::None) {
            out.text(jisyomei);
            out.raw("\n");
        }
        return why.reason == dictionary::FailureDetail::Reason::None ? exitCompleted : exitFailed;
    }

    auto tables = std::make_unique<dictionary::ResultTables>();
    dictionary::FailureDetail why;
    if (verb == "list") {
        const int code = categoryCode(args[2]);
        if (code == 0)
            return usageError("CODE must be a number from 1 to 8 or one of the letters "
                              "Y G H P C K D");
        dictionary::categoryListing(path, code, *tables, &why);
        return report(*tables, why, true, args[1], json);
    }

    QString text;
    if (!fromUtf8(args[2].c_str(), text))
        return usageError("TEXT is not valid UTF-8");
    if (dictionary::isBlank(text))
        return usageError("TEXT is blank");
    // What the file can hold: U+301C WAVE DASH is stored as U+FF5E, and so on.
    text = dictionary::foldToCp932(text);
    if (verb == "body")
        dictionary::bodySearch(path, text, *tables, &why);
    else
        dictionary::headwordSearch(path, text, *tables, &why);
    if (verb == "show" && !json)
        return show(*tables, why, args[1]);
    return report(*tables, why, false, args[1], json);
} catch (const std::bad_alloc &) {
    std::fputs("jtntool: out of memory\n", stderr);
    return exitFailed;
}
