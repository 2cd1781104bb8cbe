#include "tools/jtntool/exportcommand.h"

#include "dictionary/linereader.h"
#include "dictionary/recordformat.h"
#include "tools/jtntool/exportentries.h"
#include "tools/jtntool/exportindex.h"
#include "tools/jtntool/exportsite.h"
#include "tools/jtntool/outputfile.h"
#include "tools/jtntool/picturemodule.h"
#include "tools/jtntool/zipwriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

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

int failure(const QString &message)
{
    std::fprintf(stderr, "jtntool: %s\n", message.toUtf8().constData());
    return exitFailed;
}

bool fromUtf8(const std::string &arg, QString &out)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out = decoder.decode(QByteArrayView(arg.data(), qsizetype(arg.size())));
    return !decoder.hasError() && !out.isEmpty();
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
    // The command line has checked that a value is not empty and that --html and --epub
    // are not both given.
    const std::string &file = arguments.operands.at(0);
    const std::string html = arguments.value("--html");
    const std::string epub = arguments.value("--epub");
    const bool force = arguments.has("--force");
    if (html.empty() && epub.empty())
        return usage("export needs --html DIR or --epub OUT.epub");

    QString path, out;
    if (!fromUtf8(file, path))
        return usage("FILE is not a readable UTF-8 file name");
    if (!fromUtf8(html.empty() ? epub : html, out))
        return usage("the output is not a readable UTF-8 file name");

    // Nothing that the export reads is ever written over, whatever the options say.
    const QString overlap = jtnoutput::overlapWith(out, !html.empty(), inputsOf(path));
    if (!overlap.isEmpty())
        return failure(overlap);
    jtnoutput::installSignalHandling();
    const jtnoutput::FileIdentity before = jtnoutput::identityOf(path);

    jtnexport::ExportIndex index;
    switch (index.read(path)) {
    case jtnexport::ExportIndex::ReadResult::CannotOpen:
        return failure(QStringLiteral("%1 cannot be opened as an ordinary file").arg(path));
    case jtnexport::ExportIndex::ReadResult::ReadError:
        return failure(QStringLiteral("%1 cannot be read").arg(path));
    case jtnexport::ExportIndex::ReadResult::Read:
        break;
    }
    index.resolve();

    int warnings = 0;
    const std::string shownPath = file;
    const jtnexport::WarningHandler warn = [&](qint64 line, const QString &message) {
        ++warnings;
        std::string where = shownPath;
        if (line > 0)
            where += ":" + std::to_string(line);
        std::fprintf(stderr, "%s: warning: %s\n", where.c_str(), message.toUtf8().constData());
    };
    if (index.cutRecordLine() > 0)
        warn(index.cutRecordLine(),
             QStringLiteral("the file ends inside this record, before its '/': no listing shows "
                            "it, and it is left out"));

    jtnexport::SiteOptions options;
    options.format = html.empty() ? jtnexport::Format::Epub : jtnexport::Format::Html;
    options.dictionaryPath = path;
    QString whyNot;
    options.probe = loadPictureProbe(whyNot);
    if (!options.probe)
        std::fprintf(stderr, "jtntool: pictures are taken without being decoded: %s\n",
                     whyNot.toUtf8().constData());
    options.cover = resource("cover.jpg");
    options.styleSheet = resource("style.css");
    options.searchScript = resource("search.js");
    options.modified =
        QFileInfo(path).lastModified().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));

    // A failed write is told once, by the output, never as a finding about the dictionary:
    // from the first failed write on, the pages' warnings (a picture left out because its
    // copy failed, say) are not told.
    bool outputFailed = false;
    const jtnexport::WarningHandler tell = [&](qint64 line, const QString &message) {
        if (!outputFailed)
            warn(line, message);
    };
    // The dictionary read twice must be the same file, unchanged, at the end as at the start.
    const auto changed = [&]() { return jtnoutput::identityOf(path) != before; };
    const QString changedMessage =
        QStringLiteral("%1 changed while it was exported; %2 is left as it was").arg(path, out);
    QString why;
    if (!html.empty()) {
        jtnoutput::OutputFolder folder(out);
        if (!folder.open(force))
            return failure(folder.error());
        FolderSink sink(folder, outputFailed);
        const bool written = jtnexport::writeSite(index, options, sink, tell, why);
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
    std::fprintf(stderr, "jtntool: %zu entries exported to %s, %d warning%s\n",
                 index.entries().size(), out.toUtf8().constData(), warnings,
                 warnings == 1 ? "" : "s");
    return exitCompleted;
}
