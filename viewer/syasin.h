#pragma once

#include "viewer/message.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace viewer {

// The picture viewer window: a top-level window of its own, without owner or menu bar,
// showing one picture at its own size in the picture area Picture1 on a purple ground.
// It closes itself for good: closing deletes it.
class syasin : public QWidget
{
    Q_OBJECT

public:
    // picturePath: the picture to show, as the picture line names it. frameMargins: the
    // margins of the frame this window will get once shown, which size it before it has one
    // (zero where there is no frame). showMessage: where a failure is told, over
    // messageParent.
    syasin(const QString &picturePath, const QMargins &frameMargins, MessageSink showMessage,
           QWidget *messageParent);

    // The load step, run once before the window is first shown: titles the window with the
    // picture's path, loads the picture and sizes the window to it. On a failure it restores
    // the default pointer, tells the reader and returns false; the window must then be
    // discarded unshown.
    [[nodiscard]] bool Form_Load();

private:
    QString picturePath_;
    QMargins frameMargins_;
    MessageSink showMessage_;
    QPointer<QWidget> messageParent_;
    QLabel *Picture1;
};

} // namespace viewer
