#pragma once

// Faults of the disk and of the run, for the tests of what jtntool writes: a small or a
// read-only file system, a file-size limit, a signal sent once the run has reached a point
// that the test can see on the disk.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace outputfaults {

// How a run ended: by its exit status, or by a signal.
struct Ended
{
    bool bySignal = false;
    int code = -1; // the exit status, or the signal
    QByteArray err;
};

// Runs jtntool with args in workingDirectory. fileSizeLimit > 0 sets RLIMIT_FSIZE (bytes) in
// the child only. While the run goes on, whileRunning(pid) is called about every
// millisecond until it returns true; standard error is read all the while, so that a run
// that says much never blocks on it.
inline Ended runJtntoolWith(const QStringList &args, const QString &workingDirectory,
                            rlim_t fileSizeLimit = 0,
                            const std::function<bool(pid_t)> &whileRunning = {})
{
    std::vector<std::string> words{JTNTOOL};
    for (const QString &a : args)
        words.push_back(QFile::encodeName(a).toStdString());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string dir = QFile::encodeName(workingDirectory).toStdString();

    int pipeFds[2];
    EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 2);
        if (fileSizeLimit > 0) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (!dir.empty() && ::chdir(dir.c_str()) != 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    Ended ended;
    bool reached = !whileRunning;
    const auto give = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    char buffer[4096];
    ssize_t n;
    const auto end = [&](int status) {
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            ended.err.append(buffer, n);
        ended.bySignal = WIFSIGNALED(status);
        ended.code = ended.bySignal ? WTERMSIG(status) : WEXITSTATUS(status);
    };
    for (;;) {
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            ended.err.append(buffer, n);
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            end(status);
            break;
        }
        if (!reached) {
            // The run stands still while whileRunning looks at it, so that it cannot run on
            // past the point looked for, and end, between the look and what whileRunning
            // does then (a signal stays pending until the run goes on).
            ::kill(pid, SIGSTOP);
            if (::waitpid(pid, &status, WUNTRACED) == pid && !WIFSTOPPED(status)) {
                end(status);
                break;
            }
            reached = whileRunning(pid);
            ::kill(pid, SIGCONT);
        }
        if (std::chrono::steady_clock::now() > give) {
            ::kill(pid, SIGKILL);
            ADD_FAILURE() << "waited 300 s for jtntool " << args.join(u' ').toStdString()
                          << " to end; killed it";
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ::close(pipeFds[0]);
    EXPECT_TRUE(reached) << "jtntool " << args.join(u' ').toStdString()
                         << " ended before the point where the test interrupts it";
    return ended;
}

// A tmpfs of a few pages mounted on a folder, optionally read-only, unmounted on
// destruction. Mounting needs root (and a system that lets it mount); why tells what is
// missing when it cannot be had.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, qint64 bytes, bool readOnly = false)
        : folder_(QFile::encodeName(folder).toStdString())
    {
        if (::geteuid() != 0) {
            why = "a small file system is mounted only as root (this run is not root)";
            return;
        }
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) !=
            0) {
            why = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Makes a read-only disk from a mounted one, keeping what it holds.
    bool makeReadOnly()
    {
        return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    std::string why;

private:
    std::string folder_;
    bool mounted_ = false;
};

// Fills the file system that holds folder, leaving free at most the given bytes (rounded to
// its pages), with a file named filler.
inline void fill(const QString &folder, qint64 leaveFree)
{
    const std::string path = QFile::encodeName(QDir(folder).filePath("filler")).toStdString();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    qint64 size = 0;
    ssize_t n;
    while ((n = ::write(fd, block.data(), block.size())) > 0)
        size += n;
    ASSERT_EQ(errno, ENOSPC);
    ASSERT_EQ(::ftruncate(fd, size > leaveFree ? size - leaveFree : 0), 0);
    ::close(fd);
}

// Every file and folder under a folder, with each file's bytes and each link's target, for
// telling that nothing changed.
inline QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> all;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = QDir(folder).relativeFilePath(path);
        if (info.isSymLink()) {
            all[name] = "-> " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            all[name] = "folder";
        } else if (info.isFile()) {
            QFile f(path);
            all[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
        } else {
            all[name] = "special";
        }
    }
    return all;
}

// The names whose presence or bytes differ between two snapshots, one a line; empty when
// they are the same (a short report where comparing the maps would print every byte).
inline std::string difference(const QMap<QString, QByteArray> &now,
                              const QMap<QString, QByteArray> &was)
{
    std::string out;
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (!was.contains(it.key()))
            out += "new: " + it.key().toStdString() + "\n";
        else if (was.value(it.key()) != it.value())
            out += "changed: " + it.key().toStdString() + "\n";
    }
    for (auto it = was.begin(); it != was.end(); ++it) {
        if (!now.contains(it.key()))
            out += "gone: " + it.key().toStdString() + "\n";
    }
    return out;
}

} // namespace outputfaults
