#pragma once

#include <QString>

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

}  // namespace platform
