// On a high-density screen the pictures are drawn from their own pixels at the screen's
// density; the design's logical sizes and the fitting stay as they are.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "assets/builtin.h"
#include "tests/fixture.h"

namespace {

class HiDpiTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(w->devicePixelRatioF(), 2.0) << "not run at scale 2"; }

  DemoFolder folder;
  std::unique_ptr<morvix_demo> w = StartedWindow();
};

// A square slide whose rows are alternately black and white. It is fitted into the show
// area at 604 × 604 logical pixels, which are 1208 × 1208 device pixels: exactly the
// picture's own size, so each of its rows can be seen.
TEST_F(HiDpiTest, SlideKeepsItsOnePixelDetail) {
  QImage stripes(1208, 1208, QImage::Format_RGB32);
  for (int y = 0; y < stripes.height(); ++y) {
    const QRgb colour = y % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    for (int x = 0; x < stripes.width(); ++x) stripes.setPixel(x, y, colour);
  }
  ASSERT_TRUE(stripes.save(QDir(folder.path()).filePath("daten/streifen.bmp"), "BMP"));
  folder.WriteScript("morvix.dmo", Record("streifen.bmp", "12", "", "Streifen"));
  w->Command1_Click(0);
  w->Command2_Click(1);
  ASSERT_EQ(w->Image6->widget()->size(), QSize(604, 604)) << "the logical fitting";

  const QImage shown = w->Image6->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(1208, 1208));
  int kept = 0;
  for (int y = 0; y < shown.height(); ++y) {
    const int grey = qGray(shown.pixel(604, y));
    kept += (y % 2 ? grey > 200 : grey < 55);
  }
  EXPECT_EQ(kept, shown.height()) << "rows that keep their own black or white";
}

// A built-in picture stretched to its control is drawn from the picture scaled once, to
// the control's device pixels, not to its logical pixels and then enlarged.
TEST_F(HiDpiTest, BuiltInPictureIsScaledToDevicePixels) {
  const QSize device = w->Image7->widget()->size() * 2;
  const QImage expected =
      builtin::Picture("product_logo.jpg").imageAt(device).convertToFormat(QImage::Format_RGB32);
  const QImage shown = w->Image7->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), device);
  int differing = 0;
  for (int y = 0; y < device.height(); ++y)
    for (int x = 0; x < device.width(); ++x) differing += shown.pixel(x, y) != expected.pixel(x, y);
  EXPECT_EQ(differing, 0);
}

}  // namespace
