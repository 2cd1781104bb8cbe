/*
 * Resolves the running executable's folder through /proc, looks for the picture module in two
 * places relative to it, and wraps the module's C function in a callable that turns a path into a
 * verdict. The first candidate that is a file settles the search: if it does not load or lacks the
 * symbol, the other place is not tried and whyNot carries the loader's own message.
 */
#include "tools/jtntool/picturemodule.h"

#include <QFileInfo>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace {

QString executableFolder()
{
    char buffer[PATH_MAX];
    // readlink adds no zero byte, so its return value is what bounds the string below.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return QFileInfo(QString::fromLocal8Bit(buffer, n)).absolutePath();
}

} // namespace

dictionary::PictureProbe loadPictureProbe(QString &whyNot)
{
    const QString folder = executableFolder();
    for (const QString &candidate :
         {folder + u'/' + QLatin1StringView(pictureModuleName),
          folder + QStringLiteral("/../lib/quelvora/") + QLatin1StringView(pictureModuleName)}) {
        if (!QFileInfo(candidate).isFile())
            continue;
        void *module = ::dlopen(candidate.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            whyNot = QString::fromLocal8Bit(::dlerror());
            return {};
        }
        // The module stays loaded until the program ends.
        auto probe = reinterpret_cast<PictureProbeFunction>(::dlsym(module, pictureProbeSymbol));
        if (!probe) {
            whyNot = QString::fromLocal8Bit(::dlerror());
            return {};
        }
        return [probe](const QString &path) {
            char format[32];
            // The module writes at most 32 bytes, its zero byte among them, so a format's name
            // keeps up to 31 characters.
            const auto status =
                dictionary::PictureStatus(probe(reinterpret_cast<const char16_t *>(path.utf16()),
                                                path.size(), format, sizeof format));
            return dictionary::PictureVerdict{status,
                                              status == dictionary::PictureStatus::RefusedFormat
                                                  ? QString::fromLatin1(format)
                                                  : QString()};
        };
    }
    whyNot =
        QStringLiteral("%1 not found beside jtntool").arg(QLatin1StringView(pictureModuleName));
    return {};
}
