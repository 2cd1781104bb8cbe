// How the exports read a picture or a cover: the whole file or nothing, with the reason. A
// read that the disk fails part way (EIO) leaves the picture out with the system's reason,
// never as a shorter picture; a read cut by a signal (EINTR) is read on. This test
// program's own read() stands in for the system's and injects the faults.

#include "tools/jtntool/exportsite.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// What the next reads of the file named faulty do: a number of bytes to hand out, or an
// errno to fail with.
struct Step
{
    size_t bytes = 0;
    int error = 0;
};
struct FaultyReads
{
    QByteArray faulty;
    std::vector<Step> steps;
};
FaultyReads faultyReads;

bool readsFaultyFile(int fd)
{
    if (faultyReads.faulty.isEmpty())
        return false;
    char target[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    return length > 0 && QByteArray(target, length).endsWith(faultyReads.faulty);
}

} // namespace

extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
    if (!faultyReads.steps.empty() && readsFaultyFile(fd)) {
        const Step step = faultyReads.steps.front();
        faultyReads.steps.erase(faultyReads.steps.begin());
        if (step.error != 0) {
            errno = step.error;
            return -1;
        }
        count = std::min(count, step.bytes);
    }
    return ssize_t(::syscall(SYS_read, fd, buffer, count));
}

namespace {

TEST(ExportReads, APictureIsReadWholeOrLeftOutWithTheReason)
{
    QTemporaryDir dir;
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(5000, 'p');
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("a.png", picture);
    write("empty.png", {});
    QDir(dir.path()).mkdir("folder.png");
    {
        QFile big(dir.filePath("big.png"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize((qint64(64) << 20) + 1)); // sparse
    }

    struct Case
    {
        const char *name;
        QString file;
        std::vector<Step> steps;
        const char *why; // nullptr: read whole
    };
    const QString ioError = QStringLiteral("cannot be read: ") + QString(std::strerror(EIO));
    const std::vector<Case> cases = {
        {"read at once", "a.png", {}, nullptr},
        {"read in pieces", "a.png", {{3, 0}, {100, 0}}, nullptr},
        {"a signal cuts a read", "a.png", {{3, 0}, {0, EINTR}, {0, EINTR}}, nullptr},
        {"the disk fails at once", "a.png", {{0, EIO}}, "io"},
        {"the disk fails part way", "a.png", {{3, 0}, {0, EIO}}, "io"},
        {"missing", "none.png", {}, "does not exist or cannot be opened"},
        {"a folder", "folder.png", {}, "is not an ordinary file"},
        {"empty", "empty.png", {}, "is empty"},
        {"over 64 MiB", "big.png", {}, "is larger than 64 MiB"},
    };
    for (const Case &c : cases) {
        faultyReads.faulty = "/" + c.file.toUtf8();
        faultyReads.steps = c.steps;
        QByteArray bytes = "left from before";
        QString why;
        const bool read = jtnexport::readPictureFile(dir.filePath(c.file), bytes, why);
        faultyReads.steps.clear();
        if (!c.why) {
            EXPECT_TRUE(read) << c.name << ": " << why.toStdString();
            EXPECT_EQ(bytes, picture) << c.name;
            continue;
        }
        EXPECT_FALSE(read) << c.name;
        const QString expected = std::strcmp(c.why, "io") == 0 ? ioError : QString(c.why);
        EXPECT_EQ(why.toStdString(), expected.toStdString()) << c.name;
    }
}

} // namespace
