/*
 * Starts a private X server and drives it the way a visitor would, through command-line X tools
 * run against it. Each constructor starts the server with -displayfd and waits for it to report
 * its display number: Xvfb for a single screen, or Xorg's dummy driver for monitors that xrandr
 * then sets up. If a step fails, failure_ records why. Every tool call goes through Run, which
 * builds an environment pinned to this display. Destruction or Close ends the server. Geometry
 * comes from parsing xdotool's --shell lines.
 */
#include "tests/e2e/x_display.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

namespace e2e {

// This runs in the child between fork and exec. PR_SET_PDEATHSIG makes the kernel send SIGTERM to
// the child once the thread that forked it is gone.
void EndWithTheTest() { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }

ToolResult RunTool(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment, int timeoutMs) {
  // finished stays false on every early return, so ok() is false whenever the tool could not start
  // or ran past the timeout, and err then carries the reason instead of the tool's own output.
  ToolResult result;
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  if (!process.waitForStarted(timeoutMs)) {
    result.err = process.errorString().toUtf8();
    return result;
  }
  // Closing stdin gives any tool that reads it end-of-file at once, rather than leaving it waiting
  // until the timeout.
  process.closeWriteChannel();
  if (!process.waitForFinished(timeoutMs)) {
    // The process is killed and reaped briefly, so a hung tool does not outlive the call.
    process.kill();
    process.waitForFinished(2000);
    result.err = "did not end in time";
    return result;
  }
  // A crash or signal counts as not finished, so ok() is false even if the exit code reads 0.
  result.finished = process.exitStatus() == QProcess::NormalExit;
  result.exitCode = process.exitCode();
  result.out = process.readAllStandardOutput();
  result.err = process.readAllStandardError();
  return result;
}

VirtualDisplay::VirtualDisplay(QSize screen) {
  // With -displayfd the server itself finds a free display number and reports it once it
  // accepts connections, so there is no race with other servers starting at the same time.
  server_.setProcessChannelMode(QProcess::SeparateChannels);
  server_.setChildProcessModifier(EndWithTheTest);
  // "-displayfd 1" makes the server write its display number to its own stdout. SeparateChannels
  // keeps stderr out of that answer so it can be parsed alone.
  server_.start(
      QStringLiteral("Xvfb"),
      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
       QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
       QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
  // On this path name_ stays empty, and Environment would hand out an empty DISPLAY.
  if (!server_.waitForStarted(10000)) {
    failure_ =
        QStringLiteral("Xvfb cannot be started (Debian package xvfb): ") + server_.errorString();
    return;
  }
  WaitForNumber(QStringLiteral("Xvfb"));
}

// Reads stdout until a full line arrives, 20 s pass, or the server exits. For example, an answer
// of "3\n" trims to "3" and gives the name ":3".
void VirtualDisplay::WaitForNumber(const QString& server) {
  QByteArray answer;
  QElapsedTimer timer;
  timer.start();
  while (!answer.contains('\n') && timer.elapsed() < 20000 &&
         server_.state() == QProcess::Running) {
    server_.waitForReadyRead(200);
    answer += server_.readAllStandardOutput();
  }
  const QString number = QString::fromLatin1(answer).trimmed();
  // Without a newline the number may be partial, or the server died first. Its stderr then
  // explains why.
  if (!answer.contains('\n') || number.isEmpty()) {
    failure_ = server + QStringLiteral(" reported no display: ") +
               QString::fromLocal8Bit(server_.readAllStandardError());
    return;
  }
  name_ = u':' + number;
}

namespace {

// Xorg with the dummy driver: a frame buffer like Xvfb's, but with RandR outputs that can
// be set up as monitors.
constexpr char kDummyConfig[] = R"(Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
  Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
  Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2048
  EndSubSection
EndSection
)";

}  // namespace

VirtualDisplay::VirtualDisplay(const std::vector<QRect>& monitors) {
  // The config lives in serverFolder_, a temporary folder that is removed together with this
  // object.
  const QString config = serverFolder_.filePath(QStringLiteral("xorg.conf"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly) || file.write(kDummyConfig) < 0) {
    failure_ = QStringLiteral("cannot write ") + config;
    return;
  }
  file.close();
  server_.setProcessChannelMode(QProcess::SeparateChannels);
  server_.setChildProcessModifier(EndWithTheTest);
  server_.start(
      QStringLiteral("Xorg"),
      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-config"), config,
       QStringLiteral("-logfile"), serverFolder_.filePath(QStringLiteral("xorg.log")),
       QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
  if (!server_.waitForStarted(10000)) {
    failure_ = QStringLiteral(
                   "Xorg cannot be started (Debian packages xserver-xorg-core and "
                   "xserver-xorg-video-dummy; it must run as root): ") +
               server_.errorString();
    return;
  }
  WaitForNumber(QStringLiteral("Xorg"));
  // xrandr needs name_, which is only set once WaitForNumber succeeds.
  if (!failure_.isEmpty()) return;

  QStringList arguments;
  // Example: {QRect(0,0,1920,1080), QRect(1920,0,1280,1024)} gives DUMMY0 with mode 1920x1080 at
  // position 0x0, marked --primary, and DUMMY1 with mode 1280x1024 at 1920x0. A mode must match
  // one of the Modelines in kDummyConfig. The --addmode results are not checked; only the final
  // call decides failure_.
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const QString output = QStringLiteral("DUMMY%1").arg(i);
    const QString mode = QStringLiteral("%1x%2").arg(monitors[i].width()).arg(monitors[i].height());
    Run(QStringLiteral("xrandr"), {QStringLiteral("--addmode"), output, mode});
    arguments << QStringLiteral("--output") << output << QStringLiteral("--mode") << mode
              << QStringLiteral("--pos")
              << QStringLiteral("%1x%2").arg(monitors[i].x()).arg(monitors[i].y());
    if (i == 0) arguments << QStringLiteral("--primary");
  }
  // All outputs are set in a single xrandr call, so the layout is applied as a whole.
  const ToolResult set = Run(QStringLiteral("xrandr"), arguments);
  if (!set.ok()) {
    failure_ = QStringLiteral(
                   "xrandr cannot set up the monitors (Debian package "
                   "x11-xserver-utils): ") +
               QString::fromLocal8Bit(set.err);
  }
}

VirtualDisplay::~VirtualDisplay() { Close(); }

// The early return makes repeated calls, and the destructor after Close, do nothing. SIGTERM gets
// 5 s before a kill.
void VirtualDisplay::Close() {
  if (server_.state() == QProcess::NotRunning) return;
  server_.terminate();
  if (!server_.waitForFinished(5000)) {
    server_.kill();
    server_.waitForFinished(2000);
  }
}

QProcessEnvironment VirtualDisplay::Environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Dropping these keeps the caller's Wayland session, scaling, DPI, theme and style from changing
  // the pixels the tests measure.
  for (const char* name : {"WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                           "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING",
                           "QT_FONT_DPI", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE"}) {
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("DISPLAY"), name_);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return environment;
}

// The environment is rebuilt on every call, so it always uses the current name_.
ToolResult VirtualDisplay::Run(const QString& program, const QStringList& arguments,
                               int timeoutMs) const {
  return RunTool(program, arguments, Environment(), timeoutMs);
}

namespace {

// The values of xdotool's --shell output, e.g. "WIDTH=1280".
int ShellValue(const QByteArray& text, const char* key) {
  // The pattern is anchored to a whole line with MultilineOption, so "X=" cannot match inside
  // "MAX=". For example, "WIDTH=1280" gives 1280, and a missing key gives -1.
  const QRegularExpression line(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(key)),
                                QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = line.match(QString::fromLatin1(text));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

}  // namespace

QSize VirtualDisplay::ScreenSize() const {
  const ToolResult r = Run(QStringLiteral("xdotool"),
                           {QStringLiteral("getdisplaygeometry"), QStringLiteral("--shell")});
  // An empty QSize signals that xdotool failed.
  if (!r.ok()) return {};
  return {ShellValue(r.out, "WIDTH"), ShellValue(r.out, "HEIGHT")};
}

QImage VirtualDisplay::Grab() const {
  const ToolResult r =
      Run(QStringLiteral("import"), {QStringLiteral("-silent"), QStringLiteral("-window"),
                                     QStringLiteral("root"), QStringLiteral("png:-")});
  if (!r.ok()) return {};
  // If decoding fails the image is null, and converting a null image stays null. The RGB32 format
  // gives the pixel checks one fixed layout.
  QImage image = QImage::fromData(r.out, "PNG");
  return image.convertToFormat(QImage::Format_RGB32);
}

std::vector<Window> VirtualDisplay::VisibleWindows() const {
  std::vector<Window> windows;
  // xdotool's title patterns ignore letter case; the titles are compared here instead.
  const ToolResult found =
      Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral(".*")});
  // The trailing newline of the search output leaves an empty last entry, which is skipped.
  for (const QByteArray& id : found.out.split('\n')) {
    if (id.trimmed().isEmpty()) continue;
    Window window;
    window.id = QString::fromLatin1(id.trimmed());
    // Each window takes two more tool runs, so the cost grows with the number of visible windows.
    const ToolResult name =
        Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window.id});
    const ToolResult place = Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                             QStringLiteral("--shell"), window.id});
    if (!name.ok() || !place.ok()) continue;  // gone in the meantime
    window.title = QString::fromUtf8(name.out);
    // getwindowname ends its output with one newline, and only that one is removed.
    if (window.title.endsWith(u'\n')) window.title.chop(1);
    window.geometry = QRect(ShellValue(place.out, "X"), ShellValue(place.out, "Y"),
                            ShellValue(place.out, "WIDTH"), ShellValue(place.out, "HEIGHT"));
    windows.push_back(window);
  }
  return windows;
}

bool VirtualDisplay::Click(QPoint position) const {
  // The server takes the move and the click in order, so the click lands where the pointer
  // went. (Waiting for the move with --sync would wait for ever when the pointer is
  // already there.)
  return Run(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QString::number(position.x()),
              QString::number(position.y()), QStringLiteral("click"), QStringLiteral("1")})
      .ok();
}

bool VirtualDisplay::Key(const QString& windowId, const QString& key) const {
  // Without a window manager nobody else moves the keyboard focus: the key goes to the
  // window that is given it here, whether or not it has asked for it yet.
  Run(QStringLiteral("xdotool"),
      {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}, 3000);
  return Run(QStringLiteral("xdotool"), {QStringLiteral("key"), key}).ok();
}

}  // namespace e2e
