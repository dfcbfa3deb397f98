#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform {

class Form;

// For a show that runs unattended on a stand.
namespace kiosk {

// A black ground that covers the whole screen, without frame or title bar, above the
// desktop's panels, with a window in its middle, drawn unchanged. Clicks on the ground do
// nothing. It bears the window's title and icon, and its close box (a window manager's
// close key) acts as the window's own.
class Ground : public QWidget {
 public:
  explicit Ground(Form& form);
  ~Ground() override;

  // Takes the whole screen.
  void ShowOnScreen();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Centre();

  QPointer<Form> form_;
};

// What the user does, anywhere in the program: a key, a click, a wheel turn or a movement
// of the mouse that the window system reports. Movements are told apart, as they show a
// hidden pointer again.
class InputWatch : public QObject {
 public:
  InputWatch();

  std::function<void()> onInput;  // any input, movements included
  std::function<void()> onMove;   // a movement of the mouse

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPoint lastPointer_{-1, -1};
};

// Hides the mouse pointer over all of the program's windows, or shows it again.
void HidePointer(bool hidden);

}  // namespace kiosk
}  // namespace platform
