#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "assets/builtin.h"
#include "info/subs.h"
#include "platform/background.h"
#include "platform/files.h"
#include "platform/twips.h"
#include "tests/fixture.h"

namespace {

struct Offset {
  double available, used, offset;
};

class CentredOffsetTest : public ::testing::TestWithParam<Offset> {};

TEST_P(CentredOffsetTest, RoundsHalfTheDifferenceDownToTens) {
  EXPECT_EQ(CentredOffset(GetParam().available, GetParam().used), GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(Centring, CentredOffsetTest,
                         ::testing::Values(Offset{2469, 0, 1230},  // 1234.5 becomes 1230
                                           Offset{2460, 0, 1230},  // 1230 stays
                                           Offset{19.8, 0, 0},     // 9.9 becomes 0
                                           Offset{0, 30, -20},     // -15 becomes -20
                                           Offset{0, 20, -10},     // -10 stays
                                           Offset{19200, 15240, 1980}));

struct Place {
  double start, available, used, place;
};

class PlaceInAreaTest : public ::testing::TestWithParam<Place> {};

TEST_P(PlaceInAreaTest, CentresWhereItFitsAndKeepsTheStartWhereNot) {
  EXPECT_EQ(PlaceInArea(GetParam().start, GetParam().available, GetParam().used), GetParam().place);
}

INSTANTIATE_TEST_SUITE_P(
    Centring, PlaceInAreaTest,
    ::testing::Values(Place{0, 19200, 15240, 1980},              // fits: centred
                      Place{19200, 28800, 15240, 19200 + 6780},  // a monitor right of another
                      Place{0, 15240, 15240, 0},                 // fits exactly
                      Place{0, 15230, 15240, 0},                 // 10 twips short: -5 would be -10
                      Place{0, 12000, 15240, 0},                 // 800 pixels wide
                      Place{600, 10920, 10935, 600},             // a panel above, one pixel short
                      Place{-15360, 15000, 15240, -15360}));     // a monitor left of the origin

struct Folder {
  const char* folder;
  const char* withSeparator;
};

class TrailingSeparatorTest : public ::testing::TestWithParam<Folder> {};

TEST_P(TrailingSeparatorTest, AppendsTheSeparatorOnce) {
  EXPECT_EQ(platform::WithTrailingSeparator(GetParam().folder), GetParam().withSeparator);
}

INSTANTIATE_TEST_SUITE_P(ProgramFolder, TrailingSeparatorTest,
                         ::testing::Values(Folder{"/", "/"}, Folder{"/demo", "/demo/"},
                                           Folder{"/demo/", "/demo/"}));

TEST(StartUp, SetsFoldersMeasuresAndPlaces) {
  DemoFolder folder;
  auto window = StartedWindow();
  EXPECT_EQ(window->pfad, folder.path());
  EXPECT_TRUE(window->pfad.endsWith('/'));
  EXPECT_EQ(window->datenpfad, folder.path() + "daten/");
  EXPECT_EQ(window->rand, 0);
  EXPECT_EQ(window->hoehe, 9060);
  EXPECT_EQ(window->breite, 15360);

  const auto place = [](const platform::Control* c) {
    return std::vector<double>{c->Left(), c->Top(), c->Width(), c->Height()};
  };
  EXPECT_EQ(place(window->Picture1), (std::vector<double>{0, 400, 15360, 9060}));
  EXPECT_EQ(place(window->Image6), (std::vector<double>{0, 0, 15360, 9060}));
  EXPECT_EQ(place(window->Frame3), (std::vector<double>{0, 9500, 15360, 1260}));
  // An image holds whole pixels: 940 twips are 62.7 pixels, shown as 63.
  EXPECT_EQ(place(window->Image4), (std::vector<double>{200, 160, 4800, 945}));
}

// The menu's pictures are decoded ahead as the window is made; those of the show screen,
// hidden at first, once the first paint is done, so that they do not compete with it.
TEST(StartUp, ShowScreenPicturesAreDecodedAheadAfterTheFirstPaint) {
  DemoFolder folder;
  // Built-in pictures are shared by every window of the process: one made by an earlier
  // test may have decoded it.
  platform::WaitForBackground();
  builtin::Picture("bar_panel.jpg").releasePixels();
  auto window = StartedWindow();
  platform::WaitForBackground();
  const platform::Picture& barPanel = window->Image5->picture();
  EXPECT_EQ(barPanel.heldBytes(), 0);
  EXPECT_GT(window->Image1->picture().heldBytes(), 0);  // the menu panel

  window->show();
  while (!window->windowHandle()->isExposed()) QCoreApplication::processEvents();
  window->repaint();
  QCoreApplication::processEvents();
  platform::WaitForBackground();
  EXPECT_GT(barPanel.heldBytes(), 0);
}

// Paints the window now, and lets what follows the paint (pictures given back, decodes
// ahead) finish.
void Paint(morvix_demo& window) {
  window.repaint();
  QCoreApplication::processEvents();
  platform::WaitForBackground();
}

// The window of a demo of three slides in `folder`, shown and painted once.
std::unique_ptr<morvix_demo> PaintedWindow(DemoFolder& folder) {
  WriteDemo(folder, 3);
  auto window = StartedWindow();
  window->show();
  while (!window->windowHandle()->isExposed()) QCoreApplication::processEvents();
  Paint(*window);
  return window;
}

// What only the hidden screen draws is given back once the new screen is painted, and is
// decoded again in the background before it is needed.
TEST(StartUp, TheHiddenScreensPicturesAreGivenBackAndDecodedAgainAhead) {
  DemoFolder folder;
  const auto window = PaintedWindow(folder);
  const platform::Picture barPanel = window->Image5->picture();
  window->Command1_Click(0);
  window->Command2_Click(1);  // "starten"
  Paint(*window);
  const platform::Picture slide = window->Image6->picture();
  ASSERT_GT(barPanel.heldBytes(), 0);
  ASSERT_GT(slide.heldBytes(), 0);

  window->Command5_Click(6);  // back to the menu
  Paint(*window);
  EXPECT_EQ(barPanel.heldBytes(), 0) << "the show's pictures are given back with the menu";
  EXPECT_EQ(slide.heldBytes(), 0) << "and so are its slides";
  EXPECT_GT(window->Image1->picture().heldBytes(), 0) << "the menu panel is drawn";

  window->Command1_Click(0);  // the notice with "starten"
  platform::WaitForBackground();
  EXPECT_GT(barPanel.heldBytes(), 0) << "decoded again while the notice is read";
}

// How many of the whole pages inside the pixels of `image` this process has in memory now
// (from /proc/self/pagemap, whose entries say whether a page is present without bringing it
// in); their number in *pages.
int PresentPages(const QImage& image, int* pages) {
  const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(image.constBits());
  const auto from = (start + size - 1) / size;
  const auto to = (start + static_cast<std::uintptr_t>(image.sizeInBytes())) / size;
  if (to <= from) return -1;
  QFile pagemap(QStringLiteral("/proc/self/pagemap"));
  if (!pagemap.open(QIODevice::ReadOnly) || !pagemap.seek(static_cast<qint64>(from * 8))) {
    return -1;
  }
  std::vector<std::uint64_t> entries(to - from);
  const auto bytes = static_cast<qint64>(entries.size() * 8);
  if (pagemap.read(reinterpret_cast<char*>(entries.data()), bytes) != bytes) return -1;
  *pages = static_cast<int>(entries.size());
  return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                        [](std::uint64_t e) { return (e >> 63) & 1; }));
}

// Back in the menu, the menu panel's pixels, given back while the show was up, are mapped
// in again by the time the background has done its work: the return asks for it within
// its switch of screens, and it must not be lost there.
TEST(StartUp, TheMenusPicturesAreMappedInAgainOnTheWayBack) {
  DemoFolder folder;
  const auto window = PaintedWindow(folder);
  QSize device;
  const platform::Picture panel = window->Image1->DrawnPicture(&device);
  const QImage pixels = panel.imageAt(device);
  ASSERT_FALSE(pixels.isNull());
  window->Command1_Click(0);
  window->Command2_Click(1);  // "starten"
  Paint(*window);
  int pages = 0;
  ASSERT_EQ(PresentPages(pixels, &pages), 0) << "the show gives the menu panel's pages back";

  window->Command5_Click(6);  // back to the menu, not painted yet
  platform::WaitForBackground();
  EXPECT_EQ(PresentPages(pixels, &pages), pages);
}

TEST(StartUp, CentresTheWindowOnThePrimaryScreen) {
  DemoFolder folder;
  auto window = StartedWindow();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  using platform::ToTwips;
  // The screen places windows at whole pixels.
  EXPECT_EQ(window->Left(), platform::SnapToPixels(
                                PlaceInArea(ToTwips(screen.x()), ToTwips(screen.width()), 15240)));
  EXPECT_EQ(window->Top(), platform::SnapToPixels(
                               PlaceInArea(ToTwips(screen.y()), ToTwips(screen.height()), 10935)));
  EXPECT_FALSE(subs::Loaded()) << "the info window is unloaded after measuring";
}

// Which controls each mode shows: visible in menu mode (true) or in show mode (false).
TEST(ScreenModes, SwitchEveryControlOfTheTable) {
  DemoFolder folder;
  auto w = StartedWindow();
  const std::vector<std::pair<const char*, platform::Control*>> menuControls = {
      {"Picture2", w->Picture2}, {"Image7", w->Image7},           {"Picture4", w->Picture4},
      {"Image1", w->Image1},     {"Command3(1)", w->Command3[1]}, {"Command3(2)", w->Command3[2]}};
  const std::vector<std::pair<const char*, platform::Control*>> showControls = {
      {"Picture1", w->Picture1},
      {"Frame2", w->Frame2},
      {"Label1", w->Label1},
      {"Image4", w->Image4},
      {"Frame3", w->Frame3}};

  for (int x : {0, 2, 1, 0}) {
    const bool menu = x == 1;
    w->Label11->setVisible(true);
    w->vis_1(x);
    SCOPED_TRACE(x);
    for (std::int16_t i = 0; i <= 8; ++i) EXPECT_EQ(w->Command1[i]->Visible(), menu) << i;
    for (const auto& [name, control] : menuControls) EXPECT_EQ(control->Visible(), menu) << name;
    for (const auto& [name, control] : showControls) EXPECT_EQ(control->Visible(), !menu) << name;
    EXPECT_EQ(w->Label11->Visible(), !menu) << "only menu mode hides the notice";
  }
}

TEST(ScreenModes, StartUpEndsInMenuMode) {
  DemoFolder folder;
  auto w = StartedWindow();
  w->show();
  for (platform::Control* seen : std::vector<platform::Control*>{
           w->Command1[0], w->Command1[7], w->Command1[8], w->Command3[1], w->Command3[2],
           w->Picture2, w->Image7, w->Picture4, w->Image1, w->Label3}) {
    EXPECT_TRUE(seen->widget()->isVisible()) << seen->widget()->metaObject()->className();
  }
  for (platform::Control* unseen : std::vector<platform::Control*>{
           w->Picture1, w->Frame2, w->Frame3, w->Label1, w->Label11, w->Command1[1], w->Command1[6],
           w->Command2[1], w->Command2[2], w->List2, w->Picture6}) {
    EXPECT_FALSE(unseen->widget()->isVisible());
  }
}

}  // namespace

// ---- The first screen's pictures built into the program, ready to draw ----

namespace {

QStringList BuiltInPictures() {
  return QDir(QStringLiteral(":/assets")).entryList({QStringLiteral("*.jpg")}, QDir::Files);
}

// Each image built in is what decoding its JPEG gives at its size, pixel for pixel.
TEST(ReadyPixels, AreWhatTheirJpegDecodesTo) {
  int images = 0;
  for (const QString& name : BuiltInPictures()) {
    for (const QImage& ready : builtin::ReadyImages(name)) {
      QString error;
      const platform::Picture jpeg =
          platform::Picture::Load(QStringLiteral(":/assets/") + name, &error);
      ASSERT_FALSE(jpeg.isNull()) << error.toStdString();
      const QImage decoded = jpeg.imageAt(ready.size());
      EXPECT_EQ(ready.format(), decoded.format()) << name.toStdString();
      EXPECT_TRUE(ready == decoded)
          << name.toStdString() << " at " << ready.width() << " x " << ready.height();
      ++images;
    }
  }
  EXPECT_GE(images, 5) << "the menu shows at least the backdrop, the panel, two logos and a card";
}

// The mouse pointer and the icon built in are what their files decode to, the icon at each
// size its file holds, and the program's icon offers those sizes.
TEST(ReadyPixels, TheCursorAndTheIconAreWhatTheirFilesDecodeTo) {
  const QList<QImage> cursor = builtin::ReadyImages(QStringLiteral("hand.cur"));
  ASSERT_EQ(cursor.size(), 1);
  EXPECT_TRUE(cursor.front() == builtin::HandCursorFromFile());
  const QIcon file = builtin::ProgramIconFromFile();
  const QList<QImage> icon = builtin::ReadyImages(QStringLiteral("morvix.ico"));
  ASSERT_EQ(icon.size(), file.availableSizes().size());
  for (const QImage& ready : icon) {
    EXPECT_TRUE(ready == file.pixmap(ready.size()).toImage())
        << ready.width() << " x " << ready.height();
  }
  EXPECT_EQ(builtin::ProgramIcon().availableSizes(), file.availableSizes());
}

// Painting the first screen decodes no built-in picture: each is drawn from ready pixels.
TEST(ReadyPixels, TheFirstScreenIsDrawnWithoutDecoding) {
  DemoFolder folder;
  platform::WaitForBackground();
  // Built-in pictures are shared by every window of the process: earlier tests decoded some.
  for (const QString& name : BuiltInPictures()) {
    builtin::Picture(name.toLatin1().constData()).releasePixels();
  }
  auto window = StartedWindow();
  window->grab();
  for (const QString& name : BuiltInPictures()) {
    EXPECT_TRUE(builtin::Picture(name.toLatin1().constData()).decodedSizes().isEmpty())
        << name.toStdString() << " was decoded for the first screen";
  }
}

}  // namespace
