#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

namespace platform {

// Whether a file of this name is an editor's temporary or backup file ("bild.jpg~",
// ".#morvix.dmo", ".morvix.dmo.swp", "morvix.dmo.tmp"): its coming and going is no save.
bool IsEditorScratch(QStringView name);

// Watches a folder and its subfolder `subfolder` for files written, created, deleted or
// renamed over, an editor's scratch files left out. `changed` runs on the user-interface
// thread with the name of the file, once for every change seen; callers gather a burst.
// A save by rename (write a new file, rename it over the old one) is seen, as the folders
// are watched and not the files. On Linux this is inotify; elsewhere Qt's watcher on the two
// folders, which sees files come and go (and, on most systems, written in place).
class FolderWatch : public QObject {
 public:
  FolderWatch(const QString& folder, const QString& subfolder,
              std::function<void(const QString& name)> changed);
  ~FolderWatch() override;
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Whether the folder itself is watched; false where the system refused.
  bool Watching() const;

 private:
  struct System;
  std::unique_ptr<System> system_;
};

}  // namespace platform
