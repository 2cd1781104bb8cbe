#pragma once

#include "viewer/message.h"

#include <QMargins>
#include <QPointer>

namespace viewer {

class syasin;

// Keeps at most one viewer window open. The viewers it opens belong to it: they go when it
// goes, and a reader closing one deletes it.
class ViewerHost
{
public:
    explicit ViewerHost(MessageSeam showMessage = showMessageBox);
    ~ViewerHost();
    ViewerHost(const ViewerHost &) = delete;
    ViewerHost &operator=(const ViewerHost &) = delete;

    // Discards the open viewer, if any, then creates a new one, runs its load step on the
    // picture named by Module1::gazoumei and, when the picture loaded, shows it at its place
    // and makes it the active window. Returns whether a viewer is open. frameMargins are
    // the margins of a framed window of the program (the main window), to size the new
    // viewer before it has a frame of its own; zero where there is none.
    bool openViewer(const QMargins &frameMargins);

    // Discards the open viewer, if any.
    void closeViewer();

    // The open viewer, or null.
    syasin *viewer() const;

private:
    MessageSeam showMessage_;
    QPointer<syasin> viewer_;
};

} // namespace viewer
