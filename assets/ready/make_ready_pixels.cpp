// Makes the built-in pictures' pixels ready to draw at the sizes the first screen draws them
// at, so that the program's first paint decodes nothing: it opens the main window as the
// program does at start-up (off the screen), paints it once, and writes the pixels of every
// built-in picture at each size that paint decoded it at, exactly as the program decoded them.
// The mouse pointer's and the program icon's pixels are written as well, as read from their
// files.
//
//   make-ready-pixels DATA TABLE
//
// DATA gets the pixels, each image starting on a 4096-byte boundary (so that the program
// can give back an image's memory pages alone); TABLE gets one builtin::ReadyPixels entry per
// image, as C++ initialisers.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <cstdio>

#include "app/morvix_demo.h"
#include "assets/builtin.h"
#include "platform/application.h"

namespace {

constexpr qsizetype kAlignment = 4096;

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    std::fprintf(stderr, "make-ready-pixels: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-ready-pixels DATA TABLE\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::Application app(argc, argv, QStringLiteral("Morvix-Demo"));
  const QString dataPath = QFile::decodeName(argv[1]);
  const QString tablePath = QFile::decodeName(argv[2]);

  // The first screen, as start-up makes it, painted once. Nothing else is drawn, and the
  // other screens' pictures are only decoded ahead after the event loop has run.
  {
    morvix_demo window;
    window.Form_Load();
    window.show();
    window.grab();
  }

  QByteArray data;
  QByteArray table;
  const auto add = [&](const QString& name, const QImage& image) {
    data.append((kAlignment - data.size() % kAlignment) % kAlignment, '\0');
    table += QStringLiteral("{\"%1\", %2, %3, %4, %5, %6},\n")
                 .arg(name)
                 .arg(image.width())
                 .arg(image.height())
                 .arg(image.bytesPerLine())
                 .arg(static_cast<int>(image.format()))
                 .arg(data.size())
                 .toLatin1();
    data.append(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
  };
  const QStringList names = QDir(QStringLiteral(":/assets"))
                                .entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
  for (const QString& name : names) {
    const QByteArray latin = name.toLatin1();
    const platform::Picture picture = builtin::Picture(latin.constData());
    QList<QSize> sizes = picture.decodedSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) {
      return std::pair(a.width(), a.height()) < std::pair(b.width(), b.height());
    });
    for (const QSize size : sizes) add(name, picture.imageAt(size));
  }
  if (table.isEmpty()) {
    std::fprintf(stderr, "make-ready-pixels: the first screen drew no built-in picture\n");
    return 1;
  }
  // The mouse pointer over the menu's buttons and the icon of every window, as start-up would
  // decode them: the icon at each size its file holds.
  const QImage cursor = builtin::HandCursorFromFile();
  const QIcon icon = builtin::ProgramIconFromFile();
  if (cursor.isNull() || icon.availableSizes().isEmpty()) {
    std::fprintf(stderr, "make-ready-pixels: the cursor or the icon cannot be read\n");
    return 1;
  }
  add(QStringLiteral("hand.cur"), cursor);
  for (const QSize size : icon.availableSizes()) {
    add(QStringLiteral("morvix.ico"), icon.pixmap(size).toImage());
  }
  // The last image's pages end with it, too.
  data.append((kAlignment - data.size() % kAlignment) % kAlignment, '\0');
  return WriteFile(dataPath, data) && WriteFile(tablePath, table) ? 0 : 1;
}
