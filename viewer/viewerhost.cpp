#include "viewer/viewerhost.h"

#include "viewer/syasin.h"

#include <memory>

namespace viewer {

ViewerHost::ViewerHost(MessageSeam showMessage) : showMessage_(std::move(showMessage)) {}

ViewerHost::~ViewerHost()
{
    closeViewer();
}

bool ViewerHost::openViewer(const QMargins &frameMargins)
{
    closeViewer();
    auto viewer = std::make_unique<syasin>(frameMargins, showMessage_);
    if (!viewer->Form_Load())
        return false;
    viewer_ = viewer.release();
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
    return true;
}

void ViewerHost::closeViewer()
{
    delete viewer_.data();
}

syasin *ViewerHost::viewer() const
{
    // A viewer the reader has closed is hidden until its deletion comes round.
    return viewer_ && !viewer_->isHidden() ? viewer_.data() : nullptr;
}

} // namespace viewer
