#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "platform/application.h"
#include "platform/background.h"
#include "platform/failure.h"
#include "platform/terminal.h"
#include "platform/twips.h"
#include "show/slide_pictures.h"
#include "tests/fixture.h"
#include "tests/hostile_pictures.h"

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

// A caption of megabytes keeps every character, and the label draws what it would draw
// for the whole caption, at the smallest font and at a readable one.
TEST_F(DisplayTest, AVeryLongCaptionIsKeptWholeAndDrawnAsItsFirstLines) {
  const QString caption = QStringLiteral("Wort ").repeated(400000);
  for (const char* size : {"1", "12"}) {
    folder.WritePicture("p.jpg", 100, 100);
    folder.WriteScript("s.dmo", Record("p.jpg", size, "wahr", caption));
    window->List2->Clear();
    window->dmo_laden("s.dmo");
    window->demoshow(1);
    EXPECT_EQ(window->Label1->Caption(), caption) << size;
    platform::Label whole(nullptr);
    whole.setGeometry(window->Label1->geometry());
    whole.setFont(window->Label1->font());
    whole.setPalette(window->Label1->palette());
    whole.setAutoFillBackground(window->Label1->autoFillBackground());
    // The whole caption laid out without the label's own bound: what the label must show.
    whole.QLabel::setText(caption);
    EXPECT_EQ(window->Label1->grab().toImage(), whole.grab().toImage()) << size;
  }
}

// The checker measures a caption's lines and its widest line from one layout of it: its
// height must be what the caption label needs for its width, for captions of one line and
// of many, with breaks, with a word longer than a line, small and large, plain and bold.
TEST_F(DisplayTest, ACaptionsLayoutIsAsHighAsTheLabelNeedsIt) {
  platform::Label* label = window->Label1;
  const QString captions[] = {
      QStringLiteral("Kurz"),
      QStringLiteral("Die Kurvenanpassung: Modell wählen, Startwerte schätzen lassen, Parameter "
                     "festhalten oder freigeben."),
      QStringLiteral("Erste Zeile\r\nzweite\n\rdritte\rvierte"),
      QStringLiteral("Levenberg").repeated(20) + QStringLiteral(" und danach"),
      QStringLiteral("Wort ").repeated(300),
  };
  for (const QString& caption : captions) {
    for (const float points : {1.0f, 9.75f, 24.0f, 72.0f}) {
      for (const bool bold : {false, true}) {
        label->setFontSize(points);
        label->setFontBold(bold);
        label->setCaption(caption);
        EXPECT_EQ(label->LaidOutText().height(), label->heightForWidth(label->width()))
            << caption.left(20).toStdString() << " " << points << (bold ? " bold" : "");
      }
    }
  }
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
  EXPECT_EQ(window->Image6->picture().path(), folder.path() + "daten/q.jpg") << "nor its picture";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BadPictureTest,
    ::testing::Values(
        BadPicture{"missing", [](const DemoFolder&) {}, "wurde nicht gefunden"},
        BadPicture{"not_a_picture",
                   [](const DemoFolder& f) { f.WriteBytes("daten/p.jpg", "kein Bild"); },
                   "ist kein Bild, das die Vorführung lesen kann"},
        // Its header reads; its data do not (Qt would draw a grey box).
        BadPicture{
            "cut_short",
            [](const DemoFolder& f) {
              f.WriteBytes("daten/p.jpg", hostile::CutShort(hostile::Jpeg({300, 200}, false), 0.6));
            },
            "lässt sich nicht dekodieren: die Datei endet mitten in den Bilddaten"},
        BadPicture{"too_costly",
                   [](const DemoFolder& f) {
                     f.WriteBytes(
                         "daten/p.jpg",
                         hostile::ClaimingSize(hostile::Jpeg({64, 64}, true), {30000, 30000}));
                   },
                   "braucht zum Entschlüsseln mehr als 512 MB Speicher"},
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
                   "aussen.jpg\", und das liegt außerhalb des Datenordners"}),
    [](const auto& info) { return std::string(info.param.name); });

// A record without a picture name: the show says so, not that the data folder lies outside
// itself.
TEST_F(DisplayTest, SlideWithoutPictureNameFailsSayingSo) {
  folder.WriteScript("s.dmo", Record("  ", "12", "", "a"));
  window->dmo_laden("s.dmo");
  try {
    window->demoshow(1);
    FAIL() << "showing the slide should have failed";
  } catch (const platform::RuntimeFailure& failure) {
    EXPECT_EQ(failure.message(),
              QStringLiteral("Das Bild der Folie 1 kann nicht geladen werden.\nDie Folie nennt "
                             "kein Bild: Feld 1 ihres Datensatzes ist leer (Datenordner \"%1\").")
                  .arg(folder.path() + "daten/"));
  }
}

// The file is read from what was opened when the slide was loaded: a picture taken away
// after that still draws, at any size.
TEST_F(DisplayTest, PictureGoneAfterItsSlideWasShownStillDraws) {
  OneSlide(3000, 4005);
  window->demoshow(1);
  ASSERT_TRUE(QFile::remove(folder.path() + "daten/p.jpg"));
  window->Image6->picture().releasePixels();
  EXPECT_FALSE(window->Image6->picture().imageAt(QSize(10, 10)).isNull());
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

// A picture 1 pixel wide and 40000 high is fitted to 604 pixels high and less than one
// wide: the checker calls that a warning, and the show plays the slide with its caption
// and draws nothing of the picture, neither when it is shown nor when it is painted.
TEST_F(DisplayTest, APictureFittedToNoWidthShowsItsSlideWithoutIt) {
  folder.WritePicture("p.jpg", 1, 40000);
  folder.WriteScript("s.dmo", Record("p.jpg", "12", "", "schmal"));
  window->dmo_laden("s.dmo");
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->vis_1(0);
  window->Picture1->setVisible(true);
  QString reported;
  platform::SetFailureHandlerForTesting(
      [&](const platform::RuntimeFailure& failure) { reported = failure.message(); });
  EXPECT_NO_THROW(window->demoshow(1));
  window->Picture1->repaint();
  QTest::qWait(50);
  platform::SetFailureHandlerForTesting(nullptr);
  EXPECT_TRUE(reported.isEmpty()) << reported.toStdString();
  EXPECT_EQ(window->Label1->Caption(), "schmal");
  EXPECT_EQ(window->Image6->picture().path(), folder.path() + "daten/p.jpg");
  EXPECT_EQ(window->Image6->Width(), 0);
}

// A NUL would cut the name short for the system: the picture of the part before it must
// not be shown in its place.
TEST_F(DisplayTest, AControlCharacterInAPictureNameFailsAtItsSlide) {
  folder.WritePicture("p.jpg", 10, 10);
  for (const QChar control : {QChar(0), QChar(0x1b)}) {
    folder.WriteScript("s.dmo", Record(QString("p.jpg") + control + "x", "12", "", "a"));
    window->List2->Clear();
    window->dmo_laden("s.dmo");
    try {
      window->demoshow(1);
      FAIL() << "the slide should have failed";
    } catch (const platform::RuntimeFailure& failure) {
      EXPECT_TRUE(failure.message().contains("Folie 1")) << failure.what();
      EXPECT_TRUE(
          failure.message().contains("Steuerzeichen " + platform::Escaped(QString(control))))
          << failure.what();
    }
    EXPECT_NE(window->Label1->Caption(), "a");
  }
}

// A control character in a picture's name is written out in the message, which stays
// whole: a NUL would cut it, an ESC steer the terminal.
TEST_F(DisplayTest, ControlCharactersInTheNameAreWrittenOutInTheMessage) {
  for (const auto& [c, writtenOut] :
       {std::pair{QChar(0), "\\0"}, std::pair{QChar(0x1b), "\\x1b"}}) {
    folder.WriteScript("s.dmo", Record(QStringLiteral("p") + c + "q.jpg", "12", "", "a"));
    window->List2->Clear();
    window->dmo_laden("s.dmo");
    try {
      window->demoshow(1);
      ADD_FAILURE() << "showing the slide should have failed";
    } catch (const platform::RuntimeFailure& failure) {
      EXPECT_TRUE(failure.message().contains(QStringLiteral("daten/p%1q.jpg\"").arg(writtenOut)))
          << failure.what();
      EXPECT_FALSE(failure.message().contains(c)) << failure.what();
    }
  }
}

TEST_F(DisplayTest, PictureNamesStayInsideTheDataFolder) {
  folder.WriteScript("s.dmo", Record("../s.dmo", "12", "", "a"));
  window->dmo_laden("s.dmo");
  EXPECT_THROW(window->demoshow(1), platform::RuntimeFailure);
}

// A caption drawn ahead, while the slide before was up, shows exactly as one drawn when its
// slide comes.
TEST_F(DisplayTest, ACaptionDrawnAheadShowsAsOneDrawnOnTheSpot) {
  const struct {
    const char* caption;
    float points;
    bool bold;
  } captions[] = {
      {"Bild", 12, false},
      {"Übersicht: Größen, Maße und Einheiten", 14, true},
      {"Zwei Zeilen\r\nmit Umbruch und eine dritte, die so lang ist, dass sie im Feld umbricht "
       "und weiter unten noch einmal, bis sie über den Rand hinaus reicht und abgeschnitten wird",
       8.25f, false},
      {"Groß", 24, true},
  };
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  platform::Label& label = *window->Label1;
  const auto show = [&](const auto& c) {
    label.setFontSize(c.points);
    label.setFontBold(c.bold);
    label.setCaption(QString::fromUtf8(c.caption));
    return label.grab().toImage();
  };
  for (const auto& c : captions) {
    show(captions[0]);
    const QImage onTheSpot = show(c);
    ASSERT_FALSE(label.ShowsPreparedCaption()) << c.caption;
    show(captions[0]);
    label.PrepareCaption(QString::fromUtf8(c.caption), c.points, c.bold);
    const QImage ahead = show(c);
    EXPECT_TRUE(label.ShowsPreparedCaption()) << c.caption;
    EXPECT_EQ(ahead, onTheSpot) << c.caption;
  }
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

// ---- The next slide decoded ahead ----

namespace {

// A show of pictures of the given sizes, started as "starten" starts it. Unless `drawn`, the
// window is not shown: nothing is drawn, so what is decoded was decoded ahead.
class AheadTest : public DisplayTest {
 protected:
  void Start(const std::vector<QSize>& sizes, bool drawn = false) {
    QString script;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const QString name = QStringLiteral("f%1.jpg").arg(i + 1);
      folder.WritePicture(name, sizes[i].width(), sizes[i].height(),
                          QColor::fromHsv(static_cast<int>(i) * 50, 200, 200));
      script += Record(name, "12", "", name);
    }
    folder.WriteScript("morvix.dmo", script);
    if (drawn) {
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    window->Command1_Click(0);
    window->Command2_Click(1);
  }
  // The slide image's picture decoded at what its paint will ask for.
  bool DecodedForItsPaint() const {
    platform::WaitForBackground();
    const platform::Picture& picture = window->Image6->picture();
    const QSize drawn =
        window->Image6->DeviceSizeFor(picture, window->Image6->Stretch(), window->Image6->size());
    return picture.heldBytes() == qsizetype(drawn.width()) * drawn.height() * 4;
  }
  QImage Shown() const {
    return window->Image6->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(AheadTest, EachNextSlideIsDecodedAtTheSizeItIsDrawn) {
  // One that fits, one made smaller (stretching goes on), one that fits but is now stretched,
  // and a last one.
  Start({{300, 200}, {1300, 700}, {200, 300}, {500, 400}});
  for (int n = 2; n <= 4; ++n) {
    platform::WaitForBackground();
    window->Command5_Click(3);  // ">>  vor"
    ASSERT_EQ(window->nr, n);
    EXPECT_TRUE(DecodedForItsPaint()) << "slide " << n << " was not ready before its paint";
    EXPECT_TRUE(window->Label1->ShowsPreparedCaption()) << "slide " << n;
  }
}

TEST_F(AheadTest, ThePreviousSlideIsStillHeld) {
  Start({{300, 200}, {400, 300}, {500, 400}});
  window->Command5_Click(3);
  platform::WaitForBackground();
  window->Command5_Click(3);
  window->Command5_Click(2);  // "<<  zurück" to slide 2, decoded ahead of its first showing
  ASSERT_EQ(window->nr, 2);
  EXPECT_TRUE(DecodedForItsPaint());
}

// Stepping back decodes the slide before ahead, and the slides around the one shown stay
// held, so that turning round again finds its picture too.
TEST_F(AheadTest, StepsBackAreDecodedAheadAndTheNeighboursStayHeld) {
  Start({{300, 200}, {400, 300}, {500, 400}, {600, 300}, {300, 500}});
  for (int n = 2; n <= 5; ++n) {
    platform::WaitForBackground();
    window->Command5_Click(3);  // ">>  vor"
  }
  for (int n = 4; n >= 1; --n) {
    platform::WaitForBackground();
    window->Command5_Click(2);  // "<<  zurück"
    ASSERT_EQ(window->nr, n);
    EXPECT_TRUE(DecodedForItsPaint()) << "back to slide " << n << " was not ready";
    EXPECT_TRUE(window->Label1->ShowsPreparedCaption()) << "back to slide " << n;
  }
  for (int n = 2; n <= 3; ++n) {
    platform::WaitForBackground();
    window->Command5_Click(3);
    ASSERT_EQ(window->nr, n);
    EXPECT_TRUE(DecodedForItsPaint()) << "forward again to slide " << n << " was not ready";
  }
}

TEST_F(AheadTest, AheadAndOnTheSpotDrawTheSamePixels) {
  Start({{300, 200}, {1300, 700}, {200, 300}}, true);
  for (int n = 2; n <= 3; ++n) {
    platform::WaitForBackground();
    window->Command5_Click(3);
    const QImage ahead = Shown();
    window->Image6->picture().releasePixels();  // decoded again, on the spot
    EXPECT_EQ(Shown(), ahead) << "slide " << n;
  }
}

// A step repaints only what changed, and an opaque slide is drawn without what lies behind
// it: the screen after each step must still be what a fresh paint of the window shows,
// whether the slide grew, shrank, was made smaller, or lets the show area show through.
TEST_F(AheadTest, AStepLeavesTheScreenAsAFreshPaintShowsIt) {
  const struct {
    const char* name;
    QSize size;
    bool seeThrough;
  } slides[] = {
      {"f1.jpg", {600, 400}, false}, {"f2.jpg", {300, 200}, false},  {"f3.jpg", {640, 480}, false},
      {"f4.png", {500, 300}, true},  {"f5.jpg", {1300, 700}, false}, {"f6.jpg", {200, 300}, false},
  };
  QString script;
  for (const auto& slide : slides) {
    const QString name = QLatin1String(slide.name);
    if (slide.seeThrough) {
      QImage image(slide.size, QImage::Format_ARGB32);
      image.fill(QColor(0, 160, 0, 90));
      ASSERT_TRUE(image.save(folder.path() + QStringLiteral("daten/") + name, "PNG"));
    } else {
      folder.WritePicture(name, slide.size.width(), slide.size.height(),
                          QColor::fromHsv(int(&slide - slides) * 60, 200, 200));
    }
    script += Record(name, "12", "", name);
  }
  folder.WriteScript("morvix.dmo", script);
  // What a window's show area shows on the screen: the offscreen platform's grab of a window
  // is what its backing store holds. (The player bar shows the focus and the button pressed.)
  const auto screen = [](morvix_demo& shown) {
    QCoreApplication::processEvents();
    const QRect area(shown.Picture1->mapTo(&shown, QPoint(0, 0)), shown.Picture1->size());
    return shown.screen()
        ->grabWindow(shown.winId())
        .toImage()
        .copy(area)
        .convertToFormat(QImage::Format_RGB888);
  };
  // A window that took the same steps unseen and is now painted for the first time.
  std::vector<std::int16_t> steps;
  const auto fresh = [&] {
    const std::unique_ptr<morvix_demo> other = StartedWindow();
    other->Command1_Click(0);
    other->Command2_Click(1);
    for (const std::int16_t button : steps) other->Command5_Click(button);
    other->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(other.get()));
    return screen(*other);
  };
  // Where a slide's picture does not reach into its image (at its own size, the image is
  // measured with a border), the show area's own ground shows: its colour and its picture.
  const auto groundShows = [&] {
    const QImage shown = screen(*window);
    QImage ground(window->Picture1->size(), QImage::Format_RGB32);
    window->Picture1->render(&ground, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    ground = ground.convertToFormat(QImage::Format_RGB888);
    const platform::Image& image = *window->Image6;
    const QSize picture = image.Stretch() ? image.size() : image.picture().size();
    const QRegion uncovered =
        QRegion(image.geometry()) - QRect(image.geometry().topLeft(), picture);
    for (const QRect& part : uncovered) {
      if (shown.copy(part) != ground.copy(part)) return false;
    }
    return true;
  };
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->Command1_Click(0);
  window->Command2_Click(1);
  const auto step = [&](std::int16_t button) {
    steps.push_back(button);
    window->Command5_Click(button);
  };
  for (int n = 2; n <= 6; ++n) {
    step(3);  // ">>  vor"
    ASSERT_EQ(window->nr, n);
    EXPECT_EQ(screen(*window), fresh()) << "forward to " << slides[n - 1].name;
    EXPECT_TRUE(groundShows()) << "forward to " << slides[n - 1].name;
  }
  for (int n = 5; n >= 1; --n) {
    step(2);  // "<<  zurück"
    EXPECT_EQ(screen(*window), fresh()) << "back to " << slides[n - 1].name;
    EXPECT_TRUE(groundShows()) << "back to " << slides[n - 1].name;
  }
}

TEST_F(AheadTest, APictureThatFailsAheadFailsWhenItsSlideIsShown) {
  folder.WritePicture("gut.jpg", 100, 100);
  folder.WriteScript("morvix.dmo",
                     Record("gut.jpg", "12", "", "a") + Record("fehlt.jpg", "12", "", "b"));
  window->Command1_Click(0);
  EXPECT_NO_THROW(window->Command2_Click(1)) << "not when slide 1 is shown";
  try {
    window->Command5_Click(3);
    FAIL() << "slide 2 has no picture";
  } catch (const platform::RuntimeFailure& failure) {
    EXPECT_TRUE(failure.message().contains("Das Bild der Folie 2")) << failure.what();
    EXPECT_TRUE(failure.message().contains("wurde nicht gefunden")) << failure.what();
  }
}

// A file made a named pipe between its decode ahead and the showing of its slide: the slide
// fails at once, naming what the file now is, instead of waiting for a writer.
TEST_F(AheadTest, APictureThatBecameANamedPipeFailsAtItsSlide) {
  Start({{300, 200}, {400, 300}});
  platform::WaitForBackground();
  const QString path = folder.path() + "daten/f2.jpg";
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  try {
    window->Command5_Click(3);
    FAIL() << "slide 2 is a named pipe now";
  } catch (const platform::RuntimeFailure& failure) {
    EXPECT_TRUE(failure.message().contains("Folie 2")) << failure.what();
    EXPECT_TRUE(failure.message().contains("ist eine benannte Pipe")) << failure.what();
  }
  EXPECT_EQ(window->Label1->Caption(), "f1.jpg");
}

// Where the system starts no thread, each slide is decoded on the user-interface thread
// before it is shown.
TEST_F(AheadTest, WithoutThreadsEachSlideIsDecodedBeforeItIsShown) {
  platform::FailThreadStartsForTesting(true);
  Start({{300, 200}, {1300, 700}, {200, 300}});
  for (int n = 2; n <= 3; ++n) {
    window->Command5_Click(3);
    ASSERT_EQ(window->nr, n);
    EXPECT_TRUE(DecodedForItsPaint()) << "slide " << n;
  }
  platform::FailThreadStartsForTesting(false);
}

TEST(SlidePictures, HoldsThreeAndReadsAChangedFileAfresh) {
  QTemporaryDir dir;
  SlidePictures held;
  const auto path = [&](int i) { return dir.filePath(QStringLiteral("%1.jpg").arg(i)); };
  std::vector<platform::Picture> pictures;
  for (int i = 1; i <= 4; ++i) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(path(i)));
    QString error;
    pictures.push_back(platform::Picture::Load(path(i), &error));
    held.Keep(path(i), pictures.back());
  }
  EXPECT_TRUE(held.Find(path(1)).isNull()) << "the one used longest ago went";
  EXPECT_EQ(held.Find(path(2)).path(), path(2));
  EXPECT_EQ(held.Find(path(4)).path(), path(4));
  QFile::resize(path(3), 10);
  EXPECT_TRUE(held.Find(path(3)).isNull()) << "changed on disk";
}

}  // namespace
