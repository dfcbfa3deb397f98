// The program's windows on a Wayland compositor, without a visitor to click: the main
// window opens, "Bezug" opens the info window modally, "<< zurück" closes it, and the
// program ends. The test reads what the program told the compositor (WAYLAND_DEBUG).
#include <QTimer>
#include <QWindow>
#include <memory>

#include "app/morvix_demo.h"
#include "info/subs.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv, QStringLiteral("Morvix-Demo"));
  std::unique_ptr<morvix_demo> window;
  return app.Run([&window] {
    window = std::make_unique<morvix_demo>();
    window->Form_Load();
    window->show();
    // Once the compositor has shown the main window.
    QTimer::singleShot(1000, window.get(), [&window] {
      QTimer::singleShot(1000, [] {
        if (subs::Loaded()) subs::Get().Label6_Click();
      });
      window->Command1_Click(7);  // returns once the info window is closed
      window->Command1_Click(8);
    });
  });
}
