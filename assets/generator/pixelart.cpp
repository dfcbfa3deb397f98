#include "pixelart.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace pixelart {

namespace {

using winicon::IndexedImage;

// The 16 colours every Windows display driver of the time guarantees, in their
// usual order, so the pictures look the same in 16-colour modes.
enum Vga : int {
  Black = 0,
  Maroon,
  Green,
  Olive,
  Navy,
  Purple,
  Teal,
  Silver,
  Grey,
  Red,
  Lime,
  Yellow,
  Blue,
  Fuchsia,
  Aqua,
  White
};

std::vector<QRgb> vgaPalette() {
  return {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
          0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
          0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
}

std::vector<QRgb> monoPalette() { return {0xff000000, 0xffffffff}; }

int indexFor(char c) {
  switch (c) {
    case '.':
      return IndexedImage::kTransparent;
    case 'K':
      return Black;
    case 'W':
      return White;
    case 'S':
      return Silver;
    case 'G':
      return Grey;
    case 'N':
      return Navy;
    case 'B':
      return Blue;
    case 'A':
      return Aqua;
    default:
      throw std::invalid_argument("unknown colour letter in pixel art");
  }
}

IndexedImage fromRows(int size, const std::string_view* rows, int count) {
  if (count != size) throw std::logic_error("pixel art has the wrong number of rows");
  IndexedImage im(size, size, 4, vgaPalette());
  for (int y = 0; y < size; ++y) {
    if (int(rows[y].size()) != size) throw std::logic_error("pixel art row has the wrong length");
    for (int x = 0; x < size; ++x) im.at(x, y) = indexFor(rows[y][size_t(x)]);
  }
  return im;
}

// Inclusive corners: the drawings below are planned pixel by pixel.
void fill(IndexedImage& im, int x0, int y0, int x1, int y1, int index) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) im.at(x, y) = index;
}

}  // namespace

IndexedImage handCursor() {
  // Drawn by hand rather than scaled from a vector: at 32 pixels every outline
  // pixel matters, and the finger tip must sit exactly on the hot spot.
  static constexpr std::array<std::string_view, 32> rows = {
      "................................", "...........KKK..................",
      "..........KWWWK.................", "..........KWWWK.................",
      "..........KWWWK.................", "..........KWWWK.................",
      "..........KWWWK.................", "..........KWWWKKKK..............",
      "..........KWWWKWWWKKKK..........", "..........KWWWKWWWKWWWK.........",
      "..........KWWWKWWWKWWWKKK.......", "..........KWWWKWWWKWWWKWWK......",
      ".....KKK..KWWWKWWWKWWWKWWK......", "....KWWWK.KWWWKWWWKWWWKWSK......",
      "....KWWWWKKWWWKWWWKWWWKWSK......", "....KWWWWWKWWWWWWWWWWWWWSK......",
      ".....KWWWWWWWWWWWWWWWWWSK.......", "......KWWWWWWWWWWWWWWWWSK.......",
      ".......KWWWWWWWWWWWWWWWSK.......", "........KWWWWWWWWWWWWWWSK.......",
      "........KWWWWWWWWWWWWWWSK.......", ".........KWWWWWWWWWWWWSK........",
      ".........KWWWWWWWWWWWWSK........", "..........KSSSSSSSSSSSK.........",
      "..........KKKKKKKKKKKKKK........", "..........KBBBBBBBBBBBBK........",
      "..........KBBBBBBBBBBBNK........", "..........KBBBBBBBBBBBNK........",
      "..........KBBBBBBBBBBBNK........", "..........KNNNNNNNNNNNNK........",
      "..........KKKKKKKKKKKKKK........", "................................",
  };
  IndexedImage im = fromRows(32, rows.data(), int(rows.size()));
  if (im.at(kHandHotX, kHandHotY) == IndexedImage::kTransparent)
    throw std::logic_error("hot spot lies on a transparent pixel");
  return im;
}

namespace {

// The window design of the colour icon, planned pixel by pixel at 32 x 32 and laid onto
// any larger square: a design pixel covers the image pixels from its rounded edge to the
// next, so every part keeps its place and its proportions. At 32 x 32 this is the icon's
// own image, pixel for pixel.
class DesignGrid {
 public:
  explicit DesignGrid(IndexedImage& im) : im_(im) {
    if (im.width != im.height || im.width < 32)
      throw std::invalid_argument("the window design needs a square of 32 pixels or more");
  }
  void fill(int x0, int y0, int x1, int y1, int index) {
    pixelart::fill(im_, edge(x0), edge(y0), edge(x1 + 1) - 1, edge(y1 + 1) - 1, index);
  }
  void dot(int x, int y, int index) { fill(x, y, x, y, index); }
  // A raised bevel inside a shape, in image pixels: light top and left, dark bottom and
  // right. From 64 pixels on a design pixel is two or more image pixels, and there is room
  // for one at half a design pixel's width.
  void bevel(int x0, int y0, int x1, int y1, int light, int dark) {
    const int width = im_.width / 64;
    if (width == 0) return;
    const int left = edge(x0), top = edge(y0), right = edge(x1 + 1) - 1, bottom = edge(y1 + 1) - 1;
    pixelart::fill(im_, left, top, right, top + width - 1, light);
    pixelart::fill(im_, left, top, left + width - 1, bottom, light);
    pixelart::fill(im_, left, bottom - width + 1, right, bottom, dark);
    pixelart::fill(im_, right - width + 1, top, right, bottom, dark);
  }

 private:
  int edge(int x) const { return (x * im_.width + 16) / 32; }
  IndexedImage& im_;
};

IndexedImage windowIconColour(int size) {
  IndexedImage im(size, size, 4, vgaPalette());
  DesignGrid g(im);
  // Raised window border: light top and left, dark bottom and right.
  g.fill(1, 2, 30, 29, Silver);
  g.fill(1, 2, 29, 2, White);
  g.fill(1, 2, 1, 28, White);
  g.fill(1, 29, 30, 29, Black);
  g.fill(30, 2, 30, 29, Black);
  g.fill(2, 28, 29, 28, Grey);
  g.fill(29, 3, 29, 28, Grey);

  // Title bar: a caption suggested by two short white words, then the three
  // caption buttons. At 32 x 32 a bevel around each button leaves no room
  // for its symbol, so the buttons are flat and kept apart by the title colour.
  g.fill(3, 4, 28, 10, Navy);
  g.fill(5, 7, 6, 7, White);
  g.fill(8, 7, 9, 7, White);
  const int buttons[] = {11, 17, 23};
  for (int bx : buttons) {
    g.fill(bx, 5, bx + 4, 9, Silver);
    g.bevel(bx, 5, bx + 4, 9, White, Grey);
  }
  g.fill(12, 8, 13, 8, Black);  // minimise
  g.fill(18, 6, 20, 6, Black);  // maximise
  g.dot(18, 7, Black);
  g.dot(20, 7, Black);
  g.fill(18, 8, 20, 8, Black);
  g.dot(24, 6, Black);  // close
  g.dot(26, 6, Black);
  g.dot(25, 7, Black);
  g.dot(24, 8, Black);
  g.dot(26, 8, Black);

  // Sunken client area.
  g.fill(3, 11, 28, 27, White);
  g.fill(3, 11, 28, 11, Grey);
  g.fill(3, 11, 3, 27, Grey);
  return im;
}

IndexedImage windowIcon32Mono() {
  enum { K = 0, W = 1 };
  IndexedImage im(32, 32, 1, monoPalette());
  fill(im, 1, 2, 30, 29, K);
  fill(im, 2, 11, 29, 28, W);
  fill(im, 4, 7, 6, 7, W);  // caption
  fill(im, 8, 7, 9, 7, W);
  // Without shades of grey, neighbouring white buttons would melt into one
  // bar: keep a black gap between all three.
  const int buttons[] = {11, 17, 23};
  for (int bx : buttons) fill(im, bx, 5, bx + 4, 9, W);
  fill(im, 12, 8, 13, 8, K);
  fill(im, 18, 6, 20, 6, K);
  im.at(18, 7) = K;
  im.at(20, 7) = K;
  fill(im, 18, 8, 20, 8, K);
  im.at(24, 6) = K;
  im.at(26, 6) = K;
  im.at(25, 7) = K;
  im.at(24, 8) = K;
  im.at(26, 8) = K;
  return im;
}

IndexedImage windowIcon16Colour() {
  IndexedImage im(16, 16, 4, vgaPalette());
  fill(im, 0, 1, 15, 14, Silver);
  fill(im, 0, 1, 14, 1, White);
  fill(im, 0, 1, 0, 13, White);
  fill(im, 0, 14, 15, 14, Black);
  fill(im, 15, 1, 15, 14, Black);
  fill(im, 1, 2, 14, 5, Navy);
  fill(im, 2, 3, 4, 3, White);  // caption
  const int buttons[] = {6, 9, 12};
  for (int bx : buttons) {
    fill(im, bx, 3, bx + 1, 4, Silver);
    im.at(bx + 1, 4) = Grey;
  }
  fill(im, 2, 6, 13, 12, White);
  fill(im, 2, 6, 13, 6, Grey);
  fill(im, 2, 6, 2, 12, Grey);
  return im;
}

}  // namespace

std::vector<IndexedImage> windowIcon() {
  return {windowIcon32Mono(), windowIconColour(32), windowIcon16Colour()};
}

IndexedImage desktopIcon(int size) {
  return size == 16 ? windowIcon16Colour() : windowIconColour(size);
}

}  // namespace pixelart
