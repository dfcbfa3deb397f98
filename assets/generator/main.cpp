// Draws the built-in pictures, the hand cursor and the program icon of the demo
// player and writes them into the folder given on the command line, with the icon
// for desktops outside Windows in icons/hicolor/ there. Run it whenever the artwork
// or the publisher's details change; the files it writes are compiled into the
// player as resources, and the desktop icons are installed with it.

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QSaveFile>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

#include "artwork.h"
#include "pixelart.h"
#include "raster.h"
#include "winicon.h"

namespace {

struct Picture {
  const char* file;
  int width;
  int height;
  std::function<QImage()> draw;
};

const std::vector<Picture>& pictures() {
  static const std::vector<Picture> list = {
      {"demo_backdrop.jpg", 1024, 768, artwork::demoBackdrop},
      {"menu_panel.jpg", 1024, 768, artwork::menuPanel},
      {"button_texture.jpg", 140, 72, artwork::buttonTexture},
      {"product_logo.jpg", 657, 90, artwork::productLogo},
      {"bar_panel.jpg", 207, 76, artwork::barPanel},
      {"address_strip.jpg", 883, 24, artwork::addressStrip},
      {"contact_card.jpg", 250, 356, artwork::contactCard},
      {"publisher_logo.jpg", 392, 55, artwork::publisherLogo},
      {"info_logo.jpg", 319, 80, artwork::infoLogo},
  };
  return list;
}

void fail(const QString& message) {
  std::fprintf(stderr, "morvix-assets: %s\n", qPrintable(message));
  std::exit(1);
}

// A substituted font would still produce pictures, just different ones on every
// machine; better to stop.
void requireFonts() {
  for (const QString& family : {raster::kSans, raster::kSerif, raster::kDejaVu}) {
    const QFontInfo info(raster::pixelFont(family, 20));
    if (info.family() != family)
      fail(QStringLiteral("font \"%1\" is not installed (got \"%2\")").arg(family, info.family()));
  }
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    fail(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
}

// Reads a written file back through Qt's own decoders, the same ones the player
// uses, so a broken header shows up here and not in the running program.
void verify(const QString& path, const char* format, const std::vector<QSize>& sizes) {
  QImageReader reader(path, format);
  if (!reader.canRead())
    fail(QStringLiteral("%1: not readable as %2: %3")
             .arg(path, QString::fromLatin1(format), reader.errorString()));
  if (reader.imageCount() != int(sizes.size()) && !(sizes.size() == 1 && reader.imageCount() == 0))
    fail(QStringLiteral("%1: %2 images instead of %3")
             .arg(path)
             .arg(reader.imageCount())
             .arg(sizes.size()));
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (i > 0 && !reader.jumpToNextImage())
      fail(QStringLiteral("%1: image %2 missing").arg(path).arg(i));
    const QImage image = reader.read();
    if (image.isNull())
      fail(
          QStringLiteral("%1: image %2 unreadable: %3").arg(path).arg(i).arg(reader.errorString()));
    if (image.size() != sizes[i])
      fail(QStringLiteral("%1: image %2 is %3x%4, expected %5x%6")
               .arg(path)
               .arg(i)
               .arg(image.width())
               .arg(image.height())
               .arg(sizes[i].width())
               .arg(sizes[i].height()));
  }
}

// A palette image with its transparent pixels, as a PNG keeps it.
QImage pngImage(const winicon::IndexedImage& icon) {
  QImage image(icon.width, icon.height, QImage::Format_Indexed8);
  QList<QRgb> colours(icon.palette.begin(), icon.palette.end());
  const int transparent = int(colours.size());
  colours.append(qRgba(0, 0, 0, 0));
  image.setColorTable(colours);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      const int index = icon.at(x, y);
      image.setPixel(x, y, index == winicon::IndexedImage::kTransparent ? transparent : index);
    }
  }
  return image;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: morvix-assets OUTPUT-FOLDER\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(dir.path())) fail(QStringLiteral("cannot create %1").arg(dir.path()));
  requireFonts();

  try {
    for (const Picture& pic : pictures()) {
      const QImage image = pic.draw();
      if (image.width() != pic.width || image.height() != pic.height)
        fail(QStringLiteral("%1 drawn at the wrong size").arg(QLatin1String(pic.file)));
      const QString path = dir.filePath(QLatin1String(pic.file));
      if (!raster::saveJpeg(image, path)) fail(QStringLiteral("cannot write %1").arg(path));
      verify(path, "jpg", {QSize(pic.width, pic.height)});
      std::printf("%s\n", qPrintable(path));
    }

    const QString cursor = dir.filePath(QStringLiteral("hand.cur"));
    writeBytes(cursor, winicon::cursorFile(pixelart::handCursor(), pixelart::kHandHotX,
                                           pixelart::kHandHotY));
    verify(cursor, "cur", {QSize(32, 32)});
    std::printf("%s\n", qPrintable(cursor));

    const QString icon = dir.filePath(QStringLiteral("morvix.ico"));
    std::vector<QSize> iconSizes;
    const auto images = pixelart::windowIcon();
    for (const auto& im : images) iconSizes.emplace_back(im.width, im.height);
    writeBytes(icon, winicon::iconFile(images));
    verify(icon, "ico", iconSizes);
    std::printf("%s\n", qPrintable(icon));

    // Desktops outside Windows take PNG icons from the hicolor theme, one size a folder.
    for (const int size : {16, 32, 48, 64, 128, 256}) {
      const QString folder = dir.filePath(QStringLiteral("icons/hicolor/%1x%1/apps").arg(size));
      if (!QDir().mkpath(folder)) fail(QStringLiteral("cannot create ") + folder);
      const QString png = folder + QStringLiteral("/morvix-demo.png");
      if (!pngImage(pixelart::desktopIcon(size)).save(png, "PNG"))
        fail(QStringLiteral("cannot write ") + png);
      verify(png, "png", {QSize(size, size)});
      std::printf("%s\n", qPrintable(png));
    }
  } catch (const std::exception& e) {
    fail(QString::fromUtf8(e.what()));
  }
  return 0;
}
