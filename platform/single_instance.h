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

// Brings a window to the front of the screen and gives it the keyboard.
void BringToFront(QWidget* window);

}  // namespace platform
