#pragma once

#include <cmath>

// Places and sizes of the window and the viewer are designed in twips, 1/1440 inch: 15
// twips make one logical pixel at 96 dots per inch, and Qt scales logical pixels on
// high-density screens. Every conversion of the program goes through here.
namespace twips {

inline constexpr double twipsPerPixel = 15.0;

// Twips to whole pixels, the nearest one. Design values are whole twips, which never fall
// on a half pixel; a layout formula's halves of a twip (a centred control) round to the
// nearest pixel as well, halves away from zero.
inline int toPixels(double length)
{
    return static_cast<int>(std::lround(length / twipsPerPixel));
}

inline double toTwips(int pixels)
{
    return pixels * twipsPerPixel;
}

} // namespace twips
