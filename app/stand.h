#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "platform/kiosk.h"

class morvix_demo;

// The unattended show for a stand (--endlos): the main window on a black ground that
// covers the screen, the show started as a visitor starts it, started again after its last
// slide, and brought back when the menu, the notice or the info window has been left alone
// for a while. It drives the show only through the handlers a visitor's clicks run.
class Stand : public QObject {
 public:
  // How long the pointer stays over the show without movement before it hides.
  static constexpr int kPointerMs = 3000;

  Stand(morvix_demo& window, int idleSeconds);
  ~Stand() override;

  // Shows the window on its ground and starts the show; run as a handler.
  void Start();

  // The show as a new run of the demo: "Demo - MORVIX", then "starten".
  void StartShow();

  // The times without input that bring the show back and hide the pointer, as they tick.
  void IdleTimeOver();
  void PointerTimeOver();

  QTimer& idleTimer() { return idle_; }
  QTimer& pointerTimer() { return pointer_; }

 private:
  bool ShowOnScreen() const;
  void Input();
  void Moved();

  morvix_demo& window_;
  std::unique_ptr<platform::kiosk::Ground> ground_;
  platform::kiosk::InputWatch input_;
  QTimer idle_;
  QTimer pointer_;
};
