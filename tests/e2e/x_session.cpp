/*
 * Opens the test's own Xlib connection to the named display and answers three things through it:
 * whether the screen saver extension reports the saver on, whether the current cursor image has no
 * visible pixel (XFixes), and, by sending a WM_DELETE_WINDOW client message, asking a window's
 * client to close. The header keeps the Display as void*, and D casts it back for each Xlib call.
 * Every query returns false when the connection did not open.
 */
#include "tests/e2e/x_session.h"

// Xlib's macros clash with Qt's names: nothing of Qt's but QString comes in here.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/scrnsaver.h>

namespace e2e {

namespace {
Display* D(void* display) { return static_cast<Display*>(display); }
}  // namespace

// XOpenDisplay gives null when the display cannot be reached; connected() reports that, and each
// method then returns false.
XSession::XSession(const QString& display)
    : display_(XOpenDisplay(display.toLocal8Bit().constData())) {}

XSession::~XSession() {
  if (display_) XCloseDisplay(D(display_));
}

bool XSession::SaverActive() const {
  if (!display_) return false;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  // A zero status from the query, such as when the server lacks the extension, gives false without
  // reading info.
  const bool on = XScreenSaverQueryInfo(D(display_), DefaultRootWindow(D(display_)), info) &&
                  info->state == ScreenSaverOn;
  XFree(info);
  return on;
}

bool XSession::PointerHidden() const {
  if (!display_) return false;
  XFixesCursorImage* image = XFixesGetCursorImage(D(display_));
  if (!image) return false;
  bool empty = true;
  // Pixels are ARGB with alpha in the top byte: 0x00FFFFFF counts as transparent, while 0x01000000
  // makes the pointer visible.
  for (int i = 0; i < image->width * image->height; ++i) {
    if ((image->pixels[i] >> 24) & 0xFF) empty = false;
  }
  XFree(image);
  return empty;
}

bool XSession::AskToClose(const QString& windowId) const {
  if (!display_) return false;
  bool ok = false;
  // Base 0 takes both "0x3a00005" and decimal ids; any other text returns false before anything is
  // sent.
  const ::Window window = windowId.toULong(&ok, 0);
  if (!ok) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(D(display_), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(D(display_), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(D(display_), window, False, NoEventMask, &event);
  // Without the sync the request could sit in Xlib's buffer. True means only that the message went
  // out, not that the window closed.
  XSync(D(display_), False);
  return true;
}

}  // namespace e2e
