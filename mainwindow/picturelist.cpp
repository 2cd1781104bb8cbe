// The picture-row click, which opens the picture of a row of the picture list in the viewer.

#include "mainwindow/borelamain.h"

#include "mainwindow/listselection.h"
#include "viewer/module1.h"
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

// A picture line is "pic=" and the path: the path starts at the 5th character, whatever the
// first four are.
constexpr int pathStarts = 4;

} // namespace

void BORELAMAIN::connectPictureList()
{
    // The reader's click on a row, also on the row already selected, and a selection moved
    // with the keys; not a selection that code makes.
    const auto *mouse = new MouseButtonWatch(List4);
    connect(List4, &QListWidget::clicked, this, &BORELAMAIN::List4_Click);
    connect(List4, &QListWidget::itemSelectionChanged, this, [this, mouse] {
        if (!mouse->isDown() && selectedRow(*List4) >= 0)
            List4_Click();
    });
}

void BORELAMAIN::List4_Click()
{
    // Selecting hit 0 runs the hit selection at once, which as a rule refills the picture
    // list with hit 0's lines and leaves none of its rows selected.
    if (selectedRow(*List1) < 0) {
        if (List1->count() == 0)
            return;
        List1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
    if (selectedRow(*List4) < 0) {
        if (List4->count() == 0)
            return;
        selectRowQuietly(*List4, 0);
    }

    const std::optional<QString> line =
        tables.pictureLine(selectedRow(*List1), selectedRow(*List4));
    if (!line)
        return;
    Module1::gazoumei = line->mid(pathStarts);
    if (Module1::gazoumei.isEmpty())
        return;
    pictureViewer_.openViewer(Module1::gazoumei, viewer::frameMarginsOf(*this));
}
