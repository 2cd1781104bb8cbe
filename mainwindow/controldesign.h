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

// What a control is for: the window keeps each control in a member of this name. The
// design's own control names stay as the objectName, which tests and screen readers use.
enum class Role {
    versionLabel,    // the version line under the cover picture
    titleLabel,      // the dictionary's title line
    splitterBar,     // dragged to share the height between the hit list and the body
    hitList,         // the titles of the hits
    bodyView,        // the body of the hit read
    trackingBar,     // follows the pointer while the splitter bar is dragged
    coverPicture,    // the cover screen's picture
    jumpField,       // never shown: a change of its text runs the jump search
    relatedList,     // the related terms of the hit read
    manualList,      // the manual's lines
    bodySearchField, // the text of a body search
    headwordField,   // the text of a headword search
    pictureList,     // the picture lines of the hit read
};

struct Control
{
    const char *name; // objectName
    Role role;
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
// the splitter bar lie beneath everything, and pictureList in front covers the right-hand part
// of relatedList in body-search mode.
std::span<const Control> controls();

// What a screen reader calls a control: its tooltip, or what it is where it has none. Null
// for the labels, which a screen reader names by their caption.
const char *accessibleName(const Control &control);

enum class Command { HeadwordMode, BodySearchMode, Listing, Manual, Back, Quit };

struct MenuCommand
{
    const char *name; // objectName
    Command command;
    int categoryCode;    // of a listing; its caption is the category's name and access key
    const char *caption; // of any other command; "&" marks the access key
};

// A command's caption on the menu bar.
QString menuCaption(const MenuCommand &command);

// The thirteen commands, all directly on the menu bar, in this order.
std::span<const MenuCommand> menuCommands();

} // namespace controldesign
