#include "app/stand.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "app/command_line.h"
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
