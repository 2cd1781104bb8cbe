// jtntool: the dictionary engine on the command line. It runs the very same scans as the
// viewer, for the people who write dictionary files and for tests.

#include "dictionary/check.h"
#include "dictionary/resulttables.h"
#include "dictionary/scans.h"
#include "dictionary/text.h"
#include "tools/jtntool/picturemodule.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitCompleted = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// check: nothing found, warnings only, errors (the same number as a usage error).
constexpr int kExitClean = 0;
constexpr int kExitWarnings = 1;
constexpr int kExitErrors = 2;

const char kUsage[] =
    "usage: jtntool [--json] title FILE\n"
    "       jtntool [--json] search FILE TEXT   headword search (and jump search)\n"
    "       jtntool [--json] body FILE TEXT     body search\n"
    "       jtntool [--json] list FILE CODE     category listing, CODE 1 to 8\n"
    "       jtntool [--json] check FILE         tells a dictionary's author what each\n"
    "                                           search will make of the file\n"
    "\n"
    "TEXT is UTF-8 and used as given, spaces included; it must not be blank.\n"
    "CODE: 1 terms (Y), 2 books (G), 3 headquarters (H), 4 persons (P),\n"
    "      5 churches (C), 6 other (K), 7 place names (D), 8 all.\n"
    "Exit status: 0 completed, 1 failed, 2 usage error.\n"
    "check exits 0 when it finds nothing, 1 for warnings only, 2 for errors.\n"
    "See jtntool(1).\n";

int usageError(const std::string &message)
{
    std::fprintf(stderr, "jtntool: %s\n%s", message.c_str(), kUsage);
    return kExitUsage;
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
    void text(const QString &s) { buffer_.append(s.toUtf8().toStdString()); }
    void json(const QString &s)
    {
        buffer_ += '"';
        const QByteArray utf8 = s.toUtf8();
        for (char c : utf8) {
            const auto u = static_cast<unsigned char>(c);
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

template <size_t N> void jsonSlots(Output &out, const std::array<QString, N> &lines)
{
    out.raw("[");
    for (size_t s = 0; s < N; ++s) {
        if (s)
            out.raw(", ");
        out.json(lines[s]);
    }
    out.raw("]");
}

int report(const dictionary::ResultTables &tables, dictionary::Outcome outcome, bool json)
{
    const bool completed = outcome == dictionary::Outcome::Completed;
    const int count = tables.kensu;
    Output out;
    if (json) {
        out.raw(completed ? R"({"outcome": "completed", "kensu": )"
                          : R"({"outcome": "failed", "kensu": )");
        out.raw(std::to_string(count));
        out.raw(R"(, "hits": [)");
        for (int h = 0; h < count; ++h) {
            out.raw(h ? ",\n  " : "\n  ");
            out.raw(R"({"title": )");
            out.json(tables.midasi[h]);
            out.raw(R"(, "body": )");
            out.json(tables.naiyou[h]);
            out.raw(R"(, "related": )");
            jsonSlots(out, tables.kanren[h]);
            out.raw(R"(, "pictures": )");
            jsonSlots(out, tables.gazou[h]);
            out.raw("}");
        }
        out.raw(count ? "\n]}\n" : "]}\n");
    } else {
        out.raw(completed ? "completed: " : "failed: ");
        out.raw(std::to_string(count));
        out.raw(count == 1 ? " hit\n" : " hits\n");
        for (int h = 0; h < count; ++h) {
            out.text(tables.midasi[h]);
            out.raw("\n");
        }
    }
    return completed ? kExitCompleted : kExitFailed;
}

const char *severityName(dictionary::Severity severity)
{
    return severity == dictionary::Severity::Error ? "error" : "warning";
}

int check(const QString &path, const std::string &shownPath, bool json)
{
    // A picture is readable when the viewer's own loader reads it.
    QString whyNot;
    const dictionary::PictureProbe probe = loadPictureProbe(whyNot);
    if (!probe)
        std::fprintf(stderr, "jtntool: pictures are only tested for presence: %s\n",
                     whyNot.toLocal8Bit().constData());
    const dictionary::CheckReport report = dictionary::checkDictionary(path, probe);
    const int errors = report.errors();
    const int warnings = report.warnings();
    Output out;
    if (json) {
        out.raw(R"({"findings": [)");
        bool first = true;
        for (const dictionary::Finding &f : report.findings) {
            out.raw(first ? "\n  " : ",\n  ");
            first = false;
            out.raw(R"({"line": )");
            out.raw(std::to_string(f.line));
            out.raw(R"(, "severity": ")");
            out.raw(severityName(f.severity));
            out.raw(R"(", "code": ")");
            out.raw(dictionary::findingCodeName(f.code));
            out.raw(R"(", "message": )");
            out.json(f.message);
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
        for (const dictionary::Finding &f : report.findings) {
            out.raw(shownPath);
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
        return kExitErrors;
    return warnings > 0 ? kExitWarnings : kExitClean;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args;
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--json" && args.empty()) {
            json = true;
        } else if ((a == "--help" || a == "-h") && args.empty()) {
            std::fputs(kUsage, stdout);
            return kExitCompleted;
        } else {
            args.emplace_back(a);
        }
    }
    if (args.empty())
        return usageError("no command given");

    const std::string &verb = args[0];
    const size_t wanted = verb == "title" || verb == "check" ? 2 : 3;
    if (verb != "title" && verb != "search" && verb != "body" && verb != "list" && verb != "check")
        return usageError("unknown command '" + verb + "'");
    if (args.size() != wanted)
        return usageError("'" + verb + "' takes " +
                          (wanted == 2 ? "FILE" : "FILE and one more argument"));

    QString path;
    if (!fromUtf8(args[1].c_str(), path) || path.isEmpty())
        return usageError("FILE is not a readable UTF-8 file name");

    if (verb == "check")
        return check(path, args[1], json);

    if (verb == "title") {
        QString jisyomei;
        dictionary::titleLookup(path, jisyomei);
        Output out;
        if (json) {
            out.raw(R"({"title": )");
            out.json(jisyomei);
            out.raw("}\n");
        } else {
            out.text(jisyomei);
            out.raw("\n");
        }
        return kExitCompleted;
    }

    auto tables = std::make_unique<dictionary::ResultTables>();
    if (verb == "list") {
        const std::string &code = args[2];
        if (code.size() != 1 || code[0] < '1' || code[0] > '8')
            return usageError("CODE must be a number from 1 to 8");
        dictionary::categoryListing(path, code[0] - '0', *tables);
        return report(*tables, dictionary::Outcome::Completed, json);
    }

    QString text;
    if (!fromUtf8(args[2].c_str(), text))
        return usageError("TEXT is not valid UTF-8");
    if (dictionary::isBlank(text))
        return usageError("TEXT is blank");
    const dictionary::Outcome outcome = verb == "search"
                                            ? dictionary::headwordSearch(path, text, *tables)
                                            : dictionary::bodySearch(path, text, *tables);
    return report(*tables, outcome, json);
}
