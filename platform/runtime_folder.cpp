#include "platform/runtime_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace platform {

namespace {

#if defined(Q_OS_UNIX)
// Whether `path` is a folder (not a link to one) of this user that only the user may enter.
bool Private(const QByteArray& path) {
  struct stat st;
  return lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & 0077) == 0;
}

QString OwnFolder() {
  const QByteArray base =
      QFile::encodeName(QDir::tempPath()) + "/morvix-demo-" + QByteArray::number(getuid());
  if (mkdir(base.constData(), 0700) == 0 || errno == EEXIST) {
    if (Private(base)) return QFile::decodeName(base);
  }
  // The name is taken by someone else, or is no private folder: a fresh one of our own.
  QByteArray fresh = base + "-XXXXXX";
  if (mkdtemp(fresh.data())) return QFile::decodeName(fresh);
  return QDir::tempPath();
}
#endif

}  // namespace

QString RuntimeFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime;
#if defined(Q_OS_UNIX)
  static const QString own = OwnFolder();
  return own;
#else
  // The temporary folder is the user's own on Windows.
  return QDir::tempPath();
#endif
}

void SetRuntimeFolderWhereUnset() {
#if defined(Q_OS_UNIX)
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return;
  const QString own = RuntimeFolder();
  if (Private(QFile::encodeName(own))) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(own));
#endif
}

}  // namespace platform
