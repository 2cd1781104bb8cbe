/*
 * Computes where the main window's controls go, by arithmetic on the outer size and fixed twip
 * margins. The layout works from top to bottom: the hit list's height passes through report, and
 * the reported value, not the computed one, places what lies below. A changed hit count or a
 * splitter release repeats that chain from a new list height. report is called unchecked, so it
 * must not be null.
 */
#include "mainwindow/modelayout.h"

#include <algorithm>

namespace modelayout {

namespace {

// A window far below its design size would give negative sizes; a control cannot be
// smaller than nothing.
double atLeastZero(double twips)
{
    return std::max(0.0, twips);
}

} // namespace

double asSet(double twips)
{
    return twips;
}

double wholePixels(double twips)
{
    return toTwips(toPixels(twips));
}

double visiblePixels(double twips)
{
    return twips > 0 ? std::max(twipsPerPixel, wholePixels(twips)) : wholePixels(twips);
}

QRect toPixels(const Place &place)
{
    // Each value is converted on its own, so a right or lower edge can land a pixel away from
    // where the converted sum would.
    return {toPixels(place.left), toPixels(place.top), toPixels(place.width),
            toPixels(place.height)};
}

CoverLayout coverLayout(double W, double H)
{
    CoverLayout layout;
    layout.coverPicture = {(W - coverPictureWidth) / 2, (H - coverPictureHeight) / 2 - 500,
                           coverPictureWidth, coverPictureHeight};
    layout.versionLabel = {(W - versionLabelWidth) / 2,
                           layout.coverPicture.top + layout.coverPicture.height + 200,
                           versionLabelWidth, versionLabelHeight};
    return layout;
}

ModeLayout modeLayout(double W, double H, Variant variant, Report report)
{
    const bool body = variant == Variant::Body;
    ModeLayout layout;

    layout.hitList = {360, 700, atLeastZero(W - 700), atLeastZero((H - 2500) / 2)};
    const double reportedHitListHeight = report(layout.hitList.height);

    layout.bodyView.left = 360;
    layout.bodyView.top = 700 + reportedHitListHeight + 60;
    layout.bodyView.height = atLeastZero(H - report(layout.bodyView.top) - 2000);
    layout.bodyView.width = atLeastZero(W - 700);
    const double bodyViewTop = report(layout.bodyView.top);
    const double bodyViewHeight = report(layout.bodyView.height);

    // The body height enters unclamped, so apart from rounding the lists start at H - 2000. With H
    // = 9360 and exact reports: 700 + 3430 + 60 + 3170 = 7360.
    const double listsTop = 700 + reportedHitListHeight + 60 + (H - bodyViewTop - 2000);
    const double listsHeight = atLeastZero(H - reportedHitListHeight - bodyViewHeight - 1600);
    // In the Headword variant this list ends exactly at W / 2, where pictureList starts; in Body
    // it can reach beyond that.
    layout.relatedList = {360, listsTop, atLeastZero(body ? W - 1000 : (W - 700) / 2 - 10),
                          listsHeight};
    layout.pictureList = {W / 2, listsTop, atLeastZero(body ? (W - 700) / 2 - 10 : (W - 700) / 2),
                          listsHeight};

    layout.splitterBar = {360, 700 + reportedHitListHeight, atLeastZero(W - 700), 60};
    layout.trackingBar = layout.splitterBar;
    return layout;
}

double hitListHeight(int hitCount, double H)
{
    if (hitCount < 4)
        return 1100;
    if (hitCount < 8)
        return 2100;
    if (hitCount < 11)
        return 3200;
    // Below H = 8900 this is less than the 3200 given for 8 to 10 hits.
    return atLeastZero((H - 2500) / 2);
}

UnderHitList underHitList(double L, double H, Report report)
{
    UnderHitList under;
    under.bodyViewTop = 700 + L + 60;
    under.bodyViewHeight = atLeastZero(H - report(under.bodyViewTop) - 2000);
    under.splitterBarTop = 700 + L;
    under.splitterBarHeight = 60;
    under.trackingBarTop = 700 + L;
    return under;
}

Place trackingBar(double L, double Y, double W)
{
    return {360, 700 + L + Y, atLeastZero(W - 700), 60};
}

SplitterRelease splitterRelease(double dragTop, double W, double H, Report report)
{
    SplitterRelease release;
    release.dragTop = dragTop - 700 <= 1 ? 701 : dragTop;

    release.hitList = {360, 700, atLeastZero(W - 700), release.dragTop - 700};
    double L = report(release.hitList.height);
    release.bodyView.left = 360;
    release.bodyView.top = 700 + L + 60;

    // With H = 9360 and exact reports, a dragTop of 7400 puts the body at 7460 and leaves -100, so
    // the list returns to 3430. L must be read again, since the body and both bars are placed from
    // it; release.dragTop keeps 7400.
    if (H - report(release.bodyView.top) - 2000 <= 1) {
        release.hitList.height = atLeastZero((H - 2500) / 2);
        L = report(release.hitList.height);
        release.bodyView.top = 700 + L + 60;
    }

    release.bodyView.height = atLeastZero(H - report(release.bodyView.top) - 2000);
    release.bodyView.width = atLeastZero(W - 700);
    release.splitterBar = {360, 700 + L, atLeastZero(W - 700), 60};
    release.trackingBar = release.splitterBar;
    return release;
}

Place manualList(double W, double H)
{
    return {360, 200, atLeastZero(W - 700), atLeastZero(H - 1220)};
}

} // namespace modelayout
