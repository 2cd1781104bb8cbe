#include "viewer/pictureviewer.h"

#include "viewer/pictureloader.h"
#include "viewer/screenplace.h"
#include "viewer/twips.h"
#include "viewer/viewerlayout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <optional>

namespace viewer {

namespace {

// The design settings of the window and its picture area; places and sizes in twips.
struct Design
{
    int left, top, width, height;
    QRgb background;
    std::optional<QRgb> foreground; // none: the system's colour
    const char16_t *fontFamily;
    int fontPoints;
};

constexpr Design windowDesign{6285, 1815, 9255, 7770, 0x800080, 0xFFFFC0, u"ＭＳ ゴシック", 12};
constexpr Design pictureDesign{120, 120, 5775, 4575, 0xFFFFFF, std::nullopt, u"ＭＳ Ｐゴシック", 9};

void applyDesign(QWidget &widget, const Design &design)
{
    widget.move(twips::toPixels(design.left), twips::toPixels(design.top));
    widget.resize(twips::toPixels(design.width), twips::toPixels(design.height));
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(design.background));
    if (design.foreground)
        palette.setColor(QPalette::WindowText, QColor::fromRgb(*design.foreground));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
    widget.setFont(QFont(QString::fromUtf16(design.fontFamily), design.fontPoints));
}

// Whatever hourglass the running handlers have put up comes down.
void restoreDefaultPointer()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

// A title shows "[*]" as the window-modified mark; doubled, it shows as itself.
QString literalTitle(QString text)
{
    return text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

} // namespace

PictureViewer::PictureViewer(const QString &picturePath, const QMargins &frameMargins,
                             MessageSink showMessage, QWidget *messageParent)
    : QWidget(nullptr, Qt::Window), picturePath_(picturePath), frameMargins_(frameMargins),
      showMessage_(std::move(showMessage)), messageParent_(messageParent),
      pictureScroll_(new QScrollArea(this)), canvas_(new QWidget), picture_(new QLabel(canvas_))
{
    setObjectName(QStringLiteral("syasin"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window alone keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    applyDesign(*this, windowDesign);

    // The whole client area scrolls over the purple ground; the ground and the picture keep
    // their size whatever the window's, so the picture is never scaled and nothing moves
    // when the reader resizes the window.
    // (No layout: a layout would give the window a minimum size of its own.)
    pictureScroll_->setGeometry(rect());
    pictureScroll_->setFrameShape(QFrame::NoFrame);
    pictureScroll_->setWidgetResizable(false);
    pictureScroll_->viewport()->setBackgroundRole(QPalette::Window);
    pictureScroll_->viewport()->setAutoFillBackground(true);
    canvas_->setAutoFillBackground(true);
    pictureScroll_->setWidget(canvas_);
    // The scroll bars keep the desktop's colours: the window's pale yellow text colour would
    // draw their arrows nearly invisible.
    const QPalette desktop = QGuiApplication::palette();
    for (QScrollBar *bar :
         {pictureScroll_->horizontalScrollBar(), pictureScroll_->verticalScrollBar()}) {
        QPalette palette = bar->palette();
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
            palette.setColor(role, desktop.color(role));
        bar->setPalette(palette);
    }

    picture_->setObjectName(QStringLiteral("Picture1"));
    picture_->setFrameShape(QFrame::NoFrame);
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture_->setScaledContents(false);
    applyDesign(*picture_, pictureDesign);
    picture_->setAccessibleName(QStringLiteral("画像"));

    // The window closes as a desktop's windows do from the keyboard.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
}

bool PictureViewer::load()
{
    setWindowTitle(literalTitle(picturePath_));
    picture_->setAccessibleDescription(picturePath_);
    const std::optional<QImage> picture = loadPicture(picturePath_);
    if (!picture) {
        restoreDefaultPointer();
        showMessage_(messageParent_, errorMessage(readertexts::pictureLoadFailed));
        return false;
    }
    picture_->setPixmap(QPixmap::fromImage(*picture));
    picture_->resize(picture->size());

    // The size the picture asks for, then what the screen it opens on holds of it.
    const QSize client = clientSizeForPicture(picture->size(), frameMargins_);
    // The ground to scroll over: the picture with its margin of 120 twips on every side; the
    // rest of a larger window is the same purple, so a window that a fractional scale made a
    // pixel smaller than asked shows no scroll bars.
    canvas_->resize(picture_->geometry().bottomRight().x() + 1 + picture_->x(),
                    picture_->geometry().bottomRight().y() + 1 + picture_->y());
    const QPoint designPlace = pos();
    const QRect frame = screenplace::fitted(QRect(designPlace, client.grownBy(frameMargins_)),
                                            screenplace::availableAround(designPlace));
    move(frame.topLeft());
    resize(screenplace::clientSize(frame, frameMargins_));
    return true;
}

void PictureViewer::resizeEvent(QResizeEvent *event)
{
    pictureScroll_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

} // namespace viewer
