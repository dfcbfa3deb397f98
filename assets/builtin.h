#pragma once

#include <QCursor>
#include <QIcon>
#include <QPoint>

#include "platform/picture.h"

// The pictures, the cursor and the icon that are built into the program.
namespace builtin {

// A built-in picture by file name, e.g. "demo_backdrop.jpg". A picture missing from the
// program is a fault of the build, reported as a run-time failure.
platform::Picture Picture(const char* name);

// Starts decoding, in the background, what the first window will need.
void PrepareAhead();

// The pointing-hand mouse pointer, with the hot spot its cursor file gives.
QCursor HandCursor();
QPoint HandCursorHotSpot();

// The program icon.
QIcon ProgramIcon();

}  // namespace builtin
