#include "tools/jtntool/exportcommand.h"

#include "tools/jtntool/exportindex.h"
#include "tools/jtntool/exportsite.h"
#include "tools/jtntool/picturemodule.h"
#include "tools/jtntool/zipwriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

// Each file of the web edition is written beside its final name and renamed into place,
// so no page is ever seen half-written. Unlike QSaveFile it does not wait for the disk
// after each of thousands of files.
class FolderSink : public jtnexport::Sink
{
public:
    explicit FolderSink(const QString &folder) : folder_(folder) {}
    bool add(const std::string &path, const QByteArray &data, bool) override
    {
        const QString name = folder_.filePath(QString::fromStdString(path));
        const QFileInfo info(name);
        const QString parent = info.path();
        if (!made_.contains(parent)) {
            if (!QDir().mkpath(parent))
                return false;
            made_.insert(parent);
        }
        const QString part =
            parent + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
        QFile file(part);
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                             file.write(data) == data.size() && file.flush();
        file.close();
        if (!written || ::rename(QFile::encodeName(part).constData(),
                                 QFile::encodeName(name).constData()) != 0) {
            QFile::remove(part);
            return false;
        }
        return true;
    }

private:
    QDir folder_;
    QSet<QString> made_;
};

class ZipSink : public jtnexport::Sink
{
public:
    explicit ZipSink(QIODevice *device) : zip_(device) {}
    bool add(const std::string &path, const QByteArray &data, bool compressible) override
    {
        return zip_.add(path, data, compressible);
    }
    bool finish() { return zip_.finish(); }

private:
    jtnexport::ZipWriter zip_;
};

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

    const QFileInfo outInfo(out);
    if (!html.empty()) {
        if (outInfo.exists() && !outInfo.isDir())
            return failure(QStringLiteral("%1 exists and is not a folder").arg(out));
        if (outInfo.isDir() &&
            !QDir(out).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                               QDir::System) &&
            !force)
            return failure(
                QStringLiteral("%1 is not empty; --force writes into it all the same").arg(out));
    } else {
        if (outInfo.isDir())
            return failure(QStringLiteral("%1 is a folder").arg(out));
        if (outInfo.exists() && !force)
            return failure(QStringLiteral("%1 exists; --force replaces it").arg(out));
    }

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

    QString why;
    if (!html.empty()) {
        if (!QDir().mkpath(out))
            return failure(QStringLiteral("%1 cannot be made").arg(out));
        FolderSink sink(out);
        if (!jtnexport::writeSite(index, options, sink, warn, why))
            return failure(QStringLiteral("%1: %2").arg(out, why));
    } else {
        // The archive is written beside OUT and takes its name only once it is complete.
        QSaveFile archive(out);
        if (!archive.open(QIODevice::WriteOnly))
            return failure(QStringLiteral("%1 cannot be written").arg(out));
        ZipSink sink(&archive);
        if (!jtnexport::writeSite(index, options, sink, warn, why))
            return failure(QStringLiteral("%1: %2").arg(out, why));
        if (!sink.finish() || !archive.commit())
            return failure(QStringLiteral("%1 cannot be written").arg(out));
    }
    std::fprintf(stderr, "jtntool: %zu entries exported to %s, %d warning%s\n",
                 index.entries().size(), out.toUtf8().constData(), warnings,
                 warnings == 1 ? "" : "s");
    return exitCompleted;
}
