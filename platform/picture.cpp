#include "platform/picture.h"

#include <QPaintDevice>
#include <QPainter>
#include <map>
#include <mutex>
#include <set>

#include "platform/background.h"
#include "platform/failure.h"
#include "platform/picture_decoder.h"
#include "platform/terminal.h"

namespace platform {
namespace {

struct Decoded {
  QImage image;
  QString why;  // why there is no image
};

std::pair<int, int> Key(QSize size) { return {size.width(), size.height()}; }

}  // namespace

QSize DevicePixels(const QPaintDevice* device, QSize logical) {
  const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
  if (ratio == 1.0) return logical;
  return (QSizeF(logical) * ratio).toSize();
}

struct Picture::Data {
  QString path;
  OpenFile file;
  decoding::Header header;
  std::mutex mutex;
  // Every size the picture is drawn at: a button texture is the face of buttons of three
  // sizes and the background of a bar, and none of them should push another out.
  std::map<std::pair<int, int>, QImage> images;
  std::map<std::pair<int, int>, Later<Decoded>> pending;  // decodes ahead
  // Made before the program ran, never decoded (setReadyPixels).
  std::map<std::pair<int, int>, QImage> ready;
  std::set<std::pair<int, int>> givenBack;  // ready pixels whose pages were given back
  QString place;        // what the picture is, for a failure message
  QString decodeError;  // why the last decode gave no pixels
};

Picture Picture::Open(const QString& path, QString* why) {
  OpenFile file = OpenFile::Open(path, why);
  if (!file.isOpen()) return {};
  decoding::Header header;
  if (!decoding::ReadHeader(file, &header, why)) return {};
  Picture picture;
  picture.data_ = std::make_shared<Data>();
  picture.data_->path = path;
  picture.data_->file = std::move(file);
  picture.data_->header = std::move(header);
  return picture;
}

Picture Picture::Load(const QString& path, QString* error) {
  QString why;
  Picture picture = Open(path, &why);
  if (picture.isNull()) *error = QStringLiteral("Die Bilddatei \"%1\" %2.").arg(Escaped(path), why);
  return picture;
}

QSize Picture::size() const { return data_ ? data_->header.size : QSize(); }

bool Picture::opaque() const { return data_ && data_->header.opaque; }

QString Picture::path() const { return data_ ? data_->path : QString(); }

FileIdentity Picture::identity() const { return data_ ? data_->file.identity() : FileIdentity(); }

QString Picture::place() const { return data_ ? data_->place : QString(); }

void Picture::setPlace(const QString& place) const {
  if (data_) data_->place = place;
}

void Picture::Prefetch(QSize target) const {
  if (!data_ || target.isEmpty()) return;
  std::lock_guard lock(data_->mutex);
  const auto key = Key(target);
  if (data_->ready.count(key) || data_->images.count(key) || data_->pending.count(key)) return;
  // The decode holds the picture's data, not the picture: dropped pictures are not kept
  // alive by a queue.
  data_->pending[key] = Ahead<Decoded>([file = data_->file, header = data_->header, target] {
    Decoded decoded;
    decoded.image = decoding::Decode(file, header, target, &decoded.why);
    return decoded;
  });
}

void Picture::MapIn(QSize target) const {
  if (!data_) return;
  std::lock_guard lock(data_->mutex);
  const auto key = Key(target);
  const auto made = data_->ready.find(key);
  if (made == data_->ready.end() || !data_->givenBack.erase(key)) return;
  TakeBackPages(made->second.constBits(), static_cast<std::size_t>(made->second.sizeInBytes()));
}

bool Picture::Decode(QSize target, QString* why) const {
  if (!data_) return false;
  // Fitted to less than a pixel, the picture has nothing to draw and nothing to decode.
  if (target.isEmpty()) return true;
  std::unique_lock lock(data_->mutex);
  const auto key = Key(target);
  if (data_->ready.count(key) || data_->images.count(key)) return true;
  Decoded decoded;
  if (const auto ahead = data_->pending.find(key); ahead != data_->pending.end()) {
    // Work under way is waited for; work not yet begun is done here, now.
    const Later<Decoded> pending = ahead->second;
    data_->pending.erase(ahead);
    lock.unlock();
    decoded = pending.get();
  } else {
    lock.unlock();
    decoded.image = decoding::Decode(data_->file, data_->header, target, &decoded.why);
  }
  lock.lock();
  if (decoded.image.isNull()) {
    data_->decodeError = decoded.why;
    *why = decoded.why;
    return false;
  }
  data_->images[key] = decoded.image;
  return true;
}

QImage Picture::imageAt(QSize target) const {
  QString why;
  if (target.isEmpty() || !Decode(target, &why)) return {};
  std::lock_guard lock(data_->mutex);
  if (const auto made = data_->ready.find(Key(target)); made != data_->ready.end()) {
    return made->second;
  }
  return data_->images[Key(target)];
}

QImage Picture::imageToDraw(QSize target) const {
  const QImage image = imageAt(target);
  if (image.isNull() && !isNull() && !target.isEmpty()) {
    // The header was readable when the picture was loaded, the pixels are not. A failure
    // cannot leave a paint event half done: it is raised as soon as control is back in the
    // event loop.
    FailSoon(place() +
             QStringLiteral("Die Bilddatei \"%1\" %2.").arg(Escaped(path()), data_->decodeError));
  }
  return image;
}

bool Picture::Draw(QPainter& painter, QPoint at, QSize logical, const QRegion& exposed) const {
  const QSize device = DevicePixels(painter.device(), logical);
  QImage image = imageToDraw(device);
  if (image.isNull()) return false;
  if (device != logical) image.setDevicePixelRatio(painter.device()->devicePixelRatioF());
  const auto draw = [&] {
    if (device == logical) {
      painter.drawImage(at, image);
    } else {
      painter.drawImage(QRectF(at, logical), image);
    }
  };
  if (exposed.isEmpty()) {
    draw();
    return true;
  }
  for (const QRect& rect : exposed & QRect(at, logical)) {
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    draw();
    painter.restore();
  }
  return true;
}

qsizetype Picture::heldBytes() const {
  if (!data_) return 0;
  std::lock_guard lock(data_->mutex);
  qsizetype bytes = 0;
  for (const auto& [size, image] : data_->ready) bytes += image.sizeInBytes();
  for (const auto& [size, image] : data_->images) bytes += image.sizeInBytes();
  for (const auto& [size, ahead] : data_->pending) {
    if (ahead.ready()) bytes += ahead.get().image.sizeInBytes();
  }
  return bytes;
}

void Picture::releasePixels() const {
  if (!data_) return;
  std::lock_guard lock(data_->mutex);
  data_->images.clear();
  for (const auto& [size, image] : data_->ready) {
    GiveBackPages(image.constBits(), static_cast<std::size_t>(image.sizeInBytes()));
    data_->givenBack.insert(size);
  }
}

void Picture::releasePixelsAt(QSize target) const {
  if (!data_) return;
  std::lock_guard lock(data_->mutex);
  const auto key = Key(target);
  data_->images.erase(key);
  data_->pending.erase(key);  // a decode under way finishes for nothing
  if (const auto made = data_->ready.find(key); made != data_->ready.end()) {
    GiveBackPages(made->second.constBits(), static_cast<std::size_t>(made->second.sizeInBytes()));
    data_->givenBack.insert(key);
  }
}

void Picture::setReadyPixels(const QImage& image) const {
  if (!data_ || image.isNull()) return;
  std::lock_guard lock(data_->mutex);
  data_->ready[Key(image.size())] = image;
}

QList<QSize> Picture::decodedSizes() const {
  QList<QSize> sizes;
  if (!data_) return sizes;
  std::lock_guard lock(data_->mutex);
  for (const auto& [size, image] : data_->images) sizes << QSize(size.first, size.second);
  return sizes;
}

}  // namespace platform

namespace platform {

void Picture::closeFile() const {
  if (!data_) return;
  std::lock_guard lock(data_->mutex);
  data_->file = OpenFile();
}

}  // namespace platform
