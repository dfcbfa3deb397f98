#pragma once

#include <QPoint>
#include <QSize>
#include <cmath>

// Positions and sizes are kept in twips, the unit of the window designs. The screen is
// addressed in device-independent pixels, so high-DPI scaling keeps working.
namespace platform {

inline constexpr int kTwipsPerPixel = 15;

// Nearest whole pixel, halves away from zero.
inline int ToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

inline double ToTwips(int pixels) { return static_cast<double>(pixels) * kTwipsPerPixel; }

// A twips value as the display can hold it: a whole number of pixels.
inline double SnapToPixels(double twips) { return ToTwips(ToPixels(twips)); }

}  // namespace platform
