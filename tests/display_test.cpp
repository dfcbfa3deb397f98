#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "platform/application.h"
#include "platform/failure.h"
#include "platform/twips.h"
#include "tests/fixture.h"

namespace {

class DisplayTest : public ::testing::Test {
 protected:
  // A one-slide script whose picture has the given measured size in twips: its natural
  // size plus the measuring box's border of 2 pixels on each side.
  void OneSlide(int measuredHeight, int measuredWidth) {
    folder.WritePicture("p.jpg", measuredWidth / 15 - 4, measuredHeight / 15 - 4);
    folder.WriteScript("s.dmo", Record("p.jpg", "12", "falsch", "Bild"));
    window->dmo_laden("s.dmo");
  }

  DemoFolder folder;
  std::unique_ptr<morvix_demo> window = StartedWindow();
};

struct Fit {
  const char* name;
  int measuredHeight, measuredWidth;
  double height, width, left, top;
  bool stretched;
};

class FittingTest : public DisplayTest, public ::testing::WithParamInterface<Fit> {};

TEST_P(FittingTest, FitsAndCentresInTheShowArea) {
  const Fit& fit = GetParam();
  OneSlide(fit.measuredHeight, fit.measuredWidth);
  window->demoshow(1);
  EXPECT_EQ(window->Picture6->Height(), fit.measuredHeight);
  EXPECT_EQ(window->Picture6->Width(), fit.measuredWidth);
  EXPECT_EQ(window->Image6->Height(), fit.height);
  EXPECT_EQ(window->Image6->Width(), fit.width);
  EXPECT_EQ(window->Image6->Left(), fit.left);
  EXPECT_EQ(window->Image6->Top(), fit.top);
  EXPECT_EQ(window->Image6->Stretch(), fit.stretched);
}

INSTANTIATE_TEST_SUITE_P(
    ShowArea, FittingTest,
    ::testing::Values(Fit{"only_too_high", 11325, 15000, 9060, 12000, 1680, 0, true},
                      Fit{"both_too_large_width_decides", 12000, 30720, 6000, 15360, 0, 1530, true},
                      Fit{"exactly_the_show_area", 9060, 15360, 9060, 15360, 0, 0, false},
                      Fit{"small_rounds_left_down", 3000, 4005, 3000, 4005, 5677, 3030, false},
                      Fit{"600_pixels_high_fits", 9060, 3060, 9060, 3060, 6150, 0, false},
                      // 9060/9075 of 3060 is 3054.9, rounded down to 3054, which the image holds as
                      // 204 whole pixels: 3060 twips.
                      Fit{"601_pixels_high_is_scaled", 9075, 3060, 9060, 3060, 6150, 0, true},
                      Fit{"1020_pixels_wide_fits", 3000, 15360, 3000, 15360, 0, 3030, false},
                      // 15360/15375 of 3000 is 2997, held as 200 pixels: 3000 twips.
                      Fit{"1021_pixels_wide_is_scaled", 3000, 15375, 3000, 15360, 0, 3030, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayTest, StretchingStaysOnForALaterSmallPicture) {
  folder.WritePicture("gross.jpg", 1200, 900);
  folder.WritePicture("klein.jpg", 196, 96);
  folder.WriteScript("s.dmo",
                     Record("gross.jpg", "12", "", "a") + Record("klein.jpg", "12", "", "b"));
  window->dmo_laden("s.dmo");
  window->demoshow(1);
  window->demoshow(2);
  EXPECT_TRUE(window->Image6->Stretch());
  EXPECT_EQ(window->Image6->Height(), 1500);
  EXPECT_EQ(window->Image6->Width(), 3000);
  EXPECT_EQ(window->Image6->Left(), 6180);
  EXPECT_EQ(window->Image6->Top(), 3780);
}

TEST_F(DisplayTest, SetsCaptionSizeAndWeight) {
  folder.WritePicture("p.jpg", 100, 100);
  folder.WriteScript("s.dmo", Record("p.jpg", "10.5", " Wahr ", "Erste Folie, fett") +
                                  Record("p.jpg", "\"1,5\"", "nein", "Zweite"));
  window->dmo_laden("s.dmo");
  window->demoshow(1);
  EXPECT_EQ(window->Label1->Caption(), QStringLiteral("Erste Folie, fett"));
  EXPECT_FLOAT_EQ(window->Label1->FontSize(), 10.5f);
  EXPECT_TRUE(window->Label1->FontBold());
  EXPECT_EQ(window->Label1->font().pixelSize(), 14);
  EXPECT_EQ(window->Label1->FontName(), QStringLiteral("Arial"));
  window->demoshow(2);
  EXPECT_EQ(window->Label1->Caption(), QStringLiteral("Zweite"));
  EXPECT_FLOAT_EQ(window->Label1->FontSize(), 1.0f);
  EXPECT_FALSE(window->Label1->FontBold());
}

TEST_F(DisplayTest, EndOfTable) {
  folder.WritePicture("p.jpg", 100, 100);
  QString script;
  for (int i = 1; i <= 5; ++i) script += Record("p.jpg", "12", "", QString("Folie %1").arg(i));
  folder.WriteScript("s.dmo", script);
  window->dmo_laden("s.dmo");
  window->Label3->setVisible(false);
  window->vis_1(0);
  window->Timer1->setEnabled(true);

  window->demoshow(5);
  EXPECT_EQ(window->Label1->Caption(), "Folie 5");

  window->demoshow(6);  // one past the end: nothing changes
  EXPECT_EQ(window->Label1->Caption(), "Folie 5");
  EXPECT_TRUE(window->Timer1->Enabled());
  EXPECT_TRUE(window->Picture1->Visible());
  EXPECT_FALSE(window->Command1[0]->Visible());

  window->demoshow(7);  // two past the end: the show ends
  EXPECT_FALSE(window->Timer1->Enabled());
  EXPECT_FALSE(window->Picture1->Visible());
  EXPECT_TRUE(window->Command1[0]->Visible());
  EXPECT_FALSE(window->Label3->Visible()) << "the end of a show leaves the title hidden";
  EXPECT_EQ(window->List2->ListCount(), 5);
}

TEST_F(DisplayTest, EmptyTable) {
  window->vis_1(0);
  window->Timer1->setEnabled(true);
  window->demoshow(1);
  EXPECT_TRUE(window->Picture1->Visible());
  EXPECT_EQ(window->Label1->Caption(), "Label1");
  window->demoshow(2);
  EXPECT_FALSE(window->Picture1->Visible());
  EXPECT_FALSE(window->Timer1->Enabled());
}

struct BadPicture {
  const char* name;
  void (*make)(const DemoFolder&);  // puts what the data folder holds as "p.jpg"
  const char* says;                 // what the message says is wrong
};

class BadPictureTest : public DisplayTest, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(BadPictureTest, FailsNamingTheFileAndSlide) {
  GetParam().make(folder);
  folder.WriteScript("s.dmo", Record("q.jpg", "12", "", "a") + Record("p.jpg", "12", "", "b"));
  folder.WritePicture("q.jpg", 10, 10);
  window->dmo_laden("s.dmo");
  window->demoshow(1);
  try {
    window->demoshow(2);
    FAIL() << "showing the slide should have failed";
  } catch (const platform::RuntimeFailure& failure) {
    EXPECT_TRUE(failure.message().contains(folder.path() + "daten/p.jpg")) << failure.what();
    EXPECT_TRUE(failure.message().contains("Folie 2")) << failure.what();
    EXPECT_TRUE(failure.message().contains(QString::fromUtf8(GetParam().says))) << failure.what();
  }
  EXPECT_EQ(window->Label1->Caption(), "a") << "the failed slide sets no caption";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BadPictureTest,
    ::testing::Values(
        BadPicture{"missing", [](const DemoFolder&) {}, "wurde nicht gefunden"},
        BadPicture{"not_a_picture",
                   [](const DemoFolder& f) { f.WriteBytes("daten/p.jpg", "kein Bild"); },
                   "ist kein lesbares Bild"},
        BadPicture{"a_folder", [](const DemoFolder& f) { QDir(f.path()).mkpath("daten/p.jpg"); },
                   "ist ein Ordner"},
        // Opening a named pipe would wait for a writer for ever.
        BadPicture{
            "a_named_pipe",
            [](const DemoFolder& f) { mkfifo(QFile::encodeName(f.path() + "daten/p.jpg"), 0600); },
            "ist eine benannte Pipe"},
        BadPicture{"a_link_out_of_the_data_folder",
                   [](const DemoFolder& f) {
                     f.WriteBytes("aussen.jpg", "x");
                     QFile::link(f.path() + "aussen.jpg", f.path() + "daten/p.jpg");
                   },
                   "liegt nicht im Datenordner"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayTest, PictureGoneBeforeItIsDrawnFailsAfterThePaint) {
  OneSlide(3000, 4005);
  window->demoshow(1);
  ASSERT_TRUE(QFile::remove(folder.path() + "daten/p.jpg"));
  EXPECT_TRUE(window->Image6->picture().imageAt(QSize(10, 10)).isNull());
  // Drawing it raises the failure from the event loop, where the application reports it.
  QString reported;
  platform::SetFailureHandlerForTesting(
      [&](const platform::RuntimeFailure& failure) { reported = failure.message(); });
  window->Image6->picture().imageToDraw(QSize(10, 10));
  EXPECT_TRUE(reported.isEmpty()) << "not while painting";
  QCoreApplication::processEvents();
  platform::SetFailureHandlerForTesting(nullptr);
  EXPECT_TRUE(reported.contains(folder.path() + "daten/p.jpg")) << reported.toStdString();
}

// A picture whose header read when the slide was loaded but whose pixels no longer decode
// when it is drawn (here the file is spoilt in between).
TEST_F(DisplayTest, PixelsThatDoNotDecodeFailNamingTheSlide) {
  folder.WritePicture("q.jpg", 10, 10);
  folder.WritePicture("p.jpg", 64, 64);
  folder.WriteScript("s.dmo", Record("q.jpg", "12", "", "a") + Record("p.jpg", "12", "", "b"));
  window->dmo_laden("s.dmo");
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->vis_1(0);
  window->Picture1->setVisible(true);
  window->demoshow(1);
  window->demoshow(2);
  folder.WriteBytes("daten/p.jpg", "\xFF\xD8\xFF kein Bild mehr");
  window->Image6->picture().releasePixels();  // decoded again when next drawn
  QString reported;
  platform::SetFailureHandlerForTesting(
      [&](const platform::RuntimeFailure& failure) { reported = failure.message(); });
  window->Picture1->repaint();
  for (int i = 0; i < 100 && reported.isEmpty(); ++i) QTest::qWait(10);
  platform::SetFailureHandlerForTesting(nullptr);
  EXPECT_TRUE(reported.contains("Das Bild der Folie 2")) << reported.toStdString();
  EXPECT_TRUE(reported.contains(folder.path() + "daten/p.jpg")) << reported.toStdString();
  EXPECT_TRUE(reported.contains("lässt sich nicht dekodieren")) << reported.toStdString();
}

TEST_F(DisplayTest, PictureNamesStayInsideTheDataFolder) {
  folder.WriteScript("s.dmo", Record("../s.dmo", "12", "", "a"));
  window->dmo_laden("s.dmo");
  EXPECT_THROW(window->demoshow(1), platform::RuntimeFailure);
}

TEST_F(DisplayTest, LargePhotoIsDecodedAtItsShownSize) {
  OneSlide((4000 + 4) * 15, (6000 + 4) * 15);
  window->demoshow(1);
  const QImage shown = window->Image6->picture().imageAt(window->Image6->size());
  EXPECT_EQ(shown.size(), window->Image6->size());
  EXPECT_EQ(window->Image6->picture().size(), QSize(6000, 4000));
  EXPECT_LT(window->Image6->picture().heldBytes(), 4 * 1024 * 1024);
}

}  // namespace
