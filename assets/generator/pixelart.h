#pragma once

#include <vector>

#include "winicon.h"

namespace pixelart {

// Where the tip of the index finger is; the cursor file names it as hot spot.
inline constexpr int kHandHotX = 12;
inline constexpr int kHandHotY = 1;

winicon::IndexedImage handCursor();

// 32 x 32 monochrome, 32 x 32 and 16 x 16 in the 16 standard colours.
std::vector<winicon::IndexedImage> windowIcon();

// The colour icon at `size` pixels square for desktops outside Windows: at 16 and 32 the
// icon's own images, larger the 32 x 32 design laid onto the size.
winicon::IndexedImage desktopIcon(int size);

}  // namespace pixelart
