#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace platform {
namespace {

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

QString ProgramFolder() {
  const QString& override = ProgramFolderOverride();
  const QString folder = override.isEmpty() ? QCoreApplication::applicationDirPath() : override;
  return WithTrailingSeparator(QDir::toNativeSeparators(folder));
}

void SetProgramFolder(const QString& folder) { ProgramFolderOverride() = folder; }

QString ResolveInFolder(const QString& folder, const QString& name) {
  const QString exact = folder + name;
  if (QFileInfo::exists(exact)) return exact;
  // Only a plain name can be matched by case; a name with folders in it stays as is.
  if (name.isEmpty() || name.contains(Separator()) || name.contains(u'/')) return exact;
  const QStringList matches = QDir(folder).entryList(
      {name}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  for (const QString& candidate : matches) {
    if (candidate.compare(name, Qt::CaseInsensitive) == 0) return folder + candidate;
  }
  return exact;
}

bool IsInsideFolder(const QString& folder, const QString& path) {
  const QString base = QDir::cleanPath(QDir::fromNativeSeparators(folder)) + u'/';
  const QString target = QDir::cleanPath(QDir::fromNativeSeparators(path));
  if (!target.startsWith(base, Qt::CaseSensitive)) return false;
  const QString realBase = QFileInfo(folder).canonicalFilePath();
  const QString realTarget = QFileInfo(path).canonicalFilePath();
  // A file that is not there cannot lead anywhere; reading it reports it missing.
  if (realBase.isEmpty() || realTarget.isEmpty()) return true;
  return realTarget.startsWith(realBase + u'/', Qt::CaseSensitive);
}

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
    if (error == EACCES) {
      return QStringLiteral(
          "ist nicht erreichbar: ein Ordner auf dem Weg dorthin darf nicht "
          "durchsucht werden (keine Rechte)");
    }
    return QStringLiteral("ist nicht erreichbar (%1)").arg(QString::fromLocal8Bit(strerror(error)));
  }
  if (const QString kind = SpecialFileKind(path); !kind.isEmpty()) {
    return QStringLiteral("ist %1, keine gewöhnliche Datei").arg(kind);
  }
  if (::access(name.constData(), R_OK) != 0) {
    return QStringLiteral("darf nicht gelesen werden (keine Leserechte)");
  }
  return {};
#endif
}

}  // namespace platform
