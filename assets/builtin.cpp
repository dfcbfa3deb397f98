#include "assets/builtin.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>
#include <map>
#include <string>

#include "platform/background.h"
#include "platform/failure.h"

namespace builtin {
namespace {

QString ResourcePath(const char* name) { return QStringLiteral(":/assets/") + QLatin1String(name); }

struct Ready {
  const ReadyPixels* entries = nullptr;
  std::size_t count = 0;
  const unsigned char* data = nullptr;
};

Ready& Registered() {
  static Ready ready;
  return ready;
}

}  // namespace

QList<QImage> ReadyImages(const QString& name) {
  // The built-in data stays put until the program ends: the images share it, read-only.
  QList<QImage> images;
  const Ready& ready = Registered();
  for (std::size_t i = 0; i < ready.count; ++i) {
    const ReadyPixels& e = ready.entries[i];
    if (name != QLatin1String(e.name)) continue;
    images << QImage(ready.data + e.offset, e.width, e.height, e.bytesPerLine,
                     static_cast<QImage::Format>(e.format));
  }
  return images;
}

bool RegisterReadyPixels(const ReadyPixels* entries, std::size_t count, const unsigned char* data) {
  Registered() = {entries, count, data};
  return true;
}

platform::Picture Picture(const char* name) {
  // One picture per name, shared by every control and window that shows it, so that it
  // is decoded once.
  static std::map<std::string, platform::Picture> loaded;
  platform::Picture& picture = loaded[name];
  if (picture.isNull()) {
    QString error;
    picture = platform::Picture::Load(ResourcePath(name), &error);
    if (picture.isNull()) throw platform::RuntimeFailure(error);
    for (const QImage& image : ReadyImages(QLatin1String(name))) picture.setReadyPixels(image);
  }
  return picture;
}

QPoint HandCursorHotSpot() {
  // A cursor file's first directory entry holds the hot spot where an icon file keeps
  // its plane and bit counts: two little-endian words at offsets 10 and 12.
  QFile file(ResourcePath("hand.cur"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray head = file.read(14);
  if (head.size() < 14) return {};
  const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
  return {qFromLittleEndian<quint16>(bytes + 10), qFromLittleEndian<quint16>(bytes + 12)};
}

QImage HandCursorFromFile() { return QImageReader(ResourcePath("hand.cur"), "ico").read(); }

QIcon ProgramIconFromFile() { return QIcon(ResourcePath("morvix.ico")); }

namespace {

// Without ready pixels, the cursor file is decoded in the background from the start of the
// program on.
platform::Later<QImage>& HandCursorImage() {
  static platform::Later<QImage> image = platform::Ahead<QImage>(HandCursorFromFile);
  return image;
}

}  // namespace

void PrepareAhead() {
  if (ReadyImages(QStringLiteral("hand.cur")).isEmpty()) HandCursorImage();
}

QCursor HandCursor() {
  const QList<QImage> ready = ReadyImages(QStringLiteral("hand.cur"));
  const QImage image = ready.isEmpty() ? HandCursorImage().get() : ready.front();
  if (image.isNull()) {
    throw platform::RuntimeFailure(
        QStringLiteral("Der eingebaute Mauszeiger \"%1\" kann nicht gelesen werden.")
            .arg(ResourcePath("hand.cur")));
  }
  const QPoint hotSpot = HandCursorHotSpot();
  return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

QIcon ProgramIcon() {
  const QList<QImage> ready = ReadyImages(QStringLiteral("morvix.ico"));
  if (ready.isEmpty()) return ProgramIconFromFile();
  QIcon icon;
  for (const QImage& image : ready) icon.addPixmap(QPixmap::fromImage(image));
  return icon;
}

}  // namespace builtin
