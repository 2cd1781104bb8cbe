// The picture-row click, which opens the picture of a row of the picture list in the viewer.

#include "mainwindow/mainwindow.h"

#include "dictionary/recordformat.h"
#include "mainwindow/listselection.h"
#include "viewer/viewerlayout.h"

#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <optional>

namespace {

// Whether a mouse button is down on a list. The list moves its selection on the press and
// while the pointer drags; the click that the release makes is handled on its own.
class MouseButtonWatch : public QObject
{
public:
    explicit MouseButtonWatch(QAbstractItemView *list) : QObject(list)
    {
        list->viewport()->installEventFilter(this);
    }
    bool isDown() const { return down_; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            down_ = true;
            break;
        case QEvent::MouseButtonRelease:
            down_ = static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool down_ = false;
};

} // namespace

void MainWindow::connectPictureList()
{
    // The reader's click on a row, also on the row already selected, and a selection moved
    // with the keys; not a selection that code makes.
    const auto *mouse = new MouseButtonWatch(pictureList);
    connect(pictureList, &QListWidget::clicked, this, &MainWindow::openSelectedPicture);
    connect(pictureList, &QListWidget::itemSelectionChanged, this, [this, mouse] {
        if (!mouse->isDown() && selectedRow(*pictureList) >= 0)
            openSelectedPicture();
    });
}

void MainWindow::openSelectedPicture()
{
    // Selecting hit 0 runs the hit selection at once, which as a rule refills the picture
    // list with hit 0's lines and leaves none of its rows selected.
    if (selectedRow(*hitList) < 0) {
        if (hitList->count() == 0)
            return;
        hitList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
    if (selectedRow(*pictureList) < 0) {
        if (pictureList->count() == 0)
            return;
        selectRowQuietly(*pictureList, 0);
    }

    const std::optional<QString> line =
        tables.pictureLine(selectedRow(*hitList), selectedRow(*pictureList));
    if (!line)
        return;
    // Deliberate: the path starts at the 5th character, whatever the first four are.
    picturePath = dictionary::picturePath(*line).toString();
    if (picturePath.isEmpty())
        return;
    pictureViewer_.openViewer(picturePath, viewer::frameMarginsOf(*this));
}
