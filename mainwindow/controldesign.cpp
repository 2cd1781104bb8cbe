/*
 * Holds the fixed design of a window's controls and menu as constant tables and hands it out
 * through four lookup functions. Two of them return views of whole tables, and a caller then
 * passes single rows to the other two to get a control's accessible name or a menu entry's
 * caption. Those texts come partly from the rows and partly from elsewhere: a second name table
 * for controls without a tooltip, the dictionary's category data for the listing commands. Nothing
 * here changes at run time, so the functions can be called in any order and give the same result
 * for the same row.
 */
#include "mainwindow/controldesign.h"

#include "dictionary/recordformat.h"

#include <cstring>
#include <utility>

namespace controldesign {

namespace {

// A short alias that keeps the pointer column of the table below narrow; rows with a cursor of
// their own name a Qt shape instead.
constexpr Qt::CursorShape none = ownPointer;

// clang-format off
const Control controlTable[] = {
//   name        role                    kind              tab  left  top   width height back      fore?  fore      pt  tooltip                       pointer            text
    {"Label1",   Role::versionLabel,     Kind::Label,       5,  840,  7680, 8655, 240,   0x400040, true,  0x808000, 12, nullptr,                      none,              "改訂　ヴェルタ事典　検索ソフト　Ver. 1.0"},
    {"Label2",   Role::titleLabel,       Kind::Label,       8,  7680, 360,  450,  180,   0x004040, true,  0xFFFF80, 0,  nullptr,                      none,              nullptr},
    {"Image2",   Role::splitterBar,      Kind::ImageArea,  -1,  360,  4920, 1815, 255,   0,        false, 0,        0,  nullptr,                      Qt::SizeVerCursor, nullptr},
    {"List1",    Role::hitList,          Kind::ListBox,     0,  360,  840,  3495, 1500,  0x00FFFF, true,  0x000000, 12, nullptr,                      Qt::ArrowCursor,   nullptr},
    {"Text1",    Role::bodyView,         Kind::TextBox,     2,  480,  5520, 1695, 495,   0xE0E0E0, true,  0x000000, 12, nullptr,                      Qt::IBeamCursor,   "Text1"},
    {"Picture2", Role::trackingBar,      Kind::PictureBox,  3,  360,  4320, 1815, 255,   0xFF0000, false, 0,        0,  nullptr,                      Qt::SizeVerCursor, nullptr},
    {"Picture1", Role::coverPicture,     Kind::PictureBox,  4,  4800, 720,  6015, 6255,  0x000000, true,  0x000000, 0,  nullptr,                      none,              ":/mainwindow/cover.jpg"},
    {"Text2",    Role::jumpField,        Kind::LineEdit,    1,  6000, 840,  855,  360,   0xFFFFFF, false, 0,        12, "検索文字を入れてください",   none,              "Text2"},
    {"List2",    Role::relatedList,      Kind::ListBox,     6,  480,  6240, 1695, 1260,  0xFFFFC0, false, 0,        12, "関連用語",                   none,              nullptr},
    {"List3",    Role::manualList,       Kind::ListBox,     7,  7080, 240,  1215, 300,   0x404040, true,  0xFFFFFF, 12, nullptr,                      none,              nullptr},
    {"Text3",    Role::bodySearchField,  Kind::LineEdit,    9,  3600, 240,  3135, 375,   0xFFC0C0, false, 0,        12, "本文検索",                   none,              "Text3"},
    {"Text4",    Role::headwordField,    Kind::LineEdit,   10,  360,  240,  3015, 375,   0xFFFF80, false, 0,        12, "検索文字を入力して下さい",   none,              "Text4"},
    {"List4",    Role::pictureList,      Kind::ListBox,    11,  2400, 6240, 1815, 1260,  0xFFC0FF, false, 0,        12, "関連画像表示",               none,              nullptr},
};

// The names of the controls that have no tooltip and no caption.
const std::pair<const char *, const char *> namesWithoutToolTip[] = {
    {"List1",    "見出し一覧"},
    {"Text1",    "本文"},
    {"Picture2", "区切り位置"},
    {"Picture1", "表紙"},
    {"List3",    "マニュアル"},
    {"Image2",   "見出し一覧と本文の区切り"},
};

// Deliberate: the listings stand in the menu in this order, not in the order of their codes.
const MenuCommand menuTable[] = {
//   name            command                   category  caption
    {"SERCH",        Command::HeadwordMode,    0,        "検索(&S)"},
    {"honbun1",      Command::BodySearchMode,  0,        "本文検索(&H)"},
    {"yogoichiran",  Command::Listing,         1,        nullptr},
    {"jinmei2",      Command::Listing,         4,        nullptr},
    {"chimei",       Command::Listing,         7,        nullptr},
    {"yogoichiran2", Command::Listing,         2,        nullptr},
    {"kousya",       Command::Listing,         6,        nullptr},
    {"jinmei",       Command::Listing,         3,        nullptr},
    {"kyokai",       Command::Listing,         5,        nullptr},
    {"zenyogo",      Command::Listing,         8,        nullptr},
    {"MANYUAL",      Command::Manual,          0,        "ﾏﾆｭｱﾙ(&M)"},
    {"return1",      Command::Back,            0,        "←戻る(&R)"},
    {"OWARI",        Command::Quit,            0,        "終了(&Q)"},
};
// clang-format on

} // namespace

// The span points into the static table, so nothing is copied and it stays valid while the program
// runs. Rows come in table order, which differs from the tab column: Label1 is first but has tab
// 5, and Image2 has -1.
std::span<const Control> controls()
{
    return controlTable;
}

// The tooltip wins and the name table is only the fallback: List2 gives its tooltip "関連用語", while
// List1 has none and gets "見出し一覧" from the table. The returned text is not a copy and must not be
// freed.
const char *accessibleName(const Control &control)
{
    if (control.toolTip)
        return control.toolTip;
    for (const auto &[name, accessible] : namesWithoutToolTip) {
        // Compares the characters, since equal names in two tables need not share an address. The
        // name must therefore be a non-null, terminated string that matches the control table
        // exactly, including case.
        if (std::strcmp(name, control.name) == 0)
            return accessible;
    }
    // Label1 and Label2 end here, having neither a tooltip nor an entry in the name table, so
    // callers must expect null.
    return nullptr;
}

// Listing rows carry a null caption, so the text to display has to come from menuCaption rather
// than from the row's field.
std::span<const MenuCommand> menuCommands()
{
    return menuTable;
}

QString menuCaption(const MenuCommand &command)
{
    // Only listing rows use the category code; the other rows hold 0 there and bring their
    // complete caption, access key included.
    if (command.command != Command::Listing)
        return QString::fromUtf8(command.caption);
    // The result is dereferenced at once, so a listing row must carry a code the dictionary knows.
    // The table uses 1 to 8, each once.
    const dictionary::Category &category = *dictionary::category(command.categoryCode);
    // Qt takes the character after "&" as the access key, so a key of A yields the category name
    // followed by "(&A)", the same form as the fixed captions such as "検索(&S)".
    return QString::fromUtf16(category.name) + QStringLiteral("(&") + QChar(category.accessKey) +
           QLatin1Char(')');
}

} // namespace controldesign
