#pragma once

#include <QByteArray>
#include <QRgb>
#include <vector>

namespace winicon {

// A palette image as Windows keeps it in icon and cursor resources. A pixel is a
// palette index, or kTransparent: that one goes into the AND mask as 1 and into
// the colour bitmap as index 0, so the screen shows through unchanged.
struct IndexedImage {
  static constexpr int kTransparent = -1;

  int width = 0;
  int height = 0;
  int bitsPerPixel = 4;  // 1 or 4
  std::vector<QRgb> palette;
  std::vector<int> pixels;  // row-major, top row first

  IndexedImage(int w, int h, int bpp, std::vector<QRgb> colours);
  int& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// BITMAPINFOHEADER, palette, colour bitmap, AND mask: the block a directory entry points to.
QByteArray bitmapResource(const IndexedImage& image);

QByteArray iconFile(const std::vector<IndexedImage>& images);
QByteArray cursorFile(const IndexedImage& image, int hotX, int hotY);

}  // namespace winicon
