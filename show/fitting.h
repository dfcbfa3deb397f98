#pragma once

#include <cmath>
#include <cstdint>

#include "platform/failure.h"
#include "platform/twips.h"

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

// Where the slide image goes for a picture measured h × w twips (its natural size plus the
// measuring box's border) in a show area of `hoehe` × `breite` with `rand` kept free.
struct Placement {
  float height = 0, width = 0;  // as the image holds them: whole pixels
  float left = 0, top = 0;
  bool scaled = false;  // the picture had to be made smaller, so the image stretches
};

inline Placement Place(float h, float w, std::int16_t hoehe, std::int16_t breite,
                       std::int16_t rand) {
  using platform::ToInt16;
  Placement place;
  const float f =
      Factor(h, w, ToInt16(hoehe - 2 * rand), ToInt16(breite - 2 * rand), &place.scaled);
  // The image holds whole pixels: it is centred by what it actually takes.
  place.height = static_cast<float>(platform::SnapToPixels(Scaled(f, h)));
  place.width = static_cast<float>(platform::SnapToPixels(Scaled(f, w)));
  place.left = Centred(rand, breite, place.width);
  place.top = Centred(rand, hoehe, place.height);
  return place;
}

}  // namespace fitting
