#pragma once

#include <QString>

class QWidget;

// What the program tells the service manager that started it (systemd's notify protocol):
// that it is ready, that its user-interface thread is alive, and how it is doing. Without a
// service manager that asks for it (no NOTIFY_SOCKET), and on Windows, nothing is sent.
namespace platform::service_manager {

// Says "ready" once `window` has been painted for the first time, and from then on, where
// the service manager keeps a watchdog, says "alive" from the user-interface thread's event
// loop at half the watchdog's time: a hung user interface is then ended and started again.
void ReadyOnFirstPaint(QWidget* window);

// One line the service manager shows as the program's status.
void Status(const QString& line);

}  // namespace platform::service_manager
