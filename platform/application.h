#pragma once

#include <QApplication>
#include <QStringList>
#include <functional>

namespace platform {

class RuntimeFailure;

// The application object: the program's name for its failure messages, and the event loop.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv, const QString& programName);
  ~Application() override;

  // Runs start-up as a handler, then the event loop; returns the exit status.
  int Run(const std::function<void()>& startUp);

  // Reports the failure and ends the process with exit status 1: written to stderr, shown
  // in a critical message box titled with the program's name. Where the process has not
  // the file descriptors left that a box needs, stderr alone says it.
  [[noreturn]] static void Fail(const RuntimeFailure& failure);
};

// Runs one of the program's handlers (a control's event, the timer's tick, start-up). A
// run-time failure stops the handler and is caught here, at the edge of the program's own
// code, and goes to the one failure path: no exception ever crosses Qt's event code, which
// is not made for one. Once a failure has been caught, no handler runs any more. An
// allocation that fails in a handler takes the same path, with OutOfMemoryMessage.
void RunHandler(const std::function<void()>& handler);

// What the program says when memory runs out, in German.
QString OutOfMemoryMessage();

// The one failure path: Application::Fail, or in tests what they put in its place. Only the
// first failure is reported; any later one (raised while the first one's message is up)
// is dropped.
void ReportFailure(const RuntimeFailure& failure);

// While it lives, a window system that cannot be reached (no display named, or the one
// named cannot be opened) ends the program with `message` on stderr and exit status
// `status`, where Qt would abort. It is made before the application object, given the same
// arguments, and ends after it.
class DisplayGuard {
 public:
  DisplayGuard(const QString& message, int status, int argc, char** argv);
  ~DisplayGuard();
  DisplayGuard(const DisplayGuard&) = delete;
  DisplayGuard& operator=(const DisplayGuard&) = delete;
};

// Ends the program at once: the event loop is left and the program exits with `status`
// (0 unless a driver that cannot go on says otherwise). Called before the event loop runs,
// the program ends as soon as it would start.
void EndProgram(int status = 0);

// Loads the font database and the given faces on another thread, so that the first
// paint of text on the user-interface thread finds them ready.
void WarmUpFonts(const QStringList& faces);

// A driver that must not stop on a failure (the unattended stand, the publisher's preview)
// takes every failure caught at the event-loop boundary in place of the message box, and
// handlers run on after it. An empty function gives the failure path back.
void TakeFailures(std::function<void(const RuntimeFailure&)> handler);

// Tests cannot let the program end; they see the request through this instead.
void SetEndProgramForTesting(std::function<void(int status)> end);

// Likewise for a run-time failure caught at the event-loop boundary. Setting or clearing
// it lets handlers run again after a failure.
void SetFailureHandlerForTesting(std::function<void(const RuntimeFailure&)> handler);

}  // namespace platform
