/*
 * Speaks systemd's notify protocol. Notify counts a state as sent only when sd_notify reports it
 * delivered. ReadyOnFirstPaint hangs a FirstPaint filter on the window, which owns it. The
 * filter's first paint sends READY=1 and starts a watchdog timer that the filter owns.
 */
#include "platform/service_manager.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#if defined(MORVIX_WITH_SYSTEMD)
#include <systemd/sd-daemon.h>
#endif

namespace platform::service_manager {

namespace {

bool Notify(const QByteArray& state) {
#if defined(MORVIX_WITH_SYSTEMD)
  return sd_notify(0, state.constData()) > 0;
#else
  (void)state;
  return false;
#endif
}

// Half the watchdog's time in milliseconds, or 0 where no watchdog is kept for the program.
int WatchdogIntervalMs() {
#if defined(MORVIX_WITH_SYSTEMD)
  uint64_t usec = 0;
  if (sd_watchdog_enabled(0, &usec) <= 0 || usec == 0) return 0;
  // Half the timeout in milliseconds: a 10 s watchdog is 10000000 µs and gives a 5000 ms ping. The
  // floor of 1 keeps a timeout under 2 ms from giving 0, which the caller reads as no watchdog.
  return static_cast<int>(std::max<uint64_t>(1, usec / 2000));
#else
  return 0;
#endif
}

class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* window) : QObject(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    watched->removeEventFilter(this);
    // Once this paint's pixels have gone to the window system.
    QTimer::singleShot(0, this, [this] {
      Notify("READY=1");
      if (const int interval = WatchdogIntervalMs(); interval > 0) {
        auto* alive = new QTimer(this);
        connect(alive, &QTimer::timeout, this, [] { Notify("WATCHDOG=1"); });
        alive->start(interval);
      }
    });
    return false;
  }
};

}  // namespace

void ReadyOnFirstPaint(QWidget* window) {
  if (qEnvironmentVariableIsEmpty("NOTIFY_SOCKET")) return;
  new FirstPaint(window);
}

void Status(const QString& line) {
  if (qEnvironmentVariableIsEmpty("NOTIFY_SOCKET")) return;
  QString oneLine = line;
  // The protocol separates assignments by newlines, so a newline here would end the STATUS= value.
  oneLine.replace(u'\n', u' ');
  Notify("STATUS=" + oneLine.toUtf8());
}

}  // namespace platform::service_manager
