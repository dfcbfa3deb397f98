#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace e2e {

// What a helper program (xdotool, import, xdg-mime, ...) gave back.
struct ToolResult {
  bool finished = false;  // false: it could not be started or did not end in time
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
  bool ok() const { return finished && exitCode == 0; }
};

// For the processes a test starts, run in the started process: it ends when the test's
// process ends without ending it first (as when CTest kills a test that ran out of time).
void EndWithTheTest();

// Runs `program` with `environment` and waits for it.
ToolResult RunTool(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment, int timeoutMs = 10000);

// A mapped top-level window as the X server sees it.
struct Window {
  QString id;
  QString title;
  QRect geometry;  // position on the screen and size
};

// An X server of the test's own: Xvfb on the first display number that is free, so that
// tests may run side by side and never touch the caller's display.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(QSize screen = QSize(1280, 1024));
  // Monitors side by side, as Xorg's dummy driver gives them (one RandR output each); the
  // first is the primary one. Sizes 1920 x 1080, 1280 x 1024 and 1024 x 768.
  explicit VirtualDisplay(const std::vector<QRect>& monitors);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Ends the server, as a visitor who closes the display would.
  void Close();

  // Empty once the server accepts clients; otherwise why it does not.
  const QString& failure() const { return failure_; }
  QString name() const { return name_; }

  // The caller's environment with this display and nothing that would let Qt scale or
  // pick another platform.
  QProcessEnvironment Environment() const;

  ToolResult Run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) const;

  QSize ScreenSize() const;
  // The whole screen as it is now; a null image if it could not be read.
  QImage Grab() const;
  std::vector<Window> VisibleWindows() const;

  // The visitor's hand: a left click at a screen position, a key on a window.
  bool Click(QPoint position) const;
  bool Key(const QString& windowId, const QString& key) const;

 private:
  void WaitForNumber(const QString& server);

  QProcess server_;
  QTemporaryDir serverFolder_;
  QString name_;
  QString failure_;
};

}  // namespace e2e
