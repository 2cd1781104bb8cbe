#pragma once

// How every output of jtntool reaches the disk: built, each export, and those to come.
//
// - Nothing we write touches what we read: an output is compared with every input by device
//   and inode, after links, before anything is written (overlapWith).
// - An output is written aside and renamed into place whole: a file through a temporary file
//   beside it (OutputFile), a folder through a fresh sibling folder (OutputFolder). Both are
//   created exclusively and never through a symbolic link; the folder's files are made
//   through the fresh folder's own descriptor, so nothing lands outside it.
// - Every write, flush, fsync, close and rename is checked here, and a failure says what
//   failed and why: the output's path and the system's reason (strerror).
// - A full file-size limit is a failed write (SIGXFSZ is ignored, so write() says EFBIG);
//   SIGINT, SIGTERM and SIGHUP while a temporary exists make the next write fail, so the
//   caller removes the temporary and then ends by the signal (endByInterruption).

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace jtnoutput {

// Reads an input file whole. Anything but an ordinary file is refused without blocking on it
// (a FIFO is opened non-blocking, then refused). On a failure why says what and why, without
// the path, which the caller names.
bool readInputFile(const QString &path, QByteArray &bytes, QString &why);

// The identity of a file for telling whether it changed between two readings: device, inode,
// size and modification time (to the nanosecond). exists is false when stat fails.
struct FileIdentity
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    bool operator==(const FileIdentity &) const = default;
};
FileIdentity identityOf(const QString &path);

// Something an output must not be, contain or replace: a file or folder that is read, with
// what it is to the person ("the dictionary", "the picture 'p/1.png'").
struct Input
{
    QString path;
    QString role;
};

// Whether writing output (a file, or a folder when isFolder) would overwrite or replace an
// input: the output is an input (same device and inode after links, so a hard link or a
// symbolic link to it counts), or, as a folder, holds one (an input's folder, or a folder
// above it, after links, is the output). Returns the message that names both, or an empty
// text. An output that does not exist yet overlaps nothing.
QString overlapWith(const QString &output, bool isFolder, const std::vector<Input> &inputs);

// Turns SIGXFSZ into a failed write (EFBIG), and SIGINT, SIGTERM and SIGHUP into a failure of
// the next write while a temporary of this module exists; before one exists, and after the
// last is gone, they end the program at once as usual. Called once, before the first output.
void installSignalHandling();
// The signal that interrupted the output, or 0.
int interruption();
// Ends the program by the signal that interrupted it, as it would have ended without our
// handler (a shell then sees the signal). Called once every temporary is removed.
[[noreturn]] void endByInterruption();

// One output file, written to a temporary file beside it and renamed into place by commit().
// The output must be an ordinary file or absent: a device, a FIFO, a socket or a folder is
// refused. An existing output keeps its permission bits; a symbolic link stays, and the file
// it leads to is replaced. A temporary that is not committed
// is removed by discard() or the destructor.
class OutputFile
{
public:
    explicit OutputFile(const QString &path);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // replace: whether an existing ordinary file may be replaced.
    bool open(bool replace);
    bool write(const char *data, qint64 size);
    // fsync, close, rename, then fsync of the folder; true once the output is in place.
    bool commit();
    void discard();
    // Why the last call failed: the path and the system's reason.
    const QString &error() const { return error_; }

private:
    bool fail(const QString &what, int error);

    QString path_;
    QString error_;
    int folder_ = -1;
    int fd_ = -1;
    std::string temporary_; // the temporary's name in folder_
    std::string name_;      // the output's name in folder_
};

// An OutputFile as a device, for writers that take a QIODevice (the EPUB's archive). A write
// fails with the file's error; open it with QIODevice::WriteOnly | QIODevice::Unbuffered.
class OutputDevice : public QIODevice
{
public:
    explicit OutputDevice(OutputFile &file) : file_(file) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        return file_.write(data, size) ? size : -1;
    }

private:
    OutputFile &file_;
};

// One output folder, written into a fresh folder beside it (".NAME.XXXXXX") and renamed into
// place by commit(), replacing the old folder whole. The fresh folder, and every folder and
// file in it, is created exclusively through the descriptor of the folder above it, never
// through a symbolic link. A folder that is not committed is removed whole by discard() or
// the destructor, and the old one stays as it was.
//
// The output may be absent or an empty folder; with replace, also an earlier output of this
// class, which holds the mark file written at its top (an existing folder without the mark
// is refused, so that a mistyped name never wipes a folder of other files). A symbolic link,
// a file or a device named as the folder is refused.
class OutputFolder
{
public:
    explicit OutputFolder(const QString &path);
    ~OutputFolder();
    OutputFolder(const OutputFolder &) = delete;
    OutputFolder &operator=(const OutputFolder &) = delete;

    bool open(bool replace);
    // Writes a file at a relative path ('/' between folders; no "." or ".." and no empty
    // part), making its folders. Every file is written once.
    bool add(const std::string &relative, const QByteArray &data);
    // Writes a file at a relative path in pieces, for a file too large to hold at once:
    // begin(), then append() each piece in order, then end(). One such file at a time.
    bool begin(const std::string &relative);
    bool append(const char *data, qint64 size);
    bool end();
    // A file without a name in the fresh folder, for data too large to hold from which an
    // output is assembled (written, then read back): having no name, it is gone once closed
    // or once the program ends, however it ends. Returns its descriptor, which the caller
    // closes, or -1 with error() set.
    int scratch();
    // Fails, as the next write would, once a signal has interrupted the output: for a long
    // stretch of work that writes nothing into the folder.
    bool checkInterruption();
    bool commit();
    void discard();
    const QString &error() const { return error_; }

    // The name of the file that marks a folder as an output of this class.
    static const char markName[];

private:
    bool fail(const QString &what, int error);
    int folderFor(const std::string &relative, std::string &fileName);

    QString path_;
    QString error_;
    int parent_ = -1;
    int fresh_ = -1;
    bool replacing_ = false;
    std::string name_;
    std::string freshName_;
    int piece_ = -1; // the file that begin() opened
    QString pieceShown_;
    std::map<std::string, int> folders_; // folders made in the fresh one, by relative path
};

} // namespace jtnoutput
