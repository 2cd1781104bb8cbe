#pragma once

#include "tools/jtntool/exportsite.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QString>
#include <functional>

namespace jtnexport {

// The formats a picture file may have, told by its first bytes.
enum class PictureKind { Png, Jpeg, Gif, Bmp, Webp, Other };
PictureKind pictureKind(const QByteArray &bytes);
// The extension that an output gives a picture of this kind ("png").
const char *extensionOf(PictureKind kind);
// The media type of a core media type of EPUB (PNG, JPEG, GIF), or nullptr.
const char *mediaTypeOf(PictureKind kind);

// A picture of the dictionary as an output holds it.
struct PictureFile
{
    QByteArray path; // in the output's picture folder: "p/3.png"; empty when it is left out
    QString problem; // why it is left out
    Warning kind = Warning::PictureLeftOut;
    // What the reader is shown of its name: the path inside the dictionary's folder, or
    // the file's own name for a picture outside it, never a folder above the dictionary.
    QString caption;
};

// Copies the pictures that picture lines name into an output, each file once, however many
// lines or paths name it. A picture is left out, with the reason, when its line names no
// file, when it lies outside the dictionary's folder (unless the options allow it), when it
// cannot be read or decoded, or when the output takes only the core formats of EPUB and it
// is none of them.
class PictureCopier
{
public:
    // Writes a picture's bytes at a path of the output; mediaType is nullptr for a format
    // that is not a core media type of EPUB. False when the write failed.
    using Store =
        std::function<bool(const QByteArray &path, const QByteArray &bytes, const char *mediaType)>;

    // folder: the output's folder of pictures, with its '/' ("p/"). coreFormatsOnly: the
    // output takes PNG, JPEG and GIF alone, which every EPUB reader shows.
    PictureCopier(const SiteOptions &options, const QByteArray &folder, bool coreFormatsOnly,
                  Store store);

    // The picture of a picture line ("pic=zu/a.png"), copied at its first call.
    const PictureFile &picture(const QString &line);

private:
    const SiteOptions &options_;
    const QByteArray outputFolder_;
    const bool coreFormatsOnly_;
    const Store store_;
    const QDir folder_;
    const QString canonicalFolder_;
    QHash<QString, PictureFile> pictures_;
    int count_ = 0;
};

} // namespace jtnexport
