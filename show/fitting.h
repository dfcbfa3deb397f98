#pragma once

#include <cmath>
#include <cstdint>

// The arithmetic that fits a slide picture into the show area and centres it. Factors
// and products are single precision, as the show has always computed them.
namespace fitting {

// The factor that fits a picture of measured size h × w (twips) into the free extents;
// 1 for a picture that fits. `scaled` tells whether it had to be made smaller.
inline float Factor(float h, float w, std::int16_t freeHeight, std::int16_t freeWidth,
                    bool* scaled) {
  float f = 1;
  *scaled = false;
  if (h > freeHeight) {
    f = freeHeight / h;
    *scaled = true;
  }
  if (w > freeWidth) {
    const float g = freeWidth / w;
    if (g < f) f = g;
    *scaled = true;
  }
  return f;
}

// The scaled extent, rounded down to whole twips.
inline float Scaled(float f, float extent) { return std::floor(f * extent); }

// The start that centres `size` within an area of `extent` with `margin` kept free on
// both sides, rounded down to whole twips.
inline float Centred(std::int16_t margin, std::int16_t extent, float size) {
  return std::floor(margin + (extent - size - 2 * margin) / 2);
}

}  // namespace fitting
