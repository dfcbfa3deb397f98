// A day at a stand, compressed: a copy of the Release executable with a 10-slide show, started
// with --endlos on an Xvfb display of its own, stepped through 20,000 slide changes with the
// player's keys, the show starting again from slide 1 after its last slide 2,000 times. At the
// end of each slide a visitor's three ">>  vor" and one "<<  zurück" take the show two past its
// last slide, where the stand starts a new run. Every hundred changes the screen must show
// slide 1 again; every 1,000 the resident memory and the open file descriptors are read from
// /proc. Prints the samples and, against limits, the growth of the highest resident memory of
// changes 16,000 to 20,000 over the highest of changes 2,000 to 6,000 (single samples swing by
// some MB as the heap is trimmed), and the descriptors open at change 20,000 beyond those at
// change 2,000.
#include <sys/prctl.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

#include "bench/virtual_display.h"
#include "tests/e2e/places.h"

namespace {

using bench::Break;
using bench::Broken;

constexpr int kSlides = 10;
constexpr int kChanges = 20000;
constexpr int kRunsABatch = 10;  // runs of the show between two looks at the screen
constexpr int kSampleEvery = 1000;
constexpr int kFirstSample = 2000;  // what lies before is the program settling in
constexpr double kLimitMB = 2.0;
constexpr int kLimitDescriptors = 0;
const QSize kScreen(1280, 1024);

bool RunTool(const QStringList& arguments, QByteArray* out = nullptr) {
  QProcess process;
  process.start(QStringLiteral("xdotool"), arguments);
  if (!process.waitForStarted(10000)) return false;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished(2000);
    return false;
  }
  if (out) *out = process.readAllStandardOutput();
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void WriteFolder(const QString& folder) {
  if (!QDir().mkpath(folder + QStringLiteral("/daten"))) Break(QStringLiteral("no data folder"));
  const QString target = folder + QStringLiteral("/morvix-demo");
  if (!QFile::copy(QStringLiteral(MORVIX_DEMO_EXECUTABLE), target) ||
      !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    Break(QStringLiteral("cannot copy the program"));
  }
  QString script;
  for (int n = 1; n <= kSlides; ++n) {
    // Each slide a colour of its own, some made smaller to fit the show area.
    QImage picture(n % 3 == 0 ? QSize(1400, 900) : QSize(640, 480), QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(n * 36 % 360, 200, 220));
    QPainter(&picture).drawText(picture.rect(), Qt::AlignCenter, QString::number(n));
    const QString name = QStringLiteral("folie%1.jpg").arg(n);
    if (!picture.save(folder + QStringLiteral("/daten/") + name, "JPG", 90)) {
      Break(QStringLiteral("cannot write ") + name);
    }
    script +=
        QStringLiteral("%1,0,0,12,wahr,&H0&,&HFFFFFF&,1,10,\"Folie %2\"\r\n").arg(name).arg(n);
  }
  QFile file(folder + QStringLiteral("/morvix.dmo"));
  if (!file.open(QIODevice::WriteOnly) || file.write(script.toLatin1()) < 0) {
    Break(QStringLiteral("cannot write morvix.dmo"));
  }
}

int OpenDescriptors(qint64 pid) {
  return static_cast<int>(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                              .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                              .size());
}

struct Sample {
  int change;
  long kb;
  int descriptors;
};

class Stand {
 public:
  explicit Stand(const QString& folder) : program_(folder) {}

  void Start() {
    program_.Start({QStringLiteral("--endlos")});
    if (!RunTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), program_.window()})) {
      Break(QStringLiteral("the window does not take the keyboard focus"));
    }
  }

  void CheckRunning() { program_.CheckRunning(); }

  qint64 pid() const { return program_.pid(); }

  // The middle of the show area, where each slide shows its own colour.
  QRgb Middle() const {
    const QPoint design((kScreen.width() - places::kClient.width()) / 2,
                        (kScreen.height() - places::kClient.height()) / 2);
    const QPoint at = design + places::kShowArea.center() + QPoint(0, -80);
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
    if (shot.isNull()) Break(QStringLiteral("the screen cannot be read"));
    return shot.pixel(0, 0) & 0xffffff;
  }

  void WaitForMiddle(QRgb colour, const QString& what) {
    QElapsedTimer timer;
    timer.start();
    while (Middle() != colour) {
      CheckRunning();
      if (timer.elapsed() > 30000) Break(QStringLiteral("not seen: ") + what);
      QThread::msleep(20);
    }
  }

  void Keys(const QStringList& keys) const {
    if (!RunTool(
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("8")} +
            keys)) {
      Break(QStringLiteral("xdotool cannot press the keys"));
    }
  }

 private:
  bench::ProgramUnderTest program_;
};

std::vector<Sample> Soak(Stand& stand, double* seconds) {
  stand.Start();
  QThread::msleep(1500);  // slide 1 drawn and settled
  const QRgb first = stand.Middle();
  // One run of the show: to the last slide, then two past it and back onto two past it.
  QStringList run;
  for (int i = 1; i < kSlides; ++i) run << QStringLiteral("Right");
  run << QStringLiteral("Right") << QStringLiteral("Right") << QStringLiteral("Right")
      << QStringLiteral("Left");
  QStringList batch;
  for (int i = 0; i < kRunsABatch; ++i) batch += run;

  std::vector<Sample> samples;
  QElapsedTimer timer;
  timer.start();
  for (int change = 0; change < kChanges;) {
    stand.Keys(batch);
    change += kRunsABatch * kSlides;
    // Every run ends where the next begins: slide 1, the same as at the start.
    stand.WaitForMiddle(first, QStringLiteral("slide 1 after change %1").arg(change));
    if (change % kSampleEvery == 0) {
      samples.push_back({change, bench::ResidentKB(stand.pid()), OpenDescriptors(stand.pid())});
    }
  }
  *seconds = timer.elapsed() / 1000.0;
  stand.CheckRunning();
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/morvix-stand-soak-XXXXXX"));
  if (!folder.isValid()) {
    std::fprintf(stderr, "stand soak: no temporary folder\n");
    return 1;
  }
  try {
    bench::VirtualDisplay display(kScreen);
    for (const char* name : bench::kScreenSettings) qunsetenv(name);
    qputenv("DISPLAY", display.name().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    bench::EnsureRuntimeFolder(folder.path());
    QGuiApplication app(argc, argv);
    const QString programFolder = folder.filePath(QStringLiteral("programm"));
    WriteFolder(programFolder);
    double seconds = 0;
    std::vector<Sample> samples;
    {
      Stand stand(programFolder);
      samples = Soak(stand, &seconds);
    }
    std::printf("stand soak: %d slide changes of a %d-slide show, %d new runs, in %.0f s\n",
                kChanges, kSlides, kChanges / kSlides, seconds);
    const Sample* from = nullptr;
    for (const Sample& s : samples) {
      std::printf("stand soak: after change %5d  RSS %8ld kB  %3d file descriptors\n", s.change,
                  s.kb, s.descriptors);
      if (s.change == kFirstSample) from = &s;
    }
    if (!from) Break(QStringLiteral("no sample at change %1").arg(kFirstSample));
    const auto highest = [&](int first, int last) {
      long kb = 0;
      for (const Sample& s : samples) {
        if (s.change >= first && s.change <= last) kb = std::max(kb, s.kb);
      }
      return kb;
    };
    const double growth =
        (highest(kChanges - 4000, kChanges) - highest(kFirstSample, kFirstSample + 4000)) * 1024 /
        1e6;
    const int descriptors = samples.back().descriptors - from->descriptors;
    const bool memoryOk = growth <= kLimitMB;
    const bool descriptorsOk = descriptors <= kLimitDescriptors;
    std::printf("%-62s %8.3f  (limit %.2f)  %s\n",
                "stand soak: highest RSS, changes 16000-20000 over 2000-6000, MB", growth, kLimitMB,
                memoryOk ? "ok" : "OVER");
    std::printf("%-62s %8d  (limit %d)  %s\n",
                "stand soak: file descriptors more at change 20000 than at 2000", descriptors,
                kLimitDescriptors, descriptorsOk ? "ok" : "OVER");
    return memoryOk && descriptorsOk ? 0 : 1;
  } catch (const Broken& broken) {
    folder.setAutoRemove(false);
    std::fprintf(stderr, "stand soak: the run broke: %s\nstand soak: folder kept: %s\n",
                 broken.why.c_str(), qPrintable(folder.path()));
    return 1;
  }
}
