#include "platform/picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <future>
#include <map>
#include <mutex>

#include "platform/background.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/terminal.h"

namespace platform {
namespace {

// The picture's pixels at `target`. A picture to be shown at half its size or less is
// decoded directly at reduced size: JPEG decodes at 1/2, 1/4 or 1/8 for almost nothing.
QImage Decode(const QString& path, QSize natural, QSize target, QString* error) {
  QImageReader reader(path);
  reader.setAutoTransform(false);
  const bool reduced =
      target.width() * 2 <= natural.width() && target.height() * 2 <= natural.height();
  if (reduced) reader.setScaledSize(target);
  QImage image = reader.read();
  if (image.isNull()) {
    *error = reader.errorString();
    return image;
  }
  if (image.size() == target) return image;
  return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QSize DevicePixels(const QPaintDevice* device, QSize logical) {
  const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
  if (ratio == 1.0) return logical;
  return (QSizeF(logical) * ratio).toSize();
}

struct Picture::Data {
  QString path;
  QSize size;
  bool opaque = false;
  std::mutex mutex;
  // Every size the picture is drawn at: a button texture is the face of buttons of three
  // sizes and the background of a bar, and none of them should push another out.
  std::map<std::pair<int, int>, QImage> images;
  std::map<std::pair<int, int>, std::shared_future<QImage>> pending;  // decodes ahead
  QString place;        // what the picture is, for a failure message
  QString decodeError;  // why the last decode gave no pixels
};

namespace {

std::pair<int, int> Key(QSize size) { return {size.width(), size.height()}; }

}  // namespace

Picture Picture::Load(const QString& path, QString* error) {
  // A named pipe or a device would block the reader: refused before it is opened.
  if (const QString why = WhyNotReadable(path); !why.isEmpty()) {
    *error = QStringLiteral("Die Bilddatei \"%1\" %2.").arg(Escaped(path), why);
    return {};
  }
  QImageReader reader(path);
  const QSize size = reader.size();
  if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
    *error = QStringLiteral("Die Datei \"%1\" ist kein lesbares Bild (%2).")
                 .arg(Escaped(path), reader.errorString());
    return {};
  }
  Picture picture;
  picture.data_ = std::make_shared<Data>();
  picture.data_->path = path;
  picture.data_->size = size;
  const QImage::Format format = reader.imageFormat();
  picture.data_->opaque =
      format != QImage::Format_Invalid && !QImage::toPixelFormat(format).alphaUsage();
  return picture;
}

QSize Picture::size() const { return data_ ? data_->size : QSize(); }

bool Picture::opaque() const { return data_ && data_->opaque; }

QString Picture::path() const { return data_ ? data_->path : QString(); }

QString Picture::place() const { return data_ ? data_->place : QString(); }

void Picture::setPlace(const QString& place) const {
  if (data_) data_->place = place;
}

void Picture::Prefetch(QSize target) const {
  if (!data_ || target.isEmpty()) return;
  std::lock_guard lock(data_->mutex);
  const auto key = Key(target);
  if (data_->images.count(key) || data_->pending.count(key)) return;
  data_->pending[key] = Ahead<QImage>([path = data_->path, natural = data_->size, target] {
    QString error;
    return Decode(path, natural, target, &error);
  });
}

QImage Picture::imageAt(QSize target) const {
  if (!data_ || target.isEmpty()) return {};
  std::unique_lock lock(data_->mutex);
  const auto key = Key(target);
  if (const auto done = data_->images.find(key); done != data_->images.end()) return done->second;
  if (const auto ahead = data_->pending.find(key); ahead != data_->pending.end()) {
    // Decoding this size has begun: finishing it is never slower than starting again.
    const std::shared_future<QImage> pending = ahead->second;
    data_->pending.erase(ahead);
    lock.unlock();
    QImage image = pending.get();
    lock.lock();
    if (!image.isNull()) return data_->images[key] = image;
  }
  // A decode that failed ahead is tried again here, so that its failure is told now.
  QImage image = Decode(data_->path, data_->size, target, &data_->decodeError);
  if (!image.isNull()) data_->images[key] = image;
  return image;
}

QImage Picture::imageToDraw(QSize target) const {
  const QImage image = imageAt(target);
  if (image.isNull() && !isNull()) {
    // The header was readable when the picture was loaded, the pixels are not (the file
    // was damaged or taken away since). A failure cannot leave a paint event half done:
    // it is raised as soon as control is back in the event loop.
    FailSoon(place() + QStringLiteral("Die Bilddatei \"%1\" lässt sich nicht dekodieren (%2).")
                           .arg(Escaped(path()), data_->decodeError));
  }
  return image;
}

void Picture::Draw(QPainter& painter, QPoint at, QSize logical) const {
  const QSize device = DevicePixels(painter.device(), logical);
  QImage image = imageToDraw(device);
  if (image.isNull()) return;
  if (device == logical) {
    painter.drawImage(at, image);
    return;
  }
  image.setDevicePixelRatio(painter.device()->devicePixelRatioF());
  painter.drawImage(QRectF(at, logical), image);
}

qsizetype Picture::heldBytes() const {
  if (!data_) return 0;
  std::lock_guard lock(data_->mutex);
  qsizetype bytes = 0;
  for (const auto& [size, image] : data_->images) bytes += image.sizeInBytes();
  for (const auto& [size, ahead] : data_->pending) {
    if (ahead.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      bytes += ahead.get().sizeInBytes();
    }
  }
  return bytes;
}

void Picture::releasePixels() const {
  if (!data_) return;
  std::lock_guard lock(data_->mutex);
  data_->images.clear();
}

}  // namespace platform
