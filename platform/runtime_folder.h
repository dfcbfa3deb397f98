#pragma once

#include <QString>

namespace platform {

// The user's own folder for sockets and locks. Where the session names one
// (XDG_RUNTIME_DIR), that one; else, as under cron, a system unit, su or ssh, a folder of
// our own in the temporary folder, /tmp/morvix-demo-<uid>, made private (0700) and taken
// only while it is a real folder of this user that no one else may enter. When that name
// is taken by someone else, a fresh private folder beside it. Qt is not asked: its own
// lookup warns on standard error.
QString RuntimeFolder();

// Names our runtime folder as XDG_RUNTIME_DIR where none is set, before the application
// object is made: Qt and what it starts then find it there instead of warning.
void SetRuntimeFolderWhereUnset();

}  // namespace platform
