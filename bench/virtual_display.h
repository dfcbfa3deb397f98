#pragma once

#include <sys/types.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the benchmarks that drive the real program on a display of their own share: the
// display, the benchmark's own connection to it, and the programs under test on it with the
// clock from a key press (or a file saved) to the pixels on the screen.
namespace bench {

// Why a run broke. Thrown to main, which keeps the run's folder for a look.
struct Broken {
  std::string why;
};

[[noreturn]] void Break(const QString& why);

// From /proc: the resident memory of a process in kB, its open file descriptors and its
// threads.
long ResidentKB(qint64 pid);
int OpenDescriptors(qint64 pid);
int Threads(qint64 pid);

double Median(std::vector<double> values);

// How much a series of samples taken at even steps has grown: the median of its last quarter
// minus the median of its second quarter. The first quarter is the program settling in; a
// median does not follow the single samples that swing as the heap is trimmed.
double Growth(const std::vector<double>& samples);

// Prints a figure's line, `NAME  value  (limit L)  ok|OVER`, and tells whether it is within its
// limit.
bool Check(const char* what, double value, double limit);
// A figure told for information, without a limit: `NAME  value  (no limit)  info`.
void Inform(const char* what, double value);

// A button of the main window is shown when its bevel is: light top and left, dark bottom
// and right. `image` is the button's place grabbed from the screen.
bool BevelShown(const QImage& image);

// The environment variables that would change how a Qt program draws (scaling, fonts,
// theme, another window system): removed for the programs a benchmark runs.
inline constexpr const char* kScreenSettings[] = {
    "WAYLAND_DISPLAY",           "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS",   "QT_AUTO_SCREEN_SCALE_FACTOR",
    "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI",
    "QT_QPA_PLATFORMTHEME",      "QT_STYLE_OVERRIDE"};

// Qt wants XDG_RUNTIME_DIR; where it is not set, a private folder in `folder` is made and
// named in it.
void EnsureRuntimeFolder(const QString& folder);

// Xvfb on a display number it finds free itself and reports once it accepts clients.
// It ends with this process, however this process ends.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(QSize screen);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  const QString& name() const { return name_; }
  // The X server's own process, whose memory holds what the programs keep on the server.
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  QString name_;
};

class XConnection;

// The frame of a benchmark that drives programs on a display of its own: a temporary folder,
// this process on Qt's offscreen platform (it draws pictures, never windows), an Xvfb of
// `screen` and the benchmark's connection to it, for `body`, whose result is the exit status.
// A run that breaks keeps its folder, with the screen as it was last, and ends with status 1.
int RunOnDisplay(
    int argc, char** argv, const char* title, QSize screen,
    const std::function<int(VirtualDisplay&, XConnection&, const QString& folder)>& body);

using Clock = std::chrono::steady_clock;

inline double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// X key symbols.
inline constexpr xcb_keysym_t kRight = 0xff53;
inline constexpr xcb_keysym_t kLeft = 0xff51;
inline constexpr xcb_keysym_t kMinus = 0x2d;
inline constexpr xcb_keysym_t kEscape = 0xff1b;

// A window whose drawing is followed: where it lies on the screen, the part of it that shows
// slides, and the damage seen there.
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

class ProgramUnderTest;

// The benchmark's own connection to a display: DAMAGE to watch the windows, XTEST to press
// keys and buttons as a visitor would, and the programs under test on it.
class XConnection {
 public:
  explicit XConnection(const QString& display);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  // A mapped top-level window whose title begins with `title`, or whose class is `wmClass`.
  xcb_window_t FindWindow(const QByteArray& title, const QByteArray& wmClass);
  // Where the window lies on the screen and how large it is.
  QRect Geometry(xcb_window_t window);
  // Without a window manager a benchmark may place a window itself.
  void Move(xcb_window_t window, QPoint to);

  void Watch(Watched* w);
  // No longer followed. The server frees the damage with the window when its program ends.
  void Unwatch(const Watched* w);

  // A rectangle of a drawable's pixels as the screen shows them (0xRRGGBB).
  QImage Grab(xcb_drawable_t drawable, QRect area);
  void Focus(xcb_window_t window);
  xcb_window_t focused() const { return focused_; }
  // Sends a key's press and release to whichever window has the keyboard focus.
  void Key(xcb_keysym_t keysym);
  void Click(QPoint at);

  // Reads what the server has sent until `until`, stamping each damage with the time it
  // came in. Events read along with a reply are stamped late, so nothing that waits for a
  // reply runs while a step is timed.
  void Pump(Clock::time_point until);
  void Sync();

  // Until no watched window has drawn anything for `quietMs`, and at least `atLeastMs`.
  void WaitQuiet(int atLeastMs, int quietMs);
  // Checks every `every` ms until `check` holds; breaks the run after `timeoutMs`.
  void WaitFor(const QString& what, const std::function<bool()>& check, int timeoutMs = 15000,
               int every = 20);

  // Every program under test on this display is still running.
  void CheckRunning();

  xcb_window_t root() const { return root_; }
  const QString& display() const { return display_; }

  // What the programs started on this display get: the benchmark's own, without the
  // settings that change how Qt draws, with this display and the X window system.
  QProcessEnvironment environment;
  // Print every damage as it comes in.
  bool trace = false;
  Clock::time_point traceFrom;  // the times that a trace prints are counted from here

 private:
  friend class ProgramUnderTest;
  void Handle(xcb_generic_event_t* event, Clock::time_point now);
  xcb_atom_t Atom(const char* name);
  QByteArray Property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type);
  void ReadKeyboard();

  QString display_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  uint8_t damageEvent_ = 0;
  xcb_atom_t netWmName_ = 0;
  xcb_atom_t utf8_ = 0;
  xcb_window_t focused_ = 0;
  std::map<xcb_keysym_t, xcb_keycode_t> keycodes_;
  std::vector<Watched*> watched_;
  std::vector<ProgramUnderTest*> programs_;
};

// One program under test on the display: started with the display's environment, its
// standard error into a log of its own, killed when this ends and ending when this process
// ends. Once started its window is found and its show area watched, and its steps are timed
// from the key press sent to the last pixels of its show area on the screen.
class ProgramUnderTest {
 public:
  // A step is over when the window has drawn nothing into its show area for this long. A
  // program may draw a slide in several requests or paints; the gap only has to be longer
  // than any pause inside one.
  static constexpr int kQuietMs = 250;
  // Taking the keyboard focus makes a Qt window repaint its focused button, and the window
  // that loses it does so some 100 ms later; a step begins only after both have passed.
  static constexpr int kFocusSettleMs = 400;
  // A step that shows nothing on the screen in this time is taken as lost.
  static constexpr int kStepTimeoutMs = 30000;

  ProgramUnderTest(XConnection& x, const char* name, const QString& log);
  ~ProgramUnderTest();
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // Starts `executable`, a copy of the program in a program folder of its own, with
  // `arguments`, waits until its main window is shown and watches its show area.
  void Start(const QString& executable, const QStringList& arguments);
  // The same for an option this build may not know yet: false when the program ends with
  // the status of a usage error (2) before its window is shown.
  bool StartIfKnown(const QString& executable, const QStringList& arguments);
  // feh beside it: `pictures` in a window of the show area's size at the screen's top left,
  // with `options` before them; all of its window shows the picture.
  void StartFeh(const QStringList& options, const QStringList& pictures);
  // Any other program, whose window is told by its class; all of it is watched.
  void StartWithClass(const QString& executable, const QStringList& arguments,
                      const QByteArray& wmClass);

  // Breaks the run if the program has ended.
  void CheckRunning();
  // Waits for the program to end by itself; its exit status.
  int WaitForExit(int timeoutMs = 10000);
  qint64 pid() const { return process_.processId(); }
  const char* name() const { return watched_.name; }
  Watched& watched() { return watched_; }
  xcb_window_t window() const { return watched_.window; }
  // The window's client area on the screen: without a window manager, its own geometry.
  QRect place() const { return QRect(watched_.origin, size_); }

  // A part of the window, in its client coordinates, as the screen shows it now.
  QImage Grab(QRect part);
  // The show area's pixels, hashed.
  size_t ShowHash();
  // Whether the button at `b` is shown, told by its bevel.
  bool ButtonShown(QRect b);
  void Click(QRect button);
  // The keyboard focus to this window, once settled.
  void Focus();
  void Key(xcb_keysym_t key);

  // From the menu into the show: "Demo - MORVIX", then "starten".
  void StartShow();
  // The show at its slowest pace, which keeps its own timer out of the steps: 20 s from each
  // key. Five presses take the interval from 10 s to 20 s, the sixth finds the limit and
  // hides the button.
  void SlowestPace();

  // One step with `key`: its time in ms, from the key press sent to the last damage of the
  // show area before it has stayed quiet for kQuietMs. The step must change the show area's
  // pixels, and the show area must be as the previous step left it.
  double Step(xcb_keysym_t key, const QString& what);
  // The same clock for a change made another way (`act`, such as a file saved), with the
  // time counted from the moment `act` returns: the last thing it does is the change. With
  // `untilChanged`, drawing that leaves the show area as it was (a program that redraws on a
  // timer) does not end it: it ends at the drawing that changed it.
  double Timed(const std::function<void()>& act, const QString& what, bool untilChanged = false);
  // The part of the window whose drawing ends a step, in place of the show area.
  void WatchPart(QRect part) {
    watched_.show = part;
    shown_.reset();
  }
  // The show area has been changed on purpose between two steps.
  void Forget() { shown_.reset(); }

 private:
  void Launch(const QString& executable, const QStringList& arguments);
  void FindWindow(const QByteArray& title, const QByteArray& wmClass, QRect show);

  XConnection& x_;
  QString log_;
  QProcess process_;
  Watched watched_;
  QSize size_;
  std::optional<size_t> shown_;
};

}  // namespace bench
