#pragma once

#include <sys/types.h>

#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <string>

// What the benchmarks that drive the real program on a display of their own share.
namespace bench {

// Why a run broke. Thrown to main, which keeps the run's folder for a look.
struct Broken {
  std::string why;
};

[[noreturn]] void Break(const QString& why);

// The resident memory of a process in kB, as /proc reports it.
long ResidentKB(qint64 pid);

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

 private:
  pid_t pid_ = -1;
  QString name_;
};

// A copy of the program in a folder of its own, started on the display the environment
// names. Its standard error goes to stderr.txt in that folder; it is killed when this ends,
// and ends when this process ends.
class ProgramUnderTest {
 public:
  explicit ProgramUnderTest(const QString& folder) : folder_(folder) {}
  ~ProgramUnderTest();
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // Starts folder/morvix-demo with `arguments` and waits until its main window is shown.
  void Start(const QStringList& arguments);
  // Breaks the run if the program has ended.
  void CheckRunning();
  // Waits for the program to end by itself; its exit status.
  int WaitForExit();
  qint64 pid() const { return program_.processId(); }
  // The main window's X id, as xdotool names windows.
  const QString& window() const { return window_; }

 private:
  QString folder_;
  QProcess program_;
  QString window_;
};

}  // namespace bench
