#include "platform/picture.h"

#include <QFileInfo>
#include <QImageReader>

namespace platform {

struct Picture::Data {
  QString path;
  QSize size;
  mutable QImage image;  // the last size asked for
};

Picture Picture::Load(const QString& path, QString* error) {
  if (!QFileInfo::exists(path)) {
    *error = QStringLiteral("Die Bilddatei \"%1\" wurde nicht gefunden.").arg(path);
    return {};
  }
  QImageReader reader(path);
  const QSize size = reader.size();
  if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
    *error = QStringLiteral("Die Datei \"%1\" ist kein lesbares Bild (%2).")
                 .arg(path, reader.errorString());
    return {};
  }
  Picture picture;
  picture.data_ = std::make_shared<Data>(Data{path, size, {}});
  return picture;
}

QSize Picture::size() const { return data_ ? data_->size : QSize(); }

QString Picture::path() const { return data_ ? data_->path : QString(); }

QImage Picture::imageAt(QSize target) const {
  if (!data_ || target.isEmpty()) return {};
  if (data_->image.size() == target) return data_->image;

  QImageReader reader(data_->path);
  reader.setAutoTransform(false);
  const QSize natural = data_->size;
  const bool muchSmaller =
      target.width() * 2 <= natural.width() && target.height() * 2 <= natural.height();
  QImage image;
  if (target == natural) {
    image = reader.read();
  } else if (muchSmaller) {
    // JPEG decodes at 1/2, 1/4 or 1/8 of its size for almost nothing.
    reader.setScaledSize(target);
    image = reader.read();
  } else {
    image = reader.read().scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  data_->image = image;
  return image;
}

qsizetype Picture::heldBytes() const { return data_ ? data_->image.sizeInBytes() : 0; }

void Picture::releasePixels() const {
  if (data_) data_->image = QImage();
}

}  // namespace platform
