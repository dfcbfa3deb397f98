// The publisher's preview end to end: from a file saved in the demo folder to the changed
// slide's pixels on the screen, timed as the slide change benchmark times a key press, on an
// Xvfb display of this benchmark's own without a window manager.
//
// A picture saved: `morvix-demo --vorschau ORDNER --folie 2` on a three-slide demo of 1008 x 596
// JPEGs, paused, and slide 2's picture replaced by rename with another one again and again, as
// an image editor saves it; each time from the rename to the last damage of the show area,
// against a plain decode of the same picture in this process between the saves. feh showing
// one such picture with `--reload 1` beside it is the peer: the same rename, to its pixels.
//
// A caption saved: the preview of a 200-slide script at slide 100, whose picture is slide 99's
// too. Each round steps from slide 99 to 100 with ">>  vor" (only the caption changes) and then
// saves the script, by rename, with slide 100's caption changed; both timed to the last damage
// of the window. A reload that decoded the pictures that did not change would take far longer
// than the step.
//
// A build that does not know --vorschau (it ends with a usage error) skips these lines.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QStringEncoder>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/virtual_display.h"
#include "tests/e2e/places.h"

namespace {

using bench::Break;
using bench::Check;
using bench::ProgramUnderTest;
using bench::XConnection;

constexpr double kLimitPicture = 3;
constexpr double kLimitCaption = 5;
constexpr int kPictureSaves = 9;
constexpr int kCaptionRounds = 7;
constexpr int kDecodes = 5;  // between two saves
constexpr int kScriptSlides = 200;
constexpr int kCaptionSlide = 100;
const QSize kPictureSize(1008, 596);
// feh's window at the left, the program's, which centres itself, beside it.
const QSize kScreen(3072, 1024);

// The shipped pictures of the size a preview is timed with.
QStringList PicturesOfTheSize() {
  const QDir daten(QStringLiteral(MORVIX_DEMO_SOURCE "/daten"));
  QStringList found;
  for (const QString& name : daten.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
    if (QImageReader(daten.filePath(name)).size() == kPictureSize) found << daten.filePath(name);
  }
  if (found.size() < 2) Break(QStringLiteral("fewer than two shipped pictures of 1008 x 596"));
  return found;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) Break(QStringLiteral("cannot read ") + path);
  return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    Break(QStringLiteral("cannot write ") + path);
  }
}

// A save as editors make it: the new content into a file of its own beside the old one
// (which the preview ignores, and which is not timed), then renamed over it (the change).
class Save {
 public:
  Save(const QString& path, const QByteArray& content)
      : path_(path), temporary_(path + QStringLiteral(".tmp")) {
    WriteAll(temporary_, content);
  }
  void operator()() const {
    if (rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(path_).constData()) !=
        0) {
      Break(QStringLiteral("cannot rename over ") + path_);
    }
  }

 private:
  QString path_;
  QString temporary_;
};

QByteArray Script(const QStringList& pictures, const QStringList& captions) {
  QString text;
  for (int n = 0; n < pictures.size(); ++n) {
    text += QStringLiteral("%1,0,0,12,falsch,&H00000000&,&H0080C0FF&,1,10,\"%2\"\r\n")
                .arg(pictures[n], captions[n]);
  }
  return QStringEncoder("windows-1252").encode(text);
}

// The preview's second window, with the checker's findings, is moved to the screen's right
// edge, where it covers neither the main window nor feh's.
void MoveReportAside(XConnection& x) {
  const QByteArray title = QStringLiteral("Prüfbericht").toUtf8();
  xcb_window_t report = 0;
  QElapsedTimer timer;
  timer.start();
  while (!(report = x.FindWindow(title, {})) && timer.elapsed() < 5000) {
    x.Pump(bench::Clock::now() + std::chrono::milliseconds(50));
  }
  if (!report) return;
  const QRect place = x.Geometry(report);
  x.Move(report, QPoint(kScreen.width() - place.width(), 0));
}

// A program folder with a copy of the program, and a demo folder beside it.
QString CopyProgram(const QString& folder) {
  const QString executable = folder + QStringLiteral("/programm/morvix-demo");
  QDir().mkpath(folder + QStringLiteral("/programm"));
  if (!QFile::copy(QStringLiteral(MORVIX_DEMO_EXECUTABLE), executable) ||
      !QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    Break(QStringLiteral("cannot copy the program"));
  }
  return executable;
}

double Median(std::vector<double> ms) { return bench::Median(std::move(ms)); }

void PrintTimes(const char* what, const std::vector<double>& ms) {
  std::printf("  %-16s", what);
  for (double v : ms) std::printf(" %.1f", v);
  std::printf("\n");
}

struct PictureTimes {
  std::vector<double> ours;
  std::vector<double> feh;
  std::vector<double> decode;
};

// Slide 2's picture saved again and again, in turns with feh's.
bool PictureSaves(XConnection& x, const QString& folder, const QString& executable,
                  PictureTimes* times) {
  const QStringList shipped = PicturesOfTheSize();
  const QByteArray versions[] = {ReadAll(shipped[0]), ReadAll(shipped[1])};
  const QString demo = folder + QStringLiteral("/bilddemo");
  QDir().mkpath(demo + QStringLiteral("/daten"));
  QStringList names;
  for (int n = 1; n <= 3; ++n) {
    names << QStringLiteral("folie%1.jpg").arg(n);
    WriteAll(demo + QStringLiteral("/daten/") + names.back(), versions[n % 2]);
  }
  WriteAll(demo + QStringLiteral("/morvix.dmo"),
           Script(names, {QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")}));
  const QString fehFolder = folder + QStringLiteral("/feh");
  QDir().mkpath(fehFolder);
  const QString fehPicture = fehFolder + QStringLiteral("/bild.jpg");
  WriteAll(fehPicture, versions[0]);

  ProgramUnderTest feh(x, "feh", folder + QStringLiteral("/feh-stderr.txt"));
  feh.StartFeh({QStringLiteral("--reload"), QStringLiteral("1"), QStringLiteral("--image-bg"),
                QStringLiteral("black")},
               {fehPicture});
  ProgramUnderTest ours(x, "ours", folder + QStringLiteral("/stderr.txt"));
  if (!ours.StartIfKnown(executable, {QStringLiteral("--vorschau"), demo, QStringLiteral("--folie"),
                                      QStringLiteral("2")})) {
    return false;
  }
  MoveReportAside(x);
  x.WaitFor(QStringLiteral("the show"), [&] { return ours.ButtonShown(places::kStop); });
  // Paused, so that the show's own timer never moves on.
  ours.Click(places::kStop);
  x.WaitQuiet(500, ProgramUnderTest::kQuietMs);

  const QString slide2 = demo + QStringLiteral("/daten/folie2.jpg");
  for (int i = 1; i <= kPictureSaves; ++i) {
    // Slide 2 and feh show the first version at first.
    const Save save(slide2, versions[i % 2]);
    times->ours.push_back(ours.Timed(save, QStringLiteral("picture saved %1").arg(i)));
    const Save fehSave(fehPicture, versions[i % 2]);
    times->feh.push_back(feh.Timed(fehSave, QStringLiteral("picture saved %1").arg(i), true));
    for (int d = 0; d < kDecodes; ++d) {
      QElapsedTimer timer;
      timer.start();
      const QImage image = QImageReader(slide2).read();
      times->decode.push_back(timer.nsecsElapsed() / 1e6);
      if (image.size() != kPictureSize) Break(QStringLiteral("the saved picture does not decode"));
    }
  }
  return true;
}

struct CaptionTimes {
  std::vector<double> step;
  std::vector<double> save;
};

// Slide 100's caption saved in a 200-slide script, against the step that changes it.
bool CaptionSaves(XConnection& x, const QString& folder, const QString& executable,
                  CaptionTimes* times) {
  const QStringList shipped = PicturesOfTheSize();
  const QString demo = folder + QStringLiteral("/textdemo");
  QDir().mkpath(demo + QStringLiteral("/daten"));
  for (int k = 0; k < shipped.size(); ++k) {
    QFile::copy(shipped[k], demo + QStringLiteral("/daten/bild%1.jpg").arg(k));
  }
  QStringList pictures;
  QStringList captions;
  for (int n = 1; n <= kScriptSlides; ++n) {
    // Slides 99 and 100 share their picture, so that a step between them changes the caption.
    pictures << QStringLiteral("bild%1.jpg").arg((n + 1) / 2 % shipped.size());
    captions << QStringLiteral("Folie %1: Messreihe laden, prüfen und auswerten").arg(n);
  }
  const QString script = demo + QStringLiteral("/morvix.dmo");
  WriteAll(script, Script(pictures, captions));

  ProgramUnderTest ours(x, "ours", folder + QStringLiteral("/text-stderr.txt"));
  if (!ours.StartIfKnown(executable, {QStringLiteral("--vorschau"), demo, QStringLiteral("--folie"),
                                      QString::number(kCaptionSlide - 1)})) {
    return false;
  }
  MoveReportAside(x);
  x.WaitFor(QStringLiteral("the show"), [&] { return ours.ButtonShown(places::kStop); });
  ours.SlowestPace();
  // The caption lies below the show area: the whole window ends a step.
  ours.WatchPart(QRect(QPoint(0, 0), places::kClient));
  for (int round = 1; round <= kCaptionRounds; ++round) {
    times->step.push_back(ours.Step(bench::kRight, QStringLiteral("step %1").arg(round)));
    captions[kCaptionSlide - 1] =
        QStringLiteral("Folie %1, Fassung %2: Messreihe laden, prüfen und auswerten")
            .arg(kCaptionSlide)
            .arg(round);
    const Save save(script, Script(pictures, captions));
    times->save.push_back(ours.Timed(save, QStringLiteral("caption saved %1").arg(round)));
    ours.Step(bench::kLeft, QStringLiteral("back %1").arg(round));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool trace = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--trace") == 0) {
      trace = true;
    } else {
      std::fprintf(stderr, "usage: morvix-preview-bench [--trace]\n");
      return 2;
    }
  }
  return bench::RunOnDisplay(
      argc, argv, "preview", kScreen,
      [&](bench::VirtualDisplay&, XConnection& x, const QString& folder) {
        x.trace = trace;
        const QString executable = CopyProgram(folder);
        PictureTimes picture;
        CaptionTimes caption;
        if (!PictureSaves(x, folder, executable, &picture) ||
            !CaptionSaves(x, folder, executable, &caption)) {
          std::printf("preview: skipped: this build has no --vorschau\n");
          return 0;
        }
        std::printf(
            "preview: a 1008x596 JPEG saved by rename, %zu times, to the pixels, ms: ours "
            "median %.1f, feh --reload 1 median %.1f; its decode median %.2f\n",
            picture.ours.size(), Median(picture.ours), Median(picture.feh), Median(picture.decode));
        PrintTimes("ours", picture.ours);
        PrintTimes("feh --reload 1", picture.feh);
        std::printf(
            "preview: a caption saved in a %d-slide script, %zu times, to the pixels, ms: "
            "median %.1f; the step that changes it median %.1f\n",
            kScriptSlides, caption.save.size(), Median(caption.save), Median(caption.step));
        PrintTimes("saved", caption.save);
        PrintTimes("step", caption.step);
        bool ok = true;
        ok &= Check("preview: save -> changed slide on screen / decode the picture",
                    Median(picture.ours) / Median(picture.decode), kLimitPicture);
        bench::Inform("preview: save -> changed slide on screen / feh --reload 1",
                      Median(picture.ours) / Median(picture.feh));
        ok &= Check(
            "preview: caption saved in a 200-slide script / the same slide's caption "
            "change by a step",
            Median(caption.save) / Median(caption.step), kLimitCaption);
        return ok ? 0 : 1;
      });
}
