#include "tools/jtntool/exportcommand.h"

#include "dictionary/check.h"
#include "dictionary/linereader.h"
#include "dictionary/recordformat.h"
#include "tools/jtntool/exportentries.h"
#include "tools/jtntool/exportindex.h"
#include "tools/jtntool/exportsite.h"
#include "tools/jtntool/exportstardict.h"
#include "tools/jtntool/findingtext.h"
#include "tools/jtntool/outputfile.h"
#include "tools/jtntool/picturemodule.h"
#include "tools/jtntool/terminaltext.h"
#include "tools/jtntool/zipwriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdio>

#include <stdio.h>

namespace {

// Done, or nothing written; a usage error has the status of any failure.
constexpr int exitCompleted = 0;
constexpr int exitFailed = 2;
constexpr int exitUsage = 2;

int usage(const std::string &message)
{
    std::fputs(
        jtntool::usageErrorText(&jtntool::commandSpec(jtntool::Command::Export), message).c_str(),
        stderr);
    return exitUsage;
}

// Every text in a message, a path from the command line included, goes through
// terminalText: a file name can hold control characters as well as a dictionary line.
int failure(const QString &message)
{
    std::fprintf(stderr, "jtntool: %s\n", terminalText(message).c_str());
    return exitFailed;
}

bool fromUtf8(const std::string &arg, QString &out)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out = decoder.decode(QByteArrayView(arg.data(), qsizetype(arg.size())));
    return !decoder.hasError() && !out.isEmpty();
}

// The checker's errors after which the export would publish a wrong book: text that is not
// code page 932 or lines the viewer does not end, and records that are lost or swallowed
// by their neighbours, so that the indexes lack entries and bodies hold others' lines. The
// other errors are about the window's capacities, which the export does not share, or
// about searches that fail, which the export labels where they are referred to.
bool makesExportWrong(dictionary::FindingCode code)
{
    using C = dictionary::FindingCode;
    switch (code) {
    case C::CannotOpen:
    case C::ReadError:
    case C::LfLineEnds:
    case C::Utf8Text:
    case C::NotAMarker:
    case C::ShortRecord:
    case C::MissingRecordEnd:
    case C::EndInRecord:
    case C::FileEndsInRecord:
    case C::AfterFileEnd:
    case C::UnknownCategory:
        return true;
    default:
        return false;
    }
}

// The export's warnings on standard error, at most findingsKeptPerCode of each kind as
// check lists its findings, and then one notice for the rest of each kind.
class WarningPrinter
{
public:
    explicit WarningPrinter(const QString &shownPath) : shownPath_(shownPath) {}
    void operator()(jtnexport::Warning kind, qint64 line, const QString &message)
    {
        ++total_;
        qint64 &count = counts_[size_t(kind)];
        if (count++ >= dictionary::findingsKeptPerCode)
            return;
        std::string out;
        appendTerminalText(shownPath_, out);
        if (line > 0)
            out += ':' + std::to_string(line);
        out += ": warning: ";
        appendTerminalText(message, out);
        out += " [";
        out += jtnexport::warningName(kind);
        out += "]\n";
        std::fputs(out.c_str(), stderr);
    }
    void tellOmitted() const
    {
        for (int k = 0; k < jtnexport::warningKinds; ++k) {
            const qint64 omitted = counts_[size_t(k)] - dictionary::findingsKeptPerCode;
            if (omitted <= 0)
                continue;
            std::fprintf(stderr,
                         "%s: warning: %lld more warning%s of this kind (%s) %s not listed: the "
                         "export lists the first %d of each kind [%s]\n",
                         terminalText(shownPath_).c_str(), static_cast<long long>(omitted),
                         omitted == 1 ? "" : "s", jtnexport::warningName(jtnexport::Warning(k)),
                         omitted == 1 ? "is" : "are", dictionary::findingsKeptPerCode,
                         jtnexport::warningName(jtnexport::Warning(k)));
        }
    }
    qint64 total() const { return total_; }

private:
    QString shownPath_;
    std::array<qint64, jtnexport::warningKinds> counts_{};
    qint64 total_ = 0;
};

// A language tag as BCP 47 writes it: "ja", "en-GB", "zh-Hant-TW".
bool isLanguageTag(const QString &tag)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*$"));
    return form.match(tag).hasMatch();
}

QByteArray resource(const char *name)
{
    QFile file(QLatin1StringView(":/jtntool/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The web edition goes into a fresh folder that takes DIR's place once it is complete.
class FolderSink : public jtnexport::Sink
{
public:
    // failed turns true at the first write that fails, and stays so.
    FolderSink(jtnoutput::OutputFolder &folder, bool &failed) : folder_(folder), failed_(failed) {}
    bool add(const std::string &path, const QByteArray &data, bool) override
    {
        failed_ = failed_ || !folder_.add(path, data);
        return !failed_;
    }

private:
    jtnoutput::OutputFolder &folder_;
    bool &failed_;
};

// The EPUB goes into one temporary file that takes OUT's name once it is complete.
class ZipSink : public jtnexport::Sink
{
public:
    ZipSink(QIODevice *device, bool &failed) : zip_(device), failed_(failed) {}
    bool add(const std::string &path, const QByteArray &data, bool compressible) override
    {
        failed_ = failed_ || !zip_.add(path, data, compressible);
        return !failed_;
    }
    bool begin(const std::string &path) override
    {
        failed_ = failed_ || !zip_.begin(path);
        return !failed_;
    }
    bool append(const QByteArray &data) override
    {
        failed_ = failed_ || !zip_.append(data.constData(), data.size());
        return !failed_;
    }
    bool end() override
    {
        failed_ = failed_ || !zip_.end();
        return !failed_;
    }
    bool finish()
    {
        failed_ = failed_ || !zip_.finish();
        return !failed_;
    }

private:
    jtnexport::ZipWriter zip_;
    bool &failed_;
};

// What the export reads, which its output must never be, hold or replace: the dictionary,
// its folder, the manual and a cover picture beside it, and every file that a picture line
// names (every line
// holding "pic=", looked for in the dictionary's folder as the pages' pictures are).
std::vector<jtnoutput::Input> inputsOf(const QString &dictionary)
{
    const QDir folder = QFileInfo(dictionary).absoluteDir();
    std::vector<jtnoutput::Input> inputs{
        {dictionary, QStringLiteral("the dictionary")},
        {folder.path(), QStringLiteral("the dictionary's folder")},
        {folder.filePath(QStringLiteral("quelvorajiten.txt")), QStringLiteral("the manual")},
        {folder.filePath(QStringLiteral("cover.png")), QStringLiteral("the cover")},
        {folder.filePath(QStringLiteral("cover.jpg")), QStringLiteral("the cover")},
    };
    dictionary::LineReader reader;
    const dictionary::OpenFile file(reader, dictionary);
    if (!file)
        return inputs;
    QSet<QString> seen;
    std::string_view line;
    QString decoded;
    while (reader.next(line)) {
        if (!jtnexport::isPicture(line, decoded))
            continue;
        const QString name = dictionary::picturePath(decoded).toString();
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        inputs.push_back(
            {folder.filePath(name.startsWith(u':') ? QStringLiteral("./") + name : name),
             QStringLiteral("the picture '%1'").arg(name)});
    }
    return inputs;
}

} // namespace

int runExport(const jtntool::Arguments &arguments)
{
    // The command line has checked that a value is not empty and that no two of --html,
    // --epub and --stardict are given.
    const std::string &file = arguments.operands.at(0);
    const std::string html = arguments.value("--html");
    const std::string epub = arguments.value("--epub");
    const std::string stardict = arguments.value("--stardict");
    const std::string cover = arguments.value("--cover");
    const std::string author = arguments.value("--author");
    const std::string publisher = arguments.value("--publisher");
    const std::string language = arguments.value("--language");
    const bool force = arguments.has("--force");
    const bool allowErrors = arguments.has("--allow-errors");
    const bool allowOutsidePictures = arguments.has("--allow-outside-pictures");
    if (html.empty() && epub.empty() && stardict.empty())
        return usage("export needs --html DIR, --epub OUT.epub or --stardict DIR");

    QString path, out, coverPath;
    if (!fromUtf8(file, path))
        return usage("FILE is not a readable UTF-8 file name");
    const std::string &output = !html.empty() ? html : !epub.empty() ? epub : stardict;
    const bool toFolder = epub.empty();
    if (!fromUtf8(output, out))
        return usage("the output is not a readable UTF-8 file name");
    if (!cover.empty() && !fromUtf8(cover, coverPath))
        return usage("--cover's FILE is not a readable UTF-8 file name");
    jtnexport::SiteOptions options;
    if ((!author.empty() && !fromUtf8(author, options.author)) ||
        (!publisher.empty() && !fromUtf8(publisher, options.publisher)))
        return usage("--author and --publisher take UTF-8 text");
    if (!language.empty() &&
        (!fromUtf8(language, options.language) || !isLanguageTag(options.language)))
        return usage("--language takes a language tag such as ja or en-GB");

    // Nothing that the export reads is ever written over, whatever the options say.
    std::vector<jtnoutput::Input> inputs = inputsOf(path);
    if (!coverPath.isEmpty())
        inputs.push_back({coverPath, QStringLiteral("the cover")});
    const QString overlap = jtnoutput::overlapWith(out, toFolder, inputs);
    if (!overlap.isEmpty())
        return failure(overlap);
    jtnoutput::installSignalHandling();
    const jtnoutput::FileIdentity before = jtnoutput::identityOf(path);

    // A picture is readable when the viewer's own loader reads it.
    QString whyNot;
    options.probe = loadPictureProbe(whyNot);
    if (!options.probe)
        std::fprintf(stderr, "jtntool: pictures are taken without being decoded: %s\n",
                     terminalText(whyNot).c_str());

    // The checker first, the very one of jtntool check: its errors that would make the
    // book wrong stop the export before anything is written.
    const dictionary::CheckReport report = dictionary::checkDictionary(path, options.probe);
    std::string told;
    qint64 wrong = 0;
    for (const dictionary::Finding &f : report.findings) {
        if (!f.file.isEmpty() || f.severity != dictionary::Severity::Error ||
            !makesExportWrong(f.code))
            continue;
        wrong += f.omitted > 0 ? f.omitted : 1;
        appendFinding(f, path, told);
    }
    std::fputs(told.c_str(), stderr);
    const bool unreadable =
        std::any_of(report.findings.begin(), report.findings.end(), [](const auto &f) {
            return f.file.isEmpty() && (f.code == dictionary::FindingCode::CannotOpen ||
                                        f.code == dictionary::FindingCode::ReadError);
        });
    if (unreadable)
        return failure(QStringLiteral("%1 cannot be read through; nothing is exported").arg(path));

    jtnexport::ExportIndex index;
    switch (index.read(path)) {
    case jtnexport::ExportIndex::ReadResult::CannotOpen:
        return failure(QStringLiteral("%1 cannot be opened as an ordinary file").arg(path));
    case jtnexport::ExportIndex::ReadResult::ReadError:
        return failure(QStringLiteral("%1 cannot be read").arg(path));
    case jtnexport::ExportIndex::ReadResult::Read:
        break;
    }
    if (index.entries().empty()) {
        ++wrong;
        std::fprintf(stderr,
                     "%s: error: the file holds no entry that a listing shows, so the book "
                     "would be empty [no-entries]\n",
                     terminalText(path).c_str());
    }
    if (wrong > 0 && !allowErrors)
        return failure(QStringLiteral("%1: %2 error%3 above would make the book wrong, so "
                                      "nothing is exported (jtntool check tells more; "
                                      "--allow-errors exports it all the same)")
                           .arg(path)
                           .arg(wrong)
                           .arg(wrong == 1 ? "" : "s"));
    if (wrong > 0)
        std::fprintf(stderr,
                     "jtntool: %s: exported despite %lld error%s above, as --allow-errors "
                     "asks: the book is wrong where they stand\n",
                     terminalText(path).c_str(), static_cast<long long>(wrong),
                     wrong == 1 ? "" : "s");
    index.resolve();

    WarningPrinter printer(path);
    const jtnexport::WarningHandler warn = [&](jtnexport::Warning kind, qint64 line,
                                               const QString &message) {
        printer(kind, line, message);
    };
    if (index.cutRecordLine() > 0)
        warn(jtnexport::Warning::CutRecord, index.cutRecordLine(),
             QStringLiteral("the file ends inside this record, before its '/': no listing shows "
                            "it, and it is left out"));

    // The cover is the author's: the one named, or cover.png or cover.jpg beside the
    // dictionary; without one the title page holds the title alone.
    if (!coverPath.isEmpty()) {
        QString why;
        if (!jtnexport::readPictureFile(coverPath, options.cover.bytes, why))
            return failure(QStringLiteral("the cover %1 %2").arg(coverPath, why));
        options.cover.extension = jtnexport::coverExtension(options.cover.bytes);
        if (options.cover.extension.isEmpty())
            return failure(
                QStringLiteral("the cover %1 is neither a PNG nor a JPEG picture").arg(coverPath));
    } else {
        const QDir folder = QFileInfo(path).absoluteDir();
        for (const char *name : {"cover.png", "cover.jpg"}) {
            const QString beside = folder.filePath(QLatin1StringView(name));
            if (!QFileInfo::exists(beside))
                continue;
            QString why;
            QByteArray bytes;
            if (!jtnexport::readPictureFile(beside, bytes, why)) {
                warn(jtnexport::Warning::Cover, 0,
                     QStringLiteral("the cover %1 %2; the book has none").arg(beside, why));
                break;
            }
            const QByteArray extension = jtnexport::coverExtension(bytes);
            if (extension != QByteArrayView(name).sliced(6)) {
                warn(jtnexport::Warning::Cover, 0,
                     QStringLiteral("the cover %1 is not a %2 picture; the book has none")
                         .arg(beside,
                              extension == "png" ? QStringLiteral("JPEG") : QStringLiteral("PNG")));
                break;
            }
            options.cover = {bytes, extension};
            break;
        }
    }

    options.format = epub.empty() ? jtnexport::Format::Html : jtnexport::Format::Epub;
    options.dictionaryPath = path;
    options.allowOutsidePictures = allowOutsidePictures;
    options.styleSheet = resource("style.css");
    options.searchScript = resource("search.js");
    options.siteScript = resource("site.js");
    options.modified =
        QFileInfo(path).lastModified().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    {
        QString why;
        options.identifier = jtnexport::dictionaryIdentifier(path, why);
        if (options.identifier.isEmpty())
            return failure(QStringLiteral("%1 cannot be read: %2").arg(path, why));
    }

    // A failed write is told once, by the output, never as a finding about the dictionary:
    // from the first failed write on, the pages' warnings (a picture left out because its
    // copy failed, say) are not told.
    bool outputFailed = false;
    const jtnexport::WarningHandler tell = [&](jtnexport::Warning kind, qint64 line,
                                               const QString &message) {
        if (!outputFailed)
            warn(kind, line, message);
    };
    // The dictionary read twice must be the same file, unchanged, at the end as at the start.
    const auto changed = [&]() { return jtnoutput::identityOf(path) != before; };
    const QString changedMessage =
        QStringLiteral("%1 changed while it was exported; %2 is left as it was").arg(path, out);
    QString why;
    if (toFolder) {
        jtnoutput::OutputFolder folder(out);
        if (!folder.open(force))
            return failure(folder.error());
        FolderSink sink(folder, outputFailed);
        bool written;
        if (!stardict.empty()) {
            // The dictionary writes its large files in pieces, straight into the folder,
            // whose error then tells a failed write.
            written = jtnexport::writeStarDict(index, options, folder, tell, why);
            outputFailed = !written && !folder.error().isEmpty();
        } else {
            written = jtnexport::writeSite(index, options, sink, tell, why);
        }
        if (jtnoutput::interruption()) {
            folder.discard();
            failure(folder.error().isEmpty()
                        ? QStringLiteral("interrupted; %1 is left as it was").arg(out)
                        : folder.error());
            jtnoutput::endByInterruption();
        }
        if (outputFailed)
            return failure(folder.error());
        if (!written)
            return failure(QStringLiteral("%1: %2; %1 is left as it was").arg(out, why));
        if (changed())
            return failure(changedMessage);
        if (!folder.commit()) {
            if (jtnoutput::interruption())
                failure(folder.error()), jtnoutput::endByInterruption();
            return failure(folder.error());
        }
    } else {
        jtnoutput::OutputFile archive(out);
        if (!archive.open(force))
            return failure(archive.error());
        jtnoutput::OutputDevice device(archive);
        device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        ZipSink sink(&device, outputFailed);
        const bool written = jtnexport::writeSite(index, options, sink, tell, why) && sink.finish();
        if (jtnoutput::interruption()) {
            archive.discard();
            failure(archive.error().isEmpty()
                        ? QStringLiteral("interrupted; %1 is left as it was").arg(out)
                        : archive.error());
            jtnoutput::endByInterruption();
        }
        if (!archive.error().isEmpty())
            return failure(archive.error());
        if (!written)
            return failure(QStringLiteral("%1: %2; %1 is left as it was").arg(out, why));
        if (changed())
            return failure(changedMessage);
        if (!archive.commit()) {
            if (jtnoutput::interruption())
                failure(archive.error()), jtnoutput::endByInterruption();
            return failure(archive.error());
        }
    }
    printer.tellOmitted();
    const qint64 warnings = printer.total();
    std::fprintf(stderr, "jtntool: %zu entr%s exported to %s, %lld warning%s%s\n",
                 index.entries().size(), index.entries().size() == 1 ? "y" : "ies",
                 terminalText(out).c_str(), static_cast<long long>(warnings),
                 warnings == 1 ? "" : "s", wrong > 0 ? ", with errors (--allow-errors)" : "");
    return exitCompleted;
}
