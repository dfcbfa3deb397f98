#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>
#include <memory>

#include "platform/files.h"

class QPainter;
class QPaintDevice;

namespace platform {

// How many device pixels `logical` pixels cover on `device`: as many on an ordinary
// screen, more on a high-density one.
QSize DevicePixels(const QPaintDevice* device, QSize logical);

// A picture as the controls hold it: its natural size, read from the file's header,
// and its pixels, decoded when they are first drawn and only at the sizes they are drawn
// at, each kept once decoded. Copies share the decodes, so a picture loaded into several
// controls is decoded once per size. The file is opened once, when the picture is loaded,
// and every decode reads what was opened then.
class Picture {
 public:
  Picture() = default;

  // Opens an image file (or a resource) and reads its header. Returns a null picture and
  // puts the reason into *error when the file is missing, is not a picture we can read, or
  // would cost more than the bound to decode: "Die Bilddatei "..." wurde nicht gefunden."
  static Picture Load(const QString& path, QString* error);
  // The same, with the reason as the end of a sentence about the file ("wurde nicht
  // gefunden", "braucht zum Entschlüsseln mehr als 512 MB Speicher (...)").
  static Picture Open(const QString& path, QString* why);

  bool isNull() const { return !data_; }
  QSize size() const;   // natural size in pixels
  bool opaque() const;  // no transparent pixels (a JPEG, say)
  QString path() const;
  // The identity of the file as it was opened.
  FileIdentity identity() const;
  // What the picture is to the program, put in front of a message about it, such as "Das
  // Bild der Folie 3 kann nicht geladen werden."; shared by every copy.
  QString place() const;
  void setPlace(const QString& place) const;

  // The pixels scaled to `target` (the natural size for an unscaled picture). A picture
  // to be shown at half its size or less is decoded directly at reduced size, so a large
  // photo costs neither the time nor the memory of a full decode. Returns a null image
  // when the picture does not decode whole.
  QImage imageAt(QSize target) const;

  // Decodes the pixels at `target` now unless they are decoded already: a decode that has
  // begun ahead is waited for, one that has not is done here. False, with the end of a
  // sentence about the file in *why, when the picture does not decode whole. An empty
  // target has nothing to decode.
  bool Decode(QSize target, QString* why) const;

  // The same for a paint event: pixels that can no longer be decoded are a run-time
  // failure, raised once the paint event is over.
  QImage imageToDraw(QSize target) const;

  // Draws the picture scaled to `logical` pixels with its top-left corner at `at`. Its
  // pixels are decoded at the painter's device pixels, so a high-density screen shows the
  // picture's own detail instead of enlarged logical pixels. With `exposed`, the part of
  // the widget its paint event asks for, only that part is drawn, a rectangle at a time:
  // Qt leaves out what opaque controls in front cover, and a picture clipped to a region of
  // several rectangles is drawn line by line, where clipped to one it is copied. False
  // when there is nothing to draw: the picture is null, or its pixels could not be made.
  bool Draw(QPainter& painter, QPoint at, QSize logical, const QRegion& exposed = {}) const;

  // Starts decoding the pixels at `target` on another thread, so that they are ready
  // when first drawn.
  void Prefetch(QSize target) const;
  // Ready pixels at `target` whose pages were given back: maps them in again, in one call,
  // and reads them through, so that the next paint neither faults them in page by page nor
  // waits for main memory.
  void MapIn(QSize target) const;

  // Bytes held by the pixels, of every size: ready, decoded ahead or decoded when drawn.
  qsizetype heldBytes() const;

  // Drops the decoded pixels (they are decoded again when next drawn).
  void releasePixels() const;
  // The same for the pixels at `target` alone, decoded, decoded ahead or ready.
  void releasePixelsAt(QSize target) const;

  // Pixels made before the program ran, ready to draw at their own size: drawing the
  // picture at that size takes them as they are, without decoding. They are not copied and
  // must stay until the program ends (built into it, say). releasePixels gives their memory
  // pages back; they are read in again from where they came from when next drawn.
  void setReadyPixels(const QImage& image) const;

  // The sizes the pixels have been decoded at, as drawn or asked for (not those decoded
  // ahead and not yet used, nor the ready ones).
  QList<QSize> decodedSizes() const;

  // Closes the file, for a holder that needs no more than the size from now on (the
  // checker keeps every picture of a folder to measure, and would otherwise keep as many
  // files open). Pixels not yet decoded can then no longer be.
  void closeFile() const;

 private:
  struct Data;
  std::shared_ptr<Data> data_;
};

}  // namespace platform
