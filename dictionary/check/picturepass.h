#pragma once

#include "dictionary/check.h"
#include "dictionary/check/fileaccess.h"
#include "dictionary/check/line.h"
#include "dictionary/check/report.h"

#include <QDir>
#include <QHash>
#include <QString>

namespace dictionary::checking {

// The pass over pictures: tells a picture line whose file is missing, that the viewer
// cannot decode, or that cannot be read at all (with the system's reason). What becomes of
// a picture is one answer of the picture probe; a new kind of answer is one more case of
// tell().
class PicturePass
{
public:
    PicturePass(Findings &findings, FileAccess &files, const QString &dictionaryPath,
                const PictureProbe &probe)
        : findings_(findings), files_(files), folder_(QFileInfo(dictionaryPath).absoluteDir()),
          probe_(probe)
    {
    }

    void line(const Line &line)
    {
        // Most lines are no picture line; the call is left out for them.
        if (line.step == RecordWalk::Step::Body && line.picture())
            pictureLine(line);
    }

private:
    // What became of one picture: the probe's answer, or a read that failed.
    struct Answer
    {
        PictureStatus status = PictureStatus::Missing;
        int error = 0;
        QString format = {}; // of a picture in a format that the viewer does not show // the errno
                             // of a read that failed: the picture cannot be read
    };

    void pictureLine(const Line &line);
    Answer probe(const QString &resolved);
    void tell(qint64 line, const QString &text, const QString &name, const QString &resolved,
              Answer answer);
    bool folderExists(const QString &picture);

    Findings &findings_;
    FileAccess &files_;
    QDir folder_;
    const PictureProbe &probe_;
    // Pictures already probed, by the path the viewer opens; emptied when it grows large.
    QHash<QString, Answer> probed_;
    // Whether a picture's folder is a folder, by its path: a dictionary's pictures mostly
    // share a few folders, and none of the pictures of a missing one need be looked for.
    QHash<QString, bool> folders_;
};

} // namespace dictionary::checking
