// A week at a stand, compressed: a copy of the Release executable started with --endlos on an
// Xvfb display of its own, its demo folder given as a link, `current`, to one version folder
// of several, as a fleet's content tool lays them out. It is stepped through 100,000 slide
// changes with the player's keys: at the end of each run a visitor's three ">>  vor" and one
// "<<  zurück" take the show two past its last slide, where the stand starts a new run, 10,000
// runs of a 10-slide show in all. Every 1,000 runs a new version is laid out in a folder of its
// own and the link swapped in one step (`ln -s vN tmp && mv -T tmp current`); every tenth
// version has a slide whose picture is missing, which the stand leaves out of its runs. Each
// version's first slide has a colour of its own, so the screen tells which version a run
// plays, and each run's last slide and the next run's first are seen on the screen before the
// next keys are sent. Every tenth of a version's runs the resident memory, open file descriptors
// and threads of the program and the resident memory of its X server are read from /proc; each
// series' growth (the median of its last quarter over that of its second) is held against its
// limit. With --changes N it runs N changes, with the versions switched every tenth of the
// runs, so that a shorter soak sees as many versions.
#include <unistd.h>

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/virtual_display.h"
#include "tests/e2e/places.h"

namespace {

using bench::Break;
using bench::ProgramUnderTest;

constexpr int kSlides = 10;
constexpr int kDefaultChanges = 100000;
constexpr int kVersions = 10;         // versions laid out over a soak
constexpr int kFailingEvery = 10;     // every tenth version has a slide that fails:
constexpr int kFailingVersion = 5;    // the fifth, fifteenth, ... so that the soak goes on after
constexpr int kMissingSlide = 5;      // the slide whose picture is missing in those versions
constexpr int kSamplesAVersion = 10;  // readings of /proc in each version's runs
constexpr double kLimitMB = 1.0;
constexpr double kLimitCount = 0;
const QSize kScreen(1280, 1024);
// Before a sample, the stand has drawn nothing for this long.
constexpr int kSettleMs = 300;
// The keys are sent this far apart: a visitor quick at the keys.
constexpr int kKeyGapMs = 3;

// The colour of version `v`'s first slide, and of the other slides, which all versions share.
QRgb FirstSlideColour(int v) { return QColor::fromHsv(v * 47 % 360, 255, 255).rgb() & 0xffffff; }
QRgb SlideColour(int n) { return QColor::fromHsv(n * 36 % 360, 90, 160).rgb() & 0xffffff; }
QRgb LastSlideColour() { return SlideColour(kSlides); }

QString VersionName(int v) { return QStringLiteral("v%1").arg(v); }

bool Fails(int v) { return v % kFailingEvery == kFailingVersion; }

// The slides a run of version `v` plays.
int PlayedSlides(int v) { return Fails(v) ? kSlides - 1 : kSlides; }

// Lays out version `v` in a folder of its own beside `current`: the script and its pictures,
// the first a BMP in the version's colour and the last a BMP in a colour of its own (both read
// back from the screen exactly), the others JPEGs, some made smaller to fit the show area.
void WriteVersion(const QString& base, int v) {
  const QString folder = base + QLatin1Char('/') + VersionName(v);
  if (!QDir().mkpath(folder + QStringLiteral("/daten"))) Break(QStringLiteral("no data folder"));
  QString script;
  for (int n = 1; n <= kSlides; ++n) {
    const bool first = n == 1;
    const bool exact = first || n == kSlides;
    const QString name = QStringLiteral("folie%1.%2").arg(n).arg(exact ? "bmp" : "jpg");
    if (!(Fails(v) && n == kMissingSlide)) {
      QImage picture(n % 3 == 0 ? QSize(1400, 900) : QSize(640, 480), QImage::Format_RGB32);
      picture.fill(first ? FirstSlideColour(v) : SlideColour(n));
      QPainter(&picture).drawText(picture.rect(), Qt::AlignCenter,
                                  QStringLiteral("%1 / %2").arg(n).arg(VersionName(v)));
      if (!picture.save(folder + QStringLiteral("/daten/") + name, exact ? "BMP" : "JPG", 90)) {
        Break(QStringLiteral("cannot write ") + name);
      }
    }
    script += QStringLiteral("%1,0,0,12,wahr,&H0&,&HFFFFFF&,1,10,\"Folie %2, Version %3\"\r\n")
                  .arg(name)
                  .arg(n)
                  .arg(v);
  }
  QFile file(folder + QStringLiteral("/morvix.dmo"));
  if (!file.open(QIODevice::WriteOnly) || file.write(script.toLatin1()) < 0) {
    Break(QStringLiteral("cannot write morvix.dmo"));
  }
}

// Makes `current` name version `v` in one step, as a fleet's update does: a new link beside it,
// renamed over it.
void SwapTo(const QString& base, int v) {
  const QByteArray link = QFile::encodeName(base + QStringLiteral("/current"));
  const QByteArray fresh = QFile::encodeName(base + QStringLiteral("/current.neu"));
  unlink(fresh.constData());
  if (symlink(VersionName(v).toLatin1().constData(), fresh.constData()) != 0 ||
      rename(fresh.constData(), link.constData()) != 0) {
    Break(QStringLiteral("cannot swap the link to ") + VersionName(v));
  }
}

struct Sample {
  int run;
  int version;
  long kb;
  int descriptors;
  int threads;
  long serverKB;
};

class Stand {
 public:
  Stand(bench::XConnection& x, pid_t server, const QString& programFolder, const QString& base)
      : x_(x),
        server_(server),
        program_(x, "the stand", programFolder + QStringLiteral("/stderr.txt")),
        executable_(programFolder + QStringLiteral("/morvix-demo")),
        base_(base) {}

  void Start() {
    program_.Start(executable_, {QStringLiteral("--endlos"), QStringLiteral("--ordner"),
                                 base_ + QStringLiteral("/current")});
    program_.Focus();
  }

  // The middle of the show area, where each slide shows its own colour.
  QRgb Middle() {
    const QPoint at = places::kShowArea.center() + QPoint(0, -80);
    return program_.Grab(QRect(at, QSize(1, 1))).pixel(0, 0) & 0xffffff;
  }

  // Waits up to `timeoutMs` for the screen to show `colour`.
  bool Shows(QRgb colour, int timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (Middle() != colour) {
      CheckRunning();
      if (timer.elapsed() > timeoutMs) return false;
      QThread::msleep(5);
    }
    return true;
  }

  void WaitFor(QRgb colour, const QString& what) {
    if (!Shows(colour)) Break(QStringLiteral("not seen in 30 s: ") + what);
  }

  // One run of a show of `slides` slides, from its slide 1: to the last slide with ">>  vor",
  // seen on the screen, then three more ">>  vor" and one "<<  zurück", which take the show two
  // past its last slide, where the stand starts a new run. Returns the version whose slide 1 the
  // new run shows, of `expected` (tried first) and `other`.
  int Run(int slides, int expected, int other) {
    for (int i = 1; i < slides; ++i) Key(bench::kRight);
    WaitFor(LastSlideColour(), QStringLiteral("the last slide"));
    Key(bench::kRight);
    Key(bench::kRight);
    Key(bench::kRight);
    Key(bench::kLeft);
    int shown = 0;
    QElapsedTimer timer;
    timer.start();
    while (!shown) {
      const QRgb now = Middle();
      if (now == FirstSlideColour(expected)) shown = expected;
      if (now == FirstSlideColour(other)) shown = other;
      CheckRunning();
      if (!shown && timer.elapsed() > 30000) {
        Break(QStringLiteral("no new run of %1 in 30 s: the screen shows #%2")
                  .arg(VersionName(expected))
                  .arg(now, 6, 16, QChar(u'0')));
      }
      if (!shown) QThread::msleep(2);
    }
    return shown;
  }

  // Read once the stand has taken every key sent and stands still on slide 1 of the version,
  // so that every sample is taken in the same place with the same slides held.
  Sample Read(int run, int version) {
    x_.WaitQuiet(kSettleMs, kSettleMs);
    if (!Shows(FirstSlideColour(version), 0)) {
      Break(QStringLiteral("not slide 1 of %1 at run %2").arg(VersionName(version)).arg(run));
    }
    const qint64 pid = program_.pid();
    return {run,
            version,
            bench::ResidentKB(pid),
            bench::OpenDescriptors(pid),
            bench::Threads(pid),
            bench::ResidentKB(server_)};
  }

  void CheckRunning() { program_.CheckRunning(); }

 private:
  // A key's press taken by the X server in the same millisecond as the release before it
  // counts as the key held down (auto repeat), which the show does not step on: each key is
  // waited for at the server, and the next one comes some milliseconds later.
  void Key(xcb_keysym_t key) {
    x_.Key(key);
    x_.Sync();
    QThread::msleep(kKeyGapMs);
  }

  bench::XConnection& x_;
  pid_t server_;
  ProgramUnderTest program_;
  QString executable_;
  QString base_;
};

struct Soaked {
  std::vector<Sample> samples;
  int changes = 0;
  int runs = 0;
  double seconds = 0;
};

Soaked Soak(Stand& stand, const QString& base, int changes) {
  const int runs = changes / kSlides;
  const int runsAVersion = runs / kVersions;
  const int sampleEvery = runsAVersion / kSamplesAVersion;
  if (sampleEvery < 1 || runsAVersion % kSamplesAVersion != 0) {
    Break(QStringLiteral("--changes must be a multiple of %1")
              .arg(kSlides * kVersions * kSamplesAVersion));
  }
  int version = 1;
  WriteVersion(base, version);
  SwapTo(base, version);
  stand.Start();
  stand.WaitFor(FirstSlideColour(version), QStringLiteral("slide 1 of version 1"));

  Soaked soaked;
  QElapsedTimer timer;
  timer.start();
  int late = -1;  // runs of the old version since the link was swapped; -1: none swapped
  int old = 0;
  for (int run = 1; run <= runs; ++run) {
    if (run > 1 && (run - 1) % runsAVersion == 0) {
      // A new version, while slide 1 of a run of the old one is up: the stand looks at its
      // folder for the next run during this run's last slide, so the next run is the new one.
      old = version++;
      WriteVersion(base, version);
      SwapTo(base, version);
      late = 0;
    }
    // The run on the screen is of the old version until the stand has taken the new one.
    const int playing = late >= 0 ? old : version;
    const int shown = stand.Run(PlayedSlides(playing), version, late >= 0 ? old : version);
    soaked.changes += PlayedSlides(playing);
    soaked.runs = run;
    if (late >= 0) {
      if (shown == version) {
        late = -1;
      } else if (++late == 3) {
        Break(QStringLiteral("the stand does not take %1 (%2 runs after the link was swapped)")
                  .arg(VersionName(version))
                  .arg(late));
      }
    }
    if (run % sampleEvery == 0) soaked.samples.push_back(stand.Read(run, shown));
  }
  soaked.seconds = timer.elapsed() / 1000.0;
  stand.CheckRunning();
  return soaked;
}

}  // namespace

int main(int argc, char** argv) {
  int changes = kDefaultChanges;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--changes") == 0 && i + 1 < argc) {
      changes = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: morvix-stand-soak-bench [--changes N]\n");
      return 2;
    }
  }
  return bench::RunOnDisplay(
      argc, argv, "stand soak", kScreen,
      [&](bench::VirtualDisplay& display, bench::XConnection& x, const QString& folderPath) {
        const QDir folder(folderPath);
        const QString programFolder = folder.filePath(QStringLiteral("programm"));
        const QString base = folder.filePath(QStringLiteral("inhalt"));
        QDir().mkpath(programFolder);
        QDir().mkpath(base);
        const QString executable = programFolder + QStringLiteral("/morvix-demo");
        if (!QFile::copy(QStringLiteral(MORVIX_DEMO_EXECUTABLE), executable) ||
            !QFile::setPermissions(executable,
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
          Break(QStringLiteral("cannot copy the program"));
        }
        Stand stand(x, display.pid(), programFolder, base);
        const Soaked soaked = Soak(stand, base, changes);
        std::printf(
            "stand soak: %d slide changes, %d runs, %d versions (version %d with slide %d's "
            "picture "
            "missing), in %.0f s\n",
            soaked.changes, soaked.runs, kVersions, kFailingVersion, kMissingSlide, soaked.seconds);
        std::vector<double> kb, descriptors, threads, serverKB;
        for (const Sample& s : soaked.samples) {
          std::printf(
              "stand soak: after run %5d (%-3s)  RSS %8ld kB  %3d file descriptors  %2d threads  "
              "X server %8ld kB\n",
              s.run, qPrintable(VersionName(s.version)), s.kb, s.descriptors, s.threads,
              s.serverKB);
          kb.push_back(static_cast<double>(s.kb));
          descriptors.push_back(s.descriptors);
          threads.push_back(s.threads);
          serverKB.push_back(static_cast<double>(s.serverKB));
        }
        QFile log(programFolder + QStringLiteral("/stderr.txt"));
        if (log.open(QIODevice::ReadOnly)) {
          const QByteArray text = log.readAll().trimmed();
          const QList<QByteArray> lines = text.isEmpty() ? QList<QByteArray>() : text.split('\n');
          std::printf("stand soak: the stand's standard error, %lld lines%s\n",
                      static_cast<long long>(lines.size()),
                      lines.size() > 6 ? ", the first six:" : "");
          for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), 6); ++i) {
            std::printf("  %s\n", lines[i].constData());
          }
        }
        bool ok = true;
        ok &= bench::Check("stand soak: RSS growth, last quarter over second, MB",
                           bench::Growth(kb) * 1024 / 1e6, kLimitMB);
        ok &= bench::Check("stand soak: X server RSS growth, last quarter over second, MB",
                           bench::Growth(serverKB) * 1024 / 1e6, kLimitMB);
        ok &= bench::Check("stand soak: file descriptors, last quarter over second",
                           bench::Growth(descriptors), kLimitCount);
        ok &= bench::Check("stand soak: threads, last quarter over second", bench::Growth(threads),
                           kLimitCount);
        return ok ? 0 : 1;
      });
}
