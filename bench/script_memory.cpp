/*
 * Writes four scripts of up to 64 MB, each into a fresh temporary folder beside one red JPEG, then
 * runs the show on a virtual display and the check as its own program on each, recording their
 * peak resident memory. ShowPeakMB polls /proc VmHWM every 100 ms until the process stops, writes
 * to standard error, its peak has not risen for 3 s, or 120 s pass. Any failed reading turns the
 * worst figure to -1 for good. CheckScriptMemory prints each script's size and peaks, then
 * compares the worst show and worst check against 400 MB.
 */
#include "bench/script_memory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/hostile_check.h"
#include "bench/virtual_display.h"

namespace {

constexpr qint64 kLargest = qint64(64) << 20;
constexpr double kLimitMB = 400;

// The highest resident memory of a process so far, in MB, as /proc reports it (VmHWM, which
// starts afresh with the program's own exec); -1 when it cannot be read.
double PeakMB(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  // The line reads like "VmHWM:  204800 kB": the first word after the label is kilobytes, so
  // 204800 / 1024 gives 200 MB.
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  }
  return -1;
}

// The show of `folder` started as a stand (--endlos plays slide 1 at once) on `display`: its
// peak once it has failed (a line on standard error) or its memory has stayed for 3 s.
double ShowPeakMB(const QString& folder, const QString& display) {
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Each variable named in bench::kScreenSettings is taken out of the inherited environment before
  // DISPLAY is set.
  for (const char* name : bench::kScreenSettings) environment.remove(QString::fromLatin1(name));
  environment.insert(QStringLiteral("DISPLAY"), display);
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(MORVIX_DEMO_EXECUTABLE),
                {QStringLiteral("--endlos"), QStringLiteral("--ordner"), folder});
  if (!program.waitForStarted(10000)) return -1;
  QElapsedTimer clock, still;
  clock.start();
  still.start();
  double peak = 0;
  while (program.state() == QProcess::Running && clock.elapsed() < 120000) {
    QThread::msleep(100);
    const double now = PeakMB(program.processId());
    if (now > peak) {
      peak = now;
      // The 3 s quiet period counts only from the last rise of the peak, not from the last
      // reading.
      still.restart();
    }
    // Without an event loop, a zero wait is what lets QProcess collect stderr output that is
    // already pending.
    program.waitForReadyRead(0);
    if (!program.readAllStandardError().isEmpty() || still.elapsed() > 3000) break;
  }
  // A process that has exited by now yields -1, even if a peak was read earlier, and -1 makes that
  // shape's worst figure -1.
  const double measured = program.state() == QProcess::Running ? PeakMB(program.processId()) : -1;
  program.kill();
  program.waitForFinished(10000);
  return measured;
}

// `record` repeated up to the 64 MB the reader takes.
QByteArray Repeated(const QByteArray& record) {
  // Integer division keeps the result at or under 64 MB: a 10-byte record repeats 6710886 times,
  // giving 67108860 bytes.
  return record.repeated(int(kLargest / record.size()));
}

}  // namespace

bool CheckScriptMemory() {
  struct Shape {
    const char* name;
    std::function<QByteArray()> script;
  };
  const QByteArray longCaption(2000, 'w');
  const std::vector<Shape> shapes = {
      {"6.7 million empty records", [] { return Repeated(",,,,,,,,,\n"); }},
      {"5.6 million faulty records", [] { return Repeated("x,,,,,,,,,\r\n"); }},
      {"one caption of 64 MB",
       [] {
         const QByteArray head = "p.jpg,0,0,12,,a,b,1,10,\"";
         // The head is 24 bytes and the tail 3, so (67108864 - 27) / 5 = 13421767 words, 67108862
         // bytes in all.
         QByteArray caption = QByteArray("Wort ").repeated(int((kLargest - head.size() - 3) / 5));
         return head + caption + "\"\r\n";
       }},
      {"32765 records of 2 KB",
       [&] {
         return QByteArray("p.jpg,0,0,12,wahr,&H0&,&H0&,1,10,\"" + longCaption + "\"\r\n")
             .repeated(32765);
       }},
  };
  std::printf("\nScripts up to 64 MB, the show (--endlos) and the check, each as the program:\n");
  QTemporaryDir scratch;
  bench::EnsureRuntimeFolder(scratch.path());
  bench::VirtualDisplay display(QSize(1280, 1024));
  double worstShow = 0, worstCheck = 0;
  for (const Shape& shape : shapes) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("daten"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(dir.filePath(QStringLiteral("daten/p.jpg")), "JPG");
    QFile script(dir.filePath(QStringLiteral("morvix.dmo")));
    script.open(QIODevice::WriteOnly);
    script.write(shape.script());
    script.close();
    const double show = ShowPeakMB(dir.path(), display.name());
    const CheckRun check = CheckAsProgram(dir.path());
    std::printf("  %-30s %5.1f MB script: show %7.1f MB peak, check %7.1f MB peak (exit %d)\n",
                shape.name, double(QFile(script.fileName()).size()) / (1 << 20), show, check.peakMB,
                check.status);
    // Once either side is -1 it stays -1, so one unreadable run fails the check.
    worstShow = show < 0 || worstShow < 0 ? -1 : std::max(worstShow, show);
    worstCheck = check.peakMB < 0 || worstCheck < 0 ? -1 : std::max(worstCheck, check.peakMB);
  }
  bool ok = Check("peak memory of the show on the worst 64 MB script, MB", worstShow, kLimitMB);
  ok &= Check("peak memory of --pruefen on the worst 64 MB script, MB", worstCheck, kLimitMB);
  return ok;
}
