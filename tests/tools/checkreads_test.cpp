// What the checker says when a file cannot be read: the dictionary, the manual beside it
// or a picture that an entry names, each failing as the system fails it (EIO from a disk,
// EMFILE when the process has no descriptor left, ENOMEM), at the open or in the middle of
// the file. Each is a finding of its own with the system's reason, never a fault of the
// file's content. The failures are injected through the checker's file access.

#include "dictionary/check.h"
#include "dictionary/check/fileaccess.h"
#include "dictionary/check/linebytes.h"
#include "dictionary/cp932.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using dictionary::FindingCode;
using dictionary::checking::FileAccess;
using dictionary::checking::LineSource;

namespace {

// The lines of a file up to a chosen line, then a read that fails with error (or, for
// ENOMEM with throws, an allocation that fails).
class FailingLines : public LineSource
{
public:
    FailingLines(std::unique_ptr<LineSource> lines, qint64 goodLines, int error, bool throws)
        : lines_(std::move(lines)), goodLines_(goodLines), error_(error), throws_(throws)
    {
    }
    bool next(std::string_view &line) override
    {
        if (read_ == goodLines_) {
            if (throws_)
                throw std::bad_alloc();
            failed_ = true;
            return false;
        }
        ++read_;
        return lines_->next(line);
    }
    bool failed() const override { return failed_ || lines_->failed(); }
    int error() const override { return failed_ ? error_ : lines_->error(); }
    bool lineTooLong() const override { return !failed_ && lines_->lineTooLong(); }

private:
    std::unique_ptr<LineSource> lines_;
    qint64 goodLines_;
    int error_;
    bool throws_;
    qint64 read_ = 0;
    bool failed_ = false;
};

// The system's files, but the one whose name ends with failing fails: its open (at the
// given opening, 1 for the first), or its read after goodLines lines.
class FailingFiles : public FileAccess
{
public:
    QString failing;
    int error = EIO;
    int failingOpen = 1;   // which opening of the file fails, or is read to a failure
    qint64 goodLines = -1; // -1: the open fails
    bool throws = false;

    std::unique_ptr<LineSource> openLines(const QString &path, int &openError) override
    {
        std::unique_ptr<LineSource> lines = FileAccess::openLines(path, openError);
        if (!path.endsWith(failing) || ++opens_ != failingOpen || !lines)
            return lines;
        if (goodLines < 0) {
            openError = error;
            return nullptr;
        }
        return std::make_unique<FailingLines>(std::move(lines), goodLines, error, throws);
    }
    int readError(const QString &path) override
    {
        return path.endsWith(failing) ? error : FileAccess::readError(path);
    }

private:
    int opens_ = 0;
};

#define TITLE "\x8E\xAB\x8F\x91" // 辞書
#define ARROW "\x81\xA8"         // →

// A clean dictionary of two records, one naming a picture that is there and the other by a
// part of its headword (a term that only a second reading of the file resolves), and a
// clean manual.
struct Folder
{
    Folder()
    {
        write("quelvora.jtn", TITLE " t\r\nY\r\nalpha\r\na\r\npic=zu/a.png\r\n" ARROW "bet\r\n/\r\n"
                                    "G\r\nbeta\r\nb\r\nbody\r\n/\r\n*end\r\n");
        write("quelvorajiten.txt", "manual\r\none\r\ntwo\r\n");
        QDir(dir.path()).mkdir("zu");
        write("zu/a.png", "a picture");
    }
    void write(const char *name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

// Every picture that is there decodes, but the one whose read fails: the probe sees what
// the viewer's loader would, a file it cannot decode.
dictionary::PictureVerdict probe(const QString &path, const QString &failing, bool throws)
{
    if (!QFileInfo(path).isFile())
        return {dictionary::PictureStatus::Missing};
    if (path.endsWith(failing)) {
        if (throws)
            throw std::bad_alloc();
        return {dictionary::PictureStatus::Undecodable};
    }
    return {dictionary::PictureStatus::Readable};
}

std::string reason(int error)
{
    return std::strerror(error);
}

// A finding as the table below expects it.
struct Finding
{
    FindingCode code;
    qint64 line;
    bool manual; // about the manual, not the dictionary
    friend bool operator==(const Finding &, const Finding &) = default;
    friend void PrintTo(const Finding &f, std::ostream *os)
    {
        *os << dictionary::findingCodeName(f.code) << '@' << f.line << (f.manual ? " manual" : "");
    }
};

} // namespace

TEST(CheckReads, EveryReadFailureIsAFindingWithTheSystemsReason)
{
    struct Case
    {
        const char *name;
        const char *failing;
        int error;
        int failingOpen;
        qint64 goodLines;
        bool throws;
        std::vector<Finding> expected; // the only findings
        std::string said;              // what the first one says, in part
    };
    const std::vector<Case> cases = {
        // The dictionary: nothing is said of what was not read, and the manual beside a
        // dictionary that cannot be opened is not looked at.
        {"dictionary, EIO at its open",
         "quelvora.jtn",
         EIO,
         1,
         -1,
         false,
         {{FindingCode::CannotOpen, 0, false}},
         reason(EIO)},
        {"dictionary, EMFILE at its open",
         "quelvora.jtn",
         EMFILE,
         1,
         -1,
         false,
         {{FindingCode::CannotOpen, 0, false}},
         reason(EMFILE)},
        {"dictionary, EIO after line 3",
         "quelvora.jtn",
         EIO,
         1,
         3,
         false,
         {{FindingCode::ReadError, 4, false}},
         reason(EIO)},
        {"dictionary, ENOMEM after line 3",
         "quelvora.jtn",
         ENOMEM,
         1,
         3,
         false,
         {{FindingCode::ReadError, 4, false}},
         reason(ENOMEM)},
        {"dictionary, no memory after line 6",
         "quelvora.jtn",
         ENOMEM,
         1,
         6,
         true,
         {{FindingCode::ReadError, 7, false}},
         "there is not enough memory"},
        // Read again for the cross-reference that names part of a headword.
        {"dictionary, EMFILE at its second reading",
         "quelvora.jtn",
         EMFILE,
         2,
         -1,
         false,
         {{FindingCode::ReadError, 0, false}},
         reason(EMFILE)},
        {"dictionary, EIO in its third reading",
         "quelvora.jtn",
         EIO,
         3,
         2,
         false,
         {{FindingCode::ReadError, 0, false}},
         reason(EIO)},
        // The manual: never "no manual", never a fault of its text.
        {"manual, EIO at its open",
         "quelvorajiten.txt",
         EIO,
         1,
         -1,
         false,
         {{FindingCode::ManualReadError, 0, true}},
         reason(EIO)},
        {"manual, EMFILE at its open",
         "quelvorajiten.txt",
         EMFILE,
         1,
         -1,
         false,
         {{FindingCode::ManualReadError, 0, true}},
         reason(EMFILE)},
        {"manual, EIO after line 2",
         "quelvorajiten.txt",
         EIO,
         1,
         2,
         false,
         {{FindingCode::ManualReadError, 3, true}},
         reason(EIO)},
        {"manual, ENOMEM after line 1",
         "quelvorajiten.txt",
         ENOMEM,
         1,
         1,
         false,
         {{FindingCode::ManualReadError, 2, true}},
         reason(ENOMEM)},
        {"manual, no memory after line 1",
         "quelvorajiten.txt",
         ENOMEM,
         1,
         1,
         true,
         {{FindingCode::ManualReadError, 2, true}},
         "not enough memory"},
        // A picture: never "not a picture", never an error against the dictionary.
        {"picture, EIO",
         "zu/a.png",
         EIO,
         1,
         -1,
         false,
         {{FindingCode::PictureReadError, 5, false}},
         reason(EIO)},
        {"picture, EMFILE",
         "zu/a.png",
         EMFILE,
         1,
         -1,
         false,
         {{FindingCode::PictureReadError, 5, false}},
         reason(EMFILE)},
        {"picture, no memory to decode it",
         "zu/a.png",
         ENOMEM,
         1,
         -1,
         true,
         {{FindingCode::PictureReadError, 5, false}},
         reason(ENOMEM)},
    };
    for (const Case &c : cases) {
        Folder folder;
        FailingFiles files;
        files.failing = QString::fromUtf8(c.failing);
        files.error = c.error;
        files.failingOpen = c.failingOpen;
        files.goodLines = c.goodLines;
        files.throws = c.throws;
        const QString failing = files.failing;
        const bool throws = c.throws;
        const dictionary::CheckReport report = dictionary::checkDictionary(
            folder.dir.filePath("quelvora.jtn"),
            [&](const QString &path) { return probe(path, failing, throws); }, files);
        std::vector<Finding> found;
        for (const dictionary::Finding &f : report.findings)
            found.push_back({f.code, f.line, !f.file.isEmpty()});
        EXPECT_EQ(found, c.expected) << c.name;
        ASSERT_FALSE(report.findings.empty()) << c.name;
        EXPECT_NE(report.findings[0].message.toStdString().find(c.said), std::string::npos)
            << c.name << ": " << report.findings[0].message.toStdString();
    }

    // Without a failure, the same folder is clean.
    Folder folder;
    FailingFiles none;
    none.failing = QStringLiteral("nothing");
    EXPECT_TRUE(
        dictionary::checkDictionary(
            folder.dir.filePath("quelvora.jtn"),
            [](const QString &path) { return probe(path, QStringLiteral("nothing"), false); }, none)
            .findings.empty());
}

// The byte walk tells the places that the decoder turns into U+FFFD, whatever runs of
// ASCII and of two-byte characters stand around them.
TEST(CheckReads, TheByteWalkFindsWhatTheDecoderCannotDecode)
{
    const std::string kana = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x82\xA9\x82\xAB\x82\xAD"
                             "\x82\xAF\x82\xB1"; // あいうえおかきくけこ
    const std::vector<std::string> cases = {
        "",
        "plain ascii text",
        "\x82",
        "ab\x82",
        "ab\x82\x20"
        "cd",
        kana,
        kana + "\x82",
        kana + "\x82\x20" + kana,
        std::string(40, 'x') + "\x82\x7F" + kana + "\xFF\x81",
        kana + "abc" + kana + "\xA0\xDF\x80" + kana + "\x81\x0D",
        "\x85\x40\x85\x40\xEB\x40",
        std::string(33, 'y') + "\xFD\xFE\xFF" + std::string(17, 'z') + "\x9F",
        std::string("\x82") + kana, // the lead byte takes the first kana's lead as its trail
    };
    for (const std::string &bytes : cases) {
        const dictionary::checking::LineBytes walk = dictionary::checking::scanBytes(bytes);
        const QString text = dictionary::decodeCp932(bytes);
        qsizetype first = -1;
        int count = 0;
        // The byte offset of each U+FFFD, as the decoder steps.
        for (size_t at = 0, i = 0; at < bytes.size(); ++i) {
            const bool pair = dictionary::startsCharacter(bytes, at) && at + 1 < bytes.size() &&
                              !dictionary::startsCharacter(bytes, at + 1);
            if (text[qsizetype(i)] == QChar(0xFFFD)) {
                if (first < 0)
                    first = qsizetype(at);
                ++count;
            }
            at += pair ? 2 : 1;
        }
        EXPECT_EQ(walk.bad.first, first) << QByteArray::fromStdString(bytes).toHex().data();
        EXPECT_EQ(walk.bad.count, count) << QByteArray::fromStdString(bytes).toHex().data();
        const bool high = std::any_of(bytes.begin(), bytes.end(),
                                      [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
        EXPECT_EQ(walk.high, high) << QByteArray::fromStdString(bytes).toHex().data();
        EXPECT_EQ(walk.lineFeed, bytes.find('\n') != std::string::npos);
    }
}
