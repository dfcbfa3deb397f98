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
// form of the other benchmarks. After the shipped demonstration's steps the program leaves
// the show for the menu with Escape, timed the same way and compared with its own steps.
//
// Memory: the program's resident memory after each step of the shipped demonstration, the
// most of it against that of a bare Qt window with the same backdrop, and what is left above
// the bare window once the pixels of the slides the show holds are taken off. Then the
// program alone and feh alone, each on an X server of its own, walk the shipped
// demonstration once more while the resident memory of the program and of its X server are
// read after each step: pixels kept on the server count as much as pixels kept at home.
//
// When a step is done: every drawing request into a window is reported by DAMAGE (raw
// rectangles) as soon as the server has carried it out, so the pixels are in the frame
// buffer when the event is sent. A step begins when the key press is sent and ends at the
// last damage that touches the show area before the window has stayed quiet for 250 ms:
// a program may draw a slide in several requests (or in several paints), and the slide is
// complete on the screen only with the last of them. Damage outside the show area (a
// button's caption, the caption bar) does not end a step. Each step must change the show
// area's pixels, and the show area must be as the previous step left it when the next one
// begins; either failing breaks the run.
#include <unistd.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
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
using bench::Check;
using bench::kEscape;
using bench::kLeft;
using bench::kRight;
using bench::ProgramUnderTest;
using bench::ResidentKB;
using bench::VirtualDisplay;
using bench::XConnection;

constexpr double kLimitShipped = 0.5;
constexpr double kLimitPhotos = 0.05;
constexpr double kLimitP90Ms = 12;
constexpr double kLimitMemory = 1.70;
// What the program holds above the bare window besides its slides' pixels: Qt's objects for
// its controls, the backdrop's ready pixels, the library and font pages the bare window does
// not touch. Today's figure rounded up to the next MB.
constexpr double kLimitAboveBareMB = 14;
// From the show back to the menu, key press to pixels, against a step of the same run.
constexpr double kLimitMenu = 2;
// Returns spread widely within one run (1.7 to 5.8 ms on a quiet machine): the median of seven
// moved the ratio by half from run to run, that of fifteen holds it closer.
constexpr int kMenuReturns = 15;

// The screen is wide enough to hold feh's window at its left and the program's window,
// which centres itself, beside it.
constexpr int kScreenWidth = 3072;
constexpr int kScreenHeight = 1024;
// The screen of the X servers of the memory walk: one window each.
const QSize kAloneScreen(1280, 1024);

// The free part of the show area a slide's picture is fitted into.
const QSize kFitted(places::kShowArea.width() - 4, places::kShowArea.height() - 4);

constexpr int kPhotos = 10;
const QSize kPhotoSize(6000, 4000);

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

// The bytes the show holds for a slide's picture: decoded at its fitted size, 32 bits a
// pixel. The shipped pictures all fit the show area as they are.
qint64 HeldBytes(const QString& picture) {
  QSize size = QImageReader(picture).size();
  if (!size.isValid()) Break(QStringLiteral("cannot read the size of ") + picture);
  if (size.width() > kFitted.width() || size.height() > kFitted.height()) {
    size = size.scaled(kFitted, Qt::KeepAspectRatio);
  }
  return qint64{size.width()} * size.height() * 4;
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
  f.median = bench::Median(ms);
  f.min = ms.front();
  f.max = ms.back();
  // The nearest rank: the smallest value that at least 90 % of the steps do not exceed.
  f.p90 = ms[static_cast<size_t>(std::ceil(0.9 * n)) - 1];
  return f;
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
  int peakSlide = 0;         // the slide shown when it was read
};

// Starts the program of `folder` and takes it from the menu into a show at the slowest pace.
void StartInShow(ProgramUnderTest& program, const QString& folder) {
  program.Start(folder + QStringLiteral("/morvix-demo"), {});
  program.StartShow();
  program.SlowestPace();
}

// feh as the benchmark runs it: no cache, larger pictures made smaller to fit.
void StartFeh(ProgramUnderTest& feh, const QStringList& pictures) {
  feh.StartFeh({QStringLiteral("--cache-size"), QStringLiteral("0"), QStringLiteral("--scale-down"),
                QStringLiteral("--image-bg"), QStringLiteral("black")},
               pictures);
}

// Leaves the show for the menu with Escape ("abbrechen") `times` times, timed from the key
// press to the menu's pixels; each time the show is started again and a step taken, untimed,
// so that every return leaves a show that has been playing.
std::vector<double> ReturnsToMenu(ProgramUnderTest& program, int times) {
  std::vector<double> ms;
  for (int i = 1; i <= times; ++i) {
    ms.push_back(program.Step(kEscape, QStringLiteral("back to the menu %1").arg(i)));
    program.StartShow();
    program.Forget();
    program.Step(kRight, QStringLiteral("a step after the show started again"));
  }
  program.CheckRunning();
  return ms;
}

// Starts both programs on the case's demo and steps them alternately.
Result RunCase(XConnection& x, const Case& c) {
  const QStringList pictures = SlidePictures(c.folder);
  const int slides = static_cast<int>(pictures.size());

  // feh first: the program's slow pace runs from its last key press, so the program is made
  // ready last, just before the steps.
  ProgramUnderTest feh(x, "feh", c.folder + QStringLiteral("/feh-stderr.txt"));
  StartFeh(feh, pictures);
  ProgramUnderTest ours(x, "ours", c.folder + QStringLiteral("/stderr.txt"));
  StartInShow(ours, c.folder);
  if (ours.place().intersects(feh.place())) Break(QStringLiteral("the two windows overlap"));

  Result result;
  const auto read = [&](int slide) {
    const long kb = ResidentKB(ours.pid());
    if (kb > result.oursPeakKB) {
      result.oursPeakKB = kb;
      result.peakSlide = slide;
    }
  };
  for (int pass = 1; pass <= c.passes; ++pass) {
    // Forward from the first slide to the last, then back to the first: the program pauses
    // on "<<  zurück", and its next ">>  vor" plays on.
    for (int s = 2; s <= slides; ++s) {
      const QString what =
          QStringLiteral("%1, step to slide %2").arg(QLatin1String(c.title)).arg(s);
      result.ours.push_back(ours.Step(kRight, what));
      read(s);
      result.feh.push_back(feh.Step(kRight, what));
    }
    for (int s = slides - 1; s >= 1; --s) {
      const QString what =
          QStringLiteral("%1, step back to slide %2").arg(QLatin1String(c.title)).arg(s);
      result.oursBack.push_back(ours.Step(kLeft, what));
      read(s);
      result.fehBack.push_back(feh.Step(kLeft, what));
    }
  }
  result.menu = ReturnsToMenu(ours, c.menuReturns);
  return result;
}

// The resident memory of a bare Qt window of the main window's size that has painted the
// same backdrop, once it has settled: read until three readings 100 ms apart agree.
long BareWindowKB(XConnection& x, const QString& log) {
  ProgramUnderTest bare(x, "the bare window", log);
  bare.StartWithClass(QStringLiteral(MORVIX_STARTUP_PROBE),
                      {QStringLiteral("bare"), QStringLiteral("stay")},
                      QByteArrayLiteral("morvix-startup-probe"));
  std::vector<long> readings;
  x.WaitFor(
      QStringLiteral("the bare window's memory settled"),
      [&] {
        readings.push_back(ResidentKB(bare.pid()));
        const size_t n = readings.size();
        return n >= 3 && readings[n - 1] == readings[n - 3];
      },
      20000, 100);
  return readings.back();
}

// The most resident memory of a program and of its X server, read after each step.
struct Footprint {
  long programKB = 0;
  long serverKB = 0;
  long bothKB = 0;         // the most of the two together
  long emptyServerKB = 0;  // the X server before the program was started
};

// The program (or feh) alone on an X server of its own, walked through the shipped
// demonstration to its last slide and back.
Footprint AloneOnItsServer(bool isFeh, const QString& folder, const QString& home,
                           const QStringList& pictures) {
  VirtualDisplay display(kAloneScreen);
  XConnection x(display.name());
  x.environment.insert(QStringLiteral("HOME"), home);
  Footprint f;
  f.emptyServerKB = ResidentKB(display.pid());
  ProgramUnderTest program(x, isFeh ? "feh" : "ours",
                           folder + (isFeh ? QStringLiteral("/feh-alone-stderr.txt")
                                           : QStringLiteral("/alone-stderr.txt")));
  if (isFeh) {
    StartFeh(program, pictures);
  } else {
    StartInShow(program, folder);
  }
  const auto read = [&] {
    const long programKB = ResidentKB(program.pid());
    const long serverKB = ResidentKB(display.pid());
    f.programKB = std::max(f.programKB, programKB);
    f.serverKB = std::max(f.serverKB, serverKB);
    f.bothKB = std::max(f.bothKB, programKB + serverKB);
  };
  const int slides = static_cast<int>(pictures.size());
  for (int s = 2; s <= slides; ++s) {
    program.Step(kRight, QStringLiteral("alone, step to slide %1").arg(s));
    read();
  }
  for (int s = slides - 1; s >= 1; --s) {
    program.Step(kLeft, QStringLiteral("alone, step back to slide %1").arg(s));
    read();
  }
  return f;
}

void PrintSteps(const char* who, const std::vector<double>& ms) {
  std::printf("  %-4s", who);
  for (double v : ms) std::printf(" %.1f", v);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  bool trace = false;
  bool menuOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--trace") == 0) {
      trace = true;
    } else if (std::strcmp(argv[i], "--menu-only") == 0) {
      menuOnly = true;
    } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
      Executable() = QFile::decodeName(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: morvix-slide-change-bench [--trace] [--menu-only] [--program EXECUTABLE]\n");
      return 2;
    }
  }
  QElapsedTimer run;
  run.start();
  return bench::RunOnDisplay(
      argc, argv, "slide change", QSize(kScreenWidth, kScreenHeight),
      [&](VirtualDisplay&, XConnection& x, const QString& folderPath) {
        const QDir folder(folderPath);
        const QString home = folder.filePath(QStringLiteral("home"));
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

        x.trace = trace;
        const long bareKB = BareWindowKB(x, folder.filePath(QStringLiteral("bare-stderr.txt")));
        const Case shippedCase{"shipped demonstration", shipped, menuOnly ? 1 : 2, kMenuReturns};
        const Case photoCase{"6000x4000 photos", photos, 1, 0};
        Result a;
        Result b;
        Footprint ours;
        Footprint feh;
        a = RunCase(x, shippedCase);
        const QStringList pictures = SlidePictures(shipped);
        const Figures menu = Summarise(a.menu);
        qint64 heldBytes = 0;
        for (int s = a.peakSlide - 1; s <= a.peakSlide + 1; ++s) {
          if (s >= 1 && s <= pictures.size()) heldBytes += HeldBytes(pictures[s - 1]);
        }
        const double aboveBareMB = (a.oursPeakKB - bareKB) * 1024 / 1e6;
        // The lines a change to the switch between menu and show can move, in a minute.
        const auto menuAndMemory = [&] {
          std::printf("back to the menu, %zu times, ms: median %.1f (min %.1f, max %.1f)\n",
                      a.menu.size(), menu.median, menu.min, menu.max);
          PrintSteps("ours", a.menu);
          std::printf(
              "resident memory: the program, the most after a step of the shipped "
              "demonstration, %ld kB (at slide %d); a bare Qt window with the backdrop %ld kB; "
              "%.1f MB above it, of which the three slides held around slide %d take %.1f MB\n",
              a.oursPeakKB, a.peakSlide, bareKB, aboveBareMB, a.peakSlide, heldBytes / 1e6);
          bool ok = Check("back to the menu / a step, shipped demonstration",
                          menu.median / Summarise(a.ours).median, kLimitMenu);
          ok &= Check("resident memory during the shipped demonstration / bare window",
                      static_cast<double>(a.oursPeakKB) / bareKB, kLimitMemory);
          ok &= Check("memory above the bare window, less the held slides' pixels, MB",
                      aboveBareMB - heldBytes / 1e6, kLimitAboveBareMB);
          return ok;
        };
        if (menuOnly) {
          std::printf("slide change, shipped demonstration, %zu steps, ms: ours median %.1f\n",
                      a.ours.size(), Summarise(a.ours).median);
          return menuAndMemory() ? 0 : 1;
        }
        b = RunCase(x, photoCase);
        ours = AloneOnItsServer(false, shipped, home, pictures);
        feh = AloneOnItsServer(true, shipped, home, pictures);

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
        std::printf(
            "memory alone on an X server of its own, the most after a step of the shipped "
            "demonstration, kB: ours %ld + X server %ld (most together %ld); feh %ld + X server "
            "%ld "
            "(most together %ld); the X server before either program %ld and %ld\n",
            ours.programKB, ours.serverKB, ours.bothKB, feh.programKB, feh.serverKB, feh.bothKB,
            ours.emptyServerKB, feh.emptyServerKB);
        std::printf("(%.0f s in all)\n", run.elapsed() / 1000.0);
        bool ok = true;
        ok &= Check("slide change / feh, shipped demonstration", oursA.median / fehA.median,
                    kLimitShipped);
        ok &=
            Check("slide change / feh, 6000x4000 photos", oursB.median / fehB.median, kLimitPhotos);
        ok &= Check("slide change, 90th percentile of our steps on the shipped slides, ms",
                    oursA.p90, kLimitP90Ms);
        ok &= Check("slide change back / feh, shipped demonstration",
                    oursBackA.median / fehBackA.median, kLimitShipped);
        ok &= Check("slide change back / feh, 6000x4000 photos", oursBackB.median / fehBackB.median,
                    kLimitPhotos);
        ok &= Check("slide change back, 90th percentile of our steps on the shipped slides, ms",
                    oursBackA.p90, kLimitP90Ms);
        ok &= menuAndMemory();
        bench::Inform("memory of program and X server / feh's",
                      static_cast<double>(ours.bothKB) / feh.bothKB);
        return ok ? 0 : 1;
      });
}
