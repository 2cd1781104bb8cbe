/*
 * Turns a picture line into a numbered file of the output, or into a reason why there is none. A
 * path is resolved against the dictionary's folder, then checked in turn for its place, its
 * readability, the viewer's probe when the options carry one, and its format by leading bytes;
 * what passes goes to store_. The outcome is kept in pictures_ under the canonical path, refusals
 * included, so a later line for the same file is answered without reading it again. An empty path
 * in the result is the sign of a picture left out.
 */
#include "tools/jtntool/exportpictures.h"

#include "dictionary/recordformat.h"

#include <QFileInfo>

namespace jtnexport {

PictureKind pictureKind(const QByteArray &b)
{
    if (b.startsWith("\x89PNG\r\n\x1a\n"))
        return PictureKind::Png;
    if (b.startsWith("\xFF\xD8\xFF"))
        return PictureKind::Jpeg;
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a"))
        return PictureKind::Gif;
    if (b.startsWith("BM"))
        return PictureKind::Bmp;
    // RIFF also holds other kinds of data such as WAV, so bytes 8 to 11 must name WEBP; bytes 4 to
    // 7 hold a size and are passed over.
    if (b.size() >= 12 && b.startsWith("RIFF") && b.mid(8, 4) == "WEBP")
        return PictureKind::Webp;
    return PictureKind::Other;
}

const char *extensionOf(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Png:
        return "png";
    case PictureKind::Jpeg:
        return "jpg";
    case PictureKind::Gif:
        return "gif";
    case PictureKind::Bmp:
        return "bmp";
    case PictureKind::Webp:
        return "webp";
    case PictureKind::Other:
        break;
    }
    // Reached for Other, which picture() stores only when a probe accepted the file and the output
    // is not limited to core formats.
    return "img";
}

const char *mediaTypeOf(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Png:
        return "image/png";
    case PictureKind::Jpeg:
        return "image/jpeg";
    case PictureKind::Gif:
        return "image/gif";
    default:
        return nullptr;
    }
}

// The options are held by reference and must outlive the copier. canonicalFolder_ is computed from
// folder_, so folder_ has to stay declared before it.
PictureCopier::PictureCopier(const SiteOptions &options, const QByteArray &folder,
                             bool coreFormatsOnly, Store store)
    : options_(options), outputFolder_(folder), coreFormatsOnly_(coreFormatsOnly),
      store_(std::move(store)), folder_(QFileInfo(options.dictionaryPath).absoluteDir()),
      canonicalFolder_(folder_.canonicalPath())
{
}

namespace {

QString quoted(const QString &text)
{
    return u'\'' + text + u'\'';
}

} // namespace

const PictureFile &PictureCopier::picture(const QString &line)
{
    // The path is the line from its fifth character, as the window takes it; a relative
    // path starts in the dictionary's folder.
    const QString name = dictionary::picturePath(line).toString();
    // Qt takes a path that starts with ':' as a resource, so ":a.png" becomes "./:a.png" to mean a
    // file in the folder.
    const QString resolved =
        name.isEmpty()
            ? QString()
            : folder_.filePath(name.startsWith(u':') ? QStringLiteral("./") + name : name);
    // Two paths to one file give one picture of the output.
    const QString canonical = QFileInfo(resolved).canonicalFilePath();
    // The canonical path is empty for a file that does not exist; the resolved path then serves as
    // key, so a missing file is remembered too.
    const QString key = canonical.isEmpty() ? resolved : canonical;
    auto it = pictures_.find(key);
    if (it != pictures_.end())
        return *it;

    PictureFile file;
    // Inside the folder is decided on the file that the path leads to, links followed, so
    // neither "zu/../../x.png" nor a link in the folder to a file elsewhere passes.
    const QString inside = canonical.isEmpty() || canonicalFolder_.isEmpty()
                               ? QString()
                               : QDir(canonicalFolder_).relativeFilePath(canonical);
    // With the dictionary in /d, /d/zu/a.png gives "zu/a.png" and is inside, while /x.png gives
    // "../x.png" and is outside. The slash in "../" keeps a file named "..a.png" inside. If the
    // folder has no canonical path, an existing file counts as outside.
    const bool outside =
        !canonical.isEmpty() && (inside.isEmpty() || inside.startsWith(QLatin1StringView("../")) ||
                                 inside == QLatin1StringView("..") || QDir::isAbsolutePath(inside));
    file.caption = outside || inside.isEmpty() ? QFileInfo(name).fileName() : inside;
    QByteArray bytes;
    QString why;
    if (name.isEmpty()) {
        file.problem =
            QStringLiteral("the picture line ") + quoted(line) + QStringLiteral(" names no file");
    } else if (outside && !options_.allowOutsidePictures) {
        // Decided before readPictureFile, so an outside file is not read unless the options allow
        // it.
        file.kind = Warning::OutsidePicture;
        file.problem = QStringLiteral("the picture file ") + quoted(name) +
                       QStringLiteral(" lies outside the dictionary's folder, and only "
                                      "--allow-outside-pictures publishes such a file");
    } else if (!readPictureFile(resolved, bytes, why)) {
        file.problem = QStringLiteral("the picture file ") + quoted(name) + u' ' + why +
                       QStringLiteral(" (looked for as ") + resolved + u')';
    } else if (options_.probe &&
               options_.probe(resolved).status != dictionary::PictureStatus::Readable) {
        file.problem = QStringLiteral("the picture file ") + quoted(name) +
                       QStringLiteral(" is not a picture that the viewer can decode (not a "
                                      "picture, cut short, or too large to show)");
    } else {
        const PictureKind kind = pictureKind(bytes);
        const char *mediaType = mediaTypeOf(kind);
        if (!options_.probe && kind == PictureKind::Other) {
            file.problem = QStringLiteral("the picture file ") + quoted(name) +
                           QStringLiteral(" is not a picture of a known format");
        } else if (coreFormatsOnly_ && !mediaType) {
            file.problem = QStringLiteral("the picture file ") + quoted(name) +
                           QStringLiteral(" is neither PNG, JPEG nor GIF, which every EPUB "
                                          "reader shows; it is left out of the EPUB");
        } else {
            // The extension follows the contents, not the name: a JPEG named a.png, stored first
            // under "p/", becomes "p/0.jpg". Pictures refused above use up no number.
            file.path = outputFolder_ + QByteArray::number(count_++) + "." + extensionOf(kind);
            if (!store_(file.path, bytes, mediaType))
                file.path.clear();
        }
    }
    // The reference points into the hash, where a later insertion may move it, so use it before
    // the next call.
    return *pictures_.insert(key, file);
}

} // namespace jtnexport
