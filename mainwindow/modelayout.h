#pragma once

#include "viewer/twips.h"

#include <QRect>

// The layout rules of the main window, in twips, as pure functions of the window's outer
// size W x H and of what the controls report. Nothing here touches a widget: the window
// converts to pixels at the edge (toPixels) and sets what these functions return.

namespace modelayout {

// The program's one conversion between twips and pixels (viewer/twips.h).
using twips::toPixels;
using twips::toTwips;
using twips::twipsPerPixel;

// What a control reports after a length or position was set on it. Every control of the
// window, list boxes included, reports what was set rounded to whole pixels (a list box
// here does not shrink itself to whole rows). asSet reports the exact value, as in a
// window whose controls report what was set; both give the same places wherever the
// values are whole pixels already.
using Report = double (*)(double twips);
double asSet(double twips);
double wholePixels(double twips);
// Whole pixels, but a positive length keeps at least one pixel: what the hit list reports
// after the splitter's release, which gives it at least 1 twip so that it never vanishes.
double visiblePixels(double twips);

struct Place
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Place &) const = default;
};

// A place as the window's rectangle in whole pixels.
QRect toPixels(const Place &place);

// Design sizes the layouts depend on.
constexpr double designClientWidth = 12840;
constexpr double designClientHeight = 9360;
constexpr double coverPictureWidth = 6015;
constexpr double coverPictureHeight = 6255;
constexpr double versionLabelWidth = 8655;
constexpr double versionLabelHeight = 240;

// The cover screen at startup: the cover picture centred (500 twips above the middle) and
// the version label centred 200 twips under it. Both keep their design sizes.
struct CoverLayout
{
    Place coverPicture;
    Place versionLabel;
};
CoverLayout coverLayout(double W, double H);

// The two variants of the mode layout differ in the widths of relatedList and pictureList only.
enum class Variant { Headword, Body };

// The mode layout of the three search screens. Each step reads what the controls of the
// earlier steps report (report), so the body text box starts 60 twips under the hit list
// as the list really stands. Sizes that a small window would make negative are 0.
struct ModeLayout
{
    Place hitList;
    Place bodyView;
    Place relatedList;
    Place pictureList;
    Place splitterBar;
    Place trackingBar;
};
ModeLayout modeLayout(double W, double H, Variant variant, Report report = asSet);

// The hit list's height for hitCount hits: 1100, 2100 or 3200 twips for up to 3, 7 or 10
// hits; the mode layout's (H - 2500) / 2 for more.
double hitListHeight(int hitCount, double H);

// What lies under the hit list once it reports the height L: the body text box starts 60
// twips under it and ends 2000 twips above the window's lower edge, the splitter bar and
// the tracking bar fill the gap. Left edges and widths stay as they are.
struct UnderHitList
{
    double bodyViewTop = 0;
    double bodyViewHeight = 0;
    double splitterBarTop = 0;
    double splitterBarHeight = 0;
    double trackingBarTop = 0;
};
UnderHitList underHitList(double L, double H, Report report = asSet);

// The splitter bar. While it is dragged only the red tracking bar moves: with the hit list
// reporting the height L and the pointer Y twips below the splitter bar's top (negative
// above it), the tracking bar's top is where the pointer is, measured like every control
// from the top of the client area. No limit applies while moving.
Place trackingBar(double L, double Y, double W);

// The release: the hit list takes the height from its top (700) down to dragTop, the last
// recorded top of the tracking bar, and the body text box, the splitter bar and the
// tracking bar are laid out under it. Two guards: the list is never given less than
// 1 twip (dragTop becomes 701), and where the body text box would be 1 twip high or less
// the list goes back to the mode layout's (H - 2500) / 2. The related-term and picture
// lists are not moved.
struct SplitterRelease
{
    double dragTop = 0; // after the first guard
    Place hitList;
    Place bodyView;
    Place splitterBar;
    Place trackingBar;
};
SplitterRelease splitterRelease(double dragTop, double W, double H, Report report = asSet);

// The manual list over the whole window: 360, 200, W - 700 by H - 1220.
Place manualList(double W, double H);

} // namespace modelayout
