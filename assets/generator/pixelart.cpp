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

IndexedImage windowIcon32Colour() {
  IndexedImage im(32, 32, 4, vgaPalette());
  // Raised window border: light top and left, dark bottom and right.
  fill(im, 1, 2, 30, 29, Silver);
  fill(im, 1, 2, 29, 2, White);
  fill(im, 1, 2, 1, 28, White);
  fill(im, 1, 29, 30, 29, Black);
  fill(im, 30, 2, 30, 29, Black);
  fill(im, 2, 28, 29, 28, Grey);
  fill(im, 29, 3, 29, 28, Grey);

  // Title bar: a caption suggested by two short white words, then the three
  // caption buttons. At this size a bevel around each button leaves no room
  // for its symbol, so the buttons are flat and kept apart by the title colour.
  fill(im, 3, 4, 28, 10, Navy);
  fill(im, 5, 7, 6, 7, White);
  fill(im, 8, 7, 9, 7, White);
  const int buttons[] = {11, 17, 23};
  for (int bx : buttons) fill(im, bx, 5, bx + 4, 9, Silver);
  fill(im, 12, 8, 13, 8, Black);  // minimise
  fill(im, 18, 6, 20, 6, Black);  // maximise
  im.at(18, 7) = Black;
  im.at(20, 7) = Black;
  fill(im, 18, 8, 20, 8, Black);
  im.at(24, 6) = Black;  // close
  im.at(26, 6) = Black;
  im.at(25, 7) = Black;
  im.at(24, 8) = Black;
  im.at(26, 8) = Black;

  // Sunken client area.
  fill(im, 3, 11, 28, 27, White);
  fill(im, 3, 11, 28, 11, Grey);
  fill(im, 3, 11, 3, 27, Grey);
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
  return {windowIcon32Mono(), windowIcon32Colour(), windowIcon16Colour()};
}

}  // namespace pixelart
