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

}  // namespace

platform::Picture Picture(const char* name) {
  // One picture per name, shared by every control and window that shows it, so that it
  // is decoded once.
  static std::map<std::string, platform::Picture> loaded;
  platform::Picture& picture = loaded[name];
  if (picture.isNull()) {
    QString error;
    picture = platform::Picture::Load(ResourcePath(name), &error);
    if (picture.isNull()) throw platform::RuntimeFailure(error);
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

namespace {

// The cursor file is decoded in the background from the start of the program on.
platform::Later<QImage>& HandCursorImage() {
  static platform::Later<QImage> image =
      platform::Ahead<QImage>([] { return QImageReader(ResourcePath("hand.cur"), "ico").read(); });
  return image;
}

}  // namespace

void PrepareAhead() { HandCursorImage(); }

QCursor HandCursor() {
  const QImage image = HandCursorImage().get();
  if (image.isNull()) {
    throw platform::RuntimeFailure(
        QStringLiteral("Der eingebaute Mauszeiger \"%1\" kann nicht gelesen werden.")
            .arg(ResourcePath("hand.cur")));
  }
  const QPoint hotSpot = HandCursorHotSpot();
  return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

QIcon ProgramIcon() { return QIcon(ResourcePath("morvix.ico")); }

}  // namespace builtin
