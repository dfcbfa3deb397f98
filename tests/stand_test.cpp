#include "app/stand.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstdio>

#include "app/command_line.h"
#include "platform/application.h"
#include "platform/files.h"
#include "tests/fixture.h"

namespace {

// ---- The options of the unattended show ----

struct StandArguments {
  const char* name;
  QStringList arguments;
  bool valid;
  bool endlos;
  int idleSeconds;
  const char* named;  // the option a usage error names
};

class StandArgumentsTest : public ::testing::TestWithParam<StandArguments> {};

TEST_P(StandArgumentsTest, Parses) {
  const command_line::Request request = command_line::Parse(GetParam().arguments);
  if (!GetParam().valid) {
    EXPECT_EQ(request.action, command_line::Action::UsageError);
    EXPECT_TRUE(request.error.contains(QString::fromUtf8(GetParam().named)))
        << request.error.toStdString();
    return;
  }
  EXPECT_EQ(request.action, command_line::Action::Play) << request.error.toStdString();
  EXPECT_EQ(request.endlos, GetParam().endlos);
  EXPECT_EQ(request.ruhezeit, GetParam().idleSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, StandArgumentsTest,
    ::testing::Values(
        StandArguments{"Without", {}, true, false, 60, ""},
        StandArguments{"Endlos", {"--endlos"}, true, true, 60, ""},
        StandArguments{"Ruhezeit", {"--endlos", "--ruhezeit", "5"}, true, true, 5, ""},
        StandArguments{"RuhezeitFirst", {"--ruhezeit", "1", "--endlos"}, true, true, 1, ""},
        StandArguments{
            "RuhezeitLongest", {"--endlos", "--ruhezeit", "86400"}, true, true, 86400, ""},
        StandArguments{"WithOrdner", {"--ordner", "/demo", "--endlos"}, true, true, 60, ""},
        StandArguments{"Zero", {"--endlos", "--ruhezeit", "0"}, false, false, 0, "--ruhezeit"},
        StandArguments{"Negative", {"--endlos", "--ruhezeit", "-5"}, false, false, 0, "\"-5\""},
        StandArguments{"NotANumber", {"--endlos", "--ruhezeit", "abc"}, false, false, 0, "\"abc\""},
        StandArguments{"Fraction", {"--endlos", "--ruhezeit", "1.5"}, false, false, 0, "1.5"},
        StandArguments{"TooLong", {"--endlos", "--ruhezeit", "86401"}, false, false, 0, "86400"},
        StandArguments{"NoValue", {"--endlos", "--ruhezeit"}, false, false, 0, "--ruhezeit"},
        StandArguments{"WithoutEndlos", {"--ruhezeit", "5"}, false, false, 0, "--endlos"},
        StandArguments{"WithCheck", {"--pruefen", "--endlos"}, false, false, 0, "--endlos"},
        StandArguments{"WithHelp", {"--endlos", "--help"}, false, false, 0, "--endlos"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The unattended show, driven through the visitor's handlers ----

class StandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteDemo(folder, 2);
    stand = std::make_unique<Stand>(*w, 7);
    stand->Start();
  }

  bool InShow() const { return w->Frame2->Visible() && w->Picture1->Visible(); }
  bool InMenu() const { return w->Command1[0]->Visible() && !w->Picture1->Visible(); }
  // At slide 1 of a new run: playing at ten seconds a slide, both speed buttons there.
  void ExpectNewRun() const {
    EXPECT_TRUE(InShow());
    EXPECT_EQ(w->nr, 1);
    EXPECT_EQ(w->Label1->Caption(), "Folie 1");
    EXPECT_TRUE(w->Timer1->Enabled());
    EXPECT_EQ(w->Timer1->Interval(), 10000);
    EXPECT_TRUE(w->Command5[4]->Visible());
    EXPECT_TRUE(w->Command5[5]->Visible());
    EXPECT_EQ(w->Command5[1]->Caption(), "STOP");
    EXPECT_FALSE(w->Command2[1]->Visible());
  }

  DemoFolder folder;
  std::unique_ptr<morvix_demo> w = StartedWindow();
  std::unique_ptr<Stand> stand;
};

TEST_F(StandTest, StartsIntoTheShowCentredOnTheGround) {
  ExpectNewRun();
  QWidget* ground = w->window();
  ASSERT_NE(ground, w.get());
  EXPECT_TRUE(ground->isFullScreen());
  EXPECT_TRUE(ground->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(ground->windowTitle(), w->windowTitle());
  EXPECT_EQ(w->size(), QSize(1016, 729));
  EXPECT_EQ(w->geometry().center(), ground->rect().center());
  EXPECT_EQ(ground->palette().color(QPalette::Window), QColor(Qt::black));
}

TEST_F(StandTest, StartsAgainAfterTheLastSlideAsANewRun) {
  // Sped up to the limit, "schneller" hidden, and paused with the caption "weiter" by a
  // step back that lands two past the last slide.
  for (int i = 0; i < 5; ++i) w->Command5_Click(4);
  EXPECT_FALSE(w->Command5[4]->Visible());
  w->Timer1->Fire();
  EXPECT_EQ(w->Label1->Caption(), "Folie 2");
  w->Timer1->Fire();  // one past the last: the last slide stays
  EXPECT_EQ(w->nr, 3);
  EXPECT_EQ(w->Label1->Caption(), "Folie 2");
  w->Timer1->Fire();  // two past: where the show would end, it starts again
  ExpectNewRun();
  EXPECT_FALSE(InMenu());

  w->Command5_Click(1);  // "weiter"
  w->Command5_Click(3);
  w->Command5_Click(3);
  w->Command5_Click(3);
  w->Command5_Click(3);  // nr 5
  w->Command5_Click(2);  // back to 4, two past the end, with the caption "weiter"
  ExpectNewRun();
}

TEST_F(StandTest, IdleMenuBringsTheShowBackAndAPlayingShowStays) {
  EXPECT_EQ(stand->idleTimer().interval(), 7000);
  EXPECT_TRUE(stand->idleTimer().isActive());
  w->Timer1->Fire();
  stand->IdleTimeOver();  // over the show: nothing changes
  EXPECT_EQ(w->nr, 2);

  w->Command5_Click(1);  // pause
  w->Command5_Click(6);  // abbrechen
  ASSERT_TRUE(InMenu());
  stand->IdleTimeOver();
  ExpectNewRun();

  w->Command5_Click(6);
  w->Command1_Click(0);  // the notice
  ASSERT_TRUE(w->Command2[1]->Visible());
  stand->IdleTimeOver();
  ExpectNewRun();
}

TEST_F(StandTest, PointerHidesOverTheShowOnly) {
  EXPECT_EQ(stand->pointerTimer().interval(), 3000);
  stand->PointerTimeOver();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  w->Command5_Click(6);
  stand->PointerTimeOver();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  stand->IdleTimeOver();
  stand->PointerTimeOver();
  stand.reset();  // the program's end shows it again
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ---- Versions of the demo folder, taken run by run ----

// Demo folders side by side, each a version, and the link "current" that the stand is given.
class StandVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    platform::SetProgramFolder(Current());
  }
  void TearDown() override {
    stand.reset();
    w.reset();
    platform::SetProgramFolder(QString());
    platform::SetEndProgramForTesting(nullptr);
  }

  QString Current() const { return root.filePath("current"); }

  // Version `name` of `slides` slides captioned "<name> 1", ..., each with a picture of its
  // own; the picture of slide `missing` is not there.
  void Version(const QString& name, int slides, int missing = 0, const QByteArray& tail = {}) {
    const QDir dir(root.filePath(name));
    ASSERT_TRUE(dir.mkpath("daten"));
    QString script;
    for (int i = 1; i <= slides; ++i) {
      const QString picture = QStringLiteral("b%1.jpg").arg(i);
      script += Record(picture, "12", "", QStringLiteral("%1 %2").arg(name).arg(i));
      if (i == missing) continue;
      QImage image(40, 30, QImage::Format_RGB32);
      image.fill(Qt::blue);
      ASSERT_TRUE(image.save(dir.filePath("daten/" + picture), "JPG"));
    }
    QFile file(dir.filePath("morvix.dmo"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringEncoder("windows-1252").encode(script) + tail);
  }

  // Points the link "current" at version `name`, in one step, as a fleet's tools do.
  void Point(const QString& name) {
    const QString swap = root.filePath("swap");
    QFile::remove(swap);
    ASSERT_TRUE(QFile::link(name, swap));
    ASSERT_EQ(::rename(swap.toLocal8Bit().constData(), Current().toLocal8Bit().constData()), 0);
  }

  void StartStand() {
    w = StartedWindow();
    stand = std::make_unique<Stand>(*w, 60);
    stand->Start();
  }

  // Ticks until the show has started a new run; the captions shown on the way.
  QStringList PlayToNextRun() {
    QStringList captions;
    const int run = stand->runs();
    for (int i = 0; i < 100 && stand->runs() == run; ++i) {
      w->Timer1->Fire();
      captions << w->Label1->Caption();
    }
    return captions;
  }

  QString Playing(const QString& name) const {
    return QDir::toNativeSeparators(QFileInfo(root.filePath(name)).canonicalFilePath()) +
           platform::Separator();
  }

  QTemporaryDir root;
  std::unique_ptr<morvix_demo> w;
  std::unique_ptr<Stand> stand;
};

TEST_F(StandVersionTest, LeavesOutTheSlidesThatWouldFailAndNeverStops) {
  Version("v1", 3, 2);
  Point("v1");
  StartStand();
  EXPECT_EQ(w->List2->ListCount(), 2);
  EXPECT_EQ(w->Label1->Caption(), "v1 1");
  EXPECT_EQ(PlayToNextRun(), QStringList({"v1 3", "v1 3", "v1 1"}));
  EXPECT_FALSE(stand->afterFailureTimer().isActive());
}

TEST_F(StandVersionTest, TakesANewVersionAtTheNextRunAndNeverMixesTwo) {
  Version("v1", 3);
  Version("v2", 2);
  Point("v1");
  StartStand();
  EXPECT_EQ(stand->playing(), Playing("v1"));
  w->Timer1->Fire();
  Point("v2");  // during slide 2 of the run
  EXPECT_EQ(PlayToNextRun(), QStringList({"v1 3", "v1 3", "v2 1"}));
  EXPECT_EQ(stand->playing(), Playing("v2"));
  EXPECT_EQ(w->List2->ListCount(), 2);
}

TEST_F(StandVersionTest, AVersionThatCannotPlayIsNotTaken) {
  Version("v1", 2);
  Version("kaputt", 2, 0, "b1.jpg,0");  // a script cut off in its last record
  Version("leer", 1, 1);                // its only slide fails
  Point("v1");
  StartStand();
  for (const char* broken : {"kaputt", "leer"}) {
    Point(broken);
    EXPECT_EQ(PlayToNextRun().last(), "v1 1") << broken;
    EXPECT_EQ(stand->playing(), Playing("v1")) << broken;
  }
  // Once the last version is gone too, nothing is left to play: the program ends with 1.
  int ended = -1;
  platform::SetEndProgramForTesting([&](int status) { ended = status; });
  ASSERT_TRUE(QDir(root.filePath("v1")).removeRecursively());
  PlayToNextRun();
  EXPECT_EQ(ended, 1);
}

TEST_F(StandVersionTest, AFailureDuringARunShowsTheGroundAndStartsANewRun) {
  Version("v1", 3);
  Point("v1");
  StartStand();
  // Slide 3's picture goes while slide 1 is up: its slide fails when it comes.
  ASSERT_TRUE(QFile::remove(root.filePath("v1/daten/b3.jpg")));
  w->Timer1->Fire();
  w->Timer1->Fire();
  EXPECT_TRUE(stand->afterFailureTimer().isActive());
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(w->Timer1->Enabled());
  stand->RunAfterFailure();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->List2->ListCount(), 2);  // slide 3 is left out now
  EXPECT_EQ(w->Label1->Caption(), "v1 1");
  EXPECT_TRUE(w->Timer1->Enabled());
}

TEST_F(StandVersionTest, APictureChangedInPlaceEndsTheRunBeforeItsSlide) {
  Version("v1", 3);
  Point("v1");
  StartStand();
  stand->Look();
  EXPECT_FALSE(stand->afterFailureTimer().isActive());
  // Another picture saved under slide 2's name while slide 1 is up.
  QImage other(40, 30, QImage::Format_RGB32);
  other.fill(Qt::green);
  ASSERT_TRUE(other.save(root.filePath("v1/daten/neu.jpg"), "JPG"));
  ASSERT_EQ(::rename(QFile::encodeName(root.filePath("v1/daten/neu.jpg")).constData(),
                     QFile::encodeName(root.filePath("v1/daten/b2.jpg")).constData()),
            0);
  stand->Look();
  EXPECT_TRUE(stand->afterFailureTimer().isActive());
  EXPECT_FALSE(w->Timer1->Enabled());
  stand->RunAfterFailure();
  EXPECT_EQ(w->Label1->Caption(), "v1 1");
  EXPECT_TRUE(w->Timer1->Enabled());
  stand->Look();  // the new run started with the picture as it is now
  EXPECT_FALSE(stand->afterFailureTimer().isActive());
}

TEST_F(StandVersionTest, NothingToPlayAtTheStartEndsTheProgramWithOne) {
  Version("v1", 1, 1);
  Point("v1");
  int ended = -1;
  platform::SetEndProgramForTesting([&](int status) { ended = status; });
  StartStand();
  EXPECT_EQ(ended, 1);
}

TEST(StandlessShow, EndsInTheMenuAsAlways) {
  DemoFolder folder;
  WriteDemo(folder, 1);
  std::unique_ptr<morvix_demo> w = StartedWindow();
  w->Command1_Click(0);
  w->Command2_Click(1);
  w->Timer1->Fire();
  w->Timer1->Fire();
  EXPECT_TRUE(w->Command1[0]->Visible());
  EXPECT_FALSE(w->Timer1->Enabled());
  EXPECT_EQ(w->window(), w.get());
}

}  // namespace
