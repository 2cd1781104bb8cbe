#pragma once

#include "viewer/message.h"

#include <QMargins>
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
    // frameMargins: the margins of the frame this window will get once shown, which size it
    // before it has one (zero where there is no frame).
    syasin(const QMargins &frameMargins, MessageSeam showMessage);

    // The load step, run once before the window is first shown: titles the window with
    // Module1::gazoumei, loads that picture and sizes the window to it. On a failure it
    // restores the default pointer, tells the reader and returns false; the window must then
    // be discarded unshown.
    [[nodiscard]] bool Form_Load();

private:
    QMargins frameMargins_;
    MessageSeam showMessage_;
    QLabel *Picture1;
};

} // namespace viewer
