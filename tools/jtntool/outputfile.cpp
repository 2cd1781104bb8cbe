/*
 * Reads inputs whole, and puts outputs on the disk by building them beside their destination and
 * renaming them over it at the end. Both kinds of output go through open(), the writes and then
 * commit(); fail() words the error and discards the unfinished work, and the destructors discard
 * what was not committed. The signal handler shares a counter and a flag with all of this: while
 * the counter is above zero a signal is only recorded, and later steps turn that record into an
 * ordinary failure. The caller can then see it through interruption() and finish with
 * endByInterruption().
 */
#include "tools/jtntool/outputfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace jtnoutput {

namespace {

// How many temporaries of this module exist: while there are any, a signal that would end
// the program only marks the output as interrupted, so that the temporaries are removed first.
std::atomic<int> liveTemporaries{0};
// Set in the handler and never reset, so one recorded signal makes the later checks in write(),
// begin() and commit() fail too. A second signal replaces the number of the first. The type is one
// that a handler may store to while ordinary code reads it.
volatile std::sig_atomic_t interruptedBy = 0;
constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void onEndingSignal(int signal)
{
    // With nothing to clean up, the default action is restored and the signal raised again. It is
    // blocked while its own handler runs, so it stays pending and ends the program when the
    // handler returns.
    if (liveTemporaries.load() == 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    interruptedBy = signal;
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString signalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}

// Paths go to the system calls in the file name encoding of Qt, so that they name the same files
// as QFile and QFileInfo do.
std::string encoded(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// A name for a temporary beside name: hidden, and short enough for any file system.
std::string temporaryName(const std::string &name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The cut at 200 bytes bounds the result at 1 + 200 + 1 + 8 = 210 bytes, below the usual limit
    // of 255 for one name. For "out.html" it gives ".out.html." and eight random characters. The
    // name is not checked for being free: callers create it exclusively, and open() draws another
    // on EEXIST.
    std::string out = "." + name.substr(0, 200) + ".";
    // sizeof counts the closing zero byte too, so 37 - 1 = 36 is the bound, and bounded() returns
    // 0 to 35.
    for (int i = 0; i < 8; ++i)
        out += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return out;
}

// Repeats write() until the whole block is out, since one call may take only a part: of 100000
// bytes a first call may accept 65536, and the next starts there with 34464 left. On a failure
// error holds the errno value, and an unknown part of the block may already be in the file.
bool writeWhole(int fd, const char *data, qint64 size, int &error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            // An interrupted call is repeated only if no ending signal was recorded; otherwise
            // EINTR goes back to the caller, and fail() words it as an interruption.
            if (errno == EINTR && interruptedBy == 0)
                continue;
            error = errno == EINTR ? EINTR : errno;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Removes a folder and everything in it without following a symbolic link and without
// leaving its file system; true when it is gone.
bool removeTree(int at, const std::string &name)
{
    const int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A plain file or a symbolic link cannot be opened with these flags, so it is unlinked itself,
    // and the target of a link is left alone. A name that does not exist counts as removed.
    if (fd < 0)
        return errno == ENOENT || ::unlinkat(at, name.c_str(), 0) == 0;
    struct stat top;
    if (::fstat(fd, &top) != 0) {
        ::close(fd);
        return false;
    }
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // The names are collected before anything is deleted, because deleting entries while readdir()
    // walks the folder can disturb the walk. The stream owns fd from fdopendir() on: closedir()
    // closes it, and until then the loop below still works through it.
    std::vector<std::string> names;
    while (const dirent *e = ::readdir(dir)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..")
            names.emplace_back(n);
    }
    // One failure does not stop the loop, so as much as possible is removed. That is why the
    // removals below stand to the left of "&& ok": the other way round, they would be skipped
    // after the first failure.
    bool ok = true;
    for (const std::string &n : names) {
        struct stat st;
        if (::fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = ok && errno == ENOENT;
            continue;
        }
        // The device is compared before descending, so a file system mounted inside the folder is
        // not emptied. It counts as a failure, and the result is false.
        if (S_ISDIR(st.st_mode))
            ok = (st.st_dev == top.st_dev && removeTree(fd, n)) && ok;
        else
            ok = ::unlinkat(fd, n.c_str(), 0) == 0 && ok;
    }
    ::closedir(dir);
    return ::unlinkat(at, name.c_str(), AT_REMOVEDIR) == 0 && ok;
}

// The output's folder and its name in it; a name that is "." or ".." or ends in '/' is the
// folder's own name.
void splitPath(const QString &path, QString &folder, std::string &name)
{
    QString p = path;
    // "a/b//" becomes "a/b", while a lone "/" is kept; for that one the file name is empty, which
    // OutputFolder::open() refuses.
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    QFileInfo info(p);
    if (info.fileName() == u"." || info.fileName() == u"..") {
        // With "/srv/out" as the current folder, "." becomes the folder "/srv" and the name "out",
        // so that a sibling can be made and renamed over it. A path that does not resolve is only
        // made absolute and can keep its dots.
        const QString canonical = info.canonicalFilePath();
        info.setFile(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    }
    folder = info.path();
    name = encoded(info.fileName());
}

} // namespace

bool readInputFile(const QString &path, QByteArray &bytes, QString &why)
{
    // O_NONBLOCK lets the open of a FIFO without a writer return at once. The kind is then checked
    // on the descriptor, not on the path, so the file that is checked is the one that is read.
    const int fd = ::open(encoded(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = reason(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        why = reason(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder")
                                  : QStringLiteral("it is not an ordinary file");
        ::close(fd);
        return false;
    }
    // An earlier content survives a refusal above, but a read error further down leaves the part
    // read so far in bytes. The caller should use bytes only when the result is true.
    bytes.clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = reason(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buffer, qsizetype(n));
    }
    ::close(fd);
    return true;
}

// Links are followed, so the identity is that of the file they lead to. When stat fails all the
// fields keep their defaults, and two such results compare equal: a file missing at both readings
// counts as unchanged.
FileIdentity identityOf(const QString &path)
{
    FileIdentity id;
    struct stat st;
    if (::stat(encoded(path).c_str(), &st) != 0)
        return id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modifiedSeconds = st.st_mtim.tv_sec;
    id.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return id;
}

QString overlapWith(const QString &output, bool isFolder, const std::vector<Input> &inputs)
{
    struct stat out;
    if (::stat(encoded(output).c_str(), &out) != 0)
        return {};
    const bool folder = isFolder && S_ISDIR(out.st_mode);
    // Whether a folder (a canonical path) is the output or lies inside it, by folder.
    std::map<std::string, bool> inside;
    // Climbs from a folder towards "/" until one has the output's device and inode. For "/a/b/c"
    // it tries that path, then "/a/b", "/a" and "/". Each answer is remembered, so many inputs
    // from one folder cost one climb. A lambda cannot name itself, hence the self parameter.
    auto holds = [&](std::string dir, auto &self) -> bool {
        if (dir.empty())
            return false;
        const auto it = inside.find(dir);
        if (it != inside.end())
            return it->second;
        struct stat st;
        bool result = false;
        if (::stat(dir.c_str(), &st) == 0 && st.st_dev == out.st_dev && st.st_ino == out.st_ino) {
            result = true;
        } else if (dir != "/") {
            const size_t slash = dir.rfind('/');
            result = self(slash == 0 ? std::string("/") : dir.substr(0, slash), self);
        }
        inside.emplace(std::move(dir), result);
        return result;
    };
    // First whether the output is an input, then whether it holds one: the output named
    // "." in the dictionary's folder is that folder before it is what holds the dictionary.
    for (const Input &input : inputs) {
        struct stat st;
        if (::stat(encoded(input.path).c_str(), &st) == 0 && st.st_dev == out.st_dev &&
            st.st_ino == out.st_ino)
            return QStringLiteral("%1 is %2 (%3): jtntool never writes over what it reads")
                .arg(output, input.role, input.path);
    }
    for (const Input &input : inputs) {
        if (!folder)
            break;
        // The links are resolved first, because cutting parts off a path with links in it would
        // climb through the wrong folders. realpath() allocates the result, which is freed below.
        // An input that cannot be resolved is passed over.
        char *canonical = ::realpath(encoded(input.path).c_str(), nullptr);
        if (!canonical)
            continue;
        const std::string c = canonical;
        std::free(canonical);
        // The search starts at the folder of the input, since the input itself was compared in the
        // loop above. For "/x" the slash is at 0, and the folder is "/", not an empty text.
        const size_t slash = c.rfind('/');
        if (slash != std::string::npos &&
            holds(slash == 0 ? std::string("/") : c.substr(0, slash), holds))
            return QStringLiteral("%1 holds %2 (%3): jtntool never writes over what it reads, "
                                  "and the export replaces its folder whole")
                .arg(output, input.role, input.path);
    }
    return {};
}

void installSignalHandling()
{
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action;
    // The zeroed flags leave SA_RESTART out, so a blocked system call returns EINTR after a signal
    // instead of going on, and writeWhole() can notice it.
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    for (const int s : endingSignals) {
        // A signal that the caller of jtntool ignores stays ignored.
        struct sigaction old;
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        ::sigaction(s, &action, nullptr);
    }
}

int interruption()
{
    return interruptedBy;
}

void endByInterruption()
{
    // Without a recorded signal SIGTERM is used, so the function ends the program in either case.
    const int s = interruptedBy ? int(interruptedBy) : SIGTERM;
    // Death by a signal does not flush the stdio buffers, so messages still in them would be lost.
    std::fflush(nullptr);
    std::signal(s, SIG_DFL);
    sigset_t set;
    // The signal may be blocked in the mask this thread has; raise() would then only leave it
    // pending.
    sigemptyset(&set);
    sigaddset(&set, s);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(s);
    // Reached only if raise() returns. The status follows the shell's convention, for example 128
    // + 2 = 130 for SIGINT.
    std::_Exit(128 + s);
}

// --- OutputFile -----------------------------------------------------------------------

OutputFile::OutputFile(const QString &path) : path_(path) {}

OutputFile::~OutputFile()
{
    discard();
}

// The errno value comes in as an argument, because the calls in discard() can change errno. The
// text of what runs straight on into the path, as in "cannot write" and then the name; for an
// interruption it is not used, hence the empty one that callers pass. The result is false, so
// callers can return the call itself.
bool OutputFile::fail(const QString &what, int error)
{
    error_ =
        error == EINTR && interruptedBy
            ? QStringLiteral("interrupted by %1; %2 is left as it was")
                  .arg(signalName(interruptedBy), path_)
            : QStringLiteral("%1 %2: %3; %2 is left as it was").arg(what, path_, reason(error));
    discard();
    return false;
}

bool OutputFile::open(bool replace)
{
    struct stat st;
    // stat() follows links, so the checks below judge the file at the end of a link. A link that
    // leads nowhere passes them as absent and is caught after lstat().
    const bool exists = ::stat(encoded(path_).c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error_ = QStringLiteral("%1 is a folder, not an ordinary file").arg(path_);
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        const char *kind = S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                           : S_ISFIFO(st.st_mode)                     ? "a FIFO"
                           : S_ISSOCK(st.st_mode)                     ? "a socket"
                                                                      : "no ordinary file";
        error_ = QStringLiteral("%1 is %2, not an ordinary file: it is never replaced")
                     .arg(path_, QLatin1StringView(kind));
        return false;
    }
    if (exists && !replace) {
        error_ = QStringLiteral("%1 exists; --force replaces it").arg(path_);
        return false;
    }
    // A symbolic link keeps leading where it leads: the file it names is the one replaced.
    QString target = path_;
    struct stat link;
    if (::lstat(encoded(path_).c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        target = QFileInfo(path_).canonicalFilePath();
        if (target.isEmpty()) {
            error_ = QStringLiteral("%1 is a symbolic link that leads to no file").arg(path_);
            return false;
        }
    }
    QString folder;
    splitPath(target, folder, name_);
    // The folder stays open until commit() or discard(): the temporary is made, renamed and
    // removed relative to this descriptor, so these steps meet in one folder even if its path
    // changes meanwhile.
    folder_ = ::open(encoded(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        return fail(QStringLiteral("cannot open the folder %1 to write").arg(folder), errno);
    // Counted before it exists: a signal from then on waits for it to be removed.
    ++liveTemporaries;
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporary_ = temporaryName(name_);
        fd_ = ::openat(folder_, temporary_.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name already in use is worth another draw, and after 101 tries that ends as well.
        if (fd_ < 0 && (errno != EEXIST || attempt == 100)) {
            const int error = errno;
            temporary_.clear();
            // The count is taken back here because the name was cleared: discard(), called by
            // fail(), lowers it only for a name that is set. The two must change together, or
            // signals would be held back for good or let through too early.
            --liveTemporaries;
            return fail(QStringLiteral("cannot make a temporary file beside"), error);
        }
    }
    // Deliberate: a file system that keeps no permission bits refuses fchmod, and the
    // output is still right.
    if (exists)
        (void)::fchmod(fd_, st.st_mode & 07777);
    return true;
}

bool OutputFile::write(const char *data, qint64 size)
{
    int error = 0;
    // After a failure the file is closed, so further writes stop here, and error() still tells of
    // the first failure.
    if (fd_ < 0)
        return false;
    // A signal that arrives between two writes interrupts no system call, so it has to be looked
    // for here.
    if (interruptedBy)
        return fail({}, EINTR);
    if (!writeWhole(fd_, data, size, error))
        return fail(QStringLiteral("cannot write"), error);
    return true;
}

bool OutputFile::commit()
{
    if (fd_ < 0)
        return false;
    if (interruptedBy)
        return fail({}, EINTR);
    // The data is flushed before the rename. In the other order, a crash could leave the output's
    // name on a file whose content never reached the disk.
    if (::fsync(fd_) != 0)
        return fail(QStringLiteral("cannot write"), errno);
    // The member is cleared before close(), as the descriptor is given up even when close()
    // reports an error, and discard() would otherwise close the same number again.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return fail(QStringLiteral("cannot write"), errno);
    if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0)
        return fail(QStringLiteral("cannot rename a temporary file to"), errno);
    // Cleared only after the rename: until then a failure must still remove the temporary, and
    // from here on no file has that name.
    temporary_.clear();
    --liveTemporaries;
    // The rename reaches the disk with its folder.
    const bool synced = ::fsync(folder_) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(folder_);
    folder_ = -1;
    // fail() is not used here, since its message says that the output is left as it was, and by
    // now it has been replaced. EINVAL passes, because it means that the folder cannot be synced
    // at all.
    if (!synced) {
        error_ = QStringLiteral("%1 is written, but its folder cannot be flushed to the disk: %2")
                     .arg(path_, reason(error));
        return false;
    }
    return true;
}

// May be called at any time and more than once, since each member is reset as it is released;
// after a successful commit() nothing is left for it to do. The temporary has to be unlinked
// before folder_, which its name is relative to, is closed.
void OutputFile::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) {
        ::unlinkat(folder_, temporary_.c_str(), 0);
        temporary_.clear();
        --liveTemporaries;
    }
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
}

// --- OutputFolder ---------------------------------------------------------------------

const char OutputFolder::markName[] = ".jtntool-edition";

namespace {

// open() looks only for an ordinary file with the mark's name and does not read it, so the wording
// can change without shutting out earlier outputs.
const char markText[] = "This folder was written by jtntool export; jtntool export --force "
                        "replaces it whole.\n";

// Whether the folder name in at holds nothing; -1 when it cannot be read.
int isEmptyFolder(int at, const std::string &name)
{
    const int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return -1;
    }
    int empty = 1;
    while (const dirent *e = ::readdir(dir)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..") {
            empty = 0;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

} // namespace

OutputFolder::OutputFolder(const QString &path) : path_(path) {}

OutputFolder::~OutputFolder()
{
    discard();
}

// Here what already names the file or folder concerned, so the path is added only at the end of
// the message. One failed piece discards the whole fresh folder, not just that piece.
bool OutputFolder::fail(const QString &what, int error)
{
    error_ = error == EINTR && interruptedBy
                 ? QStringLiteral("interrupted by %1; %2 is left as it was")
                       .arg(signalName(interruptedBy), path_)
                 : QStringLiteral("%1: %2; %3 is left as it was").arg(what, reason(error), path_);
    discard();
    return false;
}

bool OutputFolder::open(bool replace)
{
    QString folder;
    splitPath(path_, folder, name_);
    if (name_.empty() || name_ == "/" || name_ == "." || name_ == "..") {
        error_ = QStringLiteral("%1 cannot be replaced by a web edition").arg(path_);
        return false;
    }
    parent_ = ::open(encoded(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent_ < 0)
        return fail(
            QStringLiteral("cannot open the folder %1 that is to hold %2").arg(folder, path_),
            errno);
    struct stat st;
    // Unlike OutputFile::open(), this does not follow a link in the last part of the path: the
    // rename would replace the link and not the folder behind it.
    if (::fstatat(parent_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            error_ = QStringLiteral("%1 is a symbolic link: name the folder itself").arg(path_);
            discard();
            return false;
        }
        if (!S_ISDIR(st.st_mode)) {
            error_ = QStringLiteral("%1 exists and is not a folder").arg(path_);
            discard();
            return false;
        }
        const int empty = isEmptyFolder(parent_, name_);
        if (empty < 0)
            return fail(QStringLiteral("cannot read the folder %1").arg(path_), errno);
        if (!empty && !replace) {
            error_ = QStringLiteral("%1 is not empty; --force replaces an earlier web edition "
                                    "whole")
                         .arg(path_);
            discard();
            return false;
        }
        if (!empty) {
            struct stat mark;
            const std::string markPath = name_ + "/" + markName;
            if (::fstatat(parent_, markPath.c_str(), &mark, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(mark.st_mode)) {
                error_ = QStringLiteral("%1 holds files that no export wrote (it has no file %2), "
                                        "so --force does not replace it: remove it yourself, or "
                                        "name another folder")
                             .arg(path_, QLatin1StringView(markName));
                discard();
                return false;
            }
        }
        // Also set for an empty folder; commit() looks again whether it is still empty before it
        // chooses how to replace it.
        replacing_ = true;
    } else if (errno != ENOENT) {
        return fail(QStringLiteral("cannot look at %1").arg(path_), errno);
    }
    // Counted before it exists: a signal from then on waits for it to be removed.
    ++liveTemporaries;
    for (int attempt = 0;; ++attempt) {
        freshName_ = temporaryName(name_);
        if (::mkdirat(parent_, freshName_.c_str(), 0777) == 0)
            break;
        if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            freshName_.clear();
            --liveTemporaries;
            return fail(QStringLiteral("cannot make a folder beside %1").arg(path_), error);
        }
    }
    fresh_ = ::openat(parent_, freshName_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // The fresh folder exists and is counted by now, so fail() removes it by its name and lowers
    // the count.
    if (fresh_ < 0)
        return fail(QStringLiteral("cannot open the folder made beside %1").arg(path_), errno);
    return true;
}

// Walks the path one part at a time and returns the descriptor of the last folder, with the file's
// name in fileName. For "a/b/c.html" it makes or finds "a", then "a/b", and returns the latter
// with "c.html". The descriptor stays owned by folders_ or fresh_, so the caller must not close
// it. A leading or doubled '/' gives an empty part and so EINVAL.
int OutputFolder::folderFor(const std::string &relative, std::string &fileName)
{
    int at = fresh_;
    size_t start = 0;
    for (;;) {
        const size_t slash = relative.find('/', start);
        const std::string part =
            relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") {
            errno = EINVAL;
            return -1;
        }
        if (slash == std::string::npos) {
            fileName = part;
            return at;
        }
        // The key is the path from the top, as "b" alone could mean both "a/b" and "c/b".
        const std::string folder = relative.substr(0, slash);
        auto it = folders_.find(folder);
        if (it == folders_.end()) {
            // A name that is already there is let through, and the open below then accepts it only
            // if it is a real folder, not a file or a link.
            if (::mkdirat(at, part.c_str(), 0777) != 0 && errno != EEXIST)
                return -1;
            const int fd =
                ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                return -1;
            it = folders_.emplace(folder, fd).first;
        }
        at = it->second;
        start = slash + 1;
    }
}

bool OutputFolder::add(const std::string &relative, const QByteArray &data)
{
    return begin(relative) && append(data.constData(), data.size()) && end();
}

bool OutputFolder::begin(const std::string &relative)
{
    // Refuses a second file while one is open, and any file before open() or after a failure.
    // Nothing is discarded here, and error() keeps its earlier text.
    if (fresh_ < 0 || piece_ >= 0)
        return false;
    if (interruptedBy)
        return fail({}, EINTR);
    // Kept for the messages of append() and end(), and built from the final path, because the
    // fresh folder's name would mean nothing to the reader.
    pieceShown_ = path_ + u'/' + QString::fromStdString(relative);
    std::string fileName;
    const int at = folderFor(relative, fileName);
    if (at < 0)
        return fail(QStringLiteral("cannot make the folder of %1").arg(pieceShown_), errno);
    // O_EXCL makes a path that is given twice fail instead of overwriting the first file.
    piece_ =
        ::openat(at, fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (piece_ < 0)
        return fail(QStringLiteral("cannot make %1").arg(pieceShown_), errno);
    return true;
}

bool OutputFolder::append(const char *data, qint64 size)
{
    if (piece_ < 0)
        return false;
    int error = 0;
    if (!writeWhole(piece_, data, size, error)) {
        ::close(piece_);
        piece_ = -1;
        return fail(QStringLiteral("cannot write %1").arg(pieceShown_), error);
    }
    return true;
}

bool OutputFolder::end()
{
    if (piece_ < 0)
        return false;
    const int fd = piece_;
    piece_ = -1;
    if (::close(fd) != 0)
        return fail(QStringLiteral("cannot write %1").arg(pieceShown_), errno);
    return true;
}

bool OutputFolder::checkInterruption()
{
    return interruptedBy ? fail({}, EINTR) : true;
}

int OutputFolder::scratch()
{
    if (fresh_ < 0)
        return -1;
    // Without O_TMPFILE (an older kernel or a file system that lacks it) a named file is
    // made and its name removed at once: it is then as nameless.
    int fd = ::openat(fresh_, ".", O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    // A kernel that does not know O_TMPFILE sees a request to open a folder for writing and
    // answers EISDIR; a file system without support answers EOPNOTSUPP. Other errors, such as a
    // full disk, would hit a named file too and are reported.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        const std::string name = temporaryName("scratch");
        fd = ::openat(fresh_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
        if (fd >= 0)
            ::unlinkat(fresh_, name.c_str(), 0);
    }
    // This discards the whole fresh folder as well, so after -1 the output cannot be continued.
    if (fd < 0)
        fail(QStringLiteral("cannot make a scratch file in %1").arg(path_), errno);
    return fd;
}

bool OutputFolder::commit()
{
    if (fresh_ < 0)
        return false;
    // The mark is written like any other file, so a piece begun before must have been ended, or
    // add() refuses and the commit stops here.
    if (!add(markName, QByteArray(markText)))
        return false;
    // The last explicit look at the flag. A signal recorded once the folders are being swapped
    // does not undo the swap, and commit() can still return true, so the caller has to ask
    // interruption() as well.
    if (interruptedBy)
        return fail({}, EINTR);
    // One flush of the file system rather than one for each of thousands of files; since
    // Linux 5.8 it reports a write that failed after write() returned.
    if (::syncfs(fresh_) != 0)
        return fail(QStringLiteral("cannot write %1 to the disk").arg(path_), errno);
    for (auto &[name, fd] : folders_)
        ::close(fd);
    folders_.clear();
    ::close(fresh_);
    fresh_ = -1;

    // The old folder (an empty one is simply replaced) changes places with the new one in one
    // step where the file system can; else it is moved aside first, and back on a failure.
    std::string old;
    // An empty folder can be replaced by a plain rename, but a filled one makes rename fail. It is
    // looked at again because files may have come in since open(); a folder that cannot be read
    // gives -1 and is treated as filled.
    if (replacing_ && isEmptyFolder(parent_, name_) != 1) {
        if (::renameat2(parent_, freshName_.c_str(), parent_, name_.c_str(), RENAME_EXCHANGE) ==
            0) {
            // After the exchange the temporary name belongs to the old folder, which is what has
            // to be removed.
            old = freshName_;
        } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
            // Two renames leave a short time in which nothing has the output's name. For "out" the
            // old folder waits as ".out.old." and eight random characters.
            old = temporaryName(name_ + ".old");
            if (::renameat(parent_, name_.c_str(), parent_, old.c_str()) != 0)
                return fail(QStringLiteral("cannot move %1 aside").arg(path_), errno);
            if (::renameat(parent_, freshName_.c_str(), parent_, name_.c_str()) != 0) {
                // Saved first, because moving the old folder back can change errno, and the
                // message must give the reason of the failed rename.
                const int error = errno;
                ::renameat(parent_, old.c_str(), parent_, name_.c_str());
                return fail(QStringLiteral("cannot put %1 in place").arg(path_), error);
            }
        } else {
            return fail(QStringLiteral("cannot put %1 in place").arg(path_), errno);
        }
    } else if (::renameat(parent_, freshName_.c_str(), parent_, name_.c_str()) != 0) {
        return fail(QStringLiteral("cannot put %1 in place").arg(path_), errno);
    }
    // From here discard() must not touch the new output, and with the name cleared it removes
    // nothing.
    freshName_.clear();
    // The earlier edition is removed while a signal still waits for it.
    bool ok = true;
    // The new output is already in place, so a failure from here on makes the result false but
    // undoes nothing, and the message says that it is written.
    if (!old.empty() && !removeTree(parent_, old)) {
        error_ = QStringLiteral("%1 is written, but the earlier edition, moved to %2, cannot be "
                                "removed whole: %3")
                     .arg(path_, QFile::decodeName(old.c_str()), reason(errno));
        ok = false;
    }
    --liveTemporaries;
    if (ok && ::fsync(parent_) != 0 && errno != EINVAL) {
        error_ = QStringLiteral("%1 is written, but its folder cannot be flushed to the disk: %2")
                     .arg(path_, reason(errno));
        ok = false;
    }
    ::close(parent_);
    parent_ = -1;
    return ok;
}

// Works from the inside out: the open file, the folders, the fresh folder, then its removal.
// parent_ is closed last, because removeTree() finds the fresh folder by its name in it.
void OutputFolder::discard()
{
    if (piece_ >= 0)
        ::close(piece_);
    piece_ = -1;
    for (auto &[name, fd] : folders_)
        ::close(fd);
    folders_.clear();
    if (fresh_ >= 0)
        ::close(fresh_);
    fresh_ = -1;
    if (!freshName_.empty()) {
        removeTree(parent_, freshName_);
        freshName_.clear();
        --liveTemporaries;
    }
    if (parent_ >= 0)
        ::close(parent_);
    parent_ = -1;
}

} // namespace jtnoutput
