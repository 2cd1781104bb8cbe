#pragma once

#include "viewer/message.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace viewer {

// The picture viewer window: a top-level window of its own, without owner or menu bar,
// showing one picture at its own size on a purple ground.
// It opens at its designed place and at the size its picture asks for wherever the screen
// holds them; a picture larger than the screen is shown unscaled in a window that the screen
// holds, with scroll bars. It closes itself for good: closing deletes it.
class PictureViewer : public QWidget
{
    Q_OBJECT

public:
    // picturePath: the picture to show, as the picture line names it. frameMargins: the
    // margins of the frame this window will get once shown, which size it before it has one
    // (zero where there is no frame). showMessage: where a failure is told, over
    // messageParent.
    PictureViewer(const QString &picturePath, const QMargins &frameMargins, MessageSink showMessage,
                  QWidget *messageParent);

    // The load step, run once before the window is first shown: titles the window with the
    // picture's path, loads the picture, sizes the window to it and places it on the screen
    // (no larger than the screen's available area, wholly inside it). On a failure it restores
    // the default pointer, tells the reader and returns false; the window must then be
    // discarded unshown.
    [[nodiscard]] bool load();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString picturePath_;
    QMargins frameMargins_;
    MessageSink showMessage_;
    QPointer<QWidget> messageParent_;
    QScrollArea *pictureScroll_; // the client area; scroll bars only where the window is smaller
    QWidget *canvas_;            // the purple ground the picture lies on, at 120, 120 twips
    QLabel *picture_;            // objectName Picture1
};

} // namespace viewer
