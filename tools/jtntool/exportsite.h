#pragma once

#include "dictionary/check.h"
#include "tools/jtntool/exportindex.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

namespace jtnexport {

enum class Format { Html, Epub };

// Where the pages go: a folder, or the members of an EPUB archive. Paths are generated,
// relative, with '/' between folders.
class Sink
{
public:
    virtual ~Sink() = default;
    virtual bool add(const std::string &path, const QByteArray &data, bool compressible) = 0;
};

// A finding about the dictionary, told on standard error: line 0 for the whole file.
using WarningHandler = std::function<void(qint64 line, const QString &message)>;

struct SiteOptions
{
    Format format = Format::Html;
    QString dictionaryPath;
    // Decodes a picture file with the viewer's own loader; without one, a picture is
    // taken when it is an ordinary file of a known picture format.
    dictionary::PictureProbe probe;
    // Fixed bytes of the output: the cover picture, the style sheet and the search
    // script. Empty ones are left out.
    QByteArray cover;
    QByteArray styleSheet;
    QByteArray searchScript;
    // The time stamp of the EPUB (dcterms:modified), as YYYY-MM-DDThh:mm:ssZ.
    QString modified;
};

// Writes the web edition or the EPUB from an index that has been read and resolved,
// reading the dictionary once more for the bodies. Returns false, with why set, when the
// output cannot be written or the dictionary cannot be read again as it was.
bool writeSite(const ExportIndex &index, const SiteOptions &options, Sink &sink,
               const WarningHandler &warn, QString &why);

// Text made safe for HTML and XHTML, as UTF-8: markup characters escaped, and the control
// characters that XML forbids shown as their control pictures (U+2400 onward).
QByteArray escaped(QStringView text);

} // namespace jtnexport
