#pragma once

#include <QApplication>
#include <QStringList>
#include <functional>

namespace platform {

class RuntimeFailure;

// The application object. It is the one place where a run-time failure is caught: at
// the boundary of event delivery (and around start-up), where the failure is written
// to stderr, shown in a critical message box titled with the program's name, and the
// program ends with a non-zero exit status.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv, const QString& programName);
  ~Application() override;

  bool notify(QObject* receiver, QEvent* event) override;

  // Runs start-up under the same guard, then the event loop; returns the exit status.
  int Run(const std::function<void()>& startUp);

  // Reports the failure and ends the process with exit status 1.
  [[noreturn]] static void Fail(const RuntimeFailure& failure);

 private:
  static void Report(const RuntimeFailure& failure);
};

// While it lives, a window system that cannot be reached (no display named, or the one
// named cannot be opened) ends the program with `message` on stderr and exit status 1,
// where Qt would abort. It is made before the application object and ends after it.
class DisplayGuard {
 public:
  explicit DisplayGuard(const QString& message);
  ~DisplayGuard();
  DisplayGuard(const DisplayGuard&) = delete;
  DisplayGuard& operator=(const DisplayGuard&) = delete;
};

// Ends the program at once: the event loop is left and the program exits with status 0.
void EndProgram();

// Loads the font database and the given faces on another thread, so that the first
// paint of text on the user-interface thread finds them ready.
void WarmUpFonts(const QStringList& faces);

// Tests cannot let the program end; they see the request through this instead.
void SetEndProgramForTesting(std::function<void()> end);

// Likewise for a run-time failure caught at the event-loop boundary.
void SetFailureHandlerForTesting(std::function<void(const RuntimeFailure&)> handler);

}  // namespace platform
