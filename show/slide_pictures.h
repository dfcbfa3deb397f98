#pragma once

#include <QString>
#include <vector>

#include "platform/files.h"
#include "platform/picture.h"

// The slide pictures the show holds: the one on the screen, the one before it and the one
// it decodes ahead, so that stepping either way finds its picture decoded. At most three
// are held; the one used longest ago goes first.
class SlidePictures {
 public:
  // The picture of the file at `path` if it is held and the file is still the one it was
  // read from: the file opens again, and its inode, size, modification and change times
  // are unchanged (a file replaced by another of the same size and time has another inode
  // or change time). Otherwise a null picture, and the file is read afresh.
  platform::Picture Find(const QString& path);
  void Keep(const QString& path, const platform::Picture& picture);

 private:
  struct Held {
    QString path;
    platform::Picture picture;
  };
  static constexpr std::size_t kHeld = 3;
  std::vector<Held> held_;  // the one used last first
};
