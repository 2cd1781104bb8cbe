#pragma once

#include <QColor>
#include <QString>
#include <Qt>
#include <span>

// The design settings of the main window: every control and every menu command, each in
// one row. The window builds itself from these tables and nothing else sets a design value.

namespace controldesign {

enum class Kind {
    ListBox,    // QListWidget: unsorted, single selection
    LineEdit,   // QLineEdit: one line, no length limit
    TextBox,    // QPlainTextEdit: several lines, vertical scroll bar
    PictureBox, // QLabel showing a picture unscaled at its top-left corner; takes the focus
    Label,      // QLabel with its caption
    ImageArea,  // transparent QWidget that only receives the mouse
};

// The window's own settings.
inline constexpr const char *windowName = "BORELAMAIN";
inline const QString windowCaption = QStringLiteral("改訂ヴェルタ事典");
inline constexpr QRgb windowBackground = 0x000000;
inline constexpr double windowLeft = 4095; // twips from the screen's top-left corner
inline constexpr double windowTop = 1470;
inline const QString windowFontFamily = QStringLiteral("ＭＳ ゴシック");
inline constexpr int windowPointSize = 9;
inline constexpr int controlPointSize = 12;

// Where the window's font is not installed, the first of these that is takes its place.
inline constexpr const char *fontSubstitutes[] = {"Noto Sans CJK JP", "Noto Sans Mono CJK JP",
                                                  "IPAGothic", "VL Gothic"};

// In the pointer column: the control keeps the pointer of its kind (I-beam in a text field).
inline constexpr Qt::CursorShape ownPointer = Qt::CustomCursor;

struct Control
{
    const char *name;
    Kind kind;
    int tabIndex; // place in the tab order; labels and -1 never take the focus
    double left;  // design place in twips, from the top-left corner under the menu bar
    double top;
    double width;
    double height;
    QRgb background;
    bool hasForeground; // without, the system's window-text colour
    QRgb foreground;
    int pointSize; // 0: the window's font
    const char *toolTip;
    Qt::CursorShape cursor;
    const char *text; // initial text or caption; a picture box's picture resource
};

// Rows in creation order, which is the stacking order from back to front: the labels and
// the splitter bar lie beneath everything, and List4 in front covers the right-hand part
// of List2 in body-search mode.
std::span<const Control> controls();

// What a screen reader calls a control: its tooltip, or what it is where it has none. Null
// for the labels, which a screen reader names by their caption.
const char *accessibleName(const Control &control);

struct MenuCommand
{
    const char *name;
    const char *caption; // "&" marks the access key
};

// The thirteen commands, all directly on the menu bar, in this order.
std::span<const MenuCommand> menuCommands();

} // namespace controldesign
