/*
 * Starts a private Xvfb, opens the benchmark's own xcb connection to it with DAMAGE and XTEST, and
 * runs the programs under test on it, timing each step from an input sent to the last damage in a
 * watched area. RunOnDisplay builds the display before the connection and hands both to the body.
 * A ProgramUnderTest is launched and then found by its window, which registers it in the
 * connection's program list and its Watched record in the watched list. Pump feeds damage events
 * through Handle into those records, and WaitQuiet, WaitFor and Timed read them. The /proc
 * readers, Median, Growth, Check and Inform turn samples into the printed figures.
 */
#include "bench/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

#include "tests/e2e/places.h"

namespace bench {

// Throws Broken with the message as a std::string; being [[noreturn]], it lets StatusValue end
// without a return after it.
void Break(const QString& why) { throw Broken{why.toStdString()}; }

namespace {

// A number from a line of /proc/PID/status, such as "VmRSS:" or "Threads:".
long StatusValue(qint64 pid, const QByteArray& key) {
  // The whole status file is read and searched line by line; a process that has already gone
  // cannot be opened and breaks the run.
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) Break(QStringLiteral("no /proc status of %1").arg(pid));
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(key)) {
      // The text after the key is trimmed and its first word is taken: "VmRSS:\t  12345 kB" gives
      // "12345 kB", then "12345", then 12345. A word that is not a number gives 0.
      return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
  }
  // Reached only when no line starts with the key.
  Break(QStringLiteral("no %1 in /proc status of %2").arg(QLatin1String(key)).arg(pid));
}

}  // namespace

// kB, as /proc reports VmRSS.
long ResidentKB(qint64 pid) { return StatusValue(pid, "VmRSS:"); }

int Threads(qint64 pid) { return static_cast<int>(StatusValue(pid, "Threads:")); }

int OpenDescriptors(qint64 pid) {
  // Counts the links in /proc/PID/fd. QDir::System is in the filter so that links QDir would
  // otherwise skip, such as those to sockets and pipes, are counted too. A folder that cannot be
  // listed gives 0, not a break.
  return static_cast<int>(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                              .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                              .size());
}

// Takes the vector by value, so sorting leaves the caller's samples in their order.
double Median(std::vector<double> values) {
  // -1 marks an empty series; Growth avoids it by asking for at least four samples.
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  // An odd count takes the middle value: {5,1,3} sorts to 1,3,5 and gives 3. An even count
  // averages the two middle values: {1,2,3,4} gives (2+3)/2 = 2.5.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Growth(const std::vector<double>& samples) {
  const size_t n = samples.size();
  // With fewer than four samples a quarter could be empty, and its Median would be -1.
  if (n < 4) Break(QStringLiteral("too few samples for a growth: %1").arg(n));
  const auto quarter = [&](size_t q) {
    // Quarter q covers indices [n*q/4, n*(q+1)/4). For n = 10, quarter 1 is samples 2..4 and
    // quarter 3 is samples 7..9, so the result is median(7..9) minus median(2..4).
    return Median(std::vector<double>(samples.begin() + static_cast<long>(n * q / 4),
                                      samples.begin() + static_cast<long>(n * (q + 1) / 4)));
  };
  return quarter(3) - quarter(1);
}

bool Check(const char* what, double value, double limit) {
  // A value equal to its limit still counts as within it.
  const bool ok = value <= limit;
  std::printf("%-62s %8.3f  (limit %.2f)  %s\n", what, value, limit, ok ? "ok" : "OVER");
  return ok;
}

void Inform(const char* what, double value) {
  std::printf("%-62s %8.3f  (no limit)  info\n", what, value);
}

int RunOnDisplay(
    int argc, char** argv, const char* title, QSize screen,
    const std::function<int(VirtualDisplay&, XConnection&, const QString& folder)>& body) {
  // Qt replaces XXXXXX with a unique suffix. The folder is removed when this returns, unless a
  // break keeps it.
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/morvix-bench-XXXXXX"));
  if (!folder.isValid()) {
    std::fprintf(stderr, "%s: no temporary folder\n", title);
    return 1;
  }
  // Set before the QGuiApplication is built, because the platform plugin is chosen at
  // construction. It lets this process run before any X display exists.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Also before the application is built, so Qt finds the runtime folder at start-up.
  EnsureRuntimeFolder(folder.path());
  QGuiApplication app(argc, argv);
  try {
    // Built in this order inside the try, so unwinding destroys the body's programs first. Their
    // destructors can still grab the screen while the connection and Xvfb live; the connection
    // then closes before Xvfb is stopped.
    VirtualDisplay display(screen);
    XConnection x(display.name());
    // feh reads its settings from the home folder: it gets an empty one.
    const QString home = folder.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    x.environment.insert(QStringLiteral("HOME"), home);
    return body(display, x, folder.path());
  } catch (const Broken& broken) {
    // Keeps the logs and last-screen pictures. Only Broken is caught; any other exception passes
    // on.
    folder.setAutoRemove(false);
    std::fprintf(stderr, "%s: the run broke: %s\n%s: folder kept: %s\n", title, broken.why.c_str(),
                 title, qPrintable(folder.path()));
    return 1;
  }
}

bool BevelShown(const QImage& image) {
  const auto is = [&](int x, int y, QRgb colour) {
    // The alpha byte is masked off, and each colour must match exactly, so a button in any other
    // shade counts as not shown.
    return (image.pixel(x, y) & 0xffffff) == colour;
  };
  const int w = image.width();
  const int h = image.height();
  // Samples the middle of the top edge and the left edge for white, and the bottom edge and the
  // right edge for dark grey. The top sample is taken at x = 1, not at the corner.
  return is(1, 0, 0xffffff) && is(0, h / 2, 0xffffff) && is(w / 2, h - 1, 0x404040) &&
         is(w - 1, h / 2, 0x404040);
}

void EnsureRuntimeFolder(const QString& folder) {
  // A set, non-empty XDG_RUNTIME_DIR is left as it is.
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  const QString runtime = folder + QStringLiteral("/runtime");
  QDir().mkpath(runtime);
  // Owner-only (0700) permissions, as Qt expects of a runtime folder. The folder lies in the
  // temporary folder and goes with it.
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
}

VirtualDisplay::VirtualDisplay(QSize screen) {
  int fds[2];
  // The pipe carries the display number from Xvfb back to this process.
  if (pipe(fds) != 0) Break(QStringLiteral("no pipe for Xvfb"));
  pid_ = fork();
  if (pid_ < 0) Break(QStringLiteral("cannot fork for Xvfb"));
  if (pid_ == 0) {
    // In the child: Xvfb gets SIGTERM when this process dies, however it dies.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    // Xvfb's standard output and standard error are silenced.
    dup2(devnull, 1);
    dup2(devnull, 2);
    const std::string fd = std::to_string(fds[1]);
    const std::string size =
        std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
    // -displayfd makes Xvfb pick a free display number and write it, ended by a newline, to that
    // descriptor once it accepts clients. -noreset keeps the server from resetting when its last
    // client disconnects.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    // Reached only if exec fails, for example when Xvfb is not installed. The write end then
    // closes, and the parent reads end-of-file.
    _exit(127);
  }
  // The parent's write end must be closed, or the read would never see end-of-file when the child
  // exits.
  close(fds[1]);
  std::string number;
  QElapsedTimer timer;
  timer.start();
  // Polls in 200 ms slices for up to 20 s until a newline has arrived; data may come in several
  // pieces.
  while (number.find('\n') == std::string::npos && timer.elapsed() < 20000) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    // End-of-file or a read error ends the wait early.
    if (n <= 0) break;
    number.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    Break(QStringLiteral("Xvfb reports no display (Debian package xvfb)"));
  }
  // "99\n" becomes ":99".
  name_ = QStringLiteral(":") + QString::fromStdString(number).trimmed();
}

VirtualDisplay::~VirtualDisplay() {
  // A pid of 0 or less means no child was started.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Reaps Xvfb, so it has fully ended before the destructor returns.
  waitpid(pid_, nullptr, 0);
}

// ---- The benchmark's connection to the display ---------------------------------------

XConnection::XConnection(const QString& display) : display_(display) {
  int screenNumber = 0;
  // xcb_connect parses the screen number out of the display name, so ":99" gives 0.
  c_ = xcb_connect(display.toLatin1().constData(), &screenNumber);
  if (xcb_connection_has_error(c_)) Break(QStringLiteral("no X connection to ") + display);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
  // Steps the screen iterator forward to the screen that was asked for, to take its root window.
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
  root_ = it.data->root;

  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
  if (!damage || !damage->present) Break(QStringLiteral("the X server has no DAMAGE"));
  // DAMAGE event codes are numbered from the server-assigned base; Handle adds XCB_DAMAGE_NOTIFY
  // to it.
  damageEvent_ = damage->first_event;
  // A client must agree on a version before it uses the extension.
  free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
  const xcb_query_extension_reply_t* test = xcb_get_extension_data(c_, &xcb_test_id);
  if (!test || !test->present) Break(QStringLiteral("the X server has no XTEST"));
  // The same version handshake, for XTEST.
  free(xcb_test_get_version_reply(c_, xcb_test_get_version(c_, 2, 2), nullptr));
  // The keyboard map is read once here; Key only looks codes up afterwards.
  ReadKeyboard();
  netWmName_ = Atom("_NET_WM_NAME");
  utf8_ = Atom("UTF8_STRING");

  environment = QProcessEnvironment::systemEnvironment();
  // The programs started on this display get this process's environment without the drawing
  // settings, and with this display and xcb.
  for (const char* name : kScreenSettings) environment.remove(QLatin1String(name));
  environment.insert(QStringLiteral("DISPLAY"), display);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
}

XConnection::~XConnection() { xcb_disconnect(c_); }

xcb_window_t XConnection::FindWindow(const QByteArray& title, const QByteArray& wmClass) {
  // Only direct children of the root are searched. This suits a server with no window manager,
  // where top-level windows are not reparented.
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
  if (!tree) return 0;
  xcb_window_t found = 0;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  // X lists children from bottom to top of the stacking order, so the lowest matching window wins
  // and the loop stops at it.
  for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
    const xcb_window_t w = children[i];
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    // Unmapped windows and windows with unmapped ancestors are skipped, as are windows whose
    // attributes cannot be read.
    if (!viewable) continue;
    if (!title.isEmpty()) {
      QByteArray name = Property(w, netWmName_, utf8_);
      // The UTF-8 _NET_WM_NAME is preferred, with the legacy WM_NAME as a fallback. The title
      // matches as a prefix.
      if (name.isEmpty()) name = Property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
      if (name.startsWith(title)) found = w;
    }
    if (!wmClass.isEmpty()) {
      // WM_CLASS holds the instance and the class, each ended by a zero byte.
      const QList<QByteArray> parts = Property(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
      // Either test alone can match. With both the title and the class empty, nothing is ever
      // found and the result is 0.
      if (parts.contains(wmClass)) found = w;
    }
  }
  free(tree);
  return found;
}

QRect XConnection::Geometry(xcb_window_t window) {
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
  // get_geometry gives coordinates relative to the parent, so the origin is translated into root
  // coordinates.
  xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
      c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr);
  QRect r;
  // If either request fails, a null QRect is returned.
  if (g && t) r = QRect(t->dst_x, t->dst_y, g->width, g->height);
  free(g);
  free(t);
  return r;
}

void XConnection::Move(xcb_window_t window, QPoint to) {
  const uint32_t values[] = {static_cast<uint32_t>(to.x()), static_cast<uint32_t>(to.y())};
  xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  // Sync waits until the server has applied the move before returning.
  Sync();
}

void XConnection::Watch(Watched* w) {
  w->damage = xcb_generate_id(c_);
  // RAW_RECTANGLES reports every damaged rectangle as it happens, so each drawing request can
  // update the timestamps.
  xcb_damage_create(c_, w->damage, w->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  // Only the pointer is stored: the Watched record must outlive its registration, and
  // ProgramUnderTest unregisters it in its destructor.
  watched_.push_back(w);
  // Sync makes sure the damage object exists on the server before the caller goes on.
  Sync();
}

// Drops the pointer only; no request is sent to the server.
void XConnection::Unwatch(const Watched* w) { std::erase(watched_, w); }

QImage XConnection::Grab(xcb_drawable_t drawable, QRect area) {
  xcb_get_image_reply_t* reply = xcb_get_image_reply(
      c_,
      xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<int16_t>(area.x()),
                    static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                    static_cast<uint16_t>(area.height()), ~0u),
      nullptr);
  if (!reply) Break(QStringLiteral("the screen cannot be read"));
  QImage image(area.size(), QImage::Format_RGB32);
  const int length = xcb_get_image_data_length(reply);
  // On a 24-bit Xvfb each pixel takes 4 bytes, matching Format_RGB32: a 100x50 area gives 20000
  // bytes. Any other depth or length breaks the run rather than giving a garbled picture.
  if (reply->depth != 24 || length != image.sizeInBytes()) {
    free(reply);
    Break(QStringLiteral("the screen's pixels are not in the expected format"));
  }
  std::memcpy(image.bits(), xcb_get_image_data(reply), static_cast<size_t>(length));
  free(reply);
  return image;
}

void XConnection::Focus(xcb_window_t window) {
  xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
  xcb_get_input_focus_reply_t* focus =
      xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
  const bool ok = focus && focus->focus == window;
  free(focus);
  if (!ok) Break(QStringLiteral("a window does not take the keyboard focus"));
  // Remembered so ProgramUnderTest can skip refocusing a window that already has the focus.
  focused_ = window;
}

void XConnection::Key(xcb_keysym_t keysym) {
  const auto code = keycodes_.find(keysym);
  if (code == keycodes_.end()) Break(QStringLiteral("a key is missing from the keyboard map"));
  // Press then release at the current time, to whichever window holds the focus.
  xcb_test_fake_input(c_, XCB_KEY_PRESS, code->second, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(c_, XCB_KEY_RELEASE, code->second, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  // Only a flush: no reply is awaited, so no events are read and stamped late while a step is
  // being timed.
  xcb_flush(c_);
}

void XConnection::Click(QPoint at) {
  // The pointer moves to root coordinates before button 1 is pressed and released there.
  xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                      static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()), 0);
  xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  Sync();
}

void XConnection::Pump(Clock::time_point until) {
  for (;;) {
    // Every event in one drain gets this same stamp, taken before the drain starts.
    const Clock::time_point now = Clock::now();
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
      Handle(event, now);
      free(event);
    }
    // Checked after draining, so the events that came before a failure are still handled.
    if (xcb_connection_has_error(c_)) Break(QStringLiteral("the X connection broke"));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    // The queue is drained at least once even when `until` has already passed.
    if (left.count() <= 0) return;
    pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
    // Waits for input for at most 20 ms at a time, so the deadline is kept to within about 20 ms.
    poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 20)));
  }
}

// A GetInputFocus round trip: its reply comes only after every earlier request has been processed.
void XConnection::Sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

void XConnection::WaitQuiet(int atLeastMs, int quietMs) {
  const Clock::time_point start = Clock::now();
  // Earlier damage is forgotten. A window that draws nothing counts as quiet once quietMs have
  // passed since the call.
  for (Watched* w : watched_) w->lastDamage = start;
  for (;;) {
    Pump(Clock::now() + std::chrono::milliseconds(20));
    CheckRunning();
    const Clock::time_point now = Clock::now();
    // With atLeastMs 400 and quietMs 250, the earliest return is 400 ms after the call, and only
    // once every watched window's last damage is at least 250 ms old.
    bool quiet = MsBetween(start, now) >= atLeastMs;
    for (const Watched* w : watched_) quiet &= MsBetween(w->lastDamage, now) >= quietMs;
    if (quiet) return;
    if (MsBetween(start, now) > 15000) Break(QStringLiteral("the windows do not settle"));
  }
}

void XConnection::WaitFor(const QString& what, const std::function<bool()>& check, int timeoutMs,
                          int every) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tried first, so one that already holds returns without pumping. The timeout
  // is checked only after a failed try.
  while (!check()) {
    CheckRunning();
    if (timer.elapsed() > timeoutMs) Break(QStringLiteral("not seen: ") + what);
    Pump(Clock::now() + std::chrono::milliseconds(every));
  }
}

void XConnection::CheckRunning() {
  // Only programs registered by FindWindow are checked, and WaitForExit removes them again.
  for (ProgramUnderTest* p : programs_) p->CheckRunning();
}

void XConnection::Handle(xcb_generic_event_t* event, Clock::time_point now) {
  // The high bit marks events sent with SendEvent; it is masked off so those are handled as well.
  const int type = event->response_type & 0x7f;
  // Response type 0 is an X error, and any error breaks the run.
  if (type == 0) {
    const auto* error = reinterpret_cast<xcb_generic_error_t*>(event);
    Break(QStringLiteral("X error %1 (request %2.%3)")
              .arg(error->error_code)
              .arg(error->major_code)
              .arg(error->minor_code));
  }
  if (type != damageEvent_ + XCB_DAMAGE_NOTIFY) return;
  const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
  for (Watched* w : watched_) {
    // A notify is matched to its window by damage id; other damage ids are ignored.
    if (w->damage != notify->damage) continue;
    const QRect area(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
    // Any damage in the window resets the window's quiet clock. Only rectangles touching the show
    // area, which is in window coordinates as the damage area is, count for a step.
    w->lastDamage = now;
    if (area.intersects(w->show)) {
      ++w->showDamages;
      w->lastShowDamage = now;
    }
    if (trace) {
      std::printf("    %8.1f ms  %-5s damage %4d,%4d %4dx%4d%s\n", MsBetween(traceFrom, now),
                  w->name, area.x(), area.y(), area.width(), area.height(),
                  area.intersects(w->show) ? "  show area" : "");
    }
  }
}

xcb_atom_t XConnection::Atom(const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(reply);
  return atom;
}

QByteArray XConnection::Property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, type, 0, 1024), nullptr);
  QByteArray value;
  if (reply) {
    value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                       xcb_get_property_value_length(reply));
  }
  free(reply);
  return value;
}

void XConnection::ReadKeyboard() {
  const xcb_setup_t* setup = xcb_get_setup(c_);
  // Every code from min_keycode to max_keycode, at most 248 codes, so the count fits the 8-bit
  // field.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
  if (!map) Break(QStringLiteral("no keyboard map"));
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  for (int i = 0; i < count; ++i) {
    // The unshifted symbol of each key.
    const xcb_keysym_t sym = syms[i * map->keysyms_per_keycode];
    // The first (lowest) keycode for a keysym wins. Code min_keycode + i is stored, so with
    // min_keycode 8, i = 0 maps to code 8.
    if (sym != 0 && !keycodes_.count(sym)) {
      keycodes_[sym] = static_cast<xcb_keycode_t>(setup->min_keycode + i);
    }
  }
  free(map);
}

// ---- The programs under test ---------------------------------------------------------

namespace {

// The part of the show area the main window shows.
const QRect kShowSeen = places::kShowArea.intersected(QRect(QPoint(0, 0), places::kClient));
const QByteArray kMainTitle = QByteArrayLiteral("   Morvix - Demo");

}  // namespace

ProgramUnderTest::ProgramUnderTest(XConnection& x, const char* name, const QString& log)
    : x_(x), log_(log) {
  watched_.name = name;
  // Runs in the child before exec, so the program gets SIGTERM when the benchmark dies.
  process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
  process_.setProcessEnvironment(x.environment);
  process_.setStandardOutputFile(QProcess::nullDevice());
  // Standard output is discarded and standard error goes to the program's own log.
  process_.setStandardErrorFile(log);
  process_.setWorkingDirectory(QDir::tempPath());  // the program finds its folder by itself
}

ProgramUnderTest::~ProgramUnderTest() {
  // Removed first, so that no CheckRunning reaches this half-destroyed object.
  std::erase(x_.programs_, this);
  // The screen is saved only while unwinding from an exception and while this program is still
  // running.
  if (std::uncaught_exceptions() > 0 && process_.state() != QProcess::NotRunning) {
    // The run breaks: the screen as this program left it, beside its log.
    try {
      const QFileInfo log(log_);
      // For a log "run/a.log" the picture is "run/a-last-screen.png".
      x_.Grab(x_.root(), x_.Geometry(x_.root()))
          .save(log.absolutePath() + QLatin1Char('/') + log.completeBaseName() +
                QStringLiteral("-last-screen.png"));
    } catch (const Broken&) {
    }
  }
  // The record must leave the connection's list before the member is destroyed.
  if (watched_.damage) x_.Unwatch(&watched_);
  // A later window must not be taken as already focused.
  if (x_.focused_ == watched_.window) x_.focused_ = 0;
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  // Kills the program and waits up to 5 s for it to be reaped.
  process_.waitForFinished(5000);
}

void ProgramUnderTest::Launch(const QString& executable, const QStringList& arguments) {
  process_.start(executable, arguments);
  // Gives the process 10 s to start.
  if (!process_.waitForStarted(10000)) {
    Break(QStringLiteral("%1 does not start: %2")
              .arg(QLatin1String(watched_.name), process_.errorString()));
  }
}

void ProgramUnderTest::FindWindow(const QByteArray& title, const QByteArray& wmClass, QRect show) {
  // Registered before waiting, so WaitFor's CheckRunning breaks the run if the program ends before
  // its window appears.
  x_.programs_.push_back(this);
  x_.WaitFor(
      QStringLiteral("the window of ") + QLatin1String(watched_.name),
      [&] { return (watched_.window = x_.FindWindow(title, wmClass)) != 0; }, 20000, 100);
  const QRect geometry = x_.Geometry(watched_.window);
  watched_.origin = geometry.topLeft();
  size_ = geometry.size();
  // An empty `show` watches the whole window.
  watched_.show = show.isEmpty() ? QRect(QPoint(0, 0), size_) : show;
  // Watched last, once the window, its origin and its show area are known.
  x_.Watch(&watched_);
}

void ProgramUnderTest::Start(const QString& executable, const QStringList& arguments) {
  Launch(executable, arguments);
  FindWindow(kMainTitle, {}, kShowSeen);
}

bool ProgramUnderTest::StartIfKnown(const QString& executable, const QStringList& arguments) {
  Launch(executable, arguments);
  QElapsedTimer timer;
  timer.start();
  // Its own loop instead of WaitFor: the program is not yet registered, so an exit with status 2
  // can be told apart here before this object's CheckRunning breaks the run.
  while (!x_.FindWindow(kMainTitle, {})) {
    // With no event loop running, a zero wait refreshes the process state.
    process_.waitForFinished(0);
    if (process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit &&
        process_.exitCode() == 2) {
      return false;
    }
    CheckRunning();
    if (timer.elapsed() > 20000) Break(QStringLiteral("no window of ") + watched_.name);
    x_.Pump(Clock::now() + std::chrono::milliseconds(50));
  }
  // Searches again, then registers and watches the window.
  FindWindow(kMainTitle, {}, kShowSeen);
  return true;
}

void ProgramUnderTest::StartFeh(const QStringList& options, const QStringList& pictures) {
  Launch(QStringLiteral("feh"),
         QStringList{QStringLiteral("--geometry"),
                     QStringLiteral("%1x%2+0+0").arg(kShowSeen.width()).arg(kShowSeen.height())} +
             options + pictures);
  FindWindow({}, QByteArrayLiteral("feh"), {});
  // The whole window is watched, so its size must equal the show area's.
  if (size_ != kShowSeen.size()) {
    Break(QStringLiteral("feh's window is %1 x %2, not the show area's size")
              .arg(size_.width())
              .arg(size_.height()));
  }
}

void ProgramUnderTest::StartWithClass(const QString& executable, const QStringList& arguments,
                                      const QByteArray& wmClass) {
  Launch(executable, arguments);
  FindWindow({}, wmClass, {});
}

void ProgramUnderTest::CheckRunning() {
  // No event loop runs here: the state is only brought up to date by waiting.
  process_.waitForFinished(0);
  // A crash or kill is told apart from an ordinary exit, and an ordinary exit is reported with its
  // status.
  if (process_.state() == QProcess::NotRunning) {
    Break(process_.exitStatus() == QProcess::CrashExit
              ? QStringLiteral("%1 has crashed or was killed").arg(QLatin1String(watched_.name))
              : QStringLiteral("%1 has ended (status %2)")
                    .arg(QLatin1String(watched_.name))
                    .arg(process_.exitCode()));
  }
}

int ProgramUnderTest::WaitForExit(int timeoutMs) {
  // Unregistered first, so waits elsewhere do not break when the program ends as expected.
  std::erase(x_.programs_, this);
  if (!process_.waitForFinished(timeoutMs)) {
    Break(QStringLiteral("%1 does not end").arg(QLatin1String(watched_.name)));
  }
  // Only a normal exit gives a status; a crash breaks the run.
  if (process_.exitStatus() != QProcess::NormalExit) {
    Break(QStringLiteral("%1 crashed").arg(QLatin1String(watched_.name)));
  }
  return process_.exitCode();
}

// The window is the drawable, so `part` is in window coordinates.
QImage ProgramUnderTest::Grab(QRect part) { return x_.Grab(watched_.window, part); }

size_t ProgramUnderTest::ShowHash() {
  const QImage image = Grab(watched_.show);
  // Hashes the raw pixel bytes; equal hashes are taken as unchanged pixels.
  return qHashBits(image.constBits(), static_cast<size_t>(image.sizeInBytes()));
}

bool ProgramUnderTest::ButtonShown(QRect b) { return BevelShown(Grab(b)); }

// Without a window manager, the window's origin is its screen position, so the button's centre is
// shifted by it into root coordinates.
void ProgramUnderTest::Click(QRect button) { x_.Click(watched_.origin + button.center()); }

void ProgramUnderTest::Focus() {
  // Skips the round trip, and the repaints that taking the focus causes.
  if (x_.focused() == watched_.window) return;
  x_.Focus(watched_.window);
}

void ProgramUnderTest::Key(xcb_keysym_t key) {
  Focus();
  x_.Key(key);
}

void ProgramUnderTest::StartShow() {
  // Each click waits until its button is drawn, so no click lands before its target exists.
  x_.WaitFor(QStringLiteral("the menu"), [&] { return ButtonShown(places::kDemo); });
  Click(places::kDemo);
  x_.WaitFor(QStringLiteral("\"starten\""), [&] { return ButtonShown(places::kStarten); });
  Click(places::kStarten);
  x_.WaitFor(QStringLiteral("the show"), [&] { return ButtonShown(places::kStop); });
}

void ProgramUnderTest::SlowestPace() {
  Focus();
  // Six presses 30 ms apart; pumping between them keeps the event queue drained.
  for (int i = 0; i < 6; ++i) {
    x_.Key(kMinus);
    x_.Pump(Clock::now() + std::chrono::milliseconds(30));
  }
  x_.WaitFor(QStringLiteral("\"langsamer\" hidden at 20 s"),
             [&] { return !ButtonShown(places::kLangsamer); });
}

double ProgramUnderTest::Step(xcb_keysym_t key, const QString& what) {
  if (x_.focused() != watched_.window) {
    // A trace then counts its times from the focus change.
    x_.traceFrom = Clock::now();
    if (x_.trace) std::printf("  focus to %s\n", watched_.name);
    x_.Focus(watched_.window);
    // At least kFocusSettleMs (400 ms), and until both windows' focus repaints have been quiet for
    // kQuietMs.
    x_.WaitQuiet(kFocusSettleMs, kQuietMs);
  }
  return Timed([&] { x_.Key(key); }, what);
}

double ProgramUnderTest::Timed(const std::function<void()>& act, const QString& what,
                               bool untilChanged) {
  // Quiet first, so `before` is the settled picture.
  x_.WaitQuiet(0, kQuietMs);
  const size_t before = ShowHash();
  // The previous step's final hash must still hold; shown_ is empty after WatchPart or Forget.
  if (shown_ && *shown_ != before) {
    Break(QStringLiteral("%1: the show area of %2 changed by itself before this step")
              .arg(what, QLatin1String(watched_.name)));
  }
  if (x_.trace) std::printf("  %s %s\n", watched_.name, qPrintable(what));
  // Cleared before the act, so only damage caused after it counts.
  watched_.showDamages = 0;
  act();
  // The clock starts once `act` returns; Key has flushed the press by then.
  const Clock::time_point begun = Clock::now();
  x_.traceFrom = begun;
  for (;;) {
    x_.Pump(Clock::now() + std::chrono::milliseconds(20));
    const Clock::time_point now = Clock::now();
    // The step ends once show-area damage has been seen and then nothing has touched the show area
    // for kQuietMs.
    if (watched_.showDamages > 0 && MsBetween(watched_.lastShowDamage, now) >= kQuietMs) {
      if (!untilChanged || ShowHash() != before) break;
      // With untilChanged, drawing that left the pixels as they were is discarded and the wait
      // goes on.
      watched_.showDamages = 0;
    }
    // Times out only while no show-area damage has been counted. With untilChanged the counter may
    // be cleared again, and then the limit applies once more.
    if (watched_.showDamages == 0 && MsBetween(begun, now) > kStepTimeoutMs) {
      Break(QStringLiteral("%1 of %2 not seen on the screen in %3 s")
                .arg(what, QLatin1String(watched_.name))
                .arg(kStepTimeoutMs / 1000));
    }
    x_.CheckRunning();
  }
  const size_t after = ShowHash();
  if (after == before) {
    Break(QStringLiteral("%1 of %2 left the show area as it was")
              .arg(what, QLatin1String(watched_.name)));
  }
  shown_ = after;
  // Counted to the last show-area damage, not to when quiet was detected: damage at 12 and 40 ms,
  // then quiet until 290 ms, gives 40 ms.
  const double ms = MsBetween(begun, watched_.lastShowDamage);
  if (x_.trace) {
    std::printf("  %s %.1f ms, %d show area damages\n", watched_.name, ms, watched_.showDamages);
  }
  return ms;
}

}  // namespace bench
