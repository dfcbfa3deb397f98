#include "platform/screen_awake.h"

#ifdef _WIN32

#include <windows.h>

namespace platform::screen_awake {

void Keep(bool awake) {
  // The state holds until it is set again; ES_CONTINUOUS alone clears the request.
  SetThreadExecutionState(awake ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED) : ES_CONTINUOUS);
}

}  // namespace platform::screen_awake

#else

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <optional>

// Xlib's macros (None, Bool, Status, ...) would clash with Qt's names: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform::screen_awake {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
// What a desktop shows when it lists who keeps the screen on.
const QString kReason = QStringLiteral("Die Vorführung läuft");
// How long the last word to the desktop may take when the program ends.
constexpr int kLastCallMs = 1000;

Display* XDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

// The X screen saver extension's suspension (version 1.1 and later); counted per client,
// so it is asked for once and given back once.
class XSuspension {
 public:
  void Set(bool suspend) {
    if (suspend == suspended_) return;
    Display* display = XDisplay();
    if (!display || !Supported(display)) return;
    XScreenSaverSuspend(display, suspend ? True : False);
    XFlush(display);
    suspended_ = suspend;
  }

 private:
  static bool Supported(Display* display) {
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return XScreenSaverQueryExtension(display, &event, &error) &&
           XScreenSaverQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 1));
  }

  bool suspended_ = false;
};

// The desktop's screen saver service on the session bus. The inhibition is asked for
// without waiting, so that a slow or absent service never holds up the show; its cookie
// gives it back.
class DesktopInhibition {
 public:
  void Set(bool inhibit) {
    wanted_ = inhibit;
    if (inhibit) {
      if (cookie_ || pending_) return;
      QDBusConnection bus = QDBusConnection::sessionBus();
      if (!bus.isConnected()) return;
      QDBusMessage call =
          QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
      call << QCoreApplication::applicationName() << kReason;
      pending_ = new QDBusPendingCallWatcher(bus.asyncCall(call), qApp);
      QObject::connect(pending_, &QDBusPendingCallWatcher::finished, qApp,
                       [this](QDBusPendingCallWatcher* watcher) { Answered(watcher); });
    } else if (cookie_) {
      Release(false);
    }
  }

  // At the end of the program: the inhibition is given back before the connection goes.
  void End() {
    wanted_ = false;
    if (pending_) {
      pending_->waitForFinished();
      Answered(pending_);
    }
    if (cookie_) Release(true);
  }

 private:
  void Answered(QDBusPendingCallWatcher* watcher) {
    if (watcher != pending_) return;
    pending_ = nullptr;
    const QDBusPendingReply<uint> reply = *watcher;
    watcher->deleteLater();
    if (reply.isError()) return;  // no such service: the show plays all the same
    cookie_ = reply.value();
    if (!wanted_) Release(false);
  }

  void Release(bool wait) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << *cookie_;
    cookie_.reset();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (wait) {
      bus.call(call, QDBus::Block, kLastCallMs);
    } else {
      bus.asyncCall(call);
    }
  }

  bool wanted_ = false;
  std::optional<uint> cookie_;
  QDBusPendingCallWatcher* pending_ = nullptr;
};

struct Awake {
  Awake() {
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [this] { End(); });
  }
  void End() {
    awake = false;
    x.Set(false);
    desktop.End();
  }
  bool awake = false;
  XSuspension x;
  DesktopInhibition desktop;
};

}  // namespace

void Keep(bool awake) {
  if (!qApp) return;
  static Awake* state = new Awake();  // lives as long as the program
  if (awake == state->awake) return;
  state->awake = awake;
  state->x.Set(awake);
  state->desktop.Set(awake);
}

}  // namespace platform::screen_awake

#endif
