#include "show/slide_pictures.h"

#include <QFileInfo>

platform::Picture SlidePictures::Find(const QString& path) {
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->path != path) continue;
    const QFileInfo file(path);
    if (file.lastModified() != it->modified || file.size() != it->bytes) {
      held_.erase(it);  // changed on disk: read afresh
      return {};
    }
    std::rotate(held_.begin(), it, it + 1);
    return held_.front().picture;
  }
  return {};
}

void SlidePictures::Keep(const QString& path, const platform::Picture& picture) {
  const QFileInfo file(path);
  held_.insert(held_.begin(), {path, file.lastModified(), file.size(), picture});
  if (held_.size() > kHeld) held_.resize(kHeld);
}

void SlidePictures::KeepOnly(const QStringList& paths) {
  std::erase_if(held_, [&](const Held& held) { return !paths.contains(held.path); });
}
