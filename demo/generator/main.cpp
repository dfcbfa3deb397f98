// Writes the material that ships beside the demo player: the script morvix.dmo, the slide
// pictures in daten/ and the two leaflets. Every run produces the same files.
//
//   morvix-demo-material <demo folder> [--preview <folder>]
//
// --preview additionally writes PNGs that show each slide as the player lays it out
// (picture centred in the slide area, caption label below), for checking by eye.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <cstdio>

#include "documents.h"
#include "experiment.h"
#include "script.h"
#include "slides.h"

namespace {

constexpr int kSlideWidth = 1024;
constexpr int kSlideHeight = 604;
// The player measures a picture with a 2-pixel frame round it: up to 1020 × 600 it is shown
// at its natural size, centred in the slide area. The window shows 1016 pixels of the
// area's width, so a picture is whole on screen up to 1012 pixels wide.
constexpr int kMaxUnscaledWidth = 1020;
constexpr int kMaxUnscaledHeight = 600;
constexpr int kLargestWidth = 1012;
constexpr int kLargestHeight = 596;
constexpr int kLabelWidth = 467;
constexpr int kLabelHeight = 84;
// The caption label reaches past the window's right edge: 460 of its pixels are seen.
constexpr int kLabelSeenWidth = 460;

void say(const QString& line) { std::fprintf(stdout, "%s\n", qPrintable(line)); }
void complain(const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); }

QImage screen96(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  return img;
}

// The caption font exactly as the player sets it: Arial (Liberation Sans here) at the
// given point size on a 96 dpi screen.
QFont captionFont(double points, bool bold) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

struct CaptionFit {
  bool fits;
  int lines;
  double height;
};

CaptionFit measureCaption(const slides::Slide& s) {
  const QImage device = screen96(1, 1);
  const QFontMetricsF fm(captionFont(s.fontSize, s.bold), &device);
  const QRectF r = fm.boundingRect(QRectF(0, 0, kLabelWidth, 10000),
                                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, s.caption);
  const int lines = qRound(r.height() / fm.lineSpacing());
  return {r.height() <= kLabelHeight && r.width() <= kLabelSeenWidth, lines, r.height()};
}

bool savePicture(const QImage& img, const QString& path, bool progressive, QString* error) {
  QImageWriter w(path);
  if (path.endsWith(QLatin1String(".jpg"))) {
    w.setFormat("jpeg");
    w.setQuality(90);
    w.setOptimizedWrite(true);
    w.setProgressiveScanWrite(progressive);
  } else {
    w.setFormat("bmp");
  }
  if (!w.write(img)) {
    *error = w.errorString();
    return false;
  }
  return true;
}

// The slide as the player shows it, for looking at: pictures up to the slide area are
// centred unscaled, larger ones shrink to fit.
QImage preview(const QImage& picture, const slides::Slide& s) {
  QImage out = screen96(kSlideWidth, kSlideHeight + kLabelHeight + 24);
  out.fill(QColor(32, 32, 32));
  QPainter p(&out);
  QSize size = picture.size();
  if (size.width() > kMaxUnscaledWidth || size.height() > kMaxUnscaledHeight)
    size.scale(kSlideWidth, kSlideHeight, Qt::KeepAspectRatio);
  const QRect target(QPoint((kSlideWidth - size.width()) / 2, (kSlideHeight - size.height()) / 2),
                     size);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(target, picture);
  const QRect label((kSlideWidth - kLabelWidth) / 2, kSlideHeight + 12, kLabelWidth, kLabelHeight);
  p.fillRect(label, QColor(255, 192, 128));
  p.setFont(captionFont(s.fontSize, s.bold));
  p.setPen(Qt::black);
  p.drawText(label, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, s.caption);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt seeds its hash tables randomly per process; the PDF writer walks such a table
  // when it embeds fonts, which would reorder the objects from run to run.
  QHashSeed::setDeterministicGlobalSeed();
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args.size() == 2 || args.size() > 3 ||
      (args.size() == 3 && args[1] != QLatin1String("--preview"))) {
    complain(QStringLiteral("usage: morvix-demo-material <demo folder> [--preview <folder>]"));
    return 2;
  }
  const QDir demo(args[0]);
  const QString previewDir = args.size() == 3 ? args[2] : QString();

  for (const QString& family :
       {QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif"),
        QStringLiteral("Liberation Mono")})
    if (!QFontDatabase::families().contains(family)) {
      complain(QStringLiteral("font %1 is missing (Debian package fonts-liberation)").arg(family));
      return 1;
    }
  if (!QImageWriter::supportedImageFormats().contains("jpeg")) {
    complain(QStringLiteral("Qt has no JPEG writer here"));
    return 1;
  }

  if (!demo.mkpath(QStringLiteral("daten")) ||
      (!previewDir.isEmpty() && !QDir().mkpath(previewDir))) {
    complain(QStringLiteral("cannot create the output folders"));
    return 1;
  }
  QDir daten(demo.filePath(QStringLiteral("daten")));

  const experiment::Experiment e = experiment::run();
  const QVector<slides::Slide> show = slides::show(e);
  int failures = 0;

  // Pictures of an earlier run that the show no longer names would ship unused.
  QStringList names;
  for (const slides::Slide& s : show) names.append(s.file);
  for (const QString& f :
       daten.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.bmp")}, QDir::Files))
    if (!names.contains(f)) {
      say(QStringLiteral("removing stale daten/%1").arg(f));
      daten.remove(f);
    }

  for (int i = 0; i < show.size(); ++i) {
    const slides::Slide& s = show[i];
    const QImage img = s.paint();
    const QString path = daten.filePath(s.file);
    QString error;
    if (!savePicture(img, path, s.progressive, &error)) {
      complain(QStringLiteral("%1: %2").arg(path, error));
      ++failures;
      continue;
    }
    const QSize stored = QImageReader(path).size();
    const CaptionFit fit = measureCaption(s);
    if (!fit.fits) {
      complain(QStringLiteral("%1: caption needs %2 px, or is wider than the %3 px seen; the "
                              "label has %4")
                   .arg(s.file)
                   .arg(fit.height)
                   .arg(kLabelSeenWidth)
                   .arg(kLabelHeight));
      ++failures;
    }
    if (img.width() > kLargestWidth || img.height() > kLargestHeight) {
      complain(QStringLiteral("%1: %2x%3 is larger than the %4x%5 the player shows whole")
                   .arg(s.file)
                   .arg(img.width())
                   .arg(img.height())
                   .arg(kLargestWidth)
                   .arg(kLargestHeight));
      ++failures;
    }
    if (stored != img.size()) {
      complain(QStringLiteral("%1: reads back as %2x%3")
                   .arg(s.file)
                   .arg(stored.width())
                   .arg(stored.height()));
      ++failures;
    }
    say(QStringLiteral("%1  %2  %3x%4  %5 pt%6  %7 line(s)  %8")
            .arg(i + 1, 2)
            .arg(s.file, -15)
            .arg(img.width())
            .arg(img.height())
            .arg(s.fontSize)
            .arg(s.bold ? QStringLiteral(" bold") : QString())
            .arg(fit.lines)
            .arg(s.caption));
    if (!previewDir.isEmpty())
      preview(img, s).save(QDir(previewDir)
                               .filePath(QStringLiteral("%1-%2.png")
                                             .arg(i + 1, 2, 10, QLatin1Char('0'))
                                             .arg(QFileInfo(s.file).baseName())));
  }

  QStringList problems;
  const QByteArray bytes = script::compose(show, &problems);
  QSaveFile out(demo.filePath(QStringLiteral("morvix.dmo")));
  if (problems.isEmpty() &&
      (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()))
    problems.append(QStringLiteral("cannot write ") + out.fileName());
  if (problems.isEmpty()) {
    QFile back(out.fileName());
    back.open(QIODevice::ReadOnly);
    problems += script::verify(back.readAll(), show, daten);
  }
  for (const QString& problem : problems) complain(QStringLiteral("morvix.dmo: ") + problem);
  failures += int(problems.size());
  if (problems.isEmpty())
    say(QStringLiteral("morvix.dmo: %1 records, %2 bytes, read back without findings")
            .arg(show.size())
            .arg(bytes.size()));

  QString error;
  if (!documents::productLeaflet(demo.filePath(QStringLiteral("morvix.pdf")), e, &error)) {
    complain(error);
    ++failures;
  }
  if (!documents::publisherLeaflet(demo.filePath(QStringLiteral("vokt.pdf")), &error)) {
    complain(error);
    ++failures;
  }
  say(failures ? QStringLiteral("%1 problem(s)").arg(failures) : QStringLiteral("done"));
  return failures ? 1 : 0;
}
