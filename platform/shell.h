#pragma once

#include <QString>
#include <QWidget>

namespace platform {

// Whether listing `folder` yields an ordinary file (hidden and system files and folders
// do not count). A folder that cannot be listed counts as yielding one: the listing is
// a check that is passed over when it fails.
bool FolderHasOrdinaryFile(const QString& folder);

// Asks the desktop to open `file` (a bare name, resolved against `folder`) with its
// default application. On Windows this is the shell's ShellExecuteA; elsewhere the
// desktop's opener (xdg-open) is started directly, never through a shell, in `folder`,
// and not waited for. The answer is not looked at.
void OpenDocument(const QWidget* owner, const QString& file, const QString& folder);

}  // namespace platform
