#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "tests/e2e/demo_run.h"
#include "tests/e2e/x_display.h"

// What the install and the package tests share: running the build's tools, and the installed
// program started the way a user starts it.
namespace installed {

// `program` with the caller's environment and `extra` on top, for at most `timeoutMs`.
e2e::ToolResult Run(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& extra = {}, int timeoutMs = 120000);

// A file's text; empty if it cannot be read.
QString ReadText(const QString& path);

// A scenario whose program is an installed one, not the copy in the test's folder.
class Scenario : public e2e::Scenario {
 protected:
  // Starts `program` on a display of the test's own, from the test's folder (which has no
  // demo in it), waits for the menu, presses "Ende" and expects the program to end with 0.
  void StartToTheMenuAndEnd(const QString& program);
};

}  // namespace installed
