// A long visit: a copy of the Release executable in a program folder of its own with a 50-slide
// show, on an Xvfb display of its own, stepped through 1,000 slide changes with the player's keys.
// Every change is waited for on the screen; the resident memory of the program (and of the X
// server, for information) is read from /proc every 100 changes, each time on slide 1. Prints
// the samples and their growth (the median of the last quarter over that of the second) against
// its limit.
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/virtual_display.h"
#include "tests/e2e/places.h"

namespace {

using bench::Break;
using bench::ProgramUnderTest;
using bench::ResidentKB;
using bench::VirtualDisplay;

constexpr int kSlides = 50;
constexpr int kChanges = 1000;
constexpr int kSampleEvery = 100;
constexpr double kLimitMB = 1.0;
// One round trip, 1 -> 50 -> 1, is this many changes. Stretching switches on at the first
// scaled picture and stays on, so a slide looks the same every time only from the second
// round trip on: the first one records how each slide looks, the later ones are compared.
constexpr int kRoundTrip = 2 * (kSlides - 1);

// Client coordinates of the main window, from its design.
using places::kDemo;
using places::kEnde;

// ---- The program folder --------------------------------------------------------------

// A picture with something to look at: a gradient in the slide's own hue, a grid, a
// measured curve and the slide's number, so that no two slides look alike.
QImage DrawSlide(int n, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const int hue = (n * 137) % 360;
  QLinearGradient gradient(0, 0, size.width(), size.height());
  gradient.setColorAt(0, QColor::fromHsv(hue, 90, 250));
  gradient.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 120));
  painter.fillRect(image.rect(), gradient);
  painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
  const int step = 20 + n % 5 * 8;
  for (int x = 0; x < size.width(); x += step) painter.drawLine(x, 0, x, size.height());
  for (int y = 0; y < size.height(); y += step) painter.drawLine(0, y, size.width(), y);
  QPainterPath curve;
  for (int x = 0; x <= size.width(); x += 4) {
    const double t = x / double(size.width());
    const double y = size.height() * (0.55 - 0.35 * std::sin(t * (3 + n % 7) + n) * (1 - t * 0.5));
    if (x == 0) {
      curve.moveTo(x, y);
    } else {
      curve.lineTo(x, y);
    }
  }
  painter.setPen(QPen(QColor::fromHsv((hue + 180) % 360, 255, 200), 3 + n % 4));
  painter.drawPath(curve);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::max(24, size.height() / 5));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(image.rect(), Qt::AlignCenter,
                   QStringLiteral("Folie %1\n%2 × %3").arg(n).arg(size.width()).arg(size.height()));
  return image;
}

struct SlideKind {
  QSize size;
  const char* format;
  bool progressive;
};

// Sizes and formats in turn: most fit the show area (1020 × 600 with the frame), some
// are larger and are made smaller to fit, one of them far larger.
const SlideKind kKinds[] = {
    {{640, 480}, "jpg", false},  {{1020, 600}, "jpg", false}, {{320, 240}, "bmp", false},
    {{1280, 800}, "jpg", true},  {{800, 600}, "jpg", false},  {{900, 500}, "bmp", false},
    {{1024, 768}, "jpg", false}, {{480, 600}, "jpg", true},   {{2400, 1600}, "jpg", false},
    {{1000, 560}, "bmp", false}, {{760, 420}, "jpg", false},  {{1600, 1200}, "jpg", true},
    {{400, 300}, "jpg", false},
};

// The captions' sizes and weights, as a demo's author varies them.
const struct {
  const char* size;
  const char* bold;
} kCaptionStyles[] = {{"12", "wahr"},     {"10", "falsch"}, {"14", "wahr"},
                      {"9.75", "falsch"}, {"16", "Wahr"},   {"8", "falsch"}};

void WriteFolder(const QString& folder) {
  if (!QDir().mkpath(folder + QStringLiteral("/daten"))) {
    Break(QStringLiteral("cannot make ") + folder + QStringLiteral("/daten"));
  }
  const QString target = folder + QStringLiteral("/morvix-demo");
  if (!QFile::copy(QStringLiteral(MORVIX_DEMO_EXECUTABLE), target) ||
      !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    Break(QStringLiteral("cannot copy " MORVIX_DEMO_EXECUTABLE " to ") + target);
  }
  QString script;
  for (int n = 1; n <= kSlides; ++n) {
    const SlideKind& kind = kKinds[(n - 1) % std::size(kKinds)];
    const QString name = QStringLiteral("folie%1.%2").arg(n, 2, 10, QChar(u'0')).arg(kind.format);
    QImageWriter writer(folder + QStringLiteral("/daten/") + name);
    writer.setQuality(88);
    writer.setProgressiveScanWrite(kind.progressive);
    if (!writer.write(DrawSlide(n, kind.size))) {
      Break(QStringLiteral("cannot write ") + name + QStringLiteral(": ") + writer.errorString());
    }
    const auto& style = kCaptionStyles[(n - 1) % std::size(kCaptionStyles)];
    QString caption = QStringLiteral("Folie %1: Messreihe laden, prüfen und auswerten").arg(n);
    if (n % 3 == 0) caption += QStringLiteral(", mit Kurvenanpassung und Export der Ergebnisse");
    script += QStringLiteral("%1,0,0,%2,%3,&H00000000&,&H0080C0FF&,1,10,\"%4\"\r\n")
                  .arg(name, QLatin1String(style.size), QLatin1String(style.bold), caption);
  }
  QFile file(folder + QStringLiteral("/morvix.dmo"));
  if (!file.open(QIODevice::WriteOnly) || file.write(script.toLatin1()) < 0) {
    Break(QStringLiteral("cannot write morvix.dmo"));
  }
}

// The show area once it has stopped changing: two reads in a row alike.
size_t SettledShowArea(bench::XConnection& x, ProgramUnderTest& program) {
  size_t last = program.ShowHash();
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    x.Pump(bench::Clock::now() + std::chrono::milliseconds(25));
    const size_t now = program.ShowHash();
    if (now == last) return now;
    program.CheckRunning();
    if (timer.elapsed() > 15000) Break(QStringLiteral("the show area does not settle"));
    last = now;
  }
}

struct Sample {
  int change;
  int slide;
  long kb;
  long serverKB;  // the X server's
};

// Walks the show and returns the memory samples.
std::vector<Sample> Soak(bench::XConnection& x, ProgramUnderTest& program,
                         const QString& executable, pid_t server, double* seconds,
                         qint64* slowestMs) {
  program.Start(executable, {});
  program.StartShow();
  // The slowest pace keeps the show's own timer out of the walk: it moves the show on only
  // when a change takes longer than 20 s.
  program.SlowestPace();

  std::map<int, size_t> looks;  // slide -> its show area
  int slide = 1;
  int direction = 1;
  size_t before = SettledShowArea(x, program);
  looks[slide] = before;
  std::vector<Sample> samples;
  QElapsedTimer run;
  run.start();
  *slowestMs = 0;
  for (int change = 1; change <= kChanges; ++change) {
    // Forward to the last slide and back to the first (Right at the last slide would change
    // nothing and a second one would end the show; Left at the first changes nothing),
    // then to slide 2 and back: 100 changes a round, each ending on slide 1 with the same
    // slides held, so that the samples compare like with like.
    const int step = (change - 1) % kSampleEvery;
    direction = step < kSlides - 1 || step == 2 * (kSlides - 1) ? 1 : -1;
    const int next = slide + direction;
    const bool compare = change > kRoundTrip;
    QElapsedTimer timer;
    timer.start();
    program.Key(direction > 0 ? bench::kRight : bench::kLeft);
    size_t now = 0;
    for (;;) {
      now = program.ShowHash();
      if (now != before) {
        if (!compare) {
          now = SettledShowArea(x, program);
          if (now != before) break;
        } else if (now == looks[next]) {
          break;
        }
      }
      program.CheckRunning();
      if (timer.elapsed() > 15000) {
        QString shown = QStringLiteral("none of the slides");
        for (const auto& [n, look] : looks) {
          if (look == now) shown = QStringLiteral("slide %1").arg(n);
        }
        Break(QStringLiteral("change %1 to slide %2 (%3) not seen in 15 s; the screen shows %4")
                  .arg(change)
                  .arg(next)
                  .arg(direction > 0 ? QStringLiteral("Right") : QStringLiteral("Left"))
                  .arg(shown));
      }
      x.Pump(bench::Clock::now() + std::chrono::milliseconds(10));
    }
    *slowestMs = std::max(*slowestMs, timer.elapsed());
    if (!compare) looks[next] = now;
    before = now;
    slide = next;
    if (change == kRoundTrip) {
      // From here on each change is told by the slide it must show.
      std::vector<size_t> seen;
      for (const auto& [n, look] : looks) seen.push_back(look);
      std::sort(seen.begin(), seen.end());
      if (looks.size() != kSlides || std::adjacent_find(seen.begin(), seen.end()) != seen.end()) {
        Break(QStringLiteral("two slides look alike; changes could not be told apart"));
      }
    }
    if (change % kSampleEvery == 0) {
      samples.push_back({change, slide, ResidentKB(program.pid()), ResidentKB(server)});
    }
  }
  *seconds = run.elapsed() / 1000.0;
  program.CheckRunning();

  // The visitor leaves: "abbrechen", then "Ende".
  program.Key(bench::kEscape);
  x.WaitFor(QStringLiteral("the menu again"), [&] { return program.ButtonShown(kDemo); });
  program.Click(kEnde);
  const int status = program.WaitForExit();
  if (status != 0) Break(QStringLiteral("the program ends with status %1").arg(status));
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunOnDisplay(
      argc, argv, "soak", QSize(1280, 1024),
      [](VirtualDisplay& display, bench::XConnection& x, const QString& folder) {
        const QString programFolder = folder + QStringLiteral("/programm");
        WriteFolder(programFolder);
        double seconds = 0;
        qint64 slowest = 0;
        ProgramUnderTest program(x, "the program", programFolder + QStringLiteral("/stderr.txt"));
        const std::vector<Sample> samples =
            Soak(x, program, programFolder + QStringLiteral("/morvix-demo"), display.pid(),
                 &seconds, &slowest);
        std::printf(
            "soak: %d slide changes of a %d-slide show in %.0f s, each seen on the screen "
            "(slowest %lld ms)\n",
            kChanges, kSlides, seconds, static_cast<long long>(slowest));
        std::vector<double> kb;
        for (const Sample& s : samples) {
          std::printf("soak: RSS after change %4d (slide %2d)  %8ld kB  (X server %8ld kB)\n",
                      s.change, s.slide, s.kb, s.serverKB);
          kb.push_back(static_cast<double>(s.kb));
        }
        return bench::Check("soak: RSS growth, last quarter over second quarter, MB",
                            bench::Growth(kb) * 1024 / 1e6, kLimitMB)
                   ? 0
                   : 1;
      });
}
