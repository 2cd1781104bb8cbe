// The picture test of `jtntool check`, in a module of its own: it needs Qt GUI, which the
// searches do not, and loading Qt GUI's libraries costs every run of the tool several
// milliseconds. jtntool loads this module only when it checks a dictionary.

#include "tools/jtntool/picturemodule.h"
#include "viewer/pictureloader.h"

#include <QFileInfo>

extern "C" __attribute__((visibility("default"))) int
quelvoraProbePicture(const char16_t *path, long long length, char *format, int formatCapacity)
{
    if (formatCapacity > 0)
        format[0] = '\0';
    const QString name(reinterpret_cast<const QChar *>(path), qsizetype(length));
    if (!QFileInfo(name).isFile())
        return int(dictionary::PictureStatus::Missing);
    QString refused;
    if (viewer::loadPicture(name, &refused))
        return int(dictionary::PictureStatus::Readable);
    if (refused.isEmpty())
        return int(dictionary::PictureStatus::Undecodable);
    if (formatCapacity > 0)
        qstrncpy(format, refused.toLatin1().constData(), size_t(formatCapacity));
    return int(dictionary::PictureStatus::RefusedFormat);
}
