#pragma once

#include "viewer/message.h"

#include <QMargins>
#include <QPointer>

namespace viewer {

class PictureViewer;

// Keeps at most one viewer window open. The viewers it opens belong to it: they go when it
// goes, and a reader closing one deletes it.
class ViewerHost
{
public:
    // showMessage: where a viewer tells the reader of a failure, over messageParent (the
    // main window; null: the active window).
    explicit ViewerHost(MessageSink showMessage = showModalMessage,
                        QWidget *messageParent = nullptr);
    ~ViewerHost();
    ViewerHost(const ViewerHost &) = delete;
    ViewerHost &operator=(const ViewerHost &) = delete;

    // Discards the open viewer, if any, then creates a new one, runs its load step on the
    // picture at picturePath and, when the picture loaded, shows it at its place and makes
    // it the active window. Returns whether a viewer is open. frameMargins are the margins
    // of a framed window of the program (the main window), to size the new viewer before it
    // has a frame of its own; zero where there is none.
    bool openViewer(const QString &picturePath, const QMargins &frameMargins);

    // Discards the open viewer, if any.
    void closeViewer();

    // The open viewer, or null.
    PictureViewer *viewer() const;

private:
    MessageSink showMessage_;
    QWidget *messageParent_;
    QPointer<PictureViewer> viewer_;
};

} // namespace viewer
