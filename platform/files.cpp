/*
 * Finds and opens the files the program reads, and words the reasons in German when that fails.
 * The program's folder can be overridden, a plain name is looked up case-insensitively in a
 * folder, and a path can be checked to stay inside a folder by its text and by where its links
 * lead. OpenFile::Open yields either a built-in Qt resource held in memory or an opened regular
 * file with its identity (device, inode, size, times). ReadAt then reads at any offset: with pread
 * on POSIX, and under a mutex on Windows, where one QFile position serves every read.
 */
#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/terminal.h"

#ifdef _WIN32
#include <QDateTime>
#include <QMutex>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// A function-local static, so it exists before first use; empty means no override, and
// ProgramFolder then uses the executable's folder.
QString& ProgramFolderOverride() {
  static QString folder;
  return folder;
}

}  // namespace

QChar Separator() { return QDir::separator(); }

QString WithTrailingSeparator(const QString& folder) {
  if (folder.endsWith(Separator())) return folder;
  return folder + Separator();
}

// The result ends with one separator in native form: "/opt/app" comes back as "/opt/app/" on
// POSIX.
QString ProgramFolder() {
  const QString& override = ProgramFolderOverride();
  const QString folder = override.isEmpty() ? QCoreApplication::applicationDirPath() : override;
  return WithTrailingSeparator(QDir::toNativeSeparators(folder));
}

void SetProgramFolder(const QString& folder) { ProgramFolderOverride() = folder; }

// `folder` must end with a separator, as ProgramFolder gives it, since the name is appended
// directly. When nothing matches, the exact path comes back, so opening it later reports it
// missing.
QString ResolveInFolder(const QString& folder, const QString& name) {
  const QString exact = folder + name;
  if (QFileInfo::exists(exact)) return exact;
  // Only a plain name can be matched by case; a name with folders in it stays as is.
  if (name.isEmpty() || name.contains(Separator()) || name.contains(u'/')) return exact;
  // Every name in the folder is compared with the one asked for: a name is never taken as
  // a pattern, so "bild[1].jpg" finds "BILD[1].JPG" and "*.jpg" finds only a file of that name.
  const QStringList names =
      QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  // Names come in QDir's name order, so of several case variants the first in that order wins.
  for (const QString& candidate : names) {
    if (candidate.compare(name, Qt::CaseInsensitive) == 0) return folder + candidate;
  }
  return exact;
}

// The cleaned text must lie under the folder, which turns away ".." steps; then, where both exist,
// the resolved paths must too, which turns away symbolic links leading out. Example: folder
// "/data" and path "/data/../etc/x" cleans to "/etc/x" and fails the first test.
bool IsInsideFolder(const QString& folder, const QString& path) {
  const QString base = QDir::cleanPath(QDir::fromNativeSeparators(folder)) + u'/';
  const QString target = QDir::cleanPath(QDir::fromNativeSeparators(path));
  if (!target.startsWith(base, Qt::CaseSensitive)) return false;
  const QString realBase = QFileInfo(folder).canonicalFilePath();
  const QString realTarget = QFileInfo(path).canonicalFilePath();
  // A file that is not there cannot lead anywhere; reading it reports it missing.
  if (realBase.isEmpty() || realTarget.isEmpty()) return true;
  // The added slash keeps "/data2/x" from counting as inside "/data".
  return realTarget.startsWith(realBase + u'/', Qt::CaseSensitive);
}

// Returns the resolved path, in native separators, of a path that lies under the folder by its
// text; empty when it does not, or when it cannot be resolved.
QString LinkTargetOutside(const QString& folder, const QString& path) {
  const QString base = QDir::cleanPath(QDir::fromNativeSeparators(folder)) + u'/';
  if (!QDir::cleanPath(QDir::fromNativeSeparators(path)).startsWith(base, Qt::CaseSensitive)) {
    return QString();
  }
  return QDir::toNativeSeparators(QFileInfo(path).canonicalFilePath());
}

// Turns an errno value into the rest of a German sentence that follows the file's name; an unknown
// code shows its number.
QString ReasonForError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("wurde nicht gefunden");
    case EACCES:
    case EPERM:
      return QStringLiteral("darf nicht gelesen werden (keine Leserechte)");
#ifdef ELOOP
    case ELOOP:
      return QStringLiteral(
          "führt über eine Schleife von Verknüpfungen (symbolische Links, die im Kreis "
          "aufeinander zeigen)");
#endif
    case EISDIR:
      return QStringLiteral("ist ein Ordner");
    case ENAMETOOLONG:
      return QStringLiteral("hat einen zu langen Namen");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("kann nicht geöffnet werden: zu viele Dateien sind schon offen");
    case ENOMEM:
      return QStringLiteral("kann nicht geöffnet werden: der Speicher reicht nicht");
    case EIO:
      return QStringLiteral("kann nicht gelesen werden: der Datenträger meldet einen Lesefehler");
    default:
      return QStringLiteral("kann nicht geöffnet werden (Systemfehler %1)").arg(error);
  }
}

// Returns the first C0 control character or DEL in the name, as Escaped writes it, or an empty
// string when there is none.
QString ControlCharacterIn(const QString& name) {
  for (const QChar c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return Escaped(QStringView(&c, 1));
  }
  return {};
}

// Either the bytes of a built-in resource or the platform's handle to the opened file.
struct OpenFile::Data {
  FileIdentity identity;
  bool builtIn = false;
  QByteArray resource;  // a built-in resource's bytes
#ifdef _WIN32
  // Mutable so the const ReadAt can seek and read; the mutex keeps each seek together with its
  // read.
  mutable QMutex mutex;
  mutable QFile file;
#else
  int descriptor = -1;
#endif
  ~Data() {
#ifndef _WIN32
    // Closing here means every early return in Open that leaves the descriptor in Data still
    // closes it.
    if (descriptor >= 0) ::close(descriptor);
#endif
  }
};

const FileIdentity& OpenFile::identity() const {
  static const FileIdentity none;
  return data_ ? data_->identity : none;
}

OpenFile OpenFile::Open(const QString& path, QString* why) {
  auto data = std::make_shared<Data>();
  // A leading colon marks a Qt resource path; its bytes are read whole now, and ReadAt serves them
  // from memory.
  if (path.startsWith(u':')) {
    QFile resource(path);
    if (!resource.open(QIODevice::ReadOnly)) {
      *why = QStringLiteral("wurde nicht gefunden");
      return {};
    }
    data->builtIn = true;
    data->resource = resource.readAll();
    data->identity.size = data->resource.size();
    OpenFile file;
    file.data_ = std::move(data);
    return file;
  }
  // Checked before opening, so such a name gets its own message instead of a system error.
  if (const QString control = ControlCharacterIn(path); !control.isEmpty()) {
    *why = QStringLiteral("hat im Namen das Steuerzeichen %1, das kein Dateiname enthalten kann")
               .arg(control);
    return {};
  }
#ifdef _WIN32
  const QFileInfo info(path);
  if (info.isDir()) {
    *why = QStringLiteral("ist ein Ordner");
    return {};
  }
  data->file.setFileName(path);
  // No errno is looked at here: a failed open of an existing file is put down to missing rights.
  if (!data->file.open(QIODevice::ReadOnly)) {
    *why = info.exists() ? QStringLiteral("darf nicht gelesen werden (keine Leserechte)")
                         : QStringLiteral("wurde nicht gefunden");
    return {};
  }
  data->identity.size = data->file.size();
  // Milliseconds are scaled to nanoseconds, the unit the POSIX branch stores.
  data->identity.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
  data->identity.changed = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
#else
  // Without O_NONBLOCK, opening a named pipe waits for a writer, for ever if none comes.
  data->descriptor =
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (data->descriptor < 0) {
    *why = ReasonForError(errno);
    return {};
  }
  struct stat status;
  // fstat on the descriptor tests the file actually opened, not whatever the name leads to by now.
  if (::fstat(data->descriptor, &status) != 0) {
    *why = ReasonForError(errno);
    return {};
  }
  // Anything but a regular file is refused.
  if (!S_ISREG(status.st_mode)) {
    const QString kind = S_ISDIR(status.st_mode)    ? QStringLiteral("ein Ordner")
                         : S_ISFIFO(status.st_mode) ? QStringLiteral("eine benannte Pipe")
                         : S_ISSOCK(status.st_mode) ? QStringLiteral("ein Socket")
                                                    : QStringLiteral("ein Gerät");
    *why = QStringLiteral("ist %1, keine gewöhnliche Datei").arg(kind);
    return {};
  }
  data->identity.device = status.st_dev;
  data->identity.inode = status.st_ino;
  data->identity.size = status.st_size;
  data->identity.modified = status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
  data->identity.changed = status.st_ctim.tv_sec * 1000000000LL + status.st_ctim.tv_nsec;
#endif
  OpenFile file;
  file.data_ = std::move(data);
  return file;
}

// Returns the number of bytes read, 0 at or past the end, and -1 for a closed file, a negative
// offset or count, or a read error.
qint64 OpenFile::ReadAt(qint64 offset, char* buffer, qint64 count) const {
  if (!data_ || offset < 0 || count < 0) return -1;
  if (data_->builtIn) {
    if (offset >= data_->resource.size()) return 0;
    const qint64 n = std::min(count, data_->resource.size() - offset);
    std::memcpy(buffer, data_->resource.constData() + offset, static_cast<std::size_t>(n));
    return n;
  }
#ifdef _WIN32
  QMutexLocker lock(&data_->mutex);
  if (!data_->file.seek(offset)) return -1;
  return data_->file.read(buffer, count);
#else
  for (;;) {
    const ssize_t n = ::pread(data_->descriptor, buffer, static_cast<std::size_t>(count), offset);
    // A read broken off by a signal is tried again; every other result is returned as it is.
    if (n >= 0 || errno != EINTR) return n;
  }
#endif
}

// Returns the German kind of a file that is not a regular one, or an empty string for a regular
// file or one that cannot be examined; on Windows only a folder is told apart.
QString SpecialFileKind(const QString& path) {
#ifdef _WIN32
  if (QFileInfo(path).isDir()) return QStringLiteral("ein Ordner");
#else
  // The type is asked for without opening the file: opening a named pipe waits for a
  // writer, for ever if none comes.
  struct stat status;
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return {};
  if (S_ISDIR(status.st_mode)) return QStringLiteral("ein Ordner");
  if (S_ISFIFO(status.st_mode)) return QStringLiteral("eine benannte Pipe");
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return QStringLiteral("ein Gerät");
  if (S_ISSOCK(status.st_mode)) return QStringLiteral("ein Socket");
#endif
  return {};
}

// Returns an empty string when the path looks readable, else a German reason; nothing is opened,
// so the answer may no longer hold when the file is opened.
QString WhyNotReadable(const QString& path) {
  // The program's built-in pictures are Qt resources, which no file system knows.
  if (path.startsWith(u':')) {
    return QFileInfo::exists(path) ? QString() : QStringLiteral("wurde nicht gefunden");
  }
#ifdef _WIN32
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("wurde nicht gefunden");
  if (info.isDir()) return QStringLiteral("ist ein Ordner");
  if (!info.isReadable()) return QStringLiteral("darf nicht gelesen werden (keine Leserechte)");
  return {};
#else
  const QByteArray name = QFile::encodeName(path);
  struct stat status;
  if (::stat(name.constData(), &status) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return QStringLiteral("wurde nicht gefunden");
    // EACCES from stat comes from a folder on the way that may not be searched, not from the
    // file's own rights.
    if (error == EACCES) {
      return QStringLiteral(
          "ist nicht erreichbar: ein Ordner auf dem Weg dorthin darf nicht "
          "durchsucht werden (keine Rechte)");
    }
    return QStringLiteral("ist nicht erreichbar: %1").arg(ReasonForError(error));
  }
  if (const QString kind = SpecialFileKind(path); !kind.isEmpty()) {
    return QStringLiteral("ist %1, keine gewöhnliche Datei").arg(kind);
  }
  // access tests the rights of the real user, which can differ from the effective ones an open
  // uses.
  if (::access(name.constData(), R_OK) != 0) {
    return QStringLiteral("darf nicht gelesen werden (keine Leserechte)");
  }
  return {};
#endif
}

}  // namespace platform
