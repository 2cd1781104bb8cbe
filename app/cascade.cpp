/*
 * Numbers the programs running on one display by file locks and turns such a number into a window
 * position. The constructor tries the lock files from 0 upwards and keeps the descriptor of the
 * first one it can lock. That open descriptor is the claim itself, so the Place must live as long
 * as its number is to stay taken. placeFor is plain arithmetic on the number and touches no lock.
 */
#include "app/cascade.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace cascade {

Place::Place(const QString &folder, const QString &display)
{
    if (folder.isEmpty())
        return;
    // The display's name as one file name: no "/" and nothing a shell would trip on.
    const QString key = QString::fromLatin1(display.toUtf8().toPercentEncoding());
    for (int n = 0; n < places; ++n) {
        const QByteArray name = QFile::encodeName(
            QDir(folder).filePath(QStringLiteral("window-%1-%2.lock").arg(key).arg(n)));
        // A flock lock lasts while any copy of the descriptor is open; O_CLOEXEC keeps a program
        // started from this one from holding the place on.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return; // the folder cannot be used: the design place
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            number_ = n;
            return;
        }
        ::close(fd);
    }
}

Place::~Place()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString Place::inRuntimeFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QString folder = QDir(runtime).filePath(QStringLiteral("quelvora"));
    if (!QDir().mkpath(folder))
        return {};
    return folder;
}

QString Place::displayName(const QString &platform, const QList<QByteArray> &qtArguments)
{
    QByteArray server;
    for (qsizetype i = 0; i + 1 < qtArguments.size(); ++i) {
        if (qtArguments[i] == "-display" || qtArguments[i] == "--display")
            server = qtArguments[i + 1];
    }
    if (server.isEmpty())
        server = qgetenv(platform.startsWith(QLatin1StringView("wayland")) ? "WAYLAND_DISPLAY"
                                                                           : "DISPLAY");
    return platform + u' ' + QString::fromLocal8Bit(server);
}

QPoint placeFor(QPoint designPlace, int number, QSize frameSize, const QRect &available)
{
    // How many steps the window can take before its frame leaves the available area.
    const int room = std::min(available.right() + 1 - designPlace.x() - frameSize.width(),
                              available.bottom() + 1 - designPlace.y() - frameSize.height());
    // With room for 100 pixels, 100 / 32 + 1 = 4 positions fit, so number 5 wraps to 1, 32 pixels
    // along. Negative room counts as 0, which keeps the divisor below at least 1.
    const int fitting = std::max(room, 0) / step + 1;
    const int n = number % fitting;
    return designPlace + QPoint(n * step, n * step);
}

} // namespace cascade
