#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace platform {

// The folder separator of this platform ("/" here, "\" on Windows).
QChar Separator();

// The folder with the separator appended unless it already ends with one, so that a
// file name can simply be put after it (a drive root such as C:\ keeps its one).
QString WithTrailingSeparator(const QString& folder);

// The folder that holds the program's executable, in native form with a trailing
// separator.
QString ProgramFolder();

// Points the program folder at another folder: a demo folder given on the command line, or
// a test's own. An empty folder restores the executable's.
void SetProgramFolder(const QString& folder);

// Why a file could not be opened or read, from the system's error number, as the end of a
// German sentence about the file: "wurde nicht gefunden", "führt über eine Schleife von
// Verknüpfungen", ...
QString ReasonForError(int error);

// What tells one file from another: a file replaced by another one, even of the same size
// and modification time, has another inode or at least another change time.
struct FileIdentity {
  quint64 device = 0;
  quint64 inode = 0;
  qint64 size = -1;
  qint64 modified = 0;  // nanoseconds since 1970
  qint64 changed = 0;   // likewise: the inode's last change, which no one can set back
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A file opened once for reading, and read from what was opened, whatever happens to its
// name afterwards. Opening never waits: a named pipe or a device is opened without blocking,
// recognised from the open descriptor and refused. A built-in resource (":/...") is read from
// the program itself. Copies share the one descriptor, which is closed with the last copy.
class OpenFile {
 public:
  OpenFile() = default;

  // Opens `path`; without success returns a closed file and puts into *why the end of a
  // German sentence about the file ("wurde nicht gefunden", "ist eine benannte Pipe, keine
  // gewöhnliche Datei").
  static OpenFile Open(const QString& path, QString* why);

  bool isOpen() const { return data_ != nullptr; }
  const FileIdentity& identity() const;
  qint64 size() const { return identity().size; }

  // Reads up to `count` bytes from `offset`: the number read, 0 at the end, -1 on an error.
  // Safe to call from several threads at once.
  qint64 ReadAt(qint64 offset, char* buffer, qint64 count) const;

 private:
  struct Data;
  std::shared_ptr<const Data> data_;
};

// Whether a file name holds a character that no file name can hold here and that a
// script should not hold: a NUL or another control character. Returns the first one
// written out as Escaped writes it ("\0", "\x1b"), or an empty string.
QString ControlCharacterIn(const QString& name);

// What `path` is when it is there but is not an ordinary file, which could not be read
// or would block the reader: "ein Ordner", "eine benannte Pipe", "ein Gerät", "ein
// Socket". Empty for an ordinary file and for a path that does not exist.
QString SpecialFileKind(const QString& path);

// What stands in the way of reading `path` as an ordinary file, as the end of a German
// sentence about it: "wurde nicht gefunden", "ist ein Ordner", "darf nicht gelesen werden
// (keine Leserechte)", ... Empty when it can be opened for reading. Asked without opening
// the file.
QString WhyNotReadable(const QString& path);

// The file `name` in `folder` (which ends with a separator). Demo folders are often
// authored on Windows, where file names ignore letter case: when no file has exactly
// this name, a file in the same folder whose name differs only in case is taken.
// Without either, the exact path is returned, for the caller's message.
QString ResolveInFolder(const QString& folder, const QString& name);

// Whether `path` lies inside `folder` once "." and ".." are resolved, and, where the file
// is there, once symbolic links are followed: a link inside the folder may lead out of it.
bool IsInsideFolder(const QString& folder, const QString& path);

// Of a path outside `folder`: the file that a link on the way leads to, when the name itself
// lies in the folder; empty when the name itself leads out ("..") or nothing is there.
QString LinkTargetOutside(const QString& folder, const QString& path);

}  // namespace platform
