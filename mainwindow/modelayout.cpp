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
    return {toPixels(place.left), toPixels(place.top), toPixels(place.width),
            toPixels(place.height)};
}

CoverLayout coverLayout(double W, double H)
{
    CoverLayout layout;
    layout.Picture1 = {(W - coverPictureWidth) / 2, (H - coverPictureHeight) / 2 - 500,
                       coverPictureWidth, coverPictureHeight};
    layout.Label1 = {(W - versionLabelWidth) / 2,
                     layout.Picture1.top + layout.Picture1.height + 200, versionLabelWidth,
                     versionLabelHeight};
    return layout;
}

ModeLayout modeLayout(double W, double H, Variant variant, Report report)
{
    const bool body = variant == Variant::Body;
    ModeLayout layout;

    layout.List1 = {360, 700, atLeastZero(W - 700), atLeastZero((H - 2500) / 2)};
    const double list1Height = report(layout.List1.height);

    layout.Text1.left = 360;
    layout.Text1.top = 700 + list1Height + 60;
    layout.Text1.height = atLeastZero(H - report(layout.Text1.top) - 2000);
    layout.Text1.width = atLeastZero(W - 700);
    const double text1Top = report(layout.Text1.top);
    const double text1Height = report(layout.Text1.height);

    const double listsTop = 700 + list1Height + 60 + (H - text1Top - 2000);
    const double listsHeight = atLeastZero(H - list1Height - text1Height - 1600);
    layout.List2 = {360, listsTop, atLeastZero(body ? W - 1000 : (W - 700) / 2 - 10), listsHeight};
    layout.List4 = {W / 2, listsTop, atLeastZero(body ? (W - 700) / 2 - 10 : (W - 700) / 2),
                    listsHeight};

    layout.Image2 = {360, 700 + list1Height, atLeastZero(W - 700), 60};
    layout.Picture2 = layout.Image2;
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
    return atLeastZero((H - 2500) / 2);
}

UnderHitList underHitList(double L, double H, Report report)
{
    UnderHitList under;
    under.text1Top = 700 + L + 60;
    under.text1Height = atLeastZero(H - report(under.text1Top) - 2000);
    under.image2Top = 700 + L;
    under.image2Height = 60;
    under.picture2Top = 700 + L;
    return under;
}

Place trackingBar(double L, double Y, double W)
{
    return {360, 700 + L + Y, atLeastZero(W - 700), 60};
}

SplitterRelease splitterRelease(double idoutop, double W, double H, Report report)
{
    SplitterRelease release;
    release.idoutop = idoutop - 700 <= 1 ? 701 : idoutop;

    release.List1 = {360, 700, atLeastZero(W - 700), release.idoutop - 700};
    double L = report(release.List1.height);
    release.Text1.left = 360;
    release.Text1.top = 700 + L + 60;

    if (H - report(release.Text1.top) - 2000 <= 1) {
        release.List1.height = atLeastZero((H - 2500) / 2);
        L = report(release.List1.height);
        release.Text1.top = 700 + L + 60;
    }

    release.Text1.height = atLeastZero(H - report(release.Text1.top) - 2000);
    release.Text1.width = atLeastZero(W - 700);
    release.Image2 = {360, 700 + L, atLeastZero(W - 700), 60};
    release.Picture2 = release.Image2;
    return release;
}

Place manualList(double W, double H)
{
    return {360, 200, atLeastZero(W - 700), atLeastZero(H - 1220)};
}

} // namespace modelayout
