#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPoint>
#include <cstddef>

#include "platform/picture.h"

// The pictures, the cursor and the icon that are built into the program.
namespace builtin {

// A built-in picture by file name, e.g. "demo_backdrop.jpg". A picture missing from the
// program is a fault of the build, reported as a run-time failure.
platform::Picture Picture(const char* name);

// Pixels of a built-in picture made from its file when the program was built, ready to
// draw at one size (assets/ready): the sizes the first screen draws the picture at; and the
// cursor's and the icon's, so that start-up decodes neither.
struct ReadyPixels {
  const char* name;  // the picture's, the cursor's or the icon's file name
  int width;
  int height;
  int bytesPerLine;
  int format;          // a QImage::Format
  std::size_t offset;  // of the first row in the data
};

// Makes the ready pixels known to Picture, which gives them to the pictures it loads. The
// program registers them before main; without them every picture is decoded.
bool RegisterReadyPixels(const ReadyPixels* entries, std::size_t count, const unsigned char* data);

// The ready pixels of the built-in picture `name`, one image for each size, sharing the
// built-in data; none when the program has no ready pixels registered.
QList<QImage> ReadyImages(const QString& name);

// Starts decoding, in the background, what the first window will need.
void PrepareAhead();

// The pointing-hand mouse pointer, with the hot spot its cursor file gives: from ready
// pixels, or decoded from the cursor file.
QCursor HandCursor();
QPoint HandCursorHotSpot();
// The cursor file's pixels, decoded.
QImage HandCursorFromFile();

// The program icon: from ready pixels, or read from the icon file, which holds it at
// several sizes.
QIcon ProgramIcon();
QIcon ProgramIconFromFile();

}  // namespace builtin
