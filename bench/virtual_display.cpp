#include "bench/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace bench {

void Break(const QString& why) { throw Broken{why.toStdString()}; }

long ResidentKB(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) Break(QStringLiteral("no /proc status of %1").arg(pid));
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  Break(QStringLiteral("no VmRSS in /proc status of %1").arg(pid));
}

bool BevelShown(const QImage& image) {
  const auto is = [&](int x, int y, QRgb colour) {
    return (image.pixel(x, y) & 0xffffff) == colour;
  };
  const int w = image.width();
  const int h = image.height();
  return is(1, 0, 0xffffff) && is(0, h / 2, 0xffffff) && is(w / 2, h - 1, 0x404040) &&
         is(w - 1, h / 2, 0x404040);
}

void EnsureRuntimeFolder(const QString& folder) {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  const QString runtime = folder + QStringLiteral("/runtime");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
}

VirtualDisplay::VirtualDisplay(QSize screen) {
  int fds[2];
  if (pipe(fds) != 0) Break(QStringLiteral("no pipe for Xvfb"));
  pid_ = fork();
  if (pid_ < 0) Break(QStringLiteral("cannot fork for Xvfb"));
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    const std::string fd = std::to_string(fds[1]);
    const std::string size =
        std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  QElapsedTimer timer;
  timer.start();
  while (number.find('\n') == std::string::npos && timer.elapsed() < 20000) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    Break(QStringLiteral("Xvfb reports no display (Debian package xvfb)"));
  }
  name_ = QStringLiteral(":") + QString::fromStdString(number).trimmed();
}

ProgramUnderTest::~ProgramUnderTest() {
  if (program_.state() == QProcess::NotRunning) return;
  program_.kill();
  program_.waitForFinished(5000);
}

void ProgramUnderTest::Start(const QStringList& arguments) {
  program_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
  program_.setStandardOutputFile(QProcess::nullDevice());
  program_.setStandardErrorFile(folder_ + QStringLiteral("/stderr.txt"));
  program_.setWorkingDirectory(QDir::tempPath());  // it finds its folder by itself
  program_.start(folder_ + QStringLiteral("/morvix-demo"), arguments);
  if (!program_.waitForStarted(10000)) {
    Break(QStringLiteral("the program does not start: ") + program_.errorString());
  }
  QElapsedTimer timer;
  timer.start();
  while (window_.isEmpty()) {
    // xdotool's title patterns are regular expressions.
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), QStringLiteral("^   Morvix - Demo")});
    if (search.waitForFinished(10000)) {
      window_ = QString::fromLatin1(search.readAllStandardOutput().split('\n').value(0)).trimmed();
    }
    if (window_.isEmpty()) {
      CheckRunning();
      if (timer.elapsed() > 15000) Break(QStringLiteral("no main window"));
      QThread::msleep(100);
    }
  }
}

void ProgramUnderTest::CheckRunning() {
  // No event loop runs here: the state is only brought up to date by waiting.
  program_.waitForFinished(0);
  if (program_.state() == QProcess::NotRunning) {
    Break(program_.exitStatus() == QProcess::CrashExit
              ? QStringLiteral("the program has crashed or was killed")
              : QStringLiteral("the program has ended (status %1)").arg(program_.exitCode()));
  }
}

int ProgramUnderTest::WaitForExit() {
  if (!program_.waitForFinished(10000)) Break(QStringLiteral("the program does not end"));
  if (program_.exitStatus() != QProcess::NormalExit) Break(QStringLiteral("the program crashed"));
  return program_.exitCode();
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace bench
