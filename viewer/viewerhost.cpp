/*
 * Replaces the open viewer with a new one for each picture, tracking it through a QPointer that
 * empties itself when a closed window deletes itself.
 */
#include "viewer/viewerhost.h"

#include "viewer/pictureviewer.h"

#include <memory>

namespace viewer {

ViewerHost::ViewerHost(MessageSink showMessage, QWidget *messageParent)
    : showMessage_(std::move(showMessage)), messageParent_(messageParent)
{
}

ViewerHost::~ViewerHost()
{
    closeViewer();
}

bool ViewerHost::openViewer(const QString &picturePath, const QMargins &frameMargins)
{
    closeViewer();
    auto viewer =
        std::make_unique<PictureViewer>(picturePath, frameMargins, showMessage_, messageParent_);
    // On failure the unique_ptr deletes the unshown window, and viewer_ stays null because the
    // previous viewer is already gone.
    if (!viewer->load())
        return false;
    viewer_ = viewer.release();
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
    return true;
}

void ViewerHost::closeViewer()
{
    // Deleting null does nothing, so this may run with no viewer open.
    delete viewer_.data();
}

PictureViewer *ViewerHost::viewer() const
{
    // A viewer the reader has closed is hidden until its deletion comes round.
    return viewer_ && !viewer_->isHidden() ? viewer_.data() : nullptr;
}

} // namespace viewer
