// The slide change end to end, side by side with feh: from a ">>  vor" sent through the X
// test extension to the new slide's pixels on the screen, as X DAMAGE reports them.
//
// Both programs run on one Xvfb display of this benchmark's own, without a window manager,
// side by side so that neither covers the other: a copy of the Release executable in a
// program folder of its own with a demo started, and feh in a window of the show area's size
// showing the same pictures in the same order. They are stepped alternately, one step of
// ours, one of feh's, so that the load of a shared machine falls on both alike. Two demos:
// the shipped demonstration and ten 6000 x 4000 photos, each walked forward to its last
// slide and back again with "<<  zurück" (Left). Prints the medians of the steps forward and
// of the steps back (with their minimum and maximum) and the ratios against feh's in the
// form of the other benchmarks.
// It also reads the program's resident memory after each step of the shipped demonstration
// and compares the most it reads with that of a bare Qt window with the same backdrop. With
// --menu-baseline, it then times the return from the show to the menu (Escape) of the program
// and of that build of it, each run alone, in turns.
//
// When a step is done: every drawing request into a window is reported by DAMAGE (raw
// rectangles) as soon as the server has carried it out, so the pixels are in the frame
// buffer when the event is sent. A step begins when the key press is sent and ends at the
// last damage that touches the show area before the window has stayed quiet for kQuietMs:
// a program may draw a slide in several requests (or in several paints), and the slide is
// complete on the screen only with the last of them. Damage outside the show area (a
// button's caption, the caption bar) does not end a step. Each step must change the show
// area's pixels, and the show area must be as the previous step left it when the next one
// begins; either failing breaks the run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRadialGradient>
#include <QRect>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/virtual_display.h"
#include "platform/field_reader.h"
#include "show/demo_folder.h"
#include "show/script_reader.h"
#include "show/slide_line.h"
#include "tests/e2e/places.h"

namespace {

using bench::Break;
using bench::Broken;
using bench::ResidentKB;
using bench::VirtualDisplay;

// A step is over when the window under test has drawn nothing for this long. Both programs
// draw a slide in one burst; the gap only has to be longer than any pause inside one.
constexpr int kQuietMs = 250;
// Taking the keyboard focus makes a Qt window repaint its focused button, and the window that
// loses it does so some 100 ms later; a step begins only after both have passed.
constexpr int kFocusSettleMs = 400;
// A step that shows nothing on the screen in this time is taken as lost.
constexpr int kStepTimeoutMs = 30000;

constexpr double kLimitShipped = 0.35;
constexpr double kLimitPhotos = 0.05;
constexpr double kLimitP90Ms = 16;
constexpr double kLimitMemory = 1.45;
// From the show back to the menu, key press to pixels, against the program as it was before
// the hidden screen's pictures were given back (--menu-baseline): giving them back may cost a
// fifth more at most. Each program returns kMenuTurn times in each of kMenuTurns turns. The
// walk through the shipped demonstration ends with kMenuReturns returns of the program alone.
constexpr double kLimitMenu = 1.2;
constexpr int kMenuReturns = 7;
constexpr int kMenuTurn = 5;
constexpr int kMenuTurns = 3;

// The screen is wide enough to hold feh's window at its left and the program's window,
// which centres itself, beside it.
constexpr int kScreenWidth = 3072;
constexpr int kScreenHeight = 1024;

// Client coordinates of the main window, from its design.
using places::kDemo;
using places::kLangsamer;
using places::kStarten;
using places::kStop;
// The part of the show area the window shows.
const QRect kShowSeen = places::kShowArea.intersected(QRect(QPoint(0, 0), places::kClient));

constexpr int kPhotos = 10;
const QSize kPhotoSize(6000, 4000);

// X key symbols.
constexpr xcb_keysym_t kRight = 0xff53;
constexpr xcb_keysym_t kLeft = 0xff51;
constexpr xcb_keysym_t kMinus = 0x2d;
constexpr xcb_keysym_t kEscape = 0xff1b;

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// ---- The display ---------------------------------------------------------------------

// One program under test as the X server sees it: its top-level window, where that lies on
// the screen, and the part of it that shows slides.
struct Watched {
  const char* name = "";
  xcb_window_t window = 0;
  QPoint origin;  // of the window on the screen
  QRect show;     // in window coordinates
  xcb_damage_damage_t damage = 0;
  // Damage seen since the counters were last cleared.
  int showDamages = 0;
  Clock::time_point lastDamage;      // anywhere in the window
  Clock::time_point lastShowDamage;  // touching the show area
};

// The benchmark's own connection to the display: DAMAGE to watch the windows, XTEST to
// press keys and buttons as a visitor would.
class XConnection {
 public:
  explicit XConnection(const QString& display) {
    int screenNumber = 0;
    c_ = xcb_connect(display.toLatin1().constData(), &screenNumber);
    if (xcb_connection_has_error(c_)) Break(QStringLiteral("no X connection to ") + display);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    root_ = it.data->root;

    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
    if (!damage || !damage->present) Break(QStringLiteral("the X server has no DAMAGE"));
    damageEvent_ = damage->first_event;
    // A client must agree on a version before it uses the extension.
    free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
    const xcb_query_extension_reply_t* test = xcb_get_extension_data(c_, &xcb_test_id);
    if (!test || !test->present) Break(QStringLiteral("the X server has no XTEST"));
    free(xcb_test_get_version_reply(c_, xcb_test_get_version(c_, 2, 2), nullptr));
    ReadKeyboard();
    netWmName_ = Atom("_NET_WM_NAME");
    utf8_ = Atom("UTF8_STRING");
  }
  ~XConnection() { xcb_disconnect(c_); }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  // A mapped top-level window whose title begins with `title`, or whose class is `wmClass`.
  xcb_window_t FindWindow(const QByteArray& title, const QByteArray& wmClass) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
    if (!tree) return 0;
    xcb_window_t found = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
      const xcb_window_t w = children[i];
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
      const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      free(attributes);
      if (!viewable) continue;
      if (!title.isEmpty()) {
        QByteArray name = Property(w, netWmName_, utf8_);
        if (name.isEmpty()) name = Property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        if (name.startsWith(title)) found = w;
      }
      if (!wmClass.isEmpty()) {
        // WM_CLASS holds the instance and the class, each ended by a zero byte.
        const QList<QByteArray> parts = Property(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        if (parts.contains(wmClass)) found = w;
      }
    }
    free(tree);
    return found;
  }

  // Where the window lies on the screen and how large it is.
  QRect Geometry(xcb_window_t window) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
        c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr);
    QRect r;
    if (g && t) r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    free(g);
    free(t);
    return r;
  }

  void Watch(Watched* w) {
    w->damage = xcb_generate_id(c_);
    xcb_damage_create(c_, w->damage, w->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    watched_.push_back(w);
    Sync();
  }

  // No longer followed. The server frees the damage with the window when its program ends.
  void Unwatch(const Watched* w) { std::erase(watched_, w); }

  // A rectangle of a window's pixels as the screen shows them (32 bits a pixel, 0xRRGGBB).
  QImage Grab(xcb_drawable_t drawable, QRect area) {
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(c_,
                            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, area.x(),
                                          area.y(), area.width(), area.height(), ~0u),
                            nullptr);
    if (!reply) Break(QStringLiteral("the screen cannot be read"));
    QImage image(area.size(), QImage::Format_RGB32);
    const int length = xcb_get_image_data_length(reply);
    if (reply->depth != 24 || length != image.sizeInBytes()) {
      free(reply);
      Break(QStringLiteral("the screen's pixels are not in the expected format"));
    }
    std::memcpy(image.bits(), xcb_get_image_data(reply), length);
    free(reply);
    return image;
  }

  size_t ShowHash(const Watched& w) {
    const QImage image = Grab(w.window, w.show);
    return qHashBits(image.constBits(), static_cast<size_t>(image.sizeInBytes()));
  }

  void Focus(xcb_window_t window) {
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    const bool ok = focus && focus->focus == window;
    free(focus);
    if (!ok) Break(QStringLiteral("a window does not take the keyboard focus"));
  }

  // Sends a key's press and release to whichever window has the keyboard focus.
  void Key(xcb_keysym_t keysym) {
    const auto code = keycodes_.find(keysym);
    if (code == keycodes_.end()) Break(QStringLiteral("a key is missing from the keyboard map"));
    xcb_test_fake_input(c_, XCB_KEY_PRESS, code->second, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, code->second, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
  }

  void Click(QPoint at) {
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, at.x(), at.y(), 0);
    xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
  }

  // Reads what the server has sent until `until`, stamping each damage with the time it
  // came in. Events read along with a reply are stamped late, so nothing that waits for a
  // reply runs while a step is timed.
  void Pump(Clock::time_point until, bool trace = false) {
    for (;;) {
      const Clock::time_point now = Clock::now();
      while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
        Handle(event, now, trace);
        free(event);
      }
      if (xcb_connection_has_error(c_)) Break(QStringLiteral("the X connection broke"));
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() <= 0) return;
      pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
      poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 20)));
    }
  }

  void Sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  xcb_window_t root() const { return root_; }

  Clock::time_point traceFrom;  // the times that a trace prints are counted from here

 private:
  void Handle(xcb_generic_event_t* event, Clock::time_point now, bool trace) {
    const int type = event->response_type & 0x7f;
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
      if (w->damage != notify->damage) continue;
      const QRect area(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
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

  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
  }

  QByteArray Property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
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

  void ReadKeyboard() {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (!map) Break(QStringLiteral("no keyboard map"));
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    for (int i = 0; i < count; ++i) {
      // The unshifted symbol of each key.
      const xcb_keysym_t sym = syms[i * map->keysyms_per_keycode];
      if (sym != 0 && !keycodes_.count(sym)) {
        keycodes_[sym] = static_cast<xcb_keycode_t>(setup->min_keycode + i);
      }
    }
    free(map);
  }

  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  uint8_t damageEvent_ = 0;
  xcb_atom_t netWmName_ = 0;
  xcb_atom_t utf8_ = 0;
  std::map<xcb_keysym_t, xcb_keycode_t> keycodes_;
  std::vector<Watched*> watched_;
};

// ---- The programs --------------------------------------------------------------------

class Program {
 public:
  Program(const char* name, const QProcessEnvironment& environment, const QString& log)
      : name_(name) {
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.setProcessEnvironment(environment);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(log);
    process_.setWorkingDirectory(QDir::tempPath());
  }
  ~Program() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
  }

  void Start(const QString& executable, const QStringList& arguments) {
    process_.start(executable, arguments);
    if (!process_.waitForStarted(10000)) {
      Break(QStringLiteral("%1 does not start: %2").arg(name_, process_.errorString()));
    }
  }

  qint64 pid() const { return process_.processId(); }

  void CheckRunning() {
    // No event loop runs here: the state is only brought up to date by waiting.
    process_.waitForFinished(0);
    if (process_.state() == QProcess::NotRunning) {
      Break(process_.exitStatus() == QProcess::CrashExit
                ? QStringLiteral("%1 has crashed or was killed").arg(name_)
                : QStringLiteral("%1 has ended (status %2)").arg(name_).arg(process_.exitCode()));
    }
  }

 private:
  QString name_;
  QProcess process_;
};

// The two programs of one case on the display, and the visitor that steps them.
class Bench {
 public:
  Bench(XConnection& x, bool trace) : x_(x), trace_(trace) {}
  ~Bench() {
    for (const Watched* w : watched_) x_.Unwatch(w);
  }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // A program whose end breaks the run from now on.
  void Add(Program* p) { programs_.push_back(p); }

  // A window whose drawing is followed from now on.
  void Watch(Watched* w) {
    watched_.push_back(w);
    x_.Watch(w);
  }

  void CheckRunning() {
    for (Program* p : programs_) p->CheckRunning();
  }

  // Waits for a window to appear; it is looked for every 100 ms.
  xcb_window_t WaitForWindow(const QString& what, const QByteArray& title,
                             const QByteArray& wmClass) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
      if (const xcb_window_t w = x_.FindWindow(title, wmClass)) return w;
      CheckRunning();
      if (timer.elapsed() > 20000) Break(QStringLiteral("no window of ") + what);
      x_.Pump(Clock::now() + std::chrono::milliseconds(100));
    }
  }

  template <typename Check>
  void WaitFor(const QString& what, Check check, int timeoutMs = 15000) {
    QElapsedTimer timer;
    timer.start();
    while (!check()) {
      CheckRunning();
      if (timer.elapsed() > timeoutMs) Break(QStringLiteral("not seen: ") + what);
      x_.Pump(Clock::now() + std::chrono::milliseconds(20));
    }
  }

  // Whether the button at `b` is shown, told by its bevel.
  bool ButtonShown(const Watched& w, QRect b) { return bench::BevelShown(x_.Grab(w.window, b)); }

  // Until no watched window has drawn anything for kQuietMs, and at least `atLeastMs`.
  void WaitQuiet(int atLeastMs) {
    const Clock::time_point start = Clock::now();
    for (Watched* w : watched_) w->lastDamage = start;
    for (;;) {
      x_.Pump(Clock::now() + std::chrono::milliseconds(20), trace_);
      CheckRunning();
      const Clock::time_point now = Clock::now();
      bool quiet = MsBetween(start, now) >= atLeastMs;
      for (const Watched* w : watched_) quiet &= MsBetween(w->lastDamage, now) >= kQuietMs;
      if (quiet) return;
      if (MsBetween(start, now) > 15000) Break(QStringLiteral("the windows do not settle"));
    }
  }

  // One step of program `w` with `key`; its time in ms, from the key press sent to the last
  // damage of the show area.
  double Step(Watched& w, xcb_keysym_t key, const QString& what) {
    if (focus_ != w.window) {
      x_.traceFrom = Clock::now();
      if (trace_) std::printf("  focus to %s\n", w.name);
      x_.Focus(w.window);
      focus_ = w.window;
      WaitQuiet(kFocusSettleMs);
    } else {
      WaitQuiet(0);
    }
    const size_t before = x_.ShowHash(w);
    if (shown_.count(w.window) && shown_[w.window] != before) {
      Break(QStringLiteral("%1: the show area of %2 changed by itself before this step")
                .arg(what, QLatin1String(w.name)));
    }
    if (trace_) std::printf("  %s %s\n", w.name, qPrintable(what));
    w.showDamages = 0;
    const Clock::time_point pressed = Clock::now();
    x_.traceFrom = pressed;
    x_.Key(key);
    for (;;) {
      x_.Pump(Clock::now() + std::chrono::milliseconds(20), trace_);
      const Clock::time_point now = Clock::now();
      if (w.showDamages > 0 && MsBetween(w.lastShowDamage, now) >= kQuietMs) break;
      if (w.showDamages == 0 && MsBetween(pressed, now) > kStepTimeoutMs) {
        Break(QStringLiteral("%1 of %2 not seen on the screen in %3 s")
                  .arg(what, QLatin1String(w.name))
                  .arg(kStepTimeoutMs / 1000));
      }
      CheckRunning();
    }
    const size_t after = x_.ShowHash(w);
    if (after == before) {
      Break(
          QStringLiteral("%1 of %2 left the show area as it was").arg(what, QLatin1String(w.name)));
    }
    shown_[w.window] = after;
    const double ms = MsBetween(pressed, w.lastShowDamage);
    if (trace_) std::printf("  %s %.1f ms, %d show area damages\n", w.name, ms, w.showDamages);
    return ms;
  }

  // The show area of `w` has been changed on purpose between two steps.
  void Forget(const Watched& w) { shown_.erase(w.window); }

  XConnection& x() { return x_; }

 private:
  XConnection& x_;
  bool trace_;
  std::vector<Watched*> watched_;
  std::vector<Program*> programs_;
  xcb_window_t focus_ = 0;
  std::map<xcb_window_t, size_t> shown_;
};

// ---- The demos -----------------------------------------------------------------------

// A photo-like picture: broad soft areas of colour, detail at several scales, a few sharp
// objects and sensor grain, so that it compresses like a photo and not like a drawing.
QImage DrawPhoto(int n) {
  std::mt19937 random(1000u + static_cast<unsigned>(n));
  const auto uniform = [&](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  // Random colours on a coarse grid, enlarged smoothly to the photo's size.
  const auto field = [&](int w, int h, int hue, int spread) {
    QImage small(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        small.setPixel(x, y,
                       QColor::fromHsv((hue + uniform(-spread, spread) + 360) % 360,
                                       uniform(40, 200), uniform(60, 240))
                           .rgb());
      }
    }
    return small.scaled(kPhotoSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  };
  const int hue = (n * 67) % 360;
  QImage image = field(6, 4, hue, 30);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(0.45);
  painter.drawImage(0, 0, field(40, 27, hue, 60));
  painter.setOpacity(0.25);
  painter.drawImage(0, 0, field(300, 200, hue, 90));
  painter.setOpacity(0.25);
  painter.drawImage(0, 0, field(1500, 1000, hue, 180));
  painter.setOpacity(1);
  // Objects with sharp edges and shading, as things in front of a background.
  for (int i = 0; i < 40; ++i) {
    const QPointF centre(uniform(0, kPhotoSize.width()), uniform(0, kPhotoSize.height()));
    const double radius = uniform(60, 700);
    QRadialGradient shade(centre - QPointF(radius / 3, radius / 3), radius * 1.3);
    const QColor colour = QColor::fromHsv(uniform(0, 359), uniform(60, 255), uniform(80, 255));
    shade.setColorAt(0, colour.lighter(140));
    shade.setColorAt(1, colour.darker(220));
    painter.setBrush(shade);
    painter.setPen(Qt::NoPen);
    QPainterPath shape;
    const int corners = uniform(3, 9);
    for (int k = 0; k < corners; ++k) {
      const double angle = 2 * M_PI * k / corners + uniform(0, 60) / 100.0;
      const double r = radius * uniform(55, 100) / 100.0;
      const QPointF p = centre + QPointF(std::cos(angle) * r, std::sin(angle) * r);
      if (k == 0) {
        shape.moveTo(p);
      } else {
        shape.lineTo(p);
      }
    }
    shape.closeSubpath();
    if (i % 3 == 0) {
      painter.drawEllipse(centre, radius, radius * uniform(40, 100) / 100.0);
    } else {
      painter.drawPath(shape);
    }
  }
  painter.end();
  // Grain: a little noise on every pixel, different in each channel.
  uint32_t state = 2463534242u + static_cast<uint32_t>(n);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const auto jitter = [&](int value, int shift) {
        return std::clamp(value + static_cast<int>(((state >> shift) & 255) % 21) - 10, 0, 255);
      };
      const QRgb p = line[x];
      line[x] = qRgb(jitter(qRed(p), 0), jitter(qGreen(p), 8), jitter(qBlue(p), 16));
    }
  }
  return image;
}

QString PhotoName(int n) { return QStringLiteral("foto%1.jpg").arg(n, 2, 10, QChar(u'0')); }

// The ten photos, drawn once and kept beside the benchmark for later runs.
QString Photos() {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/slide-photos");
  const QString stamp = folder + QStringLiteral("/complete-2");
  if (QFile::exists(stamp)) return folder;
  QDir(folder).removeRecursively();
  if (!QDir().mkpath(folder)) Break(QStringLiteral("cannot make ") + folder);
  std::printf("slide change: drawing %d photos of %d x %d once, into %s\n", kPhotos,
              kPhotoSize.width(), kPhotoSize.height(), qPrintable(folder));
  std::fflush(stdout);
  for (int n = 1; n <= kPhotos; ++n) {
    QImageWriter writer(folder + QLatin1Char('/') + PhotoName(n), "jpeg");
    writer.setQuality(90);
    if (!writer.write(DrawPhoto(n))) {
      Break(QStringLiteral("cannot write a photo: ") + writer.errorString());
    }
  }
  QFile done(stamp);
  if (!done.open(QIODevice::WriteOnly)) Break(QStringLiteral("cannot write ") + stamp);
  return folder;
}

// A hard link where the file system allows it, else a copy.
void Place(const QString& from, const QString& to) {
  if (link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return;
  if (!QFile::copy(from, to)) Break(QStringLiteral("cannot copy %1 to %2").arg(from, to));
}

// The executable under test: the one built beside this benchmark, or the one given with
// --program (an earlier build, say, to measure what a change did).
QString& Executable() {
  static QString executable = QStringLiteral(MORVIX_DEMO_EXECUTABLE);
  return executable;
}

// A program folder: the executable (the program under test unless told), the script and its
// pictures.
void MakeFolder(const QString& folder, const QString& script, const QString& pictures,
                const QString& from = Executable()) {
  if (!QDir().mkpath(folder + QStringLiteral("/daten"))) {
    Break(QStringLiteral("cannot make ") + folder + QStringLiteral("/daten"));
  }
  const QString executable = folder + QStringLiteral("/morvix-demo");
  if (!QFile::copy(from, executable) ||
      !QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    Break(QStringLiteral("cannot copy %1 to %2").arg(from, executable));
  }
  Place(script, folder + QStringLiteral("/morvix.dmo"));
  for (const QString& name : QDir(pictures).entryList(QDir::Files)) {
    Place(pictures + QLatin1Char('/') + name, folder + QStringLiteral("/daten/") + name);
  }
}

// The pictures the program shows, in its order: read with its own script reader.
QStringList SlidePictures(const QString& folder) {
  QString error;
  std::optional<platform::FieldReader> reader =
      platform::FieldReader::Open(folder + QLatin1Char('/') + demo::kScript, &error);
  if (!reader) Break(error);
  const QString datenpfad = folder + QLatin1Char('/') + demo::kDataFolder + QLatin1Char('/');
  QStringList pictures;
  const script::Ending ending = script::ReadRecords(
      *reader, [&](int record, const slide::Record& fields, const script::FieldLines&) {
        const slide::Slide slide = slide::ParseLine(slide::BuildLine(record, fields));
        pictures << demo::PicturePath(datenpfad, slide.picture);
      });
  if (ending.cutOff || pictures.isEmpty()) Break(QStringLiteral("the script cannot be read"));
  return pictures;
}

// ---- The figures ---------------------------------------------------------------------

struct Figures {
  double median = 0;
  double min = 0;
  double max = 0;
  double p90 = 0;
};

Figures Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const size_t n = ms.size();
  Figures f;
  f.median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
  f.min = ms.front();
  f.max = ms.back();
  // The nearest rank: the smallest value that at least 90 % of the steps do not exceed.
  f.p90 = ms[static_cast<size_t>(std::ceil(0.9 * n)) - 1];
  return f;
}

bool Check(const char* what, double value, double limit) {
  const bool ok = value >= 0 && value <= limit;
  std::printf("%-62s %8.3f  (limit %.2f)  %s\n", what, value, limit, ok ? "ok" : "OVER");
  return ok;
}

struct Case {
  const char* title;
  QString folder;   // the program folder
  int passes;       // walks from the first slide to the last and back
  int menuReturns;  // times the show is left for the menu with Escape, and started again
};

struct Result {
  std::vector<double> ours;  // steps forward
  std::vector<double> feh;
  std::vector<double> oursBack;  // steps back
  std::vector<double> fehBack;
  std::vector<double> menu;  // from the show back to the menu
  long oursPeakKB = 0;       // the program's resident memory, the most read after a step
};

// From the menu into the show: "Demo - MORVIX", then "starten".
void StartShow(Bench& bench, const Watched& window) {
  const auto press = [&](QRect button) { bench.x().Click(window.origin + button.center()); };
  press(kDemo);
  bench.WaitFor(QStringLiteral("\"starten\""), [&] { return bench.ButtonShown(window, kStarten); });
  press(kStarten);
  bench.WaitFor(QStringLiteral("the show"), [&] { return bench.ButtonShown(window, kStop); });
}

// Starts the program of `folder`, watches its window and takes it from the menu into a show
// at the slowest pace, which keeps the show's own timer out of the steps: 20 s from each
// ">>  vor".
void StartInShow(Bench& bench, Program& program, Watched& window, const QString& folder) {
  XConnection& x = bench.x();
  program.Start(folder + QStringLiteral("/morvix-demo"), {});
  bench.Add(&program);
  window.window =
      bench.WaitForWindow(QStringLiteral("the program"), QByteArrayLiteral("   Morvix - Demo"), {});
  // Without a window manager the window's own geometry is its client area on the screen.
  window.origin = x.Geometry(window.window).topLeft();
  window.show = kShowSeen;
  bench.Watch(&window);
  bench.WaitFor(QStringLiteral("the menu"), [&] { return bench.ButtonShown(window, kDemo); });
  StartShow(bench, window);
  // Five presses take the interval from 10 s to 20 s, the sixth finds the limit and hides
  // the button.
  x.Focus(window.window);
  for (int i = 0; i < 6; ++i) {
    x.Key(kMinus);
    x.Pump(Clock::now() + std::chrono::milliseconds(30));
  }
  bench.WaitFor(QStringLiteral("\"langsamer\" hidden at 20 s"),
                [&] { return !bench.ButtonShown(window, kLangsamer); });
}

// Leaves the show for the menu with Escape ("abbrechen") `times` times, timed from the key
// press to the menu's pixels; each time the show is started again and a step taken, untimed,
// so that every return leaves a show that has been playing.
std::vector<double> ReturnsToMenu(Bench& bench, Watched& window, int times) {
  std::vector<double> ms;
  for (int i = 1; i <= times; ++i) {
    ms.push_back(bench.Step(window, kEscape, QStringLiteral("back to the menu %1").arg(i)));
    StartShow(bench, window);
    bench.Forget(window);
    bench.Step(window, kRight, QStringLiteral("a step after the show started again"));
  }
  bench.CheckRunning();
  return ms;
}

// The return to the menu of the program against a baseline build of it, each in a program
// folder of its own and run alone, in turns of kMenuTurn returns, so that the load of a shared
// machine falls on both alike.
std::pair<std::vector<double>, std::vector<double>> MenuAgainstBaseline(
    XConnection& x, const QString& ours, const QString& baseline,
    const QProcessEnvironment& environment, bool trace) {
  std::pair<std::vector<double>, std::vector<double>> ms;
  for (int turn = 0; turn < kMenuTurns; ++turn) {
    for (const bool isBaseline : {false, true}) {
      Bench bench(x, trace);
      const QString& folder = isBaseline ? baseline : ours;
      Program program(isBaseline ? "the baseline" : "the program", environment,
                      folder + QStringLiteral("/stderr.txt"));
      Watched window;
      window.name = isBaseline ? "baseline" : "ours";
      StartInShow(bench, program, window, folder);
      bench.Step(window, kRight, QStringLiteral("a step in the show"));
      const std::vector<double> turnMs = ReturnsToMenu(bench, window, kMenuTurn);
      auto& into = isBaseline ? ms.second : ms.first;
      into.insert(into.end(), turnMs.begin(), turnMs.end());
    }
  }
  return ms;
}

// Starts both programs on the case's demo and steps them alternately.
Result RunCase(XConnection& x, const Case& c, const QProcessEnvironment& environment, bool trace) {
  const QStringList pictures = SlidePictures(c.folder);
  const int slides = static_cast<int>(pictures.size());
  Bench bench(x, trace);

  // feh first: the program's slow pace runs from its last key press, so the program is made
  // ready last, just before the steps.
  Program feh("feh", environment, c.folder + QStringLiteral("/feh-stderr.txt"));
  Watched fehWindow;
  fehWindow.name = "feh";
  QStringList fehArguments = {
      QStringLiteral("--cache-size"),
      QStringLiteral("0"),
      QStringLiteral("--geometry"),
      QStringLiteral("%1x%2+0+0").arg(kShowSeen.width()).arg(kShowSeen.height()),
      QStringLiteral("--scale-down"),
      QStringLiteral("--image-bg"),
      QStringLiteral("black")};
  feh.Start(QStringLiteral("feh"), fehArguments + pictures);
  bench.Add(&feh);
  fehWindow.window = bench.WaitForWindow(QStringLiteral("feh"), {}, QByteArrayLiteral("feh"));
  const QRect fehPlace = x.Geometry(fehWindow.window);
  fehWindow.origin = fehPlace.topLeft();
  fehWindow.show = QRect(QPoint(0, 0), fehPlace.size());  // all of it shows the picture
  if (fehPlace.size() != kShowSeen.size()) {
    Break(QStringLiteral("feh's window is %1 x %2, not the show area's size")
              .arg(fehPlace.width())
              .arg(fehPlace.height()));
  }
  bench.Watch(&fehWindow);

  Program ours("the program", environment, c.folder + QStringLiteral("/stderr.txt"));
  Watched oursWindow;
  oursWindow.name = "ours";
  StartInShow(bench, ours, oursWindow, c.folder);
  if (QRect(oursWindow.origin, places::kClient).intersects(fehPlace)) {
    Break(QStringLiteral("the two windows overlap"));
  }

  Result result;
  for (int pass = 1; pass <= c.passes; ++pass) {
    // Forward from the first slide to the last, then back to the first: the program pauses
    // on "<<  zurück", and its next ">>  vor" plays on.
    for (int s = 2; s <= slides; ++s) {
      const QString what =
          QStringLiteral("%1, step to slide %2").arg(QLatin1String(c.title)).arg(s);
      result.ours.push_back(bench.Step(oursWindow, kRight, what));
      result.oursPeakKB = std::max(result.oursPeakKB, ResidentKB(ours.pid()));
      result.feh.push_back(bench.Step(fehWindow, kRight, what));
    }
    for (int s = slides - 1; s >= 1; --s) {
      const QString what =
          QStringLiteral("%1, step back to slide %2").arg(QLatin1String(c.title)).arg(s);
      result.oursBack.push_back(bench.Step(oursWindow, kLeft, what));
      result.oursPeakKB = std::max(result.oursPeakKB, ResidentKB(ours.pid()));
      result.fehBack.push_back(bench.Step(fehWindow, kLeft, what));
    }
  }
  result.menu = ReturnsToMenu(bench, oursWindow, c.menuReturns);
  return result;
}

// The resident memory of a bare Qt window of the main window's size that has painted the
// same backdrop, once it has settled: read until three readings 100 ms apart agree.
long BareWindowKB(XConnection& x, const QProcessEnvironment& environment, const QString& log) {
  Bench bench(x, false);
  Program bare("the bare window", environment, log);
  bare.Start(QStringLiteral(MORVIX_STARTUP_PROBE),
             {QStringLiteral("bare"), QStringLiteral("stay")});
  bench.Add(&bare);
  bench.WaitForWindow(QStringLiteral("the bare window"), {},
                      QByteArrayLiteral("morvix-startup-probe"));
  std::vector<long> readings;
  QElapsedTimer timer;
  timer.start();
  while (readings.size() < 3 || readings[readings.size() - 1] != readings[readings.size() - 3]) {
    x.Pump(Clock::now() + std::chrono::milliseconds(100));
    bench.CheckRunning();
    readings.push_back(ResidentKB(bare.pid()));
    if (timer.elapsed() > 20000) Break(QStringLiteral("the bare window's memory does not settle"));
  }
  return readings.back();
}

void PrintSteps(const char* who, const std::vector<double>& ms) {
  std::printf("  %-4s", who);
  for (double v : ms) std::printf(" %.1f", v);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  bool trace = false;
  QString menuBaseline;  // the program before its hidden screen was given back
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--trace") == 0) {
      trace = true;
    } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
      Executable() = QFile::decodeName(argv[++i]);
    } else if (std::strcmp(argv[i], "--menu-baseline") == 0 && i + 1 < argc) {
      menuBaseline = QFile::decodeName(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: morvix-slide-change-bench [--trace] [--program EXECUTABLE] "
                   "[--menu-baseline EXECUTABLE]\n");
      return 2;
    }
  }
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/morvix-slide-change-XXXXXX"));
  if (!folder.isValid()) {
    std::fprintf(stderr, "slide change: no temporary folder\n");
    return 1;
  }
  // This process draws the photos off the screen; the programs are shown on the display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  bench::EnsureRuntimeFolder(folder.path());
  QGuiApplication app(argc, argv);
  QElapsedTimer run;
  run.start();
  try {
    VirtualDisplay display(QSize(kScreenWidth, kScreenHeight));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : bench::kScreenSettings) environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // feh reads its settings from the home folder: it gets an empty one.
    const QString home = folder.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    environment.insert(QStringLiteral("HOME"), home);

    const QString shipped = folder.filePath(QStringLiteral("vorfuehrung"));
    MakeFolder(shipped, QStringLiteral(MORVIX_DEMO_SOURCE "/morvix.dmo"),
               QStringLiteral(MORVIX_DEMO_SOURCE "/daten"));
    const QString photoFolder = Photos();
    const QString photos = folder.filePath(QStringLiteral("fotos"));
    QString script;
    for (int n = 1; n <= kPhotos; ++n) {
      script +=
          QStringLiteral("%1,0,0,12,falsch,&H00000000&,&H0080C0FF&,1,10,\"Foto %2 von %3\"\r\n")
              .arg(PhotoName(n))
              .arg(n)
              .arg(kPhotos);
    }
    const QString photoScript = folder.filePath(QStringLiteral("fotos.dmo"));
    QFile scriptFile(photoScript);
    if (!scriptFile.open(QIODevice::WriteOnly) || scriptFile.write(script.toLatin1()) < 0) {
      Break(QStringLiteral("cannot write the photos' script"));
    }
    scriptFile.close();
    MakeFolder(photos, photoScript, photoFolder);

    XConnection x(display.name());
    const long bareKB =
        BareWindowKB(x, environment, folder.filePath(QStringLiteral("bare-stderr.txt")));
    const Case shippedCase{"shipped demonstration", shipped, 2, kMenuReturns};
    const Case photoCase{"6000x4000 photos", photos, 1, 0};
    Result a;
    Result b;
    std::pair<std::vector<double>, std::vector<double>> menuTurns;
    try {
      a = RunCase(x, shippedCase, environment, trace);
      b = RunCase(x, photoCase, environment, trace);
      if (!menuBaseline.isEmpty()) {
        const QString baseline = folder.filePath(QStringLiteral("vorher"));
        MakeFolder(baseline, QStringLiteral(MORVIX_DEMO_SOURCE "/morvix.dmo"),
                   QStringLiteral(MORVIX_DEMO_SOURCE "/daten"), menuBaseline);
        menuTurns = MenuAgainstBaseline(x, shipped, baseline, environment, trace);
      }
    } catch (const Broken&) {
      x.Grab(x.root(), QRect(0, 0, kScreenWidth, kScreenHeight))
          .save(folder.filePath(QStringLiteral("last-screen.png")));
      throw;
    }

    const Figures oursA = Summarise(a.ours);
    const Figures fehA = Summarise(a.feh);
    const Figures oursB = Summarise(b.ours);
    const Figures fehB = Summarise(b.feh);
    const Figures oursBackA = Summarise(a.oursBack);
    const Figures fehBackA = Summarise(a.fehBack);
    const Figures oursBackB = Summarise(b.oursBack);
    const Figures fehBackB = Summarise(b.fehBack);
    const auto line = [](const char* title, const std::vector<double>& ours,
                         const std::vector<double>& feh) {
      const Figures o = Summarise(ours);
      const Figures f = Summarise(feh);
      std::printf(
          "slide change%s, %zu steps each, ms: ours median %.1f (min %.1f, max %.1f), "
          "feh median %.1f (min %.1f, max %.1f)\n",
          title, ours.size(), o.median, o.min, o.max, f.median, f.min, f.max);
      PrintSteps("ours", ours);
      PrintSteps("feh", feh);
    };
    line(", shipped demonstration", a.ours, a.feh);
    line(" back, shipped demonstration", a.oursBack, a.fehBack);
    line(", 6000x4000 photos", b.ours, b.feh);
    line(" back, 6000x4000 photos", b.oursBack, b.fehBack);
    const Figures menu = Summarise(a.menu);
    std::printf("back to the menu, %zu times, ms: median %.1f (min %.1f, max %.1f)\n",
                a.menu.size(), menu.median, menu.min, menu.max);
    PrintSteps("ours", a.menu);
    if (!menuBaseline.isEmpty()) {
      const Figures o = Summarise(menuTurns.first);
      const Figures f = Summarise(menuTurns.second);
      std::printf(
          "back to the menu in turns with the baseline, %zu times each, ms: ours median %.1f "
          "(min %.1f, max %.1f), baseline median %.1f (min %.1f, max %.1f)\n",
          menuTurns.first.size(), o.median, o.min, o.max, f.median, f.min, f.max);
      PrintSteps("ours", menuTurns.first);
      PrintSteps("base", menuTurns.second);
    }
    std::printf(
        "resident memory: the program, the most after a step of the shipped demonstration, "
        "%ld kB; a bare Qt window with the backdrop %ld kB\n",
        a.oursPeakKB, bareKB);
    std::printf("(%.0f s in all)\n", run.elapsed() / 1000.0);
    bool ok = true;
    ok &= Check("slide change / feh, shipped demonstration", oursA.median / fehA.median,
                kLimitShipped);
    ok &= Check("slide change / feh, 6000x4000 photos", oursB.median / fehB.median, kLimitPhotos);
    ok &= Check("slide change, 90th percentile of our steps on the shipped slides, ms", oursA.p90,
                kLimitP90Ms);
    ok &= Check("slide change back / feh, shipped demonstration",
                oursBackA.median / fehBackA.median, kLimitShipped);
    ok &= Check("slide change back / feh, 6000x4000 photos", oursBackB.median / fehBackB.median,
                kLimitPhotos);
    ok &= Check("slide change back, 90th percentile of our steps on the shipped slides, ms",
                oursBackA.p90, kLimitP90Ms);
    if (menuBaseline.isEmpty()) {
      std::printf("%-62s %8.3f  (no baseline: bench/run.sh builds one)\n",
                  "back to the menu from the show, median, ms", Summarise(a.menu).median);
    } else {
      ok &=
          Check("back to the menu / before the hidden screen was given back",
                Summarise(menuTurns.first).median / Summarise(menuTurns.second).median, kLimitMenu);
    }
    ok &= Check("resident memory during the shipped demonstration / bare window",
                static_cast<double>(a.oursPeakKB) / bareKB, kLimitMemory);
    return ok ? 0 : 1;
  } catch (const Broken& broken) {
    folder.setAutoRemove(false);
    std::fprintf(stderr, "slide change: the run broke: %s\nslide change: folder kept: %s\n",
                 broken.why.c_str(), qPrintable(folder.path()));
    return 1;
  }
}
