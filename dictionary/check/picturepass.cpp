#include "dictionary/check/picturepass.h"

#include "dictionary/check/messages.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <new>

namespace dictionary::checking {

namespace {

// Why there is no ordinary file at path, as a predicate: "does not exist", or what is there
// instead, which the viewer cannot show either.
QString whatStandsAt(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return say(Text::IsFolder);
        if (S_ISFIFO(st.st_mode))
            return say(Text::IsFifo);
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            return say(Text::IsDevice);
        if (S_ISSOCK(st.st_mode))
            return say(Text::IsSocket);
        return say(Text::IsNotOrdinary);
    }
    const int error = errno;
    if (error == ELOOP)
        return say(Text::IsLinkLoop);
    if (error == EACCES)
        return say(Text::IsUnreachable);
    if (error == ENOTDIR)
        return say(Text::IsUnderAFile);
    if (error == ENOENT && ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        return say(Text::IsDanglingLink);
    if (error == ENOENT)
        return say(Text::DoesNotExist);
    return say(Text::CannotBeLookedAt, systemReason(error));
}

// The errors of an open that say there is no picture file at a path, which whatStandsAt
// tells apart; 0 is a file that is no ordinary file.
bool meansMissing(int error)
{
    return error == 0 || error == ENOENT || error == ENOTDIR || error == ELOOP || error == EISDIR;
}

} // namespace

bool PicturePass::folderExists(const QString &picture)
{
    // A ".." after a missing folder is left to the probe, which sees what the viewer sees.
    if (picture.contains(QStringLiteral("..")))
        return true;
    const QString folder = QFileInfo(picture).path();
    auto it = folders_.constFind(folder);
    if (it != folders_.constEnd())
        return *it;
    if (folders_.size() >= 4096)
        folders_.clear();
    return *folders_.insert(folder, QFileInfo(folder).isDir());
}

PicturePass::Answer PicturePass::probe(const QString &resolved)
{
    if (!folderExists(resolved))
        return {PictureStatus::Missing, 0};
    if (!probe_)
        return {QFileInfo(resolved).isFile() ? PictureStatus::Readable : PictureStatus::Missing, 0};
    Answer answer;
    try {
        const PictureVerdict verdict = probe_(resolved);
        answer.status = verdict.status;
        answer.format = verdict.format;
    } catch (const std::bad_alloc &) {
        return {PictureStatus::Undecodable, ENOMEM};
    }
    if (answer.status == PictureStatus::Readable)
        return answer;
    // The probe decodes; whether the file could be read at all is asked of the file.
    const int error = files_.readError(resolved);
    if (error != 0 && !(answer.status == PictureStatus::Missing && meansMissing(error)))
        answer.error = error;
    return answer;
}

void PicturePass::pictureLine(const Line &l)
{
    // The path is the line from its fifth character, wherever "pic=" stands in it; the
    // viewer runs in the dictionary's folder, where a relative path starts.
    const QString &text = l.text();
    const QString name = picturePath(text).toString();
    Answer answer;
    QString resolved;
    if (!name.isEmpty()) {
        // Qt takes a name that begins with ':' for a built-in resource, an absolute
        // name; the viewer opens it as a file in its folder like any relative name.
        resolved = folder_.filePath(name.startsWith(u':') ? QStringLiteral("./") + name : name);
        auto it = probed_.constFind(resolved);
        if (it == probed_.constEnd()) {
            answer = probe(resolved);
            // Most pictures are named once; the ones named again are mostly near.
            if (probed_.size() >= 4096)
                probed_.clear();
            probed_.insert(resolved, answer);
        } else {
            answer = *it;
        }
    }
    if (answer.status != PictureStatus::Readable || answer.error != 0)
        tell(l.number, text, name, resolved, answer);
}

void PicturePass::tell(qint64 line, const QString &text, const QString &name,
                       const QString &resolved, Answer answer)
{
    const FindingCode code = answer.error != 0 ? FindingCode::PictureReadError
                             : answer.status == PictureStatus::Missing ? FindingCode::MissingPicture
                                                                       : FindingCode::BadPicture;
    if (findings_.share().full(code, Severity::Warning)) {
        findings_.share().omit(code, Severity::Warning, 1); // counted, no message to write
        return;
    }
    QString message;
    const QString lookedFor =
        resolved != name ? say(Text::PictureLookedForAs, resolved) : QString();
    if (name.isEmpty()) {
        message = say(Text::PictureNamesNoFile, quoted(text));
    } else if (code == FindingCode::PictureReadError) {
        message = say(Text::PictureUnreadable, quoted(name), systemReason(answer.error), lookedFor);
    } else if (code == FindingCode::MissingPicture) {
        message = say(Text::PictureNotThere, quoted(name), whatStandsAt(resolved)) + lookedFor;
        if (name.contains(u'\\'))
            message += say(Text::PictureBackslash);
    } else if (answer.status == PictureStatus::RefusedFormat) {
        message = say(Text::RefusedPictureFormat, quoted(name), answer.format);
    } else {
        message = say(Text::BadPicture, quoted(name));
    }
    if (!text.startsWith(pictureMark))
        message += say(Text::PictureNotAtStart);
    findings_.add(Severity::Warning, code, line, message, Findings::List::Pictures);
}

} // namespace dictionary::checking
