// The picture loader and decoder on hostile, damaged and large pictures, and the show's
// held pictures when their files change.
#include "platform/picture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "platform/background.h"
#include "platform/form.h"
#include "platform/picture_decoder.h"
#include "show/checker.h"
#include "show/slide_pictures.h"
#include "tests/fixture.h"
#include "tests/hostile_pictures.h"

namespace {

struct BadPictureFile {
  const char* name;
  const char* file;  // in the data folder
  std::function<QByteArray()> bytes;
  const char* says;
};

const char kTooCostly[] = "braucht zum Entschlüsseln mehr als 512 MB Speicher";
const char kDamaged[] = "lässt sich nicht dekodieren";
const QSize kHuge(30000, 30000);

const std::vector<BadPictureFile> kBadFiles = {
    {"ProgressiveJpeg30000", "p.jpg",
     [] {
       return hostile::ClaimingSize(hostile::Jpeg({64, 64}, true), kHuge);
     },
     kTooCostly},
    {"BaselineJpeg30000", "p.jpg",
     [] {
       return hostile::ClaimingSize(hostile::Jpeg({64, 64}, false), kHuge);
     },
     kTooCostly},
    {"Jpeg65000", "p.jpg",
     [] {
       return hostile::ClaimingSize(hostile::Jpeg({64, 64}, false), {65000, 65000});
     },
     kTooCostly},
    // Qt's BMP reader reads no header above about 16384 pixels a side, the program's own
    // look at it tells the cost; below that, Qt's size decides.
    {"Bmp30000", "p.bmp", [] { return hostile::Bmp(kHuge, false); }, kTooCostly},
    {"RleBmp30000", "p.bmp", [] { return hostile::Bmp(kHuge, true); }, kTooCostly},
    {"Bmp16000", "p.bmp",
     [] {
       return hostile::Bmp({16000, 16000}, false);
     },
     kTooCostly},
    {"RleBmp16000", "p.bmp",
     [] {
       return hostile::Bmp({16000, 16000}, true);
     },
     kTooCostly},
    // Its rows take 4 bytes each, 512 MB in all, and scaling converts them to as many
    // 32-bit pixels beside them.
    {"RleBmp1x134217728", "p.bmp",
     [] {
       return hostile::Bmp({1, 134217728}, true);
     },
     kTooCostly},
    {"PngTinyBody30000", "p.png", [] { return hostile::Png(kHuge, false); }, kTooCostly},
    {"PngDeflateBomb30000", "p.png", [] { return hostile::Png(kHuge, true); }, kTooCostly},
    {"ScanBomb20000", "p.jpg",
     [] {
       return hostile::ScanBomb(20000, {4000, 4000});
     },
     "mehr als 300 Teilbildern"},
    {"ScanBomb100000", "p.jpg", [] { return hostile::ScanBomb(100000); },
     "mehr als 300 Teilbildern"},
    {"ProgressiveJpegWithDamagedSecondScan", "p.jpg", [] { return hostile::DamagedSecondScan(); },
     kDamaged},
    {"BaselineJpegCutShort", "p.jpg",
     [] {
       return hostile::CutShort(hostile::Jpeg({300, 200}, false), 0.6);
     },
     kDamaged},
    {"ProgressiveJpegCutShort", "p.jpg",
     [] {
       return hostile::CutShort(hostile::Jpeg({300, 200}, true), 0.6);
     },
     kDamaged},
    {"PngCutShort", "p.png",
     [] {
       return hostile::CutShort(hostile::Whole("png", {300, 200}), 0.6);
     },
     kDamaged},
    {"GifCutShort", "p.gif",
     [] {
       return hostile::CutShort(hostile::Whole("gif", {300, 200}), 0.6);
     },
     kDamaged},
    {"BmpCutShort", "p.bmp",
     [] {
       return hostile::CutShort(hostile::Whole("bmp", {300, 200}), 0.9);
     },
     kDamaged},
    {"RleBmpCutShort", "p.bmp",
     [] {
       // Run-length encoded by hand: one run of 300 pixels of colour 1 per row, and no end.
       QByteArray rle = hostile::Bmp({300, 200}, true);
       rle.chop(2);
       for (int row = 0; row < 100; ++row) rle += QByteArray("\xFF\x01\x2D\x01\x00\x00", 6);
       return rle;
     },
     kDamaged},
};

class BadPictureFileTest : public ::testing::TestWithParam<BadPictureFile> {
 protected:
  void SetUp() override {
    folder.WriteBytes(QStringLiteral("daten/") + GetParam().file, GetParam().bytes());
  }
  QString Path() const { return folder.path() + "daten/" + GetParam().file; }
  DemoFolder folder;
};

// The show's loader: the header is read when the slide is loaded, the decode follows at
// the size the slide draws it, or ahead. Each ends as an error, whichever comes first.
TEST_P(BadPictureFileTest, TheShowsLoaderRefusesIt) {
  QString why;
  const platform::Picture picture = platform::Picture::Open(Path(), &why);
  if (!picture.isNull()) {
    EXPECT_FALSE(picture.Decode({1016, 600}, &why));
    // Decoded ahead, the same.
    const platform::Picture again = platform::Picture::Open(Path(), &why);
    ASSERT_FALSE(again.isNull());
    again.Prefetch({508, 300});
    platform::WaitForBackground();
    EXPECT_FALSE(again.Decode({508, 300}, &why));
  }
  EXPECT_TRUE(why.contains(QString::fromUtf8(GetParam().says))) << why.toStdString();
}

TEST_P(BadPictureFileTest, TheCheckerCallsItAnErrorAtItsFile) {
  folder.WriteScript("morvix.dmo", Record(GetParam().file, "12", "", "Folie"));
  const checker::Report report = checker::CheckFolder(folder.path());
  ASSERT_EQ(report.findings.size(), 1u);
  const checker::Finding& finding = report.findings.front();
  EXPECT_EQ(finding.file, QStringLiteral("daten/") + GetParam().file);
  EXPECT_EQ(finding.severity, checker::Severity::Error);
  EXPECT_TRUE(finding.text.contains(QString::fromUtf8(GetParam().says)))
      << finding.text.toStdString();
  EXPECT_TRUE(finding.text.contains("Die Vorführung bricht bei Folie 1 ab."))
      << finding.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pictures, BadPictureFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Pictures a stand PC really meets: the bounds leave them alone.
struct GoodPicture {
  const char* name;
  QSize size;
  const char* format;
  bool progressive;
  QImage::Format pixels;
};

class GoodPictureTest : public ::testing::TestWithParam<GoodPicture> {};

TEST_P(GoodPictureTest, DecodesAtTheSizeItIsShown) {
  const GoodPicture& c = GetParam();
  QImage image(c.size, c.pixels);
  {
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, c.size.width(), c.size.height());
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bild.") + c.format);
  QImageWriter writer(path, c.format);
  writer.setProgressiveScanWrite(c.progressive);
  ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  image = QImage();
  QString why;
  const platform::Picture picture = platform::Picture::Open(path, &why);
  ASSERT_FALSE(picture.isNull()) << why.toStdString();
  EXPECT_EQ(picture.size(), c.size);
  const QSize shown = c.size.scaled(1016, 600, Qt::KeepAspectRatio);
  ASSERT_TRUE(picture.Decode(shown, &why)) << why.toStdString();
  const QImage pixels = picture.imageAt(shown);
  EXPECT_EQ(pixels.size(), shown);
  // Blue at the top left, yellow at the bottom right, up to the last pixel: a scale that
  // reached past the picture's edge would darken it there.
  const QRgb first = pixels.pixel(0, 0);
  const QRgb last = pixels.pixel(shown.width() - 1, shown.height() - 1);
  EXPECT_GT(qBlue(first), qRed(first));
  EXPECT_GT(qBlue(first), 100);
  EXPECT_GT(qRed(last), qBlue(last));
  EXPECT_GT(qRed(last), 200);
  EXPECT_GT(qGreen(last), 200);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, GoodPictureTest,
    ::testing::Values(
        GoodPicture{"Photo8000x6000", {8000, 6000}, "jpg", false, QImage::Format_RGB32},
        GoodPicture{"ProgressivePhoto8000x6000", {8000, 6000}, "jpg", true, QImage::Format_RGB32},
        GoodPicture{"Png16Bit6000x4000", {6000, 4000}, "png", false, QImage::Format_RGBX64},
        // Reduced by less than half, and enlarged: drawn straight onto the shown image.
        GoodPicture{"Slide1024x768", {1024, 768}, "jpg", false, QImage::Format_RGB32},
        // Shown at its own size, 2.4 MB: its first 2 MB lie in one large page, the rest in
        // small ones.
        GoodPicture{"Slide1008x596", {1008, 596}, "jpg", false, QImage::Format_RGB32},
        GoodPicture{"Png1024x768", {1024, 768}, "png", false, QImage::Format_RGB32},
        GoodPicture{"Small640x480", {640, 480}, "jpg", false, QImage::Format_RGB32},
        GoodPicture{"Bmp1024x768", {1024, 768}, "bmp", false, QImage::Format_RGB32}),
    [](const auto& info) { return std::string(info.param.name); });

// Pictures thousands of times longer than wide, or wider than long, within the bound (1 ×
// 67108864 at 8 bits takes 256 MB of rows and 256 MB of 32-bit pixels, just the bound): an
// eighth of them is longer than Qt's smooth scaling can compute with, the checker still
// decodes every pixel, and the show draws them like any other.
class LongPictureTest : public ::testing::TestWithParam<QSize> {};

TEST_P(LongPictureTest, IsCheckedAndShown) {
  DemoFolder folder;
  folder.WriteBytes(QStringLiteral("daten/lang.bmp"), hostile::Bmp(GetParam(), true));
  folder.WriteScript("morvix.dmo", Record("lang.bmp", "12", "", "Folie"));
  for (const checker::Finding& finding : checker::CheckFolder(folder.path()).findings) {
    EXPECT_NE(finding.severity, checker::Severity::Error) << finding.text.toStdString();
  }
  QString why;
  const platform::Picture picture =
      platform::Picture::Open(folder.path() + "daten/lang.bmp", &why);
  ASSERT_FALSE(picture.isNull()) << why.toStdString();
  const QSize shown = GetParam().scaled(1016, 600, Qt::KeepAspectRatio).expandedTo({1, 1});
  ASSERT_TRUE(picture.Decode(shown, &why)) << why.toStdString();
  EXPECT_EQ(picture.imageAt(shown).size(), shown);
}

INSTANTIATE_TEST_SUITE_P(Pictures, LongPictureTest,
                         ::testing::Values(QSize(1, 67108864), QSize(1, 67108863),
                                           QSize(2097152, 32), QSize(40000, 2000)),
                         [](const auto& info) {
                           return "W" + std::to_string(info.param.width()) + "H" +
                                  std::to_string(info.param.height());
                         });

// Asked for more pixels a side than a screen has, the decoder says so instead of scaling.
TEST(PictureDecode, ASideLongerThanAnyScreenIsRefusedWithTheSize) {
  DemoFolder folder;
  folder.WriteBytes(QStringLiteral("daten/lang.bmp"), hostile::Bmp({2, 100000}, true));
  QString why;
  const platform::Picture picture =
      platform::Picture::Open(folder.path() + "daten/lang.bmp", &why);
  ASSERT_FALSE(picture.isNull()) << why.toStdString();
  EXPECT_FALSE(picture.Decode({1, 50000}, &why));
  EXPECT_TRUE(why.contains(QString::fromUtf8("lässt sich nicht auf 1 × 50000 Pixel bringen")))
      << why.toStdString();
}

// The process's address space in kB, from the system's own count.
long AddressSpaceKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmSize:")) return line.mid(7).trimmed().split(' ').front().toLong();
  }
  return -1;
}

// A picture laid out in large pages takes more room than it needs, to find a large page's
// boundary in it; what lies around the picture is given back at once, and the picture's own
// pages when it is dropped. Twenty decodes leave the address space as it was.
TEST(PicturePages, DecodingAndDroppingLeavesNoRoomBehind) {
  QTemporaryDir dir;
  // Without loss, so that the last pixel must come back exactly as it was.
  const QString path = dir.filePath(QStringLiteral("bild.png"));
  QImage image(QSize(1008, 596), QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(path));
  const auto decodeAndDrop = [&] {
    QString why;
    const platform::Picture picture = platform::Picture::Open(path, &why);
    ASSERT_TRUE(picture.Decode(image.size(), &why)) << why.toStdString();
    EXPECT_EQ(picture.imageAt(image.size()).pixel(1007, 595), image.pixel(1007, 595));
  };
  decodeAndDrop();  // the decoder's own first allocations
  const long before = AddressSpaceKb();
  ASSERT_GT(before, 0);
  for (int i = 0; i < 20; ++i) decodeAndDrop();
  // Each decode's 4.4 MB of room would show here twenty times over.
  EXPECT_LT(AddressSpaceKb() - before, 4096);
}

// A paint event's region of several rectangles (what opaque controls in front leave of a
// widget) gets the picture in each of them, at the picture's place, and nothing around.
TEST(PictureDraw, FillsEachRectangleOfTheExposedRegionAndNothingElse) {
  QImage source(40, 30, QImage::Format_RGB32);
  source.fill(Qt::white);
  {
    QPainter painter(&source);
    painter.fillRect(0, 0, 20, 30, Qt::red);  // left half red, right half white
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bild.png"));
  ASSERT_TRUE(source.save(path));
  QString why;
  const platform::Picture picture = platform::Picture::Open(path, &why);
  ASSERT_FALSE(picture.isNull()) << why.toStdString();

  QImage canvas(80, 60, QImage::Format_RGB32);
  canvas.fill(Qt::black);
  const QPoint at(10, 5);
  // Two strips of the picture's area, and a rectangle beyond it that must stay black.
  const QRegion exposed =
      QRegion(12, 8, 6, 4) + QRegion(35, 20, 10, 10) + QRegion(60, 40, 10, 10);
  {
    QPainter painter(&canvas);
    picture.Draw(painter, at, picture.size(), exposed);
  }
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const QPoint p(x, y);
      const bool inPicture = QRect(at, picture.size()).contains(p);
      const QRgb expected = exposed.contains(p) && inPicture
                                ? source.pixel(p - at)
                                : QColor(Qt::black).rgb();
      ASSERT_EQ(canvas.pixel(p), expected) << "at " << x << ", " << y;
    }
  }
}

// A window's backdrop is drawn at its own size over the window's colour: where it does not
// reach, or where it is transparent, the colour shows; an opaque one as large as the window
// hides it.
TEST(FormBackdrop, TheColourShowsWhereTheBackdropDoesNotCover) {
  const QColor colour(0x00, 0x00, 0x80);
  const QColor drawn(0xE0, 0x20, 0x20);
  const QSize window(60, 40);  // pixels: the form is made in twips, 15 a pixel
  const struct {
    const char* name;
    const char* file;
    QSize size;
    bool transparent;  // its top-left quarter
    QColor corner;     // the window's top-left and bottom-right pixels
    QColor farCorner;
  } cases[] = {
      {"smaller", "klein.jpg", {30, 20}, false, drawn, colour},
      {"as large", "gross.jpg", window, false, drawn, drawn},
      {"larger", "groesser.jpg", {80, 50}, false, drawn, drawn},
      {"as large, partly transparent", "glas.png", window, true, colour, drawn},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    QImage source(c.size, c.transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    source.fill(drawn);
    if (c.transparent) {
      QPainter painter(&source);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.fillRect(0, 0, c.size.width() / 2, c.size.height() / 2, Qt::transparent);
    }
    const QString path = dir.filePath(QLatin1String(c.file));
    ASSERT_TRUE(source.save(path, nullptr, 100)) << c.name;
    QString why;
    const platform::Picture picture = platform::Picture::Open(path, &why);
    ASSERT_FALSE(picture.isNull()) << why.toStdString();
    platform::Form form(window.width() * 15, window.height() * 15);
    form.setBackColor(colour);
    form.setPicture(picture);
    const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), window) << c.name;
    // A JPEG's colours come back within a step or two.
    const auto near = [](QColor a, QColor b) {
      return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
             std::abs(a.blue() - b.blue()) <= 3;
    };
    EXPECT_TRUE(near(shown.pixelColor(0, 0), c.corner))
        << c.name << ": " << shown.pixelColor(0, 0).name().toStdString();
    const QPoint far(window.width() - 1, window.height() - 1);
    EXPECT_TRUE(near(shown.pixelColor(far), c.farCorner))
        << c.name << ": " << shown.pixelColor(far).name().toStdString();
  }
}

// Only a picture that cannot hold a transparent pixel is drawn without what lies behind it.
TEST(PictureOpaque, OnlyFormatsWithoutTransparencyAreOpaque) {
  const struct {
    const char* file;
    QImage::Format pixels;
    bool opaque;
  } cases[] = {
      {"voll.jpg", QImage::Format_RGB32, true},
      {"voll.png", QImage::Format_RGB32, true},
      {"voll.bmp", QImage::Format_RGB32, true},
      {"durchsichtig.png", QImage::Format_ARGB32, false},
      {"farbtabelle.png", QImage::Format_Indexed8, false},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    const QString path = dir.filePath(QLatin1String(c.file));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(QColor(10, 120, 200, 128));
    ASSERT_TRUE(image.convertToFormat(c.pixels).save(path)) << c.file;
    QString why;
    const platform::Picture picture = platform::Picture::Open(path, &why);
    ASSERT_FALSE(picture.isNull()) << c.file << ": " << why.toStdString();
    EXPECT_EQ(picture.opaque(), c.opaque) << c.file;
  }
}

// The header of a progressive 8000 × 6000 photo without colour subsampling, the dearest
// ordinary photo: under the bound.
TEST(PictureCost, AProgressivePhotoWithFullColourIsUnderTheBound) {
  QTemporaryDir dir;
  const QString small = dir.filePath("klein.jpg");
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(Qt::green);
  ASSERT_TRUE(image.save(dir.filePath("klein.png")));
  ASSERT_EQ(QProcess::execute("convert", {dir.filePath("klein.png"), "-sampling-factor", "1x1",
                                          "-interlace", "JPEG", small}),
            0);
  QFile file(small);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray large = hostile::ClaimingSize(file.readAll(), {8000, 6000});
  const platform::OpenFile opened = [&] {
    QFile out(dir.filePath("gross.jpg"));
    out.open(QIODevice::WriteOnly);
    out.write(large);
    out.close();
    QString why;
    return platform::OpenFile::Open(dir.filePath("gross.jpg"), &why);
  }();
  platform::decoding::Header header;
  QString why;
  ASSERT_TRUE(platform::decoding::ReadHeader(opened, &header, &why)) << why.toStdString();
  EXPECT_TRUE(header.progressive);
  // The picture (4 bytes a pixel) and three full planes of coefficients (128 bytes a block).
  EXPECT_EQ(header.cost, 8000LL * 6000 * 4 + 3LL * 1000 * 750 * 128);
  EXPECT_LE(header.cost, platform::decoding::kMemoryBound);
}

// ---- Files opened once ------------------------------------------------------------------------

TEST(OpenFile, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p.jpg");
  ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  QString why;
  EXPECT_TRUE(platform::Picture::Open(path, &why).isNull());
  EXPECT_EQ(why, "ist eine benannte Pipe, keine gewöhnliche Datei");
}

TEST(OpenFile, ALoopOfLinksIsSaidInGerman) {
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::link(dir.filePath("a.jpg"), dir.filePath("b.jpg")));
  ASSERT_TRUE(QFile::link(dir.filePath("b.jpg"), dir.filePath("a.jpg")));
  QString why;
  EXPECT_TRUE(platform::Picture::Open(dir.filePath("a.jpg"), &why).isNull());
  EXPECT_TRUE(why.contains("Schleife von Verknüpfungen")) << why.toStdString();
}

// What a file can do between the decode ahead and the showing of its slide. The held
// picture is taken only while the file is the very one it was read from.
struct FileChange {
  const char* name;
  void (*change)(const QString& path);
  bool stillHeld;
};

void KeepTimes(const QString& path, const std::function<void()>& change) {
  struct stat before;
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
  change();
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

void WriteBlue(const QString& path) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(path, "JPG"));
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

class HeldPictureTest : public ::testing::TestWithParam<FileChange> {};

TEST_P(HeldPictureTest, IsTakenOnlyWhileItsFileIsUnchanged) {
  QTemporaryDir dir;
  const QString path = dir.filePath("1.jpg");
  WriteBlue(path);
  QString error;
  const platform::Picture picture = platform::Picture::Load(path, &error);
  ASSERT_FALSE(picture.isNull());
  SlidePictures held;
  held.Keep(path, picture);
  GetParam().change(path);
  const platform::Picture found = held.Find(path);
  EXPECT_EQ(!found.isNull(), GetParam().stillHeld);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, HeldPictureTest,
    ::testing::Values(FileChange{"Unchanged", [](const QString&) {}, true},
                      FileChange{"ReadOnly",
                                 [](const QString& p) { ::chmod(QFile::encodeName(p), 0444); },
                                 false},  // the change time moves: not provably the same file
                      FileChange{"ReplacedBySameSizeAndTime",
                                 [](const QString& p) {
                                   const QByteArray bytes = ReadAll(p);
                                   QByteArray other = bytes;
                                   other[other.size() - 3] = char(other[other.size() - 3] ^ 1);
                                   KeepTimes(p, [&] {
                                     QFile::remove(p);
                                     QFile file(p);
                                     file.open(QIODevice::WriteOnly);
                                     file.write(other);
                                   });
                                 },
                                 false},
                      FileChange{"RewrittenInPlaceWithSameSizeAndTime",
                                 [](const QString& p) {
                                   QByteArray bytes = ReadAll(p);
                                   bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 1);
                                   KeepTimes(p, [&] {
                                     QFile file(p);
                                     file.open(QIODevice::ReadWrite);
                                     file.write(bytes);
                                   });
                                 },
                                 false},
                      FileChange{"Removed", [](const QString& p) { QFile::remove(p); }, false},
                      FileChange{"ANamedPipeNow",
                                 [](const QString& p) {
                                   QFile::remove(p);
                                   mkfifo(QFile::encodeName(p).constData(), 0600);
                                 },
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The background ---------------------------------------------------------------------------

TEST(Background, WorkNotYetBegunIsDoneByTheOneWhoNeedsIt) {
  platform::FailThreadStartsForTesting(true);
  // With no thread to run it, the work runs at once on the calling thread.
  bool ran = false;
  platform::RunInBackground([&] { ran = true; });
  EXPECT_TRUE(ran);
  const platform::Later<int> later = platform::Ahead<int>([] { return 7; });
  EXPECT_EQ(later.get(), 7);
  platform::FailThreadStartsForTesting(false);
  // Work that waits behind other work is done by its caller, who need not wait.
  const platform::Later<int> queued([] { return 8; });
  EXPECT_EQ(queued.get(), 8);
  queued.Task()();  // the background's turn comes later: it does nothing
  EXPECT_EQ(queued.get(), 8);
}

}  // namespace
