/*
 * Pixel checks on a ClientView for the end-to-end tests; each reads pixels through view.At, mostly
 * over areas clipped to view.Seen() so that only what is on the screen is judged. They return
 * gtest AssertionResults whose message names the first offending pixel and its colour. ButtonShown
 * recognises a command button by its bevel, and ButtonHidden, MenuShown and SlideColour build on
 * it. Filled, FreeOf and NothingAround judge one colour over an area. FitSlide redoes the show's
 * layout in twips to predict where a slide box lands, and DesignOnGround centres the main window
 * on a full-screen ground.
 */
#include "tests/e2e/checks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tests/e2e/places.h"

namespace e2e {

namespace {

std::string Describe(QPoint p, QRgb pixel) {
  std::ostringstream text;
  text << "(" << p.x() << "," << p.y() << ") is rgb(" << qRed(pixel) << "," << qGreen(pixel) << ","
       << qBlue(pixel) << ")";
  return text.str();
}

std::string Describe(QColor c) {
  std::ostringstream text;
  text << "rgb(" << c.red() << "," << c.green() << "," << c.blue() << ")";
  return text.str();
}

std::string Describe(QRect r) {
  std::ostringstream text;
  text << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
  return text.str();
}

// An area wholly off the window gives an empty rectangle, so loops over it run zero times.
QRect Visible(const ClientView& view, QRect area) { return area.intersected(view.Seen()); }

const QColor kBevelLight(255, 255, 255);
const QColor kBevelDark(64, 64, 64);
// Tighter than the default kColourTolerance of 16.
constexpr int kBevelTolerance = 6;

}  // namespace

// Compares red, green and blue each within `tolerance`, inclusive, and ignores alpha: against 255
// with tolerance 6, 249 passes and 248 fails.
bool Near(QRgb pixel, QColor colour, int tolerance) {
  return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
         std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
         std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Counts only visible pixels; an area off the window counts 0.
int CountNear(const ClientView& view, QRect area, QColor colour, int tolerance) {
  const QRect visible = Visible(view, area);
  int count = 0;
  for (int y = visible.top(); y <= visible.bottom(); ++y) {
    for (int x = visible.left(); x <= visible.right(); ++x) {
      if (Near(view.At({x, y}), colour, tolerance)) ++count;
    }
  }
  return count;
}

::testing::AssertionResult ButtonShown(const ClientView& view, QRect b) {
  // The whole rectangle must be visible, because the edge loops read every bevel pixel with no
  // clipping.
  if (!view.Seen().contains(b)) {
    return ::testing::AssertionFailure()
           << "the button at " << Describe(b) << " lies off the screen";
  }
  // The light top and left lines stop one pixel short, so the corners at top-right and bottom-left
  // belong to the dark lines: for a 10x5 button at (0,0), the top row is light for x 0..8, and the
  // right column x=9 is dark for y 0..4.
  const struct {
    QRect line;
    QColor colour;
  } edges[] = {
      {QRect(b.left(), b.top(), b.width() - 1, 1), kBevelLight},
      {QRect(b.left(), b.top(), 1, b.height() - 1), kBevelLight},
      {QRect(b.left(), b.bottom(), b.width(), 1), kBevelDark},
      {QRect(b.right(), b.top(), 1, b.height()), kBevelDark},
  };
  for (const auto& edge : edges) {
    for (int y = edge.line.top(); y <= edge.line.bottom(); ++y) {
      for (int x = edge.line.left(); x <= edge.line.right(); ++x) {
        const QRgb pixel = view.At({x, y});
        if (!Near(pixel, edge.colour, kBevelTolerance)) {
          return ::testing::AssertionFailure()
                 << "no button at " << Describe(b) << ": " << Describe({x, y}, pixel)
                 << ", its bevel would be " << Describe(edge.colour);
        }
      }
    }
  }
  return ::testing::AssertionSuccess() << "a button at " << Describe(b);
}

::testing::AssertionResult ButtonHidden(const ClientView& view, QRect button) {
  // Any bevel pixel out of tolerance counts as hidden, and so does a button lying off the screen.
  if (ButtonShown(view, button)) {
    return ::testing::AssertionFailure() << "a button is still shown at " << Describe(button);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult MenuShown(const ClientView& view) {
  for (const QRect button : {places::kDemo, places::kBezug, places::kEnde}) {
    // Stops at the first button missing and passes its message on.
    if (auto shown = ButtonShown(view, button); !shown) return shown;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Filled(const ClientView& view, QRect area, QColor colour) {
  const QRect visible = Visible(view, area);
  // Unlike FreeOf, an area with nothing visible fails here rather than passing with no pixels
  // checked.
  if (visible.isEmpty()) {
    return ::testing::AssertionFailure() << Describe(area) << " lies outside the window";
  }
  for (int y = visible.top(); y <= visible.bottom(); ++y) {
    for (int x = visible.left(); x <= visible.right(); ++x) {
      const QRgb pixel = view.At({x, y});
      if (!Near(pixel, colour)) {
        return ::testing::AssertionFailure() << Describe(area) << " is not all " << Describe(colour)
                                             << ": " << Describe({x, y}, pixel);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult FreeOf(const ClientView& view, QRect area, QColor colour) {
  const QRect visible = Visible(view, area);
  for (int y = visible.top(); y <= visible.bottom(); ++y) {
    for (int x = visible.left(); x <= visible.right(); ++x) {
      const QRgb pixel = view.At({x, y});
      if (Near(pixel, colour)) {
        return ::testing::AssertionFailure()
               << Describe(colour) << " reaches " << Describe({x, y}, pixel) << ", outside "
               << Describe(area);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult NothingAround(const ClientView& view, QRect area, QColor colour,
                                         QRect within) {
  // The strips above and below are two pixels wider than the area, so they also cover the four
  // corner pixels: for a 10x10 area at (5,5), the strip above is 12x1 at (4,4).
  const QRect ring[] = {
      QRect(area.left() - 1, area.top() - 1, area.width() + 2, 1),     // above
      QRect(area.left() - 1, area.bottom() + 1, area.width() + 2, 1),  // below
      QRect(area.left() - 1, area.top(), 1, area.height()),            // left
      QRect(area.right() + 1, area.top(), 1, area.height()),           // right
  };
  for (const QRect& strip : ring) {
    // A strip lying outside `within` becomes empty, and FreeOf passes it.
    if (auto free = FreeOf(view, strip.intersected(within), colour); !free) {
      return ::testing::AssertionFailure()
             << free.message() << " (around " << Describe(area) << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

SlidePlace FitSlide(QSize picture) {
  // Fifteen twips to a pixel; the 4 added pixels are the measuring box's 2-pixel border on each
  // side.
  constexpr float kTwips = 15;
  const float freeHeight = places::kShowAreaTwipsHeight;
  const float freeWidth = places::kShowAreaTwipsWidth;
  const float h = (picture.height() + 4) * kTwips;
  const float w = (picture.width() + 4) * kTwips;
  const bool scaled = h > freeHeight || w > freeWidth;
  // The smaller ratio keeps the aspect ratio and fits the tighter side. Unscaled, a 400x300
  // picture gives 6060x4560 twips and so a 404x304 box.
  const float f = scaled ? std::min(freeHeight / h, freeWidth / w) : 1.0f;
  // The box holds whole pixels; it is centred on what it holds.
  const int height = static_cast<int>(std::lround(std::floor(f * h) / kTwips));
  const int width = static_cast<int>(std::lround(std::floor(f * w) / kTwips));
  const float top = std::floor((freeHeight - height * kTwips) / 2);
  const float left = std::floor((freeWidth - width * kTwips) / 2);
  const QPoint at(places::kShowArea.x() + static_cast<int>(std::lround(left / kTwips)),
                  places::kShowArea.y() + static_cast<int>(std::lround(top / kTwips)));
  return {QRect(at, QSize(width, height)), scaled};
}

ScreenCheck SlideColour(QColor colour) {
  return [colour](const ClientView& v) -> ::testing::AssertionResult {
    // The player must be up first, so a colour seen before the show starts does not pass.
    if (auto bar = ButtonShown(v, places::kStop); !bar) return bar;
    // A 40x40 square on the show area's centre.
    const QRect middle(places::kShowArea.center() - QPoint(20, 20), QSize(40, 40));
    return Filled(v, middle, colour);
  };
}

Window DesignOnGround(const Window& ground, QSize screen) {
  // Copies the ground window and replaces only its geometry; the centring uses integer division,
  // which drops an odd pixel of leftover space.
  Window design = ground;
  design.geometry = QRect(QPoint((screen.width() - places::kClient.width()) / 2,
                                 (screen.height() - places::kClient.height()) / 2),
                          places::kClient);
  return design;
}

}  // namespace e2e
