// What a screen reader reads of the program through AT-SPI: the names of the windows, the
// buttons and the pictures, and the notices it speaks when they appear.
#include <QRegularExpression>
#include <memory>

#include "assets/publisher.h"
#include "tests/e2e/checks.h"
#include "tests/e2e/places.h"
#include "tests/e2e/screen_reader.h"

namespace e2e {
namespace {

QString Publisher(const char16_t* detail) { return QString::fromUtf16(detail); }

constexpr int kSlides = 10;
QString Caption(int slide) { return QStringLiteral("Folie %1 von %2").arg(slide).arg(kSlides); }
const QRegularExpression kAnyCaption(QStringLiteral("^Folie (\\d+) von %1$").arg(kSlides));

// Ten slides at ten seconds: 190 s as the notice reckons, three minutes.
const QString kNotice = QStringLiteral(
    "Die Vorführung des gewählten Moduls beträgt ca. 3 Minuten "
    "Sie können die DEMO jederzeit anhalten - langsamer oder schneller laufen lassen");

// A top-level window of a program on the bus, found by its exact name.
const Accessible* TopLevel(const Accessible& desktop, const QString& name) {
  for (const Accessible& program : desktop.children) {
    for (const Accessible& window : program.children) {
      if (window.name == name) return &window;
    }
  }
  return nullptr;
}

struct Seen {
  const char* role;
  QString name;
};

// Each of `seen` is an object in the window of that name that is on the screen. Names
// inside the window are compared as spoken, without regard to runs of white space.
::testing::AssertionResult Shows(const Accessible& desktop, const QString& windowName,
                                 const std::vector<Seen>& seen) {
  const Accessible* window = TopLevel(desktop, windowName);
  if (!window)
    return ::testing::AssertionFailure() << "no window named \"" << windowName.toStdString() << '"';
  for (const Seen& s : seen) {
    const QString name = s.name.simplified();
    const auto found = FindAll(*window, [&](const Accessible& a) {
      return a.role == QLatin1String(s.role) && a.name.simplified() == name && a.showing;
    });
    if (found.empty()) {
      return ::testing::AssertionFailure()
             << "no " << s.role << " \"" << s.name.toStdString() << "\" on the screen in \""
             << windowName.toStdString() << '"';
    }
  }
  return ::testing::AssertionSuccess();
}

const QString kMainName = QStringLiteral("Morvix - Demo");
const QString kInfoName = QStringLiteral("MORVIX - DEMO");

class ScreenReaderTest : public Scenario {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(folder_.WritePicture(QStringLiteral("folie.jpg"), {320, 240}, Qt::darkCyan));
    QString script;
    for (int slide = 1; slide <= kSlides; ++slide) {
      script += Record(QStringLiteral("folie.jpg"), Caption(slide));
    }
    ASSERT_TRUE(folder_.WriteScript(script));
    reader_ = std::make_unique<ScreenReader>(visitor_->environment(), folder_.root());
    ASSERT_TRUE(reader_->failure().isEmpty()) << reader_->failure().toStdString();
    reader_->Prepare(visitor_->environment());
    ASSERT_TRUE(visitor_->Start());
  }

  void TearDown() override {
    Scenario::TearDown();
    visitor_.reset();  // the program ends before its buses do
    reader_.reset();
  }

  std::unique_ptr<ScreenReader> reader_;
};

TEST_F(ScreenReaderTest, ReadsNamesAndHearsNotices) {
  {
    SCOPED_TRACE("the menu");
    // The title bar keeps its padding; a screen reader gets the name alone.
    EXPECT_EQ(visitor_->mainWindow().title,
              kMainTitle + QString(160, u' ') + Publisher(publisher::kWeb));
    ASSERT_TRUE(reader_->WaitForTree([](const Accessible& desktop) -> ::testing::AssertionResult {
      if (auto shown = Shows(desktop, kMainName,
                             {{"push-button", QStringLiteral("Demo - MORVIX")},
                              {"push-button", QStringLiteral("Bezug")},
                              {"push-button", QStringLiteral("Ende")},
                              {"image", QStringLiteral("Logo ") + Publisher(publisher::kCompany)},
                              {"image", QStringLiteral("Logo Morvix")},
                              {"image", QStringLiteral("Visitenkarte")},
                              {"image", Publisher(publisher::kWeb)}});
          !shown) {
        return shown;
      }
      const Accessible* card = Find(*TopLevel(desktop, kMainName), QStringLiteral("image"),
                                    QStringLiteral("Visitenkarte"));
      for (const char16_t* detail : {publisher::kCompany, publisher::kStreet, publisher::kTown,
                                     publisher::kPhone, publisher::kFax, publisher::kEmail}) {
        if (!card->description.contains(Publisher(detail))) {
          return ::testing::AssertionFailure() << "the contact card's description lacks \""
                                               << Publisher(detail).toStdString() << '"';
        }
      }
      return ::testing::AssertionSuccess();
    }));
  }

  {
    SCOPED_TRACE("the running-time notice");
    const std::size_t before = reader_->Events().size();
    ASSERT_TRUE(visitor_->Press(places::kDemo));
    EXPECT_TRUE(reader_->WaitForAnnouncement(kNotice, before));
    ASSERT_TRUE(reader_->WaitForTree([](const Accessible& desktop) {
      return Shows(desktop, kMainName,
                   {{"notification", kNotice},
                    {"push-button", QStringLiteral("starten")},
                    {"push-button", QStringLiteral("abbrechen")}});
    }));
  }

  {
    SCOPED_TRACE("the show");
    std::size_t before = reader_->Events().size();
    ASSERT_TRUE(visitor_->Press(places::kStarten));
    EXPECT_TRUE(reader_->WaitForAnnouncement(Caption(1), before));
    // The show's timer may have gone on by now: the slide shown is read off the tree.
    int slide = 0;
    ASSERT_TRUE(visitor_->Press(places::kStop));
    ASSERT_TRUE(reader_->WaitForTree([&slide](const Accessible& desktop) {
      const Accessible* window = TopLevel(desktop, kMainName);
      const auto pictures = window
                                ? FindAll(*window,
                                          [](const Accessible& a) {
                                            return a.role == QLatin1String("image") && a.showing &&
                                                   kAnyCaption.match(a.name).hasMatch();
                                          })
                                : std::vector<const Accessible*>();
      if (pictures.size() != 1) {
        return ::testing::AssertionFailure()
               << pictures.size() << " slide pictures named by a caption are on the screen";
      }
      slide = kAnyCaption.match(pictures.front()->name).captured(1).toInt();
      // The caption beside the picture reads the same; the player's buttons are there.
      return Shows(desktop, kMainName,
                   {{"notification", Caption(slide)},
                    {"push-button", QStringLiteral("weiter")},
                    {"push-button", QStringLiteral("<<  zurück")},
                    {"push-button", QStringLiteral(">>  vor")},
                    {"push-button", QStringLiteral("schneller")},
                    {"push-button", QStringLiteral("langsamer")},
                    {"push-button", QStringLiteral("abbrechen")}});
    }));
    ASSERT_LT(slide, kSlides);

    // A caption that replaces one on the screen is spoken too.
    before = reader_->Events().size();
    ASSERT_TRUE(visitor_->Press(places::kVor));
    EXPECT_TRUE(reader_->WaitForAnnouncement(Caption(slide + 1), before));
    ASSERT_TRUE(reader_->WaitForTree([slide](const Accessible& desktop) {
      return Shows(desktop, kMainName,
                   {{"image", Caption(slide + 1)},
                    {"notification", Caption(slide + 1)},
                    {"push-button", QStringLiteral("STOP")}});
    }));
  }

  {
    SCOPED_TRACE("the info window");
    ASSERT_TRUE(visitor_->Press(places::kShowAbbrechen));
    ASSERT_TRUE(reader_->WaitForTree([](const Accessible& desktop) {
      return Shows(desktop, kMainName, {{"push-button", QStringLiteral("Bezug")}});
    }));
    ASSERT_TRUE(visitor_->Press(places::kBezug));
    Window info;
    ASSERT_TRUE(visitor_->WaitForWindow(kInfoTitle, false, &info));
    EXPECT_EQ(info.title,
              kInfoTitle + QString(179, u' ') + Publisher(publisher::kCompany) + QString(24, u' '));
    ASSERT_TRUE(reader_->WaitForTree([](const Accessible& desktop) {
      return Shows(desktop, kInfoName,
                   {{"label", QStringLiteral("<< zurück")},
                    {"label", Publisher(publisher::kCompanyCaps)},
                    {"label", Publisher(publisher::kStreet)},
                    {"label", Publisher(publisher::kTown)},
                    {"label", Publisher(publisher::kPhone)},
                    {"label", Publisher(publisher::kEmail)},
                    {"image", QStringLiteral("Logo Morvix")}});
    }));
    ASSERT_TRUE(visitor_->Press(places::kInfoZurueck, &info));
    ASSERT_TRUE(visitor_->WaitForNoWindow(kInfoTitle));
  }
}

}  // namespace
}  // namespace e2e
