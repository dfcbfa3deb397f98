/*
 * Holds up to three slide pictures by path, the one used last first. Find moves a hit to the
 * front, and Keep inserts at the front and drops whatever falls past the third.
 */
#include "show/slide_pictures.h"

#include <algorithm>

platform::Picture SlidePictures::Find(const QString& path) {
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->path != path) continue;
    QString why;
    const platform::OpenFile file = platform::OpenFile::Open(path, &why);
    if (!file.isOpen() || file.identity() != it->picture.identity()) {
      held_.erase(it);  // gone, unreadable or changed on disk: read afresh
      return {};
    }
    std::rotate(held_.begin(), it, it + 1);
    return held_.front().picture;
  }
  return {};
}

void SlidePictures::Keep(const QString& path, const platform::Picture& picture) {
  held_.insert(held_.begin(), {path, picture});
  if (held_.size() > kHeld) held_.resize(kHeld);
}
