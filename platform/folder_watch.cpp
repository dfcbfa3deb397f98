/*
 * Watches a folder and one named subfolder of it, and reports changes by name through a callback.
 * On Linux one inotify descriptor holds a watch on each folder; a socket notifier calls Read on
 * the user-interface thread whenever events wait, and Handle turns each event into a name, putting
 * the subfolder's name before those of its files. Elsewhere Qt's watcher only says that a folder
 * changed, so the callback gets an empty name. Both watch a subfolder made again anew.
 */
#include "platform/folder_watch.h"

#include <QDir>
#include <QFile>
#include <cstdint>

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#else  // Windows (_WIN32) and the other systems
#include <QFileSystemWatcher>
#endif

namespace platform {

bool IsEditorScratch(QStringView name) {
  return name.endsWith(u'~') || name.startsWith(u".#") || name.endsWith(u".swp") ||
         name.endsWith(u".tmp");
}

#if defined(__linux__)

struct FolderWatch::System {
  int fd = -1;
  int folderWatch = -1;
  int subWatch = -1;
  QString folder;
  QString subfolder;
  std::function<void(const QString&)> changed;
  std::unique_ptr<QSocketNotifier> notifier;

  static constexpr std::uint32_t kFileEvents =
      IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;

  void WatchSubfolder() {
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(subfolder));
    // IN_ONLYDIR makes this fail unless the path is a folder; a missing subfolder leaves subWatch
    // at -1, which no event's descriptor equals.
    subWatch = inotify_add_watch(fd, path.constData(), kFileEvents | IN_ONLYDIR);
  }

  void Read() {
    // Aligned so that the events can be read in place through reinterpret_cast.
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
      // The descriptor does not block: reading goes on until no event is left (any error other
      // than EINTR ends it), so the notifier fires again only for new events.
      const ssize_t length = ::read(fd, buffer, sizeof buffer);
      if (length <= 0) {
        if (length < 0 && errno == EINTR) continue;
        return;
      }
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Each record is the header plus `len` bytes of padded name; the next one starts right
        // after them.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        Handle(*event);
      }
    }
  }

  void Handle(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) {
      // Events were lost: something changed, which one is unknown.
      changed(QString());
      return;
    }
    if (event.wd == subWatch && (event.mask & IN_IGNORED)) {
      // The data folder was deleted or renamed away; one made again is watched anew.
      subWatch = -1;
      changed(subfolder);
      return;
    }
    // Events about a watched folder itself carry no name and are dropped here.
    if (event.len == 0) return;
    const QString name = QFile::decodeName(event.name);
    if (event.wd == folderWatch && name == subfolder && (event.mask & IN_ISDIR)) {
      if (event.mask & (IN_CREATE | IN_MOVED_TO)) WatchSubfolder();
      changed(name);
      return;
    }
    if (IsEditorScratch(name)) return;
    // For a subfolder "data" and a file "a.txt" in it, the name given is "data/a.txt".
    changed(event.wd == subWatch ? subfolder + u'/' + name : name);
  }
};

FolderWatch::FolderWatch(const QString& folder, const QString& subfolder,
                         std::function<void(const QString& name)> changed)
    : system_(std::make_unique<System>()) {
  System& s = *system_;
  s.folder = folder;
  s.subfolder = subfolder;
  s.changed = std::move(changed);
  s.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Without a descriptor nothing is watched: Watching() is false and `changed` never runs.
  if (s.fd < 0) return;
  s.folderWatch =
      inotify_add_watch(s.fd, QFile::encodeName(folder).constData(), System::kFileEvents);
  s.WatchSubfolder();
  s.notifier = std::make_unique<QSocketNotifier>(s.fd, QSocketNotifier::Read);
  connect(s.notifier.get(), &QSocketNotifier::activated, this, [this] { system_->Read(); });
}

FolderWatch::~FolderWatch() {
  // The notifier goes first, so it never watches a closed descriptor; closing the descriptor drops
  // every watch with it.
  system_->notifier.reset();
  if (system_->fd >= 0) ::close(system_->fd);
}

bool FolderWatch::Watching() const { return system_->folderWatch >= 0; }

#else  // Windows (_WIN32) and the other systems

// Qt's watcher on the two folders: it sees files come, go and be renamed over, which is
// how most editors save.
struct FolderWatch::System {
  QFileSystemWatcher watcher;
  QString folder;
  QString subfolder;
};

FolderWatch::FolderWatch(const QString& folder, const QString& subfolder,
                         std::function<void(const QString& name)> changed)
    : system_(std::make_unique<System>()) {
  System& s = *system_;
  s.folder = folder;
  // Kept as the full path, the form in which the watcher lists the folders it watches.
  s.subfolder = QDir(folder).filePath(subfolder);
  s.watcher.addPath(folder);
  s.watcher.addPath(s.subfolder);
  connect(&s.watcher, &QFileSystemWatcher::directoryChanged, this,
          [this, changed = std::move(changed)](const QString&) {
            // A data folder made again is watched anew.
            if (!system_->watcher.directories().contains(system_->subfolder)) {
              // Tried on each change of either folder until the subfolder is there again.
              system_->watcher.addPath(system_->subfolder);
            }
            // Qt does not say which file changed.
            changed(QString());
          });
}

FolderWatch::~FolderWatch() = default;

bool FolderWatch::Watching() const {
  return system_->watcher.directories().contains(system_->folder);
}

#endif

}  // namespace platform
