/*
 * Helpers for tests of an installed program: running a tool with the system environment plus
 * extras, reading a file's text, and a scenario that starts a program, reaches its menu and ends
 * it.
 */
#include "tests/package/installed_program.h"

#include <QFile>

#include "tests/e2e/checks.h"
#include "tests/e2e/places.h"

namespace installed {

e2e::ToolResult Run(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& extra, int timeoutMs) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Names in `extra` that the system environment already has are overwritten, so `extra` wins.
  environment.insert(extra);
  return e2e::RunTool(program, arguments, environment, timeoutMs);
}

QString ReadText(const QString& path) {
  QFile file(path);
  // An unreadable file and an empty one both give an empty string.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

void Scenario::StartToTheMenuAndEnd(const QString& program) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(visitor_->Start(program));
  ASSERT_TRUE(visitor_->WaitForScreen(e2e::MenuShown));
  ASSERT_TRUE(visitor_->Press(places::kEnde));
  int status = -1;
  ASSERT_TRUE(visitor_->WaitForExit(&status));
  // The program's error output is shown only when the exit status is not 0.
  EXPECT_EQ(status, 0) << visitor_->ErrorOutput().toStdString();
}

}  // namespace installed
