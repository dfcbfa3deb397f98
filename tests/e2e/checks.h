#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QRect>
#include <QSize>

#include "tests/e2e/demo_run.h"

// What the visitor looks for on the screen. Places are client coordinates; whatever
// lies outside the client area is left out.
namespace e2e {

// Solid colours come back from JPEG within a step or two; 16 leaves room and still keeps
// every colour of these tests apart from its neighbours.
inline constexpr int kColourTolerance = 16;

bool Near(QRgb pixel, QColor colour, int tolerance = kColourTolerance);
int CountNear(const ClientView& view, QRect area, QColor colour, int tolerance = kColourTolerance);

// A command button shows its bevel: white along the top and left, dark grey along the
// bottom and right; no other picture there draws those lines.
::testing::AssertionResult ButtonShown(const ClientView& view, QRect button);
::testing::AssertionResult ButtonHidden(const ClientView& view, QRect button);

// The menu's three buttons are shown.
::testing::AssertionResult MenuShown(const ClientView& view);

// Every pixel of `area` has `colour` / no pixel of `area` has it.
::testing::AssertionResult Filled(const ClientView& view, QRect area, QColor colour);
::testing::AssertionResult FreeOf(const ClientView& view, QRect area, QColor colour);
// The one-pixel ring just outside `area`, as far as it lies in `within`, lacks `colour`.
::testing::AssertionResult NothingAround(const ClientView& view, QRect area, QColor colour,
                                         QRect within);

// Where the show puts a slide picture of `picture` pixels: the box it is measured with
// (the picture plus the measuring box's 2-pixel border all round), made smaller to fit the
// show area if it has to be, and centred in it.
struct SlidePlace {
  QRect box;    // client coordinates
  bool scaled;  // the picture had to be made smaller
};
SlidePlace FitSlide(QSize picture);

// Some of the slide picture's colour shows in the middle of the show area, with the player
// shown.
ScreenCheck SlideColour(QColor colour);

// A stand's main window: its design, centred on its full-screen ground of `screen`.
Window DesignOnGround(const Window& ground, QSize screen);

}  // namespace e2e
