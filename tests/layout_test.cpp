#include <gtest/gtest.h>

#include <QApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>

#include "assets/builtin.h"
#include "info/subs.h"
#include "platform/twips.h"
#include "tests/fixture.h"

namespace {

// Colours are compared with room for JPEG and antialiasing.
bool Near(QRgb pixel, QColor expected, int tolerance = 24) {
  return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
         std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
         std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// How many pixels of `area` are near `colour`.
int Count(const QImage& image, QRect area, QColor colour, int tolerance = 40) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      n += Near(image.pixel(x, y), colour, tolerance);
  return n;
}

QImage Backdrop() { return builtin::Picture("demo_backdrop.jpg").imageAt(QSize(1024, 768)); }

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { w->show(); }
  QImage Grab() { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  DemoFolder folder;
  std::unique_ptr<morvix_demo> w = StartedWindow();
};

TEST_F(LayoutTest, WindowHasItsDesignSizeAndCaption) {
  EXPECT_EQ(w->size(), QSize(1016, 729));
  const QString caption = w->Caption();
  EXPECT_EQ(caption.size(), 193);
  EXPECT_TRUE(caption.startsWith("   Morvix - Demo" + QString(160, ' ')));
  EXPECT_EQ(caption.mid(176).size(), 17) << "the publisher's web address";
}

TEST_F(LayoutTest, MenuScreen) {
  const QImage screen = Grab();
  ASSERT_EQ(screen.size(), QSize(1016, 729));
  // The outline of the menu box, one black pixel wide, at 5730, 4605 twips (382, 307 px).
  EXPECT_TRUE(Near(screen.pixel(600, 307), Qt::black, 30));
  EXPECT_TRUE(Near(screen.pixel(382, 400), Qt::black, 30));
  EXPECT_FALSE(Near(screen.pixel(600, 309), Qt::black, 60));
  // The light-green faces of the document buttons, left of their captions.
  EXPECT_TRUE(Near(screen.pixel(397, 490), QColor(0xC0, 0xFF, 0xC0), 8));
  EXPECT_TRUE(Near(screen.pixel(531, 490), QColor(0xC0, 0xFF, 0xC0), 8));
  // The title in dark blue inside its label.
  EXPECT_GT(Count(screen, QRect(577, 367, 307, 31), QColor(0x00, 0x00, 0xC0)), 100);
  // The menu panel's white upper half around the product logo, which is metallic green.
  EXPECT_TRUE(Near(screen.pixel(560, 200), Qt::white, 12));
  EXPECT_GT(Count(screen, QRect(540, 160, 317, 77), QColor(0x20, 0x80, 0x20), 80), 500);
  // The window background shows outside the menu panel: the demo backdrop, unscaled.
  EXPECT_TRUE(Near(screen.pixel(20, 20), QColor(Backdrop().pixel(20, 20)), 4));
}

TEST_F(LayoutTest, ShowScreen) {
  w->vis_1(0);
  w->Picture1->setVisible(true);
  const QImage screen = Grab();
  const QImage backdrop = Backdrop();
  // Window background between the player bar (0..25) and the show area (from 27), between
  // the show area (to 630) and the caption bar (from 633), and below the bar (from 717).
  for (int y : {26, 631, 632, 717, 728}) {
    EXPECT_TRUE(Near(screen.pixel(300, y), QColor(backdrop.pixel(300, y)), 4)) << y;
  }
  // The show area draws the backdrop again from its own top-left corner, 27 px down.
  EXPECT_TRUE(Near(screen.pixel(300, 100), QColor(backdrop.pixel(300, 73)), 4));
  // It lies over the menu box: the outline does not show through.
  EXPECT_TRUE(Near(screen.pixel(600, 307), QColor(backdrop.pixel(600, 280)), 4));
  // The opaque light-orange caption at the right of the caption bar.
  EXPECT_TRUE(Near(screen.pixel(1000, 700), QColor(0xFF, 0xC0, 0x80), 4));
  // The player bar's background is the button texture, light blue.
  EXPECT_GT(qBlue(screen.pixel(100, 12)), 180);
  // Show area and both bars are 1024 px wide and are cut off by the 1016 px window.
  for (const platform::Control* c :
       std::vector<const platform::Control*>{w->Picture1, w->Frame2, w->Frame3}) {
    EXPECT_EQ(c->widget()->geometry().right(), 1023);
  }
  EXPECT_TRUE(Near(screen.pixel(1015, 300), QColor(backdrop.pixel(1015, 273)), 4));
}

TEST_F(LayoutTest, ControlsInABorderedContainerCountFromItsInnerArea) {
  // The contact card's 2-pixel border: the e-mail label at 1290, 4590 twips (86, 306 px)
  // of the inner area; the slide image of the borderless show area from its corner.
  EXPECT_EQ(w->Label2->widget()->pos(), QPoint(2 + 86, 2 + 306));
  EXPECT_EQ(w->Image6->widget()->pos(), QPoint(0, 0));
  // A border given after the controls were placed moves them with the inner area.
  w->Picture2->setBorder(false);
  EXPECT_EQ(w->Label2->widget()->pos(), QPoint(86, 306));
  EXPECT_EQ(w->Label2->Left(), 1290) << "the control's own measures stay as set";
}

TEST_F(LayoutTest, ControlsThatAreNeverSeen) {
  for (const platform::Control* c : std::vector<const platform::Control*>{
           w->List2, w->Label4, w->Picture6, w->Frame4, w->Command1[1], w->Command1[6]}) {
    EXPECT_FALSE(c->widget()->isVisible());
  }
  w->vis_1(0);
  w->vis_1(1);
  EXPECT_FALSE(w->Command1[3]->widget()->isVisible()) << "their frame is never shown";
}

TEST_F(LayoutTest, ButtonArraysHaveExactlyTheirMembers) {
  using V = std::vector<std::int16_t>;
  EXPECT_EQ(w->Command1.Indices(), (V{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(w->Command2.Indices(), (V{1, 2}));
  EXPECT_EQ(w->Command3.Indices(), (V{1, 2}));
  EXPECT_EQ(w->Command5.Indices(), (V{1, 2, 3, 4, 5, 6}));
  subs& info = subs::Get();
  EXPECT_EQ(info.Label2.Indices(), (V{0, 1, 2, 3, 4}));
  EXPECT_EQ(info.Label3.Indices(), (V{0, 1}));
  EXPECT_EQ(info.Label4.Indices(), (V{0, 1}));
  info.Unload();
}

TEST_F(LayoutTest, CaptionsOfTheButtons) {
  const std::vector<std::pair<platform::CommandButton*, const char16_t*>> buttons = {
      {w->Command1[0], u"Demo - MORVIX"},
      {w->Command1[7], u"Bezug"},
      {w->Command1[8], u"Ende"},
      {w->Command2[1], u"starten"},
      {w->Command2[2], u"abbrechen"},
      {w->Command3[1], u"pdf-info  Morvix"},
      {w->Command3[2], u"pdf-info   Ing - Büro"},
      {w->Command5[1], u"STOP"},
      {w->Command5[2], u"<<  zurück"},
      {w->Command5[3], u">>  vor"},
      {w->Command5[4], u"schneller"},
      {w->Command5[5], u"langsamer"},
      {w->Command5[6], u"abbrechen"}};
  for (const auto& [button, caption] : buttons)
    EXPECT_EQ(button->Caption(), QString::fromUtf16(caption));
}

TEST_F(LayoutTest, TabOrderFollowsTheTabIndexesAndSkipsHiddenControls) {
  QApplication::setActiveWindow(w.get());
  w->Command1[0]->setFocus();
  std::vector<QWidget*> order;
  for (int i = 0; i < 5; ++i) {
    order.push_back(QApplication::focusWidget());
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &tab);
  }
  const std::vector<QWidget*> expected = {w->Command1[0], w->Command1[7], w->Command1[8],
                                          w->Command3[1], w->Command3[2]};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(QApplication::focusWidget(), w->Command1[0]) << "the order wraps round";
}

TEST_F(LayoutTest, HandCursorOverTheMenuButtonsOnly) {
  const QPoint hotSpot = builtin::HandCursorHotSpot();
  EXPECT_EQ(hotSpot, QPoint(12, 1));
  for (std::int16_t i : {0, 7, 8}) {
    EXPECT_EQ(w->Command1[i]->cursor().hotSpot(), hotSpot) << i;
    EXPECT_EQ(w->Command1[i]->cursor().pixmap().size(), QSize(32, 32));
  }
  EXPECT_EQ(w->Command5[1]->cursor().shape(), Qt::ArrowCursor);
}

struct BuiltIn {
  const char* name;
  QSize size;
};

class BuiltInPictureTest : public ::testing::TestWithParam<BuiltIn> {};

TEST_P(BuiltInPictureTest, HasItsPixelSize) {
  EXPECT_EQ(builtin::Picture(GetParam().name).size(), GetParam().size);
  QImageReader reader(QStringLiteral(":/assets/") + GetParam().name);
  EXPECT_EQ(reader.format(), "jpeg");
}

INSTANTIATE_TEST_SUITE_P(Resources, BuiltInPictureTest,
                         ::testing::Values(BuiltIn{"demo_backdrop.jpg", {1024, 768}},
                                           BuiltIn{"menu_panel.jpg", {1024, 768}},
                                           BuiltIn{"button_texture.jpg", {140, 72}},
                                           BuiltIn{"product_logo.jpg", {657, 90}},
                                           BuiltIn{"bar_panel.jpg", {207, 76}},
                                           BuiltIn{"address_strip.jpg", {883, 24}},
                                           BuiltIn{"contact_card.jpg", {250, 356}},
                                           BuiltIn{"publisher_logo.jpg", {392, 55}},
                                           BuiltIn{"info_logo.jpg", {319, 80}}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           return name.substr(0, name.find('.'));
                         });

TEST(Icon, HasThreeImages) {
  QImageReader reader(QStringLiteral(":/assets/morvix.ico"));
  ASSERT_EQ(reader.imageCount(), 3);
  std::vector<std::pair<QSize, int>> images;
  for (int i = 0; i < reader.imageCount(); ++i) {
    reader.jumpToImage(i);
    const QImage image = reader.read();
    images.emplace_back(image.size(), image.colorCount());
  }
  EXPECT_EQ(images[0].first, QSize(32, 32));
  EXPECT_EQ(images[1].first, QSize(32, 32));
  EXPECT_EQ(images[2].first, QSize(16, 16));
}

// The desktop icons (assets/icons/hicolor) are the program icon's colour design: at 16 and 32
// pixels its own images, larger the 32-pixel image laid onto the size. Read at the middle of
// each design pixel, a larger one shows the 32-pixel image again, but for the caption
// buttons, which get a bevel once there is room for one.
struct DesktopIcon {
  int size;
  int icoImage;  // the image of morvix.ico it is drawn from
};

class DesktopIconTest : public ::testing::TestWithParam<DesktopIcon> {};

TEST_P(DesktopIconTest, ShowsTheProgramIconsDesign) {
  const int size = GetParam().size;
  const QImage icon(
      QStringLiteral(MORVIX_SOURCE_DIR "/assets/icons/hicolor/%1x%1/apps/morvix-demo.png")
          .arg(size));
  ASSERT_EQ(icon.size(), QSize(size, size));
  QImageReader reader(QStringLiteral(":/assets/morvix.ico"));
  ASSERT_TRUE(reader.jumpToImage(GetParam().icoImage));
  const QImage design = reader.read().convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(design.isNull());

  const QRect captionButtons(11, 5, 17, 5);  // in design pixels
  const int designSize = design.width();
  int differing = 0;
  for (int y = 0; y < designSize; ++y) {
    for (int x = 0; x < designSize; ++x) {
      if (size > designSize && captionButtons.contains(x, y)) continue;
      // The middle of the design pixel, wherever its edges were rounded to.
      const QRgb drawn =
          icon.pixel((2 * x + 1) * size / (2 * designSize), (2 * y + 1) * size / (2 * designSize));
      const QRgb planned = design.pixel(x, y);
      const bool same =
          qAlpha(drawn) == qAlpha(planned) &&
          (qAlpha(planned) == 0 || qRgb(qRed(drawn), qGreen(drawn), qBlue(drawn)) ==
                                       qRgb(qRed(planned), qGreen(planned), qBlue(planned)));
      differing += !same;
    }
  }
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Icon, DesktopIconTest,
                         ::testing::Values(DesktopIcon{16, 2}, DesktopIcon{32, 1},
                                           DesktopIcon{48, 1}, DesktopIcon{64, 1},
                                           DesktopIcon{128, 1}, DesktopIcon{256, 1}),
                         [](const auto& info) { return "Size" + std::to_string(info.param.size); });

// ---- The info window ----

class InfoWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (subs::Loaded()) subs::Get().Unload();
  }
};

TEST_F(InfoWindowTest, DesignTexts) {
  subs& info = subs::Get();
  EXPECT_EQ(info.size(), QSize(1016, 729));
  EXPECT_EQ(info.Caption().size(), 235);
  EXPECT_TRUE(info.Caption().startsWith("     MORVIX - DEMO" + QString(179, ' ')));
  EXPECT_EQ(info.Label6->Caption(), QStringLiteral("<< zurück"));
  EXPECT_EQ(info.Label4[1]->Caption(), QStringLiteral("Infos und Preise zur Software "));
  EXPECT_EQ(info.Label4[0]->Caption(), QStringLiteral("auf unserer Homepage"));
  EXPECT_TRUE(info.Label2[4]->Caption().startsWith("Tel."));
  EXPECT_EQ(info.Label2[1]->Caption(), info.Label2[1]->Caption().toUpper());
  EXPECT_EQ(info.Label6->cursor().hotSpot(), QPoint(12, 1));
}

TEST_F(InfoWindowTest, BackLabelUnloadsAndNextUseStartsFromTheDesign) {
  subs& first = subs::Get();
  first.show();
  first.Label6->setCaption("geändert");
  Click(first.Label4[0]);  // a click elsewhere changes nothing
  EXPECT_TRUE(subs::Loaded());
  Click(first.Label6);
  EXPECT_FALSE(subs::Loaded());
  EXPECT_FALSE(first.isVisible());
  EXPECT_EQ(subs::Get().Label6->Caption(), QStringLiteral("<< zurück"));
}

TEST_F(InfoWindowTest, CloseBoxDoesWhatTheBackLabelDoes) {
  subs& info = subs::Get();
  info.show();
  info.close();
  EXPECT_FALSE(subs::Loaded());
}

TEST_F(InfoWindowTest, ShowsThePanelAndTheBackLabel) {
  subs& info = subs::Get();
  info.show();
  const QImage screen = info.grab().toImage();
  // The white upper half of the panel behind the contact block, and black text of the
  // back label on the blue lower part.
  EXPECT_TRUE(Near(screen.pixel(500, 150), Qt::white, 16));
  EXPECT_GT(Count(screen, QRect(66, 658, 115, 25), Qt::black, 60), 40);
  EXPECT_GT(Count(screen, QRect(720, 648, 213, 23), Qt::white, 40), 30) << "the web address";
}

}  // namespace
