#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs the types and macros of windows.h, so it has to follow it.
#include <shellapi.h>
#endif

namespace platform {

bool FolderHasOrdinaryFile(const QString& folder) {
  const QFileInfo info(folder);
  if (!info.isDir() || !info.isReadable()) return true;
  return !QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty();
}

void OpenDocument(const QWidget* owner, const QString& file, const QString& folder) {
#ifdef _WIN32
  const QByteArray fileAnsi = file.toLocal8Bit();
  const QByteArray folderAnsi = QDir::toNativeSeparators(folder).toLocal8Bit();
  ShellExecuteA(reinterpret_cast<HWND>(owner->winId()), "Open", fileAnsi.constData(), "",
                folderAnsi.constData(), SW_SHOWNORMAL);
#else
  Q_UNUSED(owner);
  QProcess opener;
  opener.setProgram(QStringLiteral("xdg-open"));
  opener.setArguments({file});
  opener.setWorkingDirectory(folder);
  // What the opener and the viewer it starts say is theirs (xdg-open lists every browser it
  // did not find): it does not go into the program's standard error.
  opener.setStandardOutputFile(QProcess::nullDevice());
  opener.setStandardErrorFile(QProcess::nullDevice());
  opener.startDetached();
#endif
}

}  // namespace platform
