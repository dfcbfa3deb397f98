/*
 * Paints an old-style desktop interface pixel by pixel on a QPainter. Everything rests on
 * one-pixel hline/vline runs and on ring, a one-pixel rectangle whose top-left and bottom-right
 * edges take different colours. Two nested rings give the raised, sunken and pressed bevels. Icons
 * are 16 × 16 cells built from letter grids or from small pixel primitives. Widgets such as
 * windows, menus, tool bars, fields, grids, trees and the taskbar each fill their rectangle and
 * often return the geometry the caller needs next, for example a window's client area or a menu's
 * item rectangles. Colours come from the color palette; text uses a hinted, unsmoothed pixel font
 * so it looks like bitmap type.
 */
#include "retro.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPolygon>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace retro {

// Pixel-sized text with antialiasing off, so glyph edges stay hard like bitmap fonts.
QFont font(int pixels, bool bold) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setStyleStrategy(QFont::NoAntialias);
  // Without full hinting the unsmoothed bold glyphs collide.
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

// Antialiased variant for smooth text: a fractional size is rounded and clamped to at least 1 px,
// and an empty family falls back to Liberation Sans.
QFont smoothFont(qreal pixels, bool bold, bool italic, const QString& family) {
  QFont f(family.isEmpty() ? QStringLiteral("Liberation Sans") : family);
  f.setPixelSize(qMax(1, qRound(pixels)));
  f.setBold(bold);
  f.setItalic(italic);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

// Both ends are inclusive, so x1 = 3, x2 = 5 fills 3 pixels; reversed ends draw nothing.
void hline(QPainter& p, int x1, int x2, int y, const QColor& c) {
  if (x2 >= x1) p.fillRect(QRect(x1, y, x2 - x1 + 1, 1), c);
}

void vline(QPainter& p, int x, int y1, int y2, const QColor& c) {
  if (y2 >= y1) p.fillRect(QRect(x, y1, 1, y2 - y1 + 1), c);
}

// The top and left edges stop one pixel short, so the bottom-right colour owns the top-right and
// bottom-left corner pixels as well as the bottom-right one. This is what makes a bevel read as
// lit from the top left.
void ring(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  hline(p, r.left(), r.right() - 1, r.top(), topLeft);
  vline(p, r.left(), r.top(), r.bottom() - 1, topLeft);
  hline(p, r.left(), r.right(), r.bottom(), bottomRight);
  vline(p, r.right(), r.top(), r.bottom(), bottomRight);
}

// Every bevel is two rings, the inner one inset by a pixel. The four variants differ only in which
// palette colour goes on which side; sunken and pressed put the dark colours on top-left.
void raisedButtonFrame(QPainter& p, const QRect& r) {
  ring(p, r, color::white, color::dark);
  ring(p, r.adjusted(1, 1, -1, -1), color::light, color::shadow);
}

void raisedWindowFrame(QPainter& p, const QRect& r) {
  ring(p, r, color::light, color::dark);
  ring(p, r.adjusted(1, 1, -1, -1), color::white, color::shadow);
}

void sunkenFieldFrame(QPainter& p, const QRect& r) {
  ring(p, r, color::shadow, color::white);
  ring(p, r.adjusted(1, 1, -1, -1), color::dark, color::light);
}

void pressedFrame(QPainter& p, const QRect& r) {
  ring(p, r, color::dark, color::white);
  ring(p, r.adjusted(1, 1, -1, -1), color::shadow, color::light);
}

void thinRaised(QPainter& p, const QRect& r) { ring(p, r, color::white, color::shadow); }
void thinSunken(QPainter& p, const QRect& r) { ring(p, r, color::shadow, color::white); }

// The white ring is shifted one pixel down-right and the shadow ring is drawn last, so the shadow
// wins where they overlap and the pair reads as an engraved groove.
void etchedRect(QPainter& p, const QRect& r) {
  const QRect a = r.adjusted(0, 0, -1, -1);
  const QRect b = r.adjusted(1, 1, 0, 0);
  ring(p, b, color::white, color::white);
  ring(p, a, color::shadow, color::shadow);
}

// A two-pixel groove: shadow on the first row and white directly below it.
void etchedHLine(QPainter& p, int x1, int x2, int y) {
  hline(p, x1, x2, y, color::shadow);
  hline(p, x1, x2, y + 1, color::white);
}

void etchedVLine(QPainter& p, int x, int y1, int y2) {
  vline(p, x, y1, y2, color::shadow);
  vline(p, x + 1, y1, y2, color::white);
}

// ---------------------------------------------------------------------------------------
// Icons

namespace {

// Maps one letter of the pixel-art grids to a colour; unknown letters give a default-constructed
// QColor.
QColor paletteColor(char c) {
  switch (c) {
    case 'k':
      return color::dark;
    case 'w':
      return color::white;
    case 's':
      return color::face;
    case 'g':
      return color::shadow;
    case 'n':
      return color::navy;
    case 'b':
      return QColor(0, 0, 255);
    case 'r':
      return QColor(255, 0, 0);
    case 'm':
      return QColor(128, 0, 0);
    case 'y':
      return QColor(255, 255, 0);
    case 'o':
      return QColor(128, 128, 0);
    case 'G':
      return QColor(0, 255, 0);
    case 'e':
      return QColor(0, 128, 0);
    case 'c':
      return QColor(0, 255, 255);
    case 't':
      return QColor(0, 128, 128);
    default:
      return QColor();
  }
}

// Rows of palette letters; '.' is transparent. A wrong row length is a typing error in
// the artwork below, so it stops the run instead of drawing a skewed picture.
void pixelArt(QPainter& p, QPoint o, std::initializer_list<const char*> rows,
              bool disabled = false) {
  // The first row sets the expected width, and every row is checked against it before any of its
  // pixels are drawn.
  const std::size_t width = std::strlen(*rows.begin());
  int y = 0;
  for (const char* row : rows) {
    if (std::strlen(row) != width) {
      std::fprintf(stderr, "pixel art row %d has a wrong length\n", y);
      std::abort();
    }
    for (int x = 0; row[x]; ++x) {
      if (row[x] == '.') continue;
      QColor c = paletteColor(row[x]);
      // Disabled art drops every white, face or light pixel. Every other pixel is drawn in shadow
      // with a white copy one pixel down-right, which gives the embossed look.
      if (disabled) {
        if (c == color::white || c == color::face || c == color::light) continue;
        p.fillRect(o.x() + x + 1, o.y() + y + 1, 1, 1, color::white);
        c = color::shadow;
      }
      p.fillRect(o.x() + x, o.y() + y, 1, 1, c);
    }
    ++y;
  }
}

void px(QPainter& p, QPoint o, int x, int y, const QColor& c) {
  p.fillRect(o.x() + x, o.y() + y, 1, 1, c);
}

// Coordinates are inclusive and relative to o, so 0..15 covers 16 pixels; the fill comes first and
// a single-colour ring goes on top.
void box(QPainter& p, QPoint o, int x1, int y1, int x2, int y2, const QColor& border,
         const QColor& fill) {
  p.fillRect(QRect(o.x() + x1, o.y() + y1, x2 - x1 + 1, y2 - y1 + 1), fill);
  ring(p, QRect(o.x() + x1, o.y() + y1, x2 - x1 + 1, y2 - y1 + 1), border, border);
}

// Steps along the longer axis and rounds the other coordinate at each step. A zero-length line
// still draws its one pixel because t stays 0.
void pixelLine(QPainter& p, QPoint o, int x1, int y1, int x2, int y2, const QColor& c) {
  const int steps = qMax(std::abs(x2 - x1), std::abs(y2 - y1));
  for (int i = 0; i <= steps; ++i) {
    const double t = steps ? double(i) / steps : 0.0;
    px(p, o, qRound(x1 + (x2 - x1) * t), qRound(y1 + (y2 - y1) * t), c);
  }
}

// Only tests the pixels of the 16 × 16 cell, so circle parts outside it are cut off. A filled disc
// takes d ≤ r + 0.3; an outline takes the band |d - r| < 0.55, about one pixel wide.
void pixelCircle(QPainter& p, QPoint o, double cx, double cy, double r, const QColor& c,
                 bool filled) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      if (filled ? d <= r + 0.3 : std::abs(d - r) < 0.55) px(p, o, x, y, c);
    }
}

void page(QPainter& p, QPoint o, int x1, int y1, int x2, int y2) {
  box(p, o, x1, y1, x2, y2, color::dark, color::white);
}

// Draws every second row. A row whose (y / 2) % 3 is 1 ends two pixels early, for a ragged text
// edge; with y1 = 3 that is rows 3, 9 and 15.
void textLines(QPainter& p, QPoint o, int x1, int x2, int y1, int y2,
               const QColor& c = color::shadow) {
  for (int y = y1; y <= y2; y += 2) pixelLine(p, o, x1, y, x2 - ((y / 2) % 3 == 1 ? 2 : 0), y, c);
}

// Samples a decaying cosine once per column and joins each point to the previous one, so steep
// parts stay connected. The first column sits amp pixels above mid.
void damped(QPainter& p, QPoint o, int x1, int x2, int mid, double amp, const QColor& c) {
  int prevY = 0;
  for (int x = x1; x <= x2; ++x) {
    const double t = x - x1;
    const int y = mid - qRound(amp * std::exp(-0.16 * t) * std::cos(1.15 * t));
    if (x > x1) pixelLine(p, o, x - 1, prevY, x, y, c);
    prevY = y;
  }
}

}  // namespace

// Antialiasing is switched off and the painter state is restored at the end, so caller settings
// survive. Art icons are dimmed by pixelArt itself. The primitive-drawn icons pick shadow for
// their colours by hand through k and the per-call ternaries.
void icon(QPainter& p, QPoint o, Icon which, bool disabled) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor k = disabled ? color::shadow : color::dark;
  switch (which) {
    case Icon::App:
    case Icon::Project:
      box(p, o, 0, 1, 15, 14, color::navy, color::white);
      hline(p, o.x() + 1, o.x() + 14, o.y() + 2, color::navy);
      hline(p, o.x() + 1, o.x() + 14, o.y() + 3, color::navy);
      vline(p, o.x() + 3, o.y() + 5, o.y() + 12, color::shadow);
      hline(p, o.x() + 3, o.x() + 13, o.y() + 9, color::shadow);
      damped(p, o, 3, 14, 9, 4.0, QColor(255, 0, 0));
      break;
    case Icon::New:
      pixelArt(p, o,
               {"..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkwk....", "..kwwwwwwkwwk...",
                "..kwwwwwwkkkkk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..",
                "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..",
                "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................"},
               disabled);
      break;
    case Icon::Open:
      pixelArt(p, o,
               {"................", "..........kkk...", ".........k...k.k", "..............kk",
                ".kkkk........kkk", "kwyyyk..........", "kyyyyykkkkkk....", "kyyyyyyyyyyk....",
                "kyyyykkkkkkkkkk.", "kyyykoooooooook.", "kyykoooooooook..", "kykoooooooook...",
                "kkoooooooook....", "kkkkkkkkkkk.....", "................", "................"},
               disabled);
      break;
    case Icon::Folder:
      pixelArt(p, o,
               {"................", "................", ".kkkkk..........", "kyyyyyk.........",
                "kyyyyyykkkkkkkk.", "kwwwwwwwwwwwwwyk", "kwyyyyyyyyyyyyok", "kwyyyyyyyyyyyyok",
                "kwyyyyyyyyyyyyok", "kwyyyyyyyyyyyyok", "kwyyyyyyyyyyyyok", "kwyyyyyyyyyyyyok",
                "kwyyyyyyyyyyyyok", "kooooooooooooook", ".kkkkkkkkkkkkkk.", "................"},
               disabled);
      break;
    case Icon::Save:
      pixelArt(p, o,
               {"................", ".kkkkkkkkkkkkkk.", ".knkwwwwwwwwknk.", ".knkwwwwwwwwknk.",
                ".knkwwwwwwwwknk.", ".knkwwwwwwwwknk.", ".knnkkkkkkkknnk.", ".knnnnnnnnnnnnk.",
                ".knnnnnnnnnnnnk.", ".knnkkkkkkkkknk.", ".knnkssskkssknk.", ".knnkssskkssknk.",
                ".knnkssskkssknk.", "..kkkkkkkkkkkkk.", "................", "................"},
               disabled);
      break;
    case Icon::Print:
      page(p, o, 4, 1, 11, 6);
      box(p, o, 1, 6, 14, 12, k, color::face);
      hline(p, o.x() + 2, o.x() + 13, o.y() + 7, color::white);
      px(p, o, 12, 9, disabled ? color::shadow : QColor(0, 255, 0));
      page(p, o, 4, 11, 11, 14);
      hline(p, o.x() + 2, o.x() + 13, o.y() + 12, color::shadow);
      break;
    case Icon::Preview:
      page(p, o, 1, 1, 10, 14);
      textLines(p, o, 3, 8, 3, 7);
      pixelCircle(p, o, 10, 10, 2.6, color::white, true);
      pixelCircle(p, o, 10, 10, 3.0, k, false);
      pixelLine(p, o, 12, 12, 15, 15, k);
      pixelLine(p, o, 13, 12, 15, 14, k);
      break;
    case Icon::Zoom:
      pixelCircle(p, o, 6, 6, 4.0, color::white, true);
      pixelCircle(p, o, 6, 6, 4.6, k, false);
      hline(p, o.x() + 4, o.x() + 8, o.y() + 6, k);
      vline(p, o.x() + 6, o.y() + 4, o.y() + 8, k);
      pixelLine(p, o, 9, 10, 13, 14, k);
      pixelLine(p, o, 10, 10, 14, 14, k);
      pixelLine(p, o, 10, 9, 14, 13, k);
      break;
    case Icon::Cut:
      pixelLine(p, o, 5, 1, 9, 9, k);
      pixelLine(p, o, 10, 1, 6, 9, k);
      pixelCircle(p, o, 4.5, 11.5, 2.3, disabled ? color::shadow : color::navy, false);
      pixelCircle(p, o, 10.5, 11.5, 2.3, disabled ? color::shadow : color::navy, false);
      break;
    case Icon::Copy:
      page(p, o, 1, 1, 8, 10);
      textLines(p, o, 3, 6, 3, 8);
      page(p, o, 6, 5, 14, 14);
      textLines(p, o, 8, 12, 7, 12, disabled ? color::shadow : color::navy);
      break;
    case Icon::Paste:
      box(p, o, 1, 2, 11, 14, k, disabled ? color::face : QColor(128, 128, 0));
      box(p, o, 4, 1, 8, 3, k, color::face);
      page(p, o, 6, 6, 14, 15);
      textLines(p, o, 8, 12, 8, 13, disabled ? color::shadow : color::navy);
      break;
    // Keeps pixels between radii 3.6 and 5.6 around (8.5, 9). It leaves out the lower-left quarter
    // and a short left-hand notch where the arrow head from the grid below is placed.
    case Icon::Undo: {
      // A three-quarter turn ending in an arrow head that points back to the left.
      const QColor c = disabled ? color::shadow : color::navy;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const double d = std::hypot(x - 8.5, y - 9.0);
          const bool openPart = x < 8 && y > 9;
          if (d > 3.6 && d < 5.6 && !openPart && !(x < 5 && y < 9 && y > 6)) px(p, o, x, y, c);
        }
      pixelArt(p, o,
               {"................", "................", "................", "................",
                "................", "nnnnnnn.........", ".nnnnn..........", "..nnn...........",
                "...n............", "................", "................", "................",
                "................", "................", "................", "................"},
               disabled);
      break;
    }
    case Icon::Import:
      page(p, o, 0, 0, 8, 11);
      textLines(p, o, 2, 6, 2, 9);
      box(p, o, 7, 7, 15, 15, k, color::white);
      hline(p, o.x() + 8, o.x() + 14, o.y() + 9, disabled ? color::shadow : color::navy);
      vline(p, o.x() + 11, o.y() + 8, o.y() + 14, color::shadow);
      hline(p, o.x() + 8, o.x() + 14, o.y() + 12, color::shadow);
      pixelArt(p, o,
               {"................", "................", "................", "..........e.....",
                "..........ee....", ".......eeeeee...", "..........ee....", "..........e.....",
                "................", "................", "................", "................",
                "................", "................", "................", "................"},
               disabled);
      break;
    case Icon::Table:
      box(p, o, 1, 2, 14, 13, k, color::white);
      p.fillRect(QRect(o.x() + 2, o.y() + 3, 12, 2), disabled ? color::shadow : color::navy);
      for (int x = 5; x < 14; x += 4) vline(p, o.x() + x, o.y() + 3, o.y() + 12, color::shadow);
      for (int y = 7; y < 13; y += 3) hline(p, o.x() + 2, o.x() + 13, o.y() + y, color::shadow);
      break;
    case Icon::Chart:
      box(p, o, 0, 1, 15, 14, k, color::white);
      vline(p, o.x() + 2, o.y() + 3, o.y() + 12, k);
      hline(p, o.x() + 2, o.x() + 13, o.y() + 12, k);
      pixelLine(p, o, 3, 10, 6, 6, disabled ? color::shadow : QColor(255, 0, 0));
      pixelLine(p, o, 6, 6, 9, 8, disabled ? color::shadow : QColor(255, 0, 0));
      pixelLine(p, o, 9, 8, 13, 3, disabled ? color::shadow : QColor(255, 0, 0));
      pixelLine(p, o, 3, 11, 7, 9, disabled ? color::shadow : QColor(0, 0, 255));
      pixelLine(p, o, 7, 9, 13, 8, disabled ? color::shadow : QColor(0, 0, 255));
      break;
    case Icon::Fit: {
      const QColor dot = disabled ? color::shadow : color::navy;
      const int pts[][2] = {{2, 12}, {4, 9}, {6, 9}, {7, 5}, {9, 6}, {11, 3}, {13, 4}};
      for (const auto& d : pts) {
        px(p, o, d[0], d[1], dot);
        px(p, o, d[0] + 1, d[1], dot);
        px(p, o, d[0], d[1] + 1, dot);
        px(p, o, d[0] + 1, d[1] + 1, dot);
      }
      const QColor c = disabled ? color::shadow : QColor(255, 0, 0);
      int prev = 0;
      // A square-root rise through the dots: at x = 1 the value is qRound(13.5) = 14, and at x =
      // 14 it is 3.
      for (int x = 1; x <= 14; ++x) {
        const int y = qRound(13.5 - 10.5 * std::sqrt((x - 1) / 13.0));
        if (x > 1) pixelLine(p, o, x - 1, prev, x, y, c);
        prev = y;
      }
      vline(p, o.x() + 0, o.y() + 1, o.y() + 15, k);
      hline(p, o.x() + 0, o.x() + 15, o.y() + 15, k);
      break;
    }
    case Icon::Simulate: {
      hline(p, o.x() + 1, o.x() + 14, o.y() + 0, k);
      hline(p, o.x() + 1, o.x() + 14, o.y() + 1, color::shadow);
      const QColor s = disabled ? color::shadow : color::dark;
      int x = 7;
      // Zig-zags between columns 4 and 10, one row down per segment from row 2 to 10, where the
      // filled weight box starts.
      for (int y = 2; y <= 9; ++y) {
        const int nx = (y % 2) ? 4 : 10;
        pixelLine(p, o, x, y, nx, y + 1, s);
        x = nx;
      }
      box(p, o, 3, 10, 12, 15, k, disabled ? color::face : color::navy);
      break;
    }
    case Icon::Report:
      page(p, o, 2, 0, 13, 15);
      textLines(p, o, 4, 11, 2, 6);
      p.fillRect(QRect(o.x() + 5, o.y() + 11, 2, 3), disabled ? color::shadow : QColor(255, 0, 0));
      p.fillRect(QRect(o.x() + 8, o.y() + 9, 2, 5), disabled ? color::shadow : color::navy);
      p.fillRect(QRect(o.x() + 11, o.y() + 10, 1, 4), disabled ? color::shadow : QColor(0, 128, 0));
      break;
    case Icon::Help:
      pixelArt(p, o,
               {"k...............", "kk..............", "kwk......nnnn...", "kwwk....nn..nn..",
                "kwwwk...nn..nn..", "kwwwwk......nn..", "kwwwwwk....nn...", "kwwwwwwk..nn....",
                "kwwwwkkkk.nn....", "kwkwwk....nn....", "kk.kwwk.........", "k...kwwk..nn....",
                "....kwwk..nn....", ".....kk.........", "................", "................"},
               disabled);
      break;
    case Icon::Play:
      // Six columns, each one pixel shorter at top and bottom than the last, give a triangle that
      // points right.
      for (int i = 0; i < 6; ++i)
        vline(p, o.x() + 4 + i, o.y() + 2 + i, o.y() + 13 - i,
              disabled ? color::shadow : QColor(0, 128, 0));
      break;
    case Icon::Stop:
      box(p, o, 3, 3, 12, 12, disabled ? color::shadow : QColor(128, 0, 0),
          disabled ? color::face : QColor(255, 0, 0));
      break;
    case Icon::Info:
      pixelCircle(p, o, 7.5, 7.5, 7.0, color::navy, true);
      p.fillRect(QRect(o.x() + 7, o.y() + 3, 2, 2), color::white);
      p.fillRect(QRect(o.x() + 7, o.y() + 6, 2, 6), color::white);
      hline(p, o.x() + 6, o.x() + 7, o.y() + 6, color::white);
      hline(p, o.x() + 6, o.x() + 9, o.y() + 12, color::white);
      break;
    case Icon::Warning:
      // The half-width grows by one every two rows: row 1 spans columns 7–8, row 14 spans 1–14.
      // The outline pixels are drawn over the yellow fill at both ends of each row.
      for (int y = 1; y <= 14; ++y) {
        const int half = (y - 1) / 2;
        hline(p, o.x() + 7 - half, o.x() + 8 + half, o.y() + y, QColor(255, 255, 0));
        px(p, o, 7 - half, y, k);
        px(p, o, 8 + half, y, k);
      }
      hline(p, o.x() + 1, o.x() + 14, o.y() + 14, k);
      vline(p, o.x() + 7, o.y() + 5, o.y() + 10, k);
      vline(p, o.x() + 8, o.y() + 5, o.y() + 10, k);
      p.fillRect(QRect(o.x() + 7, o.y() + 12, 2, 1), k);
      break;
    case Icon::Check:
      pixelArt(p, o,
               {"................", "................", "............e...", "...........ee...",
                "..........eee...", ".........eee....", "..e.....eee.....", "..ee...eee......",
                "..eee.eee.......", "...eeeee........", "....eee.........", ".....e..........",
                "................", "................", "................", "................"},
               disabled);
      break;
    case Icon::Phone:
      pixelArt(p, o,
               {"................", "................", "..kkkkkkkkkkkk..", ".kkkkkkkkkkkkkk.",
                ".kkk........kkk.", ".kkk.kkkkkk.kkk.", "......kkkk......", ".....kkkkkk.....",
                "....kkwkwkkk....", "...kkkkkkkkkk...", "...kkwkwkwkkk...", "...kkkkkkkkkk...",
                "...kkwkwkwkkk...", "...kkkkkkkkkk...", "................", "................"},
               disabled);
      break;
    case Icon::Mail:
      box(p, o, 0, 3, 15, 12, k, color::white);
      pixelLine(p, o, 1, 4, 7, 9, k);
      pixelLine(p, o, 14, 4, 8, 9, k);
      pixelLine(p, o, 1, 11, 5, 7, color::shadow);
      pixelLine(p, o, 14, 11, 10, 7, color::shadow);
      break;
    case Icon::Globe:
      // Drawn in layers: a blue disc, green land from the grid, then the navy outline on top so
      // the edge stays closed.
      pixelCircle(p, o, 7.5, 7.5, 6.8, QColor(0, 0, 255), true);
      pixelArt(p, o,
               {"................", "................", ".....GG.........", "....GGGG..GG....",
                "...GGGGG...GG...", "...GGGG....GGG..", "....GGG.....GG..", ".....GG.....G...",
                "......GG........", "......GGG..GG...", ".......GG.GGG...", ".......G..GG....",
                "................", "................", "................", "................"},
               disabled);
      pixelCircle(p, o, 7.5, 7.5, 7.2, color::navy, false);
      break;
    case Icon::Setup:
      box(p, o, 1, 1, 14, 10, k, color::face);
      box(p, o, 3, 3, 12, 8, k, color::desktop);
      box(p, o, 0, 12, 15, 15, k, color::face);
      hline(p, o.x() + 9, o.x() + 13, o.y() + 13, k);
      px(p, o, 2, 13, QColor(0, 255, 0));
      break;
    case Icon::Pointer:
      mousePointer(p, o);
      break;
  }
  p.restore();
}

// tip is the top-left pixel of the 12 × 17 arrow, which is its hot spot; it is never dimmed.
void mousePointer(QPainter& p, QPoint tip) {
  pixelArt(p, tip,
           {"k...........", "kk..........", "kwk.........", "kwwk........", "kwwwk.......",
            "kwwwwk......", "kwwwwwk.....", "kwwwwwwk....", "kwwwwwwwk...", "kwwwwwwwwk..",
            "kwwwwwkkkkk.", "kwwkwwk.....", "kwk.kwwk....", "kk..kwwk....", "k....kwwk...",
            ".....kwwk...", "......kk...."});
}

// ---------------------------------------------------------------------------------------
// Windows

namespace {

enum class Glyph { Minimize, Maximize, Restore, Close, Help };

// The glyph offsets assume the 16 × 14 buttons that titleBar places.
void captionButton(QPainter& p, const QRect& r, Glyph g) {
  p.fillRect(r, color::face);
  raisedButtonFrame(p, r);
  const int x = r.left(), y = r.top();
  const QColor k = color::dark;
  switch (g) {
    case Glyph::Minimize:
      p.fillRect(QRect(x + 4, y + 9, 6, 2), k);
      break;
    case Glyph::Maximize:
      ring(p, QRect(x + 3, y + 2, 9, 9), k, k);
      hline(p, x + 3, x + 11, y + 3, k);
      break;
    case Glyph::Restore:
      ring(p, QRect(x + 5, y + 2, 6, 6), k, k);
      hline(p, x + 5, x + 10, y + 3, k);
      p.fillRect(QRect(x + 3, y + 5, 6, 6), color::face);
      ring(p, QRect(x + 3, y + 5, 6, 6), k, k);
      hline(p, x + 3, x + 8, y + 6, k);
      break;
    // Two strokes two pixels wide, seven rows each, crossing to make the X.
    case Glyph::Close:
      for (int i = 0; i < 7; ++i) {
        p.fillRect(QRect(x + 4 + i, y + 3 + i, 2, 1), k);
        p.fillRect(QRect(x + 10 - i, y + 3 + i, 2, 1), k);
      }
      break;
    case Glyph::Help: {
      QFont f = font(11, true);
      p.setFont(f);
      p.setPen(k);
      p.drawText(r.adjusted(0, 0, 0, -1), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
  }
}

}  // namespace

// Buttons are placed from the right: close, then help two pixels further left, then maximize and
// minimize touching each other. The title gets the width that is left and is elided to fit.
// Example: bar.right() = 200 puts close at columns 184–199 and the next button's right edge at
// 182. The bar rectangle is returned unchanged.
QRect titleBar(QPainter& p, const QRect& bar, const QString& title, const WindowStyle& style) {
  QLinearGradient g(bar.topLeft(), bar.topRight());
  g.setColorAt(0.0, style.active ? color::navy : color::shadow);
  g.setColorAt(1.0, style.active ? color::titleEnd : color::inactiveEnd);
  p.fillRect(bar, g);

  int x = bar.left() + 2;
  if (style.appIcon) {
    icon(p, QPoint(x, bar.top() + 1), style.iconKind);
    x += 19;
  }
  int right = bar.right() - 1;
  const QSize b(16, 14);
  const int by = bar.top() + 2;
  QRect close(QPoint(right - b.width() + 1, by), b);
  captionButton(p, close, Glyph::Close);
  right = close.left() - 2;
  if (style.help) {
    const QRect h(QPoint(right - b.width() + 1, by), b);
    captionButton(p, h, Glyph::Help);
    right = h.left() - 2;
  }
  if (style.maximize || style.minimize) {
    const QRect mx(QPoint(right - b.width() + 1, by), b);
    captionButton(p, mx, style.maximized ? Glyph::Restore : Glyph::Maximize);
    const QRect mn(QPoint(mx.left() - b.width(), by), b);
    captionButton(p, mn, Glyph::Minimize);
    right = mn.left() - 2;
  }
  p.setFont(font(11, true));
  p.setPen(style.active ? color::white : color::face);
  const QFontMetrics fm(p.font());
  p.drawText(QRect(x, bar.top(), right - x, bar.height()), Qt::AlignVCenter | Qt::AlignLeft,
             fm.elidedText(title, Qt::ElideRight, right - x));
  return bar;
}

// A maximized window has no frame: the 18-pixel bar sits at the very top and the client area
// starts 19 pixels down. Otherwise the border is 4 pixels when minimize or maximize is shown and 3
// when not. The client area starts one pixel below the bar and ends border pixels above the
// bottom. Example: outer 300 × 200 at the origin with border 4 puts the bar at rows 4–21 and the
// client area at rows 23–195.
QRect window(QPainter& p, const QRect& outer, const QString& title, const WindowStyle& style) {
  if (style.maximized) {
    p.fillRect(outer, color::face);
    titleBar(p, QRect(outer.left(), outer.top(), outer.width(), 18), title, style);
    return QRect(outer.left(), outer.top() + 19, outer.width(), outer.height() - 19);
  }
  p.fillRect(outer, color::face);
  raisedWindowFrame(p, outer);
  const int border = (style.minimize || style.maximize) ? 4 : 3;
  const QRect bar(outer.left() + border, outer.top() + border, outer.width() - 2 * border, 18);
  titleBar(p, bar, title, style);
  return QRect(outer.left() + border, bar.bottom() + 2, outer.width() - 2 * border,
               outer.bottom() - border - bar.bottom() - 1);
}

// Widths are measured without the '&' markers, but the raw text is drawn with TextShowMnemonic so
// the marked letter is underlined. openIndex -1 highlights nothing. The returned rectangles let a
// caller line a popup up under an item.
std::vector<QRect> menuBar(QPainter& p, const QRect& r, const QStringList& items, int openIndex) {
  p.fillRect(r, color::face);
  p.setFont(font());
  const QFontMetrics fm(p.font());
  std::vector<QRect> rects;
  int x = r.left() + 2;
  for (int i = 0; i < items.size(); ++i) {
    QString plain = items[i];
    plain.remove(QLatin1Char('&'));
    const int w = fm.horizontalAdvance(plain) + 14;
    const QRect item(x, r.top() + 1, w, r.height() - 2);
    if (i == openIndex) {
      p.fillRect(item, color::navy);
      p.setPen(color::white);
    } else {
      p.setPen(color::dark);
    }
    p.drawText(item, Qt::AlignCenter | Qt::TextShowMnemonic, items[i]);
    rects.push_back(item);
    x += w;
  }
  return rects;
}

MenuItem separator() {
  MenuItem m;
  m.separator = true;
  return m;
}

// Measures first, then draws. Items are 18 pixels high and separators 9. The text starts 24 pixels
// in when any item has an icon and 20 otherwise. Example: text 60 px wide with no shortcuts and no
// icons gives 20 + 60 + 12 + 22 = 114, with 3 pixels of frame on each side. itemRects receives one
// rectangle per entry, separators included, so its indexes match items.
QRect popupMenu(QPainter& p, QPoint topLeft, const QList<MenuItem>& items, int highlighted,
                std::vector<QRect>* itemRects, int minWidth) {
  p.setFont(font());
  const QFontMetrics fm(p.font());
  int textW = 0, keyW = 0, height = 0;
  bool anyIcon = false;
  for (const MenuItem& m : items) {
    if (m.separator) {
      height += 9;
      continue;
    }
    QString plain = m.text;
    plain.remove(QLatin1Char('&'));
    textW = qMax(textW, fm.horizontalAdvance(plain));
    keyW = qMax(keyW, fm.horizontalAdvance(m.shortcut));
    anyIcon = anyIcon || m.hasIcon;
    height += 18;
  }
  const int left = anyIcon ? 24 : 20;
  const int width = qMax(minWidth, left + textW + (keyW ? 28 + keyW : 12) + 22);
  const QRect frame(topLeft, QSize(width + 6, height + 6));
  // A hint of the drop shadow some video drivers of the time rendered is left out on
  // purpose: the plain raised frame is what most people saw.
  p.fillRect(frame, color::face);
  raisedWindowFrame(p, frame);

  int y = frame.top() + 3;
  for (int i = 0; i < items.size(); ++i) {
    const MenuItem& m = items[i];
    if (m.separator) {
      etchedHLine(p, frame.left() + 4, frame.right() - 4, y + 3);
      if (itemRects) itemRects->push_back(QRect(frame.left() + 3, y, width, 9));
      y += 9;
      continue;
    }
    const QRect item(frame.left() + 3, y, width, 18);
    if (itemRects) itemRects->push_back(item);
    const bool hi = (i == highlighted);
    if (hi) p.fillRect(item, color::navy);
    const QColor fg = hi ? color::white : color::dark;
    if (m.hasIcon) icon(p, QPoint(item.left() + 3, item.top() + 1), m.itemIcon, m.disabled);
    if (m.checked) {
      const int cx = item.left() + 6, cy = item.top() + 5;
      pixelArt(p, QPoint(cx, cy),
               {"......k", ".....kk", "k...kkk", "kk.kkk.", "kkkkk..", ".kkk...", "..k...."});
    }
    const QRect textRect(item.left() + left, item.top(), textW + 4, item.height());
    const QRect keyRect(item.right() - 20 - keyW, item.top(), keyW, item.height());
    // Draws the text and the shortcut at an offset. A disabled item gets a white copy one pixel
    // down-right under its shadow text, except when highlighted, where only the shadow text is
    // drawn on the navy bar.
    auto draw = [&](const QColor& c, int dx) {
      p.setPen(c);
      p.drawText(textRect.translated(dx, dx),
                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, m.text);
      if (!m.shortcut.isEmpty())
        p.drawText(keyRect.translated(dx, dx), Qt::AlignLeft | Qt::AlignVCenter, m.shortcut);
    };
    if (m.disabled) {
      if (!hi) draw(color::white, 1);
      draw(color::shadow, 0);
    } else {
      draw(fg, 0);
    }
    if (m.submenu) {
      // Four columns, each shorter than the last, form a right-pointing arrow seven pixels tall.
      const int ax = item.right() - 9, ay = item.center().y();
      for (int k = 0; k < 4; ++k) vline(p, ax + k, ay - 3 + k, ay + 3 - k, fg);
    }
    y += 18;
  }
  return frame;
}

Tool toolSeparator() {
  Tool t;
  t.separator = true;
  return t;
}

// Buttons are 22 pixels high and centred vertically. A button is 23 pixels wide, plus the text
// width and 6 when labelled; separators take 7. The returned x is just past the last tool, so
// callers can place further content.
int toolBar(QPainter& p, const QRect& r, const QList<Tool>& tools) {
  p.fillRect(r, color::face);
  // The gripper of a dockable bar.
  thinRaised(p, QRect(r.left() + 2, r.top() + 2, 3, r.height() - 4));
  int x = r.left() + 8;
  const int y = r.top() + (r.height() - 22) / 2;
  p.setFont(font());
  const QFontMetrics fm(p.font());
  for (const Tool& t : tools) {
    if (t.separator) {
      etchedVLine(p, x + 2, y + 1, y + 20);
      x += 7;
      continue;
    }
    const int w = 23 + (t.text.isEmpty() ? 0 : fm.horizontalAdvance(t.text) + 6);
    const QRect b(x, y, w, 22);
    // White under a Dense4Pattern of face gives the checkerboard dither. The icon and text also
    // shift one pixel down-right, as in a pressed button.
    if (t.pressed) {
      // A latched tool shows the dithered background of a pressed toggle.
      p.fillRect(b, color::white);
      p.fillRect(b, QBrush(color::face, Qt::Dense4Pattern));
      thinSunken(p, b);
    } else if (t.hot) {
      thinRaised(p, b);
    }
    const int shift = t.pressed ? 1 : 0;
    icon(p, QPoint(x + 4 + shift, y + 3 + shift), t.kind, t.disabled);
    if (!t.text.isEmpty()) {
      p.setPen(t.disabled ? color::shadow : color::dark);
      p.drawText(QRect(x + 22 + shift, y + shift, w - 24, 22), Qt::AlignLeft | Qt::AlignVCenter,
                 t.text);
    }
    x += w;
  }
  return x;
}

// A default button gets an extra dark outer ring, which pushes the bevel in by one pixel. A
// pressed button shows a single shadow ring and its label shifted by (1, 1). The focus rectangle
// is dotted 1-on, 1-off and inset about three pixels from the bevel.
void button(QPainter& p, const QRect& r, const QString& label, const ButtonStyle& style) {
  p.fillRect(r, color::face);
  QRect inner = r;
  if (style.isDefault) {
    ring(p, r, color::dark, color::dark);
    inner = r.adjusted(1, 1, -1, -1);
  }
  if (style.pressed) {
    ring(p, inner, color::shadow, color::shadow);
  } else {
    raisedButtonFrame(p, inner);
  }
  p.setFont(font());
  const QRect textRect = style.pressed ? inner.translated(1, 1) : inner;
  if (style.disabled) {
    p.setPen(color::white);
    p.drawText(textRect.translated(1, 1), Qt::AlignCenter | Qt::TextShowMnemonic, label);
    p.setPen(color::shadow);
  } else {
    p.setPen(color::dark);
  }
  p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, label);
  if (style.focus) {
    QPen dots(color::dark, 1, Qt::CustomDashLine);
    dots.setDashPattern({1, 1});
    p.setPen(dots);
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner.adjusted(3, 3, -4, -4));
  }
}

// Text is inset 4 pixels sideways and 2 vertically. The selection box is exactly as wide as the
// measured text and starts at the right edge when right-aligned.
void edit(QPainter& p, const QRect& r, const QString& value, Qt::Alignment align, bool disabled,
          bool selected) {
  p.fillRect(r, disabled ? color::face : color::white);
  sunkenFieldFrame(p, r);
  p.setFont(font());
  const QRect t = r.adjusted(4, 2, -4, -2);
  if (selected) {
    const QFontMetrics fm(p.font());
    const int w = fm.horizontalAdvance(value);
    QRect sel(align & Qt::AlignRight ? t.right() - w : t.left(), t.top() + 1, w + 1,
              t.height() - 2);
    p.fillRect(sel, color::navy);
    p.setPen(color::white);
  } else {
    p.setPen(disabled ? color::shadow : color::dark);
  }
  p.drawText(t, int(align) | Qt::AlignVCenter, value);
}

// direction 0 points up, 1 down, 2 left and any other value right. Each arrow is four one-pixel
// rows or columns growing to a seven-pixel base.
void arrowGlyph(QPainter& p, QPoint c, int direction, const QColor& col) {
  for (int i = 0; i < 4; ++i) {
    switch (direction) {
      case 0:
        hline(p, c.x() - i, c.x() + i, c.y() - 2 + i, col);
        break;
      case 1:
        hline(p, c.x() - 3 + i, c.x() + 3 - i, c.y() - 1 + i, col);
        break;
      case 2:
        vline(p, c.x() - 2 + i, c.y() - i, c.y() + i, col);
        break;
      default:
        vline(p, c.x() - 1 + i, c.y() - 3 + i, c.y() + 3 - i, col);
        break;
    }
  }
}

// The drop button is 16 pixels wide and sits inside the field's sunken frame, two pixels in from
// the top and bottom.
void combo(QPainter& p, const QRect& r, const QString& value, bool disabled) {
  edit(p, r, value, Qt::AlignLeft, disabled);
  const QRect b(r.right() - 17, r.top() + 2, 16, r.height() - 4);
  p.fillRect(b, color::face);
  raisedButtonFrame(p, b);
  arrowGlyph(p, QPoint(b.center().x(), b.center().y()), 1, disabled ? color::shadow : color::dark);
}

// The text field is 16 pixels narrower, and a two-pixel white strip separates it from the buttons.
// The up button takes the upper half, rounded down, and the down button the rest; each holds a
// three-row arrow.
void spin(QPainter& p, const QRect& r, const QString& value) {
  edit(p, r.adjusted(0, 0, -16, 0), value, Qt::AlignRight);
  p.fillRect(QRect(r.right() - 17, r.top() + 2, 2, r.height() - 4), color::white);
  const int h = r.height() / 2;
  const QRect up(r.right() - 15, r.top(), 16, h);
  const QRect down(r.right() - 15, r.top() + h, 16, r.height() - h);
  for (const QRect& b : {up, down}) {
    p.fillRect(b, color::face);
    raisedButtonFrame(p, b);
  }
  const int cx = up.center().x();
  for (int i = 0; i < 3; ++i) {
    hline(p, cx - i, cx + i, up.center().y() - 1 + i, color::dark);
    hline(p, cx - 2 + i, cx + 2 - i, down.center().y() - 1 + i, color::dark);
  }
}

// A 13 × 13 sunken box with the 7 × 7 check mark inset by 3. The label starts 18 pixels to the
// right in a 600-pixel-wide rectangle, embossed like other disabled text.
void checkBox(QPainter& p, QPoint o, const QString& label, bool checked, bool disabled) {
  const QRect b(o, QSize(13, 13));
  p.fillRect(b, disabled ? color::face : color::white);
  sunkenFieldFrame(p, b);
  if (checked)
    pixelArt(p, o + QPoint(3, 3),
             {"......k", ".....kk", "k...kkk", "kk.kkk.", "kkkkk..", ".kkk...", "..k...."},
             disabled);
  if (!label.isEmpty()) {
    p.setFont(font());
    const QRect t(o.x() + 18, o.y() - 2, 600, 17);
    if (disabled) {
      p.setPen(color::white);
      p.drawText(t.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                 label);
    }
    p.setPen(disabled ? color::shadow : color::dark);
    p.drawText(t, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, label);
  }
}

// Each pixel of a 12 × 12 cell is coloured by its distance from the centre. The outer ring (5.1,
// 6.1] is shadow on the upper-left side of the x + y = 11 diagonal and white below it; the next
// ring is dark or light; the inside is white, with a dark dot under 2 pixels when checked.
void radio(QPainter& p, QPoint o, const QString& label, bool checked) {
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const double d = std::hypot(x - 5.5, y - 5.5);
      const bool topLeft = (x + y) < 11;
      QColor c;
      if (d > 6.1) continue;
      if (d > 5.1)
        c = topLeft ? color::shadow : color::white;
      else if (d > 4.1)
        c = topLeft ? color::dark : color::light;
      else
        c = (checked && d < 2.0) ? color::dark : color::white;
      p.fillRect(o.x() + x, o.y() + y, 1, 1, c);
    }
  p.setFont(font());
  p.setPen(color::dark);
  p.drawText(QRect(o.x() + 17, o.y() - 3, 600, 17),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, label);
}

// The groove starts 6 pixels below the top so the 13-pixel title row straddles it. The title's
// face-coloured background cuts the line behind the text.
void groupBox(QPainter& p, const QRect& r, const QString& title) {
  etchedRect(p, r.adjusted(0, 6, 0, 0));
  if (title.isEmpty()) return;
  p.setFont(font());
  const QFontMetrics fm(p.font());
  QString plain = title;
  plain.remove(QLatin1Char('&'));
  const QRect t(r.left() + 8, r.top(), fm.horizontalAdvance(plain) + 4, 13);
  p.fillRect(t, color::face);
  p.setPen(color::dark);
  p.drawText(t, Qt::AlignCenter | Qt::TextShowMnemonic, title);
}

void text(QPainter& p, const QRect& r, const QString& value, int flags, const QColor& c,
          bool bold) {
  p.setFont(font(11, bold));
  p.setPen(c);
  p.drawText(r, flags | Qt::TextShowMnemonic, value);
}

// Three groups 4 pixels apart, each a white diagonal followed by two shadow ones. Diagonal d runs
// from (br.x, br.y - d) to (br.x - d, br.y); the first is d = 11.
void sizeGrip(QPainter& p, QPoint br) {
  for (int i = 0; i < 3; ++i) {
    const int o = 4 * i;
    for (int k = 0; k < 3; ++k) {
      const QColor c = k == 0 ? color::white : color::shadow;
      const int d = 11 - o - k;
      for (int s = 0; s <= d; ++s) p.fillRect(br.x() - s, br.y() - (d - s), 1, 1, c);
    }
  }
}

// Each panel has its given width except the last, or one whose width is 0 or less, which reaches
// to one pixel before the bar's right edge. Panels are 2 pixels apart and the size grip is drawn
// last, over the bottom-right corner.
void statusBar(QPainter& p, const QRect& r, const QList<QPair<QString, int>>& panels) {
  p.fillRect(r, color::face);
  int x = r.left() + 2;
  p.setFont(font());
  for (int i = 0; i < panels.size(); ++i) {
    const bool last = (i == panels.size() - 1);
    const int w = (panels[i].second > 0 && !last) ? panels[i].second : r.right() - x - 1;
    const QRect b(x, r.top() + 2, w, r.height() - 3);
    thinSunken(p, b);
    p.setPen(color::dark);
    p.drawText(b.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, panels[i].first);
    x += w + 2;
  }
  sizeGrip(p, QPoint(r.right() - 1, r.bottom() - 1));
}

namespace {

void track(QPainter& p, const QRect& r) {
  p.fillRect(r, color::white);
  p.fillRect(r, QBrush(color::face, Qt::Dense4Pattern));
}

void scrollButton(QPainter& p, const QRect& r, int direction) {
  p.fillRect(r, color::face);
  raisedButtonFrame(p, r);
  arrowGlyph(p, r.center(), direction);
}

}  // namespace

// position (0–1) moves the thumb over the free part of the track, and page is the thumb's share of
// the track, at least 8 pixels. Example: a 100-pixel track with page 0.25 and position 0.5 gives a
// 25-pixel thumb 37 pixels down.
void vScroll(QPainter& p, const QRect& r, double position, double page) {
  const QRect up(r.left(), r.top(), r.width(), 16);
  const QRect down(r.left(), r.bottom() - 15, r.width(), 16);
  const QRect t(r.left(), up.bottom() + 1, r.width(), down.top() - up.bottom() - 1);
  track(p, t);
  scrollButton(p, up, 0);
  scrollButton(p, down, 1);
  const int h = qMax(8, int(t.height() * page));
  const int y = t.top() + int((t.height() - h) * position);
  const QRect thumb(t.left(), y, t.width(), h);
  p.fillRect(thumb, color::face);
  raisedButtonFrame(p, thumb);
}

// Horizontal counterpart of vScroll, with the left and right buttons in place of up and down.
void hScroll(QPainter& p, const QRect& r, double position, double page) {
  const QRect left(r.left(), r.top(), 16, r.height());
  const QRect right(r.right() - 15, r.top(), 16, r.height());
  const QRect t(left.right() + 1, r.top(), right.left() - left.right() - 1, r.height());
  track(p, t);
  scrollButton(p, left, 2);
  scrollButton(p, right, 3);
  const int w = qMax(8, int(t.width() * page));
  const int x = t.left() + int((t.width() - w) * position);
  const QRect thumb(x, t.top(), w, t.height());
  p.fillRect(thumb, color::face);
  raisedButtonFrame(p, thumb);
}

// The fraction is clamped to 0–1 and shown as navy blocks 8 pixels wide with 2-pixel gaps.
// Example: a 104-pixel bar at 0.5 fills 50 pixels as five blocks; the last block may be narrower
// than 8.
void progress(QPainter& p, const QRect& r, double fraction) {
  p.fillRect(r, color::face);
  thinSunken(p, r);
  const int inner = r.width() - 4;
  const int filled = int(inner * qBound(0.0, fraction, 1.0));
  for (int x = 0; x + 2 < filled; x += 10)
    p.fillRect(QRect(r.left() + 2 + x, r.top() + 2, qMin(8, filled - x), r.height() - 4),
               color::navy);
}

// The page frame is drawn first. The current tab is grown two pixels left, right and up and one
// down; then a face line wipes the page's top edge under it so the tab joins the page. The
// returned rectangle is the page inside its two-ring frame.
QRect tabs(QPainter& p, const QRect& r, const QStringList& titles, int current) {
  p.setFont(font());
  const QFontMetrics fm(p.font());
  const int tabH = 20;
  const QRect pageRect(r.left(), r.top() + tabH, r.width(), r.height() - tabH);
  // Page frame first so the current tab can break into it.
  ring(p, pageRect, color::white, color::dark);
  ring(p, pageRect.adjusted(1, 1, -1, -1), color::light, color::shadow);

  int x = r.left() + 2;
  QRect currentRect;
  std::vector<QRect> rects;
  for (int i = 0; i < titles.size(); ++i) {
    QString plain = titles[i];
    plain.remove(QLatin1Char('&'));
    const int w = fm.horizontalAdvance(plain) + 16;
    rects.push_back(QRect(x, r.top() + 2, w, tabH - 2));
    x += w;
  }
  for (int i = 0; i < titles.size(); ++i) {
    QRect t = rects[i];
    if (i == current) t = t.adjusted(-2, -2, 2, 1);
    p.fillRect(t.adjusted(0, 0, 0, i == current ? 1 : 0), color::face);
    vline(p, t.left(), t.top() + 2, t.bottom(), color::white);
    p.fillRect(t.left() + 1, t.top() + 1, 1, 1, color::white);
    hline(p, t.left() + 2, t.right() - 2, t.top(), color::white);
    vline(p, t.right(), t.top() + 2, t.bottom(), color::dark);
    p.fillRect(t.right() - 1, t.top() + 1, 1, 1, color::dark);
    vline(p, t.right() - 1, t.top() + 2, t.bottom(), color::shadow);
    p.setPen(color::dark);
    p.drawText(t.adjusted(0, 1, 0, 0), Qt::AlignCenter | Qt::TextShowMnemonic, titles[i]);
    if (i == current) currentRect = t;
  }
  if (currentRect.isValid())
    hline(p, currentRect.left() + 1, currentRect.right() - 2, pageRect.top(), color::face);
  return pageRect.adjusted(2, 2, -2, -2);
}

// Clipped to r. An 18-pixel header row leads, and a blank header fills any width left after the
// last column. Rows continue to the bottom edge even past the data, keeping numbers and grid
// lines. A selected row or column is filled navy. The current cell stays unfilled and gets a
// two-pixel dark frame.
void grid(QPainter& p, const QRect& r, const Grid& g) {
  p.save();
  p.setClipRect(r);
  p.fillRect(r, color::white);
  p.setFont(font());
  const int headH = 18;
  const int left = r.left() + (g.rowHeaders ? g.rowHeaderWidth : 0);

  // Column headers.
  if (g.rowHeaders) {
    const QRect corner(r.left(), r.top(), g.rowHeaderWidth, headH);
    p.fillRect(corner, color::face);
    raisedButtonFrame(p, corner);
  }
  int x = left;
  for (int c = 0; c < g.columns.size(); ++c) {
    const QRect h(x, r.top(), g.columns[c].width, headH);
    p.fillRect(h, color::face);
    if (c == g.selectedColumn || c == g.currentColumn)
      thinSunken(p, h);
    else
      raisedButtonFrame(p, h);
    p.setPen(color::dark);
    p.drawText(h.adjusted(3, 0, -3, 0), Qt::AlignCenter, g.columns[c].title);
    x += g.columns[c].width;
  }
  if (x <= r.right()) {
    const QRect rest(x, r.top(), r.right() - x + 1, headH);
    p.fillRect(rest, color::face);
    raisedButtonFrame(p, rest);
  }

  int y = r.top() + headH;
  for (int row = 0; y <= r.bottom(); ++row, y += g.rowHeight) {
    const bool hasData = row < g.rows.size();
    if (g.rowHeaders) {
      const QRect h(r.left(), y, g.rowHeaderWidth, g.rowHeight);
      p.fillRect(h, color::face);
      if (row == g.currentRow || row == g.selectedRow)
        thinSunken(p, h);
      else
        raisedButtonFrame(p, h);
      p.setPen(color::dark);
      p.drawText(h.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(g.firstRowNumber + row));
    }
    int cx = left;
    for (int c = 0; c < g.columns.size(); ++c) {
      const QRect cell(cx, y, g.columns[c].width, g.rowHeight);
      const bool selected = (row == g.selectedRow || c == g.selectedColumn) && hasData;
      const bool current = (row == g.currentRow && c == g.currentColumn);
      if (selected && !current) p.fillRect(cell, color::navy);
      if (g.gridLines) {
        hline(p, cell.left(), cell.right(), cell.bottom(), color::face);
        vline(p, cell.right(), cell.top(), cell.bottom(), color::face);
      }
      if (hasData && c < g.rows[row].size()) {
        p.setPen(selected && !current ? color::white : color::dark);
        p.drawText(cell.adjusted(4, 0, -5, 0), int(g.columns[c].align) | Qt::AlignVCenter,
                   g.rows[row][c]);
      }
      if (current) {
        ring(p, cell.adjusted(-1, -1, 0, 0), color::dark, color::dark);
        ring(p, cell.adjusted(0, 0, -1, -1), color::dark, color::dark);
      }
      cx += g.columns[c].width;
    }
    if (g.gridLines && cx <= r.right())
      hline(p, cx, r.right(), y + g.rowHeight - 1, QColor(236, 236, 236));
  }
  p.restore();
}

// Rows are 18 pixels high and each depth level indents 19. The vertical connector runs to the next
// item of the same depth, skipping deeper items. A shallower item ends the search, so the last
// child gets no line down. Dots fall on pixels where x + y is even.
void tree(QPainter& p, const QRect& r, const QList<TreeItem>& items) {
  p.save();
  p.setClipRect(r);
  p.fillRect(r, color::white);
  p.setFont(font());
  const QFontMetrics fm(p.font());
  const int h = 18, indent = 19;
  auto dotted = [&](int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if ((x + y) % 2 == 0) p.fillRect(x, y, 1, 1, color::shadow);
  };
  for (int i = 0; i < items.size(); ++i) {
    const TreeItem& it = items[i];
    const int y = r.top() + 2 + i * h;
    const int x = r.left() + 4 + it.depth * indent;
    const int cy = y + h / 2;
    const int lineX = x + 8;
    // Vertical connector down to the next sibling, if there is one.
    for (int j = i + 1; j < items.size() && items[j].depth >= it.depth; ++j)
      if (items[j].depth == it.depth) {
        dotted(lineX, cy, lineX, r.top() + 2 + j * h + h / 2);
        break;
      }
    if (it.depth > 0) dotted(lineX - indent, cy, lineX - 1, cy);
    // Expand box: a 9 × 9 square with a minus sign, plus a vertical stroke that turns it into a
    // plus when collapsed.
    if (it.expandable) {
      const QRect b(lineX - 4, cy - 4, 9, 9);
      p.fillRect(b, color::white);
      ring(p, b, color::shadow, color::shadow);
      hline(p, b.left() + 2, b.right() - 2, cy, color::dark);
      if (!it.expanded) vline(p, lineX, b.top() + 2, b.bottom() - 2, color::dark);
    }
    icon(p, QPoint(x + 16, y + 1), it.kind);
    const QRect t(x + 35, y + 1, fm.horizontalAdvance(it.text) + 4, h - 2);
    if (it.selected) p.fillRect(t, color::navy);
    p.setPen(it.selected ? color::white : color::dark);
    p.drawText(t, Qt::AlignCenter, it.text);
  }
  p.restore();
}

// The start button is 54 × 22 and the tray 64 pixels wide at the right. Task buttons share the
// width between them, 3 pixels apart and at most 160 each; qMax keeps the division valid with no
// tasks. The active task is drawn pressed and dithered, with bold text.
void taskbar(QPainter& p, const QRect& r, const QStringList& tasks, int active,
             const QString& clock) {
  p.fillRect(r, color::face);
  hline(p, r.left(), r.right(), r.top(), color::light);
  hline(p, r.left(), r.right(), r.top() + 1, color::white);
  const int y = r.top() + 4;
  const QRect start(r.left() + 2, y, 54, 22);
  raisedButtonFrame(p, start);
  // The four-colour flag, drawn as small waving squares.
  const QColor flag[4] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255),
                          QColor(255, 255, 0)};
  // Each flag quarter is six columns, and the right three drop one pixel, so the square looks like
  // it is waving.
  for (int q = 0; q < 4; ++q) {
    const int fx = start.left() + 5 + (q % 2) * 7, fy = start.top() + 4 + (q / 2) * 7;
    for (int c = 0; c < 6; ++c)
      vline(p, fx + c, fy + (c > 2 ? 1 : 0), fy + 5 + (c > 2 ? 1 : 0), flag[q]);
  }
  text(p, QRect(start.left() + 22, start.top(), 30, 22), QStringLiteral("Start"),
       Qt::AlignVCenter | Qt::AlignLeft, color::dark, true);

  const int trayW = 64;
  const QRect tray(r.right() - trayW - 1, y, trayW, 22);
  thinSunken(p, tray);
  icon(p, QPoint(tray.left() + 4, tray.top() + 3), Icon::Setup);
  text(p, tray.adjusted(20, 0, -6, 0), clock, Qt::AlignVCenter | Qt::AlignRight);

  int x = start.right() + 5;
  etchedVLine(p, x, y, y + 21);
  x += 6;
  const int w = qMin(160, (tray.left() - 4 - x) / qMax<int>(1, tasks.size()));
  for (int i = 0; i < tasks.size(); ++i) {
    const QRect b(x + i * (w + 3), y, w, 22);
    if (i == active) {
      p.fillRect(b, color::white);
      p.fillRect(b, QBrush(color::face, Qt::Dense4Pattern));
      pressedFrame(p, b);
    } else {
      raisedButtonFrame(p, b);
    }
    icon(p, QPoint(b.left() + 4, b.top() + 3), Icon::App);
    p.setFont(font(11, i == active));
    const QFontMetrics fm(p.font());
    p.setPen(color::dark);
    p.drawText(b.adjusted(23, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(tasks[i], Qt::ElideRight, b.width() - 28));
  }
}

// The box is the text width plus 8 pixels wide and 18 high, placed with its top-left corner at o.
void tooltip(QPainter& p, QPoint o, const QString& value) {
  p.setFont(font());
  const QFontMetrics fm(p.font());
  const QRect r(o, QSize(fm.horizontalAdvance(value) + 8, 18));
  p.fillRect(r, color::info);
  ring(p, r, color::dark, color::dark);
  p.setPen(color::dark);
  p.drawText(r, Qt::AlignCenter, value);
}

}  // namespace retro
