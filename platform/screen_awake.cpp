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
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QVariantMap>
#include <optional>

// Xlib's macros (None, Bool, Status, ...) would clash with Qt's names: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

namespace platform::screen_awake {

namespace {

// What a desktop shows when it lists who keeps the screen on.
const QString kReason = QStringLiteral("Die Vorführung läuft");
// The inhibitors' flag for "the session is not to count as idle".
constexpr uint kIdle = 8;
// How long a desktop service may take to answer before the next one is asked, its start
// by the bus included. Nothing waits for it: the show plays on meanwhile, and on X the
// suspension holds already.
constexpr int kAskMs = 5000;
// How long the last word to the desktop may take when the program ends. An inhibition not
// given back by then goes with the program's bus connection.
constexpr int kLastCallMs = 500;

Display* XDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

// The X server's own screen saver and display power management.
class XScreen {
 public:
  // The screen saver extension's suspension (version 1.1 and later); counted per client,
  // so it is asked for once and given back once. It holds off a saver that is not on yet.
  void Suspend(bool suspend) {
    if (suspend == suspended_) return;
    Display* display = XDisplay();
    if (!display) return;
    // The server's answer does not change while the program runs, and asking waits for it.
    if (!supported_) supported_ = Supported(display);
    if (!*supported_) return;
    XScreenSaverSuspend(display, suspend ? True : False);
    XFlush(display);
    suspended_ = suspend;
  }

  // A saver that is on now goes off, and a screen that power saving has switched off
  // comes on, as if the visitor had moved the mouse.
  static void Wake() {
    Display* display = XDisplay();
    if (!display) return;
    XForceScreenSaver(display, ScreenSaverReset);
    int event = 0;
    int error = 0;
    if (DPMSQueryExtension(display, &event, &error) && DPMSCapable(display)) {
      CARD16 level = DPMSModeOn;
      BOOL enabled = False;
      // Forcing a level while power management is off is an error; the screen is on then.
      if (DPMSInfo(display, &level, &enabled) && enabled && level != DPMSModeOn) {
        DPMSForceLevel(display, DPMSModeOn);
      }
    }
    XFlush(display);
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
  std::optional<bool> supported_;
};

// The desktop services that keep a session from going idle, in the order they are asked:
// the desktop portal, which every current desktop answers; the screen saver service of
// KDE, Xfce and others; GNOME's session manager, which GNOME on Wayland honours where it
// does not honour the screen saver service.
enum class Way { kPortal, kScreenSaver, kGnome, kNone };

Way After(Way way) { return static_cast<Way>(static_cast<int>(way) + 1); }

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kGnome = QStringLiteral("org.gnome.SessionManager");
const QString kGnomePath = QStringLiteral("/org/gnome/SessionManager");

QDBusMessage InhibitCall(Way way) {
  const QString application = QCoreApplication::applicationName();
  switch (way) {
    case Way::kPortal: {
      QDBusMessage call = QDBusMessage::createMethodCall(
          kPortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
          QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
      call << QString() << kIdle << QVariantMap{{QStringLiteral("reason"), kReason}};
      return call;
    }
    case Way::kScreenSaver: {
      QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath,
                                                         kScreenSaver, QStringLiteral("Inhibit"));
      call << application << kReason;
      return call;
    }
    case Way::kGnome:
    case Way::kNone:
      break;
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(kGnome, kGnomePath, kGnome, QStringLiteral("Inhibit"));
  call << application << uint(0) << kReason << kIdle;
  return call;
}

// An inhibition the desktop has granted: the portal's request handle, or a cookie.
struct Held {
  Way way = Way::kNone;
  QString handle;
  uint cookie = 0;
};

QDBusMessage ReleaseCall(const Held& held) {
  switch (held.way) {
    case Way::kPortal:
      return QDBusMessage::createMethodCall(kPortalService, held.handle,
                                            QStringLiteral("org.freedesktop.portal.Request"),
                                            QStringLiteral("Close"));
    case Way::kScreenSaver: {
      QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath,
                                                         kScreenSaver, QStringLiteral("UnInhibit"));
      call << held.cookie;
      return call;
    }
    case Way::kGnome:
    case Way::kNone:
      break;
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(kGnome, kGnomePath, kGnome, QStringLiteral("Uninhibit"));
  call << held.cookie;
  return call;
}

// The desktop's services on the session bus. Nothing here waits for an answer while the
// program runs, so that a slow, silent or absent service never holds up the show; at the
// end, the inhibition is given back with a short wait at most.
class DesktopInhibition {
 public:
  void Set(bool inhibit) {
    wanted_ = inhibit;
    if (inhibit) {
      if (held_ || pending_) return;
      Ask(first_);
    } else if (held_) {
      Release(false);
    }
  }

  // Ends a screen saver that is on, where the desktop has a screen saver service.
  static void Wake() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath, kScreenSaver,
                                                       QStringLiteral("SimulateUserActivity"));
    call.setAutoStartService(false);
    bus.send(call);  // its answer is of no interest
  }

  // At the end of the program. A question still open is left unanswered: an inhibition
  // granted after all goes with the program's bus connection.
  void End() {
    wanted_ = false;
    if (pending_) {
      QObject::disconnect(pending_, nullptr, qApp, nullptr);
      delete pending_;
      pending_ = nullptr;
    }
    if (held_) Release(true);
  }

 private:
  void Ask(Way way) {
    if (way == Way::kNone) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    const QDBusMessage call = InhibitCall(way);
    pending_ = new QDBusPendingCallWatcher(bus.asyncCall(call, kAskMs), qApp);
    QObject::connect(pending_, &QDBusPendingCallWatcher::finished, qApp,
                     [this, way](QDBusPendingCallWatcher* watcher) { Answered(watcher, way); });
  }

  void Answered(QDBusPendingCallWatcher* watcher, Way way) {
    watcher->deleteLater();
    if (watcher != pending_) return;
    pending_ = nullptr;
    const QDBusMessage reply = watcher->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      // Not there, or not answering in time: the next one is asked.
      if (wanted_) Ask(After(way));
      return;
    }
    Held held;
    held.way = way;
    if (way == Way::kPortal) {
      held.handle = qdbus_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
      if (held.handle.isEmpty()) {
        if (wanted_) Ask(After(way));
        return;
      }
    } else {
      held.cookie = reply.arguments().constFirst().toUInt();
    }
    first_ = way;  // the one that answers is asked first from now on
    held_ = held;
    if (!wanted_) Release(false);
  }

  void Release(bool wait) {
    QDBusMessage call = ReleaseCall(*held_);
    held_.reset();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (wait) {
      bus.call(call, QDBus::Block, kLastCallMs);
    } else {
      bus.send(call);
    }
  }

  bool wanted_ = false;
  Way first_ = Way::kPortal;
  std::optional<Held> held_;
  QDBusPendingCallWatcher* pending_ = nullptr;
};

struct Awake {
  Awake() {
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [this] { End(); });
  }
  void End() {
    awake = false;
    x.Suspend(false);
    desktop.End();
  }
  bool awake = false;
  XScreen x;
  DesktopInhibition desktop;
};

}  // namespace

void Keep(bool awake) {
  if (!qApp) return;
  static Awake* state = new Awake();  // lives as long as the program
  if (awake == state->awake) return;
  state->awake = awake;
  if (awake) {
    // Play starts: a saver or power saving that set in before is ended first.
    XScreen::Wake();
    DesktopInhibition::Wake();
  }
  state->x.Suspend(awake);
  state->desktop.Set(awake);
}

}  // namespace platform::screen_awake

#endif
