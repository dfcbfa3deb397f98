#pragma once

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QWidget;

namespace platform {

// One program at a time for each user and display: a second start asks the first to bring
// its window to the front, and ends.
class SingleInstance {
 public:
  // `name` is the program's; the user and the display are added to it.
  explicit SingleInstance(const QString& name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // true: this is the one program on this display. false: another one runs, and has been
  // asked to come to the front.
  bool First();

  // From now on, a later start calls `toFront`.
  void Listen(std::function<void()> toFront);

 private:
  bool AskFirst();

  QString socket_;
  QLockFile lock_;
  std::unique_ptr<QLocalServer> server_;
};

// The X server that a DISPLAY value names, in one spelling for every way of writing it:
// ":0", ":0.1", "unix:0" and "unix/:0" are all ":0" (a server is one display whichever of
// its screens is named); "localhost:0" stays "localhost:0", a network connection that may
// reach another server. A value that is no display name comes back as it is.
QString XServer(const QString& display);

// Brings a window to the front of the screen and gives it the keyboard.
void BringToFront(QWidget* window);

}  // namespace platform
