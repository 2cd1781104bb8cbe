// The exporter on arbitrary bytes: the export's reading of the records, its resolution of
// the cross-references and its page writing, into memory. What must hold whatever the
// file holds: every page of the web edition and of the EPUB (and the EPUB's package and
// container) is well-formed XML, every link and picture of a page names a file that the
// export wrote, and every link into a page names an id that the page holds.
//
// Input: byte 0 chooses the form: bit 0 the EPUB (else the web edition), bit 1 lets
// pictures outside the dictionary's folder in. The rest is the dictionary. It is written
// into a folder of its own under the temporary folder, beside a picture folder "zu" (a
// PNG and a GIF) and below a picture "outside.png", so that picture lines have something
// to find; nothing is written anywhere else.

#include "memoryfile.h"
#include "tools/jtntool/exportindex.h"
#include "tools/jtntool/exportsite.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QString>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeWhole(const std::string &path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("open", std::strerror(errno));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("write", std::strerror(errno));
        done += size_t(n);
    }
    ::close(fd);
}

// The folder of every run, made once and removed when the process ends.
struct Folder
{
    std::string top;
    std::string dictionary;
    Folder()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/export-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            fail("mkdtemp", std::strerror(errno));
        top = pattern;
        const std::string folder = top + "/dict";
        if (::mkdir(folder.c_str(), 0700) != 0 || ::mkdir((folder + "/zu").c_str(), 0700) != 0)
            fail("mkdir", std::strerror(errno));
        // Only their first bytes tell the export what they are: no decoder runs here.
        writeWhole(folder + "/zu/a.png", std::string_view("\x89PNG\r\n\x1a\n....", 12));
        writeWhole(folder + "/zu/b.gif", "GIF89a....");
        writeWhole(top + "/outside.png", std::string_view("\x89PNG\r\n\x1a\nout", 11));
        dictionary = folder + "/quelvora.jtn";
    }
    ~Folder() { QDir(QString::fromStdString(top)).removeRecursively(); }
};

class MemorySink : public jtnexport::Sink
{
public:
    bool add(const std::string &path, const QByteArray &data, bool) override
    {
        if (files.count(path))
            fail("a file written twice:", path.c_str());
        files[path] = data;
        return true;
    }
    std::map<std::string, QByteArray> files;
};

bool isPage(const std::string &path)
{
    return path.ends_with(".html") || path.ends_with(".xhtml");
}

// The folder part of a path, with its '/'; "" at the top.
std::string folderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A relative reference taken from a page in folder: "../e/0.html" from "OEBPS/i/".
std::string resolve(const std::string &folder, const std::string &reference)
{
    std::string base = folder;
    std::string rest = reference;
    while (rest.starts_with("../")) {
        if (base.empty())
            fail("a link leads above the top:", reference.c_str());
        base.pop_back();
        base = folderOf(base);
        rest.erase(0, 3);
    }
    return base + rest;
}

void checkOutput(const MemorySink &sink)
{
    QHash<QString, QSet<QString>> ids;
    struct Link
    {
        std::string from;
        std::string target;
        std::string anchor;
    };
    std::vector<Link> links;
    for (const auto &[path, data] : sink.files) {
        const bool page = isPage(path);
        if (!page && !path.ends_with(".opf") && !path.ends_with(".xml"))
            continue;
        QXmlStreamReader xml(data);
        QSet<QString> &pageIds = ids[QString::fromStdString(path)];
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || !page)
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            if (attributes.hasAttribute(QStringLiteral("id")))
                pageIds.insert(attributes.value(QStringLiteral("id")).toString());
            for (const char *name : {"href", "src"}) {
                if (!attributes.hasAttribute(QLatin1StringView(name)))
                    continue;
                const std::string value =
                    attributes.value(QLatin1StringView(name)).toString().toStdString();
                const size_t hash = value.find('#');
                // A fragment alone (the skip link's "#main") leads into the page itself.
                const std::string file = value.substr(0, hash);
                links.push_back(
                    {path, file.empty() ? path : resolve(folderOf(path), file),
                     hash == std::string::npos ? std::string() : value.substr(hash + 1)});
            }
        }
        if (xml.hasError())
            fail((path + " is not well-formed:").c_str(),
                 (xml.errorString().toStdString() + " at line " + std::to_string(xml.lineNumber()))
                     .c_str());
    }
    for (const Link &link : links) {
        if (!sink.files.count(link.target))
            fail((link.from + " links to a file that is not there:").c_str(), link.target.c_str());
        if (!link.anchor.empty() && !ids.value(QString::fromStdString(link.target))
                                         .contains(QString::fromStdString(link.anchor)))
            fail((link.from + " links to an id that is not there:").c_str(),
                 (link.target + "#" + link.anchor).c_str());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Folder folder;
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    writeWhole(folder.dictionary,
               std::string_view(reinterpret_cast<const char *>(data) + 1, size - 1));

    const QString path = QString::fromStdString(folder.dictionary);
    jtnexport::ExportIndex index;
    if (index.read(path) != jtnexport::ExportIndex::ReadResult::Read)
        return 0;
    index.resolve();

    jtnexport::SiteOptions options;
    options.format = flags & 1 ? jtnexport::Format::Epub : jtnexport::Format::Html;
    options.allowOutsidePictures = flags & 2;
    options.dictionaryPath = path;
    options.styleSheet = "body {}";
    options.searchScript = "\"use strict\";";
    options.modified = QStringLiteral("2000-01-01T00:00:00Z");
    options.identifier = QStringLiteral("00000000-0000-5000-8000-000000000000");
    if (flags & 4)
        options.cover = {QByteArray("\x89PNG\r\n\x1a\ncover", 13), "png"};
    MemorySink sink;
    QString why;
    const bool written = jtnexport::writeSite(
        index, options, sink, [](jtnexport::Warning, qint64, const QString &) {}, why);
    // Only a dictionary that changed between the two readings fails, and none does here.
    FUZZ_CHECK(written, why.toStdString().c_str());
    checkOutput(sink);
    return 0;
}
