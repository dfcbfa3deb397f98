// The slide show: where the slides appear, the player buttons, and the end of the show.
#include <QPainter>
#include <vector>

#include "tests/e2e/checks.h"
#include "tests/e2e/places.h"

namespace e2e {
namespace {

struct Slide {
  const char* file;
  QSize size;
  QColor colour;
};

// One picture that fits, one wider than the show area and one taller than it; the last is
// a bitmap, as the shipped demonstration has one.
const std::vector<Slide> kSlides = {
    {"rot.jpg", {400, 300}, QColor(0xFF, 0x00, 0x00)},
    {"gruen.jpg", {1500, 400}, QColor(0x00, 0xFF, 0x00)},
    {"blau.bmp", {300, 800}, QColor(0x00, 0x00, 0xFF)},
};

// Each picture has a white edge along its right and bottom side, about a quarter wide, so
// that a picture cut off instead of made smaller shows. The edges start on a multiple of
// 16 pixels, where JPEG's blocks begin, so no colour bleeds across them.
const QColor kEdge(0xFF, 0xFF, 0xFF);

int EdgeStart(int extent) { return extent * 3 / 4 / 16 * 16; }

QImage SlidePicture(const Slide& slide) {
  QImage picture(slide.size, QImage::Format_RGB32);
  picture.fill(kEdge);
  QPainter painter(&picture);
  painter.fillRect(0, 0, EdgeStart(slide.size.width()), EdgeStart(slide.size.height()),
                   slide.colour);
  return picture;
}

// The show area as far as the window shows it.
const QRect kShownArea = places::kShowArea.intersected(QRect(QPoint(0, 0), places::kClient));

// Slide `index` is on the screen where the fitting puts it. A picture that was not made
// smaller is drawn at its natural size from the top left of its box unless the image
// still stretches from an earlier slide; no other slide's colour is left anywhere.
ScreenCheck SlideShown(std::size_t index, bool stretched) {
  return [index, stretched](const ClientView& v) -> ::testing::AssertionResult {
    const Slide& slide = kSlides[index];
    const SlidePlace place = FitSlide(slide.size);
    const QRect drawn =
        place.scaled || stretched ? place.box : QRect(place.box.topLeft(), slide.size);
    // A part of the picture (in its own pixels) on the screen, less a margin where
    // smoothing while scaling may blend it with its neighbour.
    const auto shown = [&](QRect part) {
      const auto x = [&](int px) { return drawn.left() + px * drawn.width() / slide.size.width(); };
      const auto y = [&](int py) {
        return drawn.top() + py * drawn.height() / slide.size.height();
      };
      return QRect(QPoint(x(part.left()), y(part.top())),
                   QPoint(x(part.right() + 1) - 1, y(part.bottom() + 1) - 1))
          .adjusted(3, 3, -3, -3);
    };
    const int edgeX = EdgeStart(slide.size.width());
    const int edgeY = EdgeStart(slide.size.height());
    const struct {
      QRect part;
      QColor colour;
    } parts[] = {
        {QRect(0, 0, edgeX, edgeY), slide.colour},
        {QRect(edgeX, 0, slide.size.width() - edgeX, slide.size.height()), kEdge},
        {QRect(0, edgeY, slide.size.width(), slide.size.height() - edgeY), kEdge},
    };

    if (auto bar = ButtonShown(v, places::kStop); !bar) return bar;
    for (const auto& part : parts) {
      if (auto filled = Filled(v, shown(part.part), part.colour); !filled) return filled;
    }
    // The strips of the box right of and below a picture at natural size.
    const QRect right(drawn.right() + 1, place.box.top(), place.box.right() - drawn.right(),
                      place.box.height());
    const QRect below(place.box.left(), drawn.bottom() + 1, place.box.width(),
                      place.box.bottom() - drawn.bottom());
    for (const QColor& colour : {slide.colour, kEdge}) {
      if (auto around = NothingAround(v, place.box, colour, kShownArea); !around) return around;
      for (const QRect& strip : {right, below}) {
        if (auto free = FreeOf(v, strip, colour); !free) return free;
      }
    }
    for (std::size_t other = 0; other < kSlides.size(); ++other) {
      if (other == index) continue;
      if (auto free = FreeOf(v, kShownArea, kSlides[other].colour); !free) return free;
    }
    return ::testing::AssertionSuccess();
  };
}

// The show with its three slides, started: the first slide is up.
class ShowTest : public Scenario {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open());
    QString script;
    for (const Slide& slide : kSlides) {
      ASSERT_TRUE(folder_.WritePicture(QString::fromLatin1(slide.file), SlidePicture(slide)));
      script += Record(QString::fromLatin1(slide.file), QStringLiteral("Folie"));
    }
    ASSERT_TRUE(folder_.WriteScript(script));
    ASSERT_TRUE(visitor_->Start());
    ASSERT_TRUE(visitor_->WaitForScreen(MenuShown));
    ASSERT_TRUE(visitor_->Press(places::kDemo));
    ASSERT_TRUE(visitor_->WaitForScreen(
        [](const ClientView& v) { return ButtonShown(v, places::kStarten); }));
    ASSERT_TRUE(visitor_->Press(places::kStarten));
    ASSERT_TRUE(visitor_->WaitForScreen(SlideShown(0, false)));
  }

  ::testing::AssertionResult PressAndSee(QRect button, const ScreenCheck& check) {
    if (auto pressed = visitor_->Press(button); !pressed) return pressed;
    return visitor_->WaitForScreen(check);
  }
};

TEST_F(ShowTest, SlidesAppearWhereTheFittingPutsThem) {
  const struct {
    const char* button;
    QRect place;
    std::size_t slide;
  } steps[] = {
      {">>  vor", places::kVor, 1},        {">>  vor", places::kVor, 2},
      {"<<  zurück", places::kZurueck, 1}, {"<<  zurück", places::kZurueck, 0},
      {"<<  zurück", places::kZurueck, 0},  // stays on the first slide
      {">>  vor", places::kVor, 1},         // and goes on from there
  };
  // Once a slide has been made smaller, the image keeps stretching for the rest of the
  // show, so a small picture then fills its whole box.
  bool stretched = false;
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.button) + " to slide " + std::to_string(step.slide + 1));
    stretched = stretched || FitSlide(kSlides[step.slide].size).scaled;
    ASSERT_TRUE(PressAndSee(step.place, SlideShown(step.slide, stretched)));
  }
  EXPECT_TRUE(visitor_->Running());
}

TEST_F(ShowTest, SpeedButtonsAndTheEndOfTheShow) {
  const auto schnellerShown = [](const ClientView& v) {
    return ButtonShown(v, places::kSchneller);
  };
  const auto schnellerHidden = [](const ClientView& v) {
    return ButtonHidden(v, places::kSchneller);
  };
  // Paused on the second slide, the show leaves all the time needed to look.
  ASSERT_TRUE(PressAndSee(places::kVor, SlideShown(1, true)));
  ASSERT_TRUE(PressAndSee(places::kVor, SlideShown(2, true)));
  ASSERT_TRUE(PressAndSee(places::kZurueck, SlideShown(1, true)));
  // 10 s down to 2 s: the button stays. The slide that follows the presses shows that
  // they have all been taken.
  for (int press = 0; press < 4; ++press) ASSERT_TRUE(visitor_->Press(places::kSchneller));
  ASSERT_TRUE(PressAndSee(places::kZurueck, SlideShown(0, true)));
  EXPECT_TRUE(visitor_->WaitForScreen(schnellerShown, 0));
  // 1 s: the button goes; slower brings it back, faster takes it away again.
  ASSERT_TRUE(PressAndSee(places::kSchneller, schnellerHidden));
  ASSERT_TRUE(PressAndSee(places::kLangsamer, schnellerShown));
  ASSERT_TRUE(PressAndSee(places::kSchneller, schnellerHidden));

  // "weiter" plays on at once, one slide a second; one tick past the last slide the show
  // ends and the menu is back.
  ASSERT_TRUE(visitor_->Press(places::kStop));
  ASSERT_TRUE(visitor_->WaitForScreen(
      [](const ClientView& v) -> ::testing::AssertionResult {
        if (auto bar = ButtonHidden(v, places::kStop); !bar) return bar;
        for (const Slide& slide : kSlides) {
          if (auto free = FreeOf(v, kShownArea, slide.colour); !free) return free;
        }
        return MenuShown(v);
      },
      20000));
  EXPECT_TRUE(visitor_->Running());
}

}  // namespace
}  // namespace e2e
