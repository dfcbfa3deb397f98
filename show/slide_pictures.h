#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/picture.h"

// The slide pictures the show holds: the one on the screen, the one before it and the one
// after it (one of them decoded ahead), so that stepping either way finds its picture
// decoded. At most three are held; the one used longest ago goes first.
class SlidePictures {
 public:
  // The picture of the file at `path` if it is held and the file is unchanged since.
  platform::Picture Find(const QString& path);
  void Keep(const QString& path, const platform::Picture& picture);
  // Gives back every held picture but those of `paths`.
  void KeepOnly(const QStringList& paths);

 private:
  struct Held {
    QString path;
    QDateTime modified;
    qint64 bytes = 0;
    platform::Picture picture;
  };
  static constexpr std::size_t kHeld = 3;
  std::vector<Held> held_;  // the one used last first
};
