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
    // A compressible file too large to hold, in pieces: begin(), append() each piece, end().
    // By default the pieces are gathered and added whole.
    virtual bool begin(const std::string &path)
    {
        piecePath_ = path;
        pieces_.clear();
        return true;
    }
    virtual bool append(const QByteArray &data)
    {
        pieces_ += data;
        return true;
    }
    virtual bool end()
    {
        const QByteArray whole = std::move(pieces_);
        pieces_ = {};
        return add(piecePath_, whole, true);
    }

private:
    std::string piecePath_;
    QByteArray pieces_;
};

// The kinds of warning the export gives; each is capped on its own, as check caps the
// findings of one code.
enum class Warning {
    NoTitle,           // no line holds "辞書": the file name stands for the title
    CutRecord,         // the file ends inside a record
    HiddenRelated,     // more cross-references than the window shows
    HiddenPictures,    // more picture lines than the window shows
    UnresolvedRelated, // a cross-reference that leads to no page
    PictureLeftOut,    // a picture that cannot be read or shown
    OutsidePicture,    // a picture outside the dictionary's folder
    Cover,             // a cover beside the dictionary that cannot be used
};
inline constexpr int warningKinds = int(Warning::Cover) + 1;
// The stable name of a kind, as "[unresolved-cross-reference]" after a warning.
const char *warningName(Warning kind);

// A finding about the dictionary, told on standard error: line 0 for the whole file.
using WarningHandler = std::function<void(Warning kind, qint64 line, const QString &message)>;

// A cover picture: its bytes and the extension that names its format ("png" or "jpg").
struct Cover
{
    QByteArray bytes;
    QByteArray extension;
};

struct SiteOptions
{
    Format format = Format::Html;
    QString dictionaryPath;
    // Decodes a picture file with the viewer's own loader; without one, a picture is
    // taken when it is an ordinary file of a known picture format.
    dictionary::PictureProbe probe;
    // The cover picture, left out when empty: the title page then holds the title alone.
    Cover cover;
    // Fixed bytes of the output: the style sheet and the search script. Empty ones are
    // left out.
    QByteArray styleSheet;
    QByteArray searchScript;
    // The script of every page of the web edition: the title and mark of the entry that an
    // address opens, and the way to an entry whose page changed.
    QByteArray siteScript;
    // The time stamp of the EPUB (dcterms:modified), as YYYY-MM-DDThh:mm:ssZ.
    QString modified;
    // The book's metadata: its identifier (a UUID taken from the dictionary's bytes), its
    // language as a BCP 47 tag, and the author and publisher (left out when empty).
    QString identifier;
    QString language = QStringLiteral("ja");
    QString author;
    QString publisher;
    // Pictures outside the dictionary's folder are left out unless this is set: a path
    // such as "../private/x.png" or "/home/me/x.png" should not publish a file by mistake.
    bool allowOutsidePictures = false;
};

// Reads a picture file whole, refusing anything but an ordinary file of at most 64 MiB
// without blocking on it (a FIFO is opened non-blocking and then refused). why says what is
// wrong with the file, to follow its name.
bool readPictureFile(const QString &path, QByteArray &bytes, QString &why);

// The cover format of a picture's bytes: "png", "jpg", or empty for anything else.
QByteArray coverExtension(const QByteArray &bytes);

// The identifier of a dictionary: a name-based UUID (version 5) of the SHA-1 of its bytes,
// so the same file always gives the same identifier and any change gives another. Empty
// when the file cannot be read.
QString dictionaryIdentifier(const QString &path, QString &why);

// Writes the web edition or the EPUB from an index that has been read and resolved,
// reading the dictionary once more for the bodies. Returns false, with why set, when the
// output cannot be written or the dictionary cannot be read again as it was.
bool writeSite(const ExportIndex &index, const SiteOptions &options, Sink &sink,
               const WarningHandler &warn, QString &why);

// Warn of the cross-reference and picture lines of an entry beyond the shown first ones
// (dictionary::ResultTables::shownRelatedRows and shownPictureRows), which no form of the export
// shows.
void tellHiddenRelated(const Entry &e, size_t shown, const WarningHandler &warn);
void tellHiddenPictures(const Entry &e, size_t shown, const WarningHandler &warn);

// The title of an export: the dictionary's title line, or its file name, with a warning,
// when no line holds "辞書".
QString dictionaryTitle(const QString &path, const WarningHandler &warn);

// What a cross-reference that leads to no entry shows, as the window would say it (nothing
// found, the search failed, or no page), and in problem the warning that names it.
// line: the cross-reference line; text: its jump text; jump: its jump, or nullptr for a text
// that names no term.
QString unresolvedRelated(const QString &line, const QString &text, const ExportIndex::Jump *jump,
                          QString &problem);

// Text made safe for HTML and XHTML, as UTF-8: markup characters escaped, and the control
// characters that XML forbids shown as their control pictures (U+2400 onward).
QByteArray escaped(QStringView text);

} // namespace jtnexport
