#include <gtest/gtest.h>

#include <QTest>
#include <limits>
#include <optional>

#include "platform/application.h"
#include "platform/failure.h"
#include "tests/fixture.h"

namespace {

// A started window with a demo script of `slides` slides ("Folie 1" ...) in its program
// folder; Show() chooses the demo and presses "starten".
class PlaybackTest : public ::testing::Test {
 protected:
  void SetUpSlides(int slides) { WriteDemo(folder, slides); }
  void Show() {
    w->Command1_Click(0);
    w->Command2_Click(1);
  }
  QString Shown() const { return w->Label1->Caption(); }
  bool InMenu() const { return w->Command1[0]->Visible() && !w->Picture1->Visible(); }
  QString PlayCaption() const { return w->Command5[1]->Caption(); }

  DemoFolder folder;
  std::unique_ptr<morvix_demo> w = StartedWindow();
};

TEST_F(PlaybackTest, WholeShowLastSlideStaysForTwoIntervals) {
  SetUpSlides(3);
  Show();
  EXPECT_EQ(w->nr, 1);
  EXPECT_EQ(Shown(), "Folie 1");
  EXPECT_TRUE(w->Timer1->Enabled());
  EXPECT_FALSE(InMenu());

  w->Timer1->Fire();
  EXPECT_EQ(Shown(), "Folie 2");
  w->Timer1->Fire();
  EXPECT_EQ(Shown(), "Folie 3");
  w->Timer1->Fire();  // one past the end
  EXPECT_EQ(w->nr, 4);
  EXPECT_EQ(Shown(), "Folie 3");
  EXPECT_FALSE(InMenu());
  EXPECT_TRUE(w->Timer1->Enabled());
  w->Timer1->Fire();  // two past: the show ends
  EXPECT_TRUE(InMenu());
  EXPECT_FALSE(w->Timer1->Enabled());
  EXPECT_FALSE(w->Label3->Visible());
  EXPECT_EQ(w->List2->ListCount(), 3);
}

// One press of a player button from a given state.
struct Press {
  const char* name;
  bool paused;         // the state before: paused with "weiter", or playing with "STOP"
  int nrBefore;        // slide position before the press (slides 1 to 3)
  std::int16_t index;  // the button
  int nrAfter;
  const char* shown;  // caption of the slide on screen afterwards
  bool timerOn;
  const char* playCaption;
  bool menu;  // the show has ended
};

class PlayerButtonTest : public PlaybackTest, public ::testing::WithParamInterface<Press> {};

TEST_P(PlayerButtonTest, ActsAsItsRowSays) {
  const Press& p = GetParam();
  SetUpSlides(3);
  Show();
  for (int i = 1; i < p.nrBefore; ++i) w->Timer1_Timer();
  if (p.paused) w->Command5_Click(1);
  ASSERT_EQ(PlayCaption(), p.paused ? "weiter" : "STOP");

  w->Command5_Click(p.index);
  EXPECT_EQ(w->nr, p.nrAfter);
  EXPECT_EQ(Shown(), p.shown);
  EXPECT_EQ(w->Timer1->Enabled(), p.timerOn);
  EXPECT_EQ(PlayCaption(), p.playCaption);
  EXPECT_EQ(InMenu(), p.menu);
}

INSTANTIATE_TEST_SUITE_P(
    Player, PlayerButtonTest,
    ::testing::Values(
        Press{"stop_pauses", false, 2, 1, 2, "Folie 2", false, "weiter", false},
        Press{"resume_advances_at_once", true, 2, 1, 3, "Folie 3", true, "STOP", false},
        Press{"resume_on_last_slide_changes_nothing_shown", true, 3, 1, 4, "Folie 3", true, "STOP",
              false},
        Press{"back_playing", false, 3, 2, 2, "Folie 2", false, "weiter", false},
        Press{"back_paused", true, 3, 2, 2, "Folie 2", false, "weiter", false},
        Press{"back_on_first_slide_stays", false, 1, 2, 1, "Folie 1", false, "weiter", false},
        Press{"forward_playing", false, 1, 3, 2, "Folie 2", true, "STOP", false},
        Press{"forward_resumes_a_paused_show", true, 1, 3, 2, "Folie 2", true, "STOP", false},
        Press{"forward_on_last_slide_playing", false, 3, 3, 4, "Folie 3", true, "STOP", false},
        Press{"forward_on_last_slide_paused", true, 3, 3, 4, "Folie 3", false, "STOP", false},
        Press{"cancel_playing", false, 2, 6, 2, "Folie 2", false, "STOP", true},
        Press{"cancel_paused_keeps_caption", true, 2, 6, 2, "Folie 2", false, "weiter", true},
        Press{"unknown_index_does_nothing", false, 2, 7, 2, "Folie 2", true, "STOP", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaybackTest, CancelShowsTheTitleAgainAndHidesTheShowArea) {
  SetUpSlides(3);
  Show();
  ASSERT_FALSE(w->Label3->Visible());
  w->Command5_Click(6);
  EXPECT_TRUE(w->Label3->Visible());
  EXPECT_FALSE(w->Picture1->Visible());
  EXPECT_FALSE(w->Frame2->Visible());
}

// Switching the timer on starts a full interval only when it was off: "weiter" on a show
// whose timer runs (one cancelled while paused and started again) keeps the running
// schedule, while resuming a paused show and ">>  vor" start a new one.
TEST_F(PlaybackTest, ResumeKeepsTheScheduleOfARunningTimer) {
  SetUpSlides(4);
  Show();
  w->Command5_Click(1);  // pause
  w->Command5_Click(6);  // cancel while paused
  Show();                // the timer runs, the caption still says "weiter"
  ASSERT_TRUE(w->Timer1->Enabled());
  ASSERT_EQ(PlayCaption(), "weiter");
  const int starts = w->Timer1->Starts();

  w->Command5_Click(1);  // resume: a tick at once, the schedule kept
  EXPECT_EQ(Shown(), "Folie 2");
  EXPECT_TRUE(w->Timer1->Enabled());
  EXPECT_EQ(w->Timer1->Starts(), starts) << "the running timer was started afresh";

  w->Command5_Click(1);  // pause
  w->Command5_Click(1);  // resume from off: a new full interval
  EXPECT_EQ(Shown(), "Folie 3");
  EXPECT_EQ(w->Timer1->Starts(), starts + 1);

  w->Command5_Click(3);  // forward: switched off and on, a new full interval
  EXPECT_EQ(Shown(), "Folie 4");
  EXPECT_EQ(w->Timer1->Starts(), starts + 2);
}

TEST_F(PlaybackTest, ForwardOnLastSlideOfPlayingShowEndsItOneIntervalEarlier) {
  SetUpSlides(3);
  Show();
  w->Timer1_Timer();
  w->Timer1_Timer();
  w->Command5_Click(3);  // nr 4: nothing shown, timer left on
  w->Timer1->Fire();     // nr 5: the end
  EXPECT_TRUE(InMenu());
}

TEST_F(PlaybackTest, ForwardOnPausedLastSlideThenPlayButtonTwiceEndsTheShow) {
  SetUpSlides(3);
  Show();
  w->Timer1_Timer();
  w->Timer1_Timer();
  w->Command5_Click(1);  // pause on the last slide
  w->Command5_Click(3);  // nr 4, "STOP" although nothing plays
  EXPECT_FALSE(w->Timer1->Enabled());
  w->Command5_Click(1);  // "STOP" read as playing: pauses
  EXPECT_EQ(PlayCaption(), "weiter");
  EXPECT_FALSE(InMenu());
  w->Command5_Click(1);  // resumes with a tick at once: nr 5 ends the show
  EXPECT_EQ(w->nr, 5);
  EXPECT_TRUE(InMenu());
}

TEST_F(PlaybackTest, BackAfterForwardPressesPastTheEnd) {
  SetUpSlides(3);
  Show();
  for (int i = 0; i < 4; ++i) w->Command5_Click(3);  // nr 5: nothing shown by the last presses
  EXPECT_EQ(w->nr, 5);
  EXPECT_FALSE(InMenu());
  w->Command5_Click(2);  // nr 4: one past the end, nothing happens
  EXPECT_EQ(Shown(), "Folie 3");
  EXPECT_FALSE(InMenu());
  for (int i = 0; i < 3; ++i) w->Command5_Click(3);  // nr 7
  w->Command5_Click(2);  // nr 6: two or more past the end, the show ends
  EXPECT_TRUE(InMenu());
}

TEST_F(PlaybackTest, ForwardStopsAtTheLimitOfThePosition) {
  SetUpSlides(1);
  Show();
  w->nr = std::numeric_limits<std::int16_t>::max() - 1;
  w->Command5_Click(3);
  w->Command5_Click(3);
  EXPECT_EQ(w->nr, std::numeric_limits<std::int16_t>::max());
}

// A sequence of speed-button presses from the interval every show starts with.
struct Speed {
  const char* name;
  std::vector<std::int16_t> presses;
  int interval;
  bool fasterShown, slowerShown;
};

class SpeedTest : public PlaybackTest, public ::testing::WithParamInterface<Speed> {};

TEST_P(SpeedTest, StepsWithinTheLimits) {
  SetUpSlides(2);
  Show();
  w->Command5_Click(1);  // speed buttons work paused too and leave the show paused
  for (std::int16_t index : GetParam().presses) w->Command5_Click(index);
  EXPECT_EQ(w->Timer1->Interval(), GetParam().interval);
  EXPECT_EQ(w->Command5[4]->Visible(), GetParam().fasterShown);
  EXPECT_EQ(w->Command5[5]->Visible(), GetParam().slowerShown);
  EXPECT_FALSE(w->Timer1->Enabled());
  EXPECT_EQ(PlayCaption(), "weiter");
}

INSTANTIATE_TEST_SUITE_P(
    Interval, SpeedTest,
    ::testing::Values(Speed{"faster_four_times", {4, 4, 4, 4}, 2000, true, true},
                      Speed{"faster_five_times_hides_faster", {4, 4, 4, 4, 4}, 1000, false, true},
                      Speed{"faster_at_the_limit_stays", {4, 4, 4, 4, 4, 4}, 1000, false, true},
                      Speed{"slower_after_the_limit", {4, 4, 4, 4, 4, 5}, 2000, true, true},
                      Speed{"slower_five_times_keeps_slower", {5, 5, 5, 5, 5}, 20000, true, true},
                      Speed{
                          "slower_six_times_hides_slower", {5, 5, 5, 5, 5, 5}, 20000, true, false},
                      Speed{"faster_after_slower_limit", {5, 5, 5, 5, 5, 5, 4}, 18000, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaybackTest, SpeedButtonsKeepAPlayingShowPlaying) {
  SetUpSlides(2);
  Show();
  w->Command5_Click(4);
  EXPECT_TRUE(w->Timer1->Enabled());
  EXPECT_EQ(w->Timer1->Interval(), 8000);
  EXPECT_EQ(PlayCaption(), "STOP");
}

TEST_F(PlaybackTest, ShowCancelledWhilePausedStartsNextRunWithWeiter) {
  SetUpSlides(3);
  Show();
  w->Command5_Click(1);
  w->Command5_Click(6);
  Show();
  EXPECT_EQ(PlayCaption(), "weiter") << "starting a show does not set the caption";
  EXPECT_TRUE(w->Timer1->Enabled());
  w->Command5_Click(1);  // read as paused: advances one slide at once
  EXPECT_EQ(Shown(), "Folie 2");
  EXPECT_EQ(PlayCaption(), "STOP");
}

// The position runs two past the last slide before the show ends, as a 16-bit integer:
// 32765 slides end normally, one more overflows after the last slide (the checker's limit).
TEST_F(PlaybackTest, LongestShowEndsAndOneSlideMoreOverflows) {
  for (const int slides : {32765, 32766}) {
    SCOPED_TRACE(slides);
    SetUpSlides(slides);
    Show();
    QString reported;
    platform::SetFailureHandlerForTesting(
        [&](const platform::RuntimeFailure& failure) { reported = failure.message(); });
    w->nr = static_cast<std::int16_t>(slides - 1);
    w->Timer1->Fire();  // the last slide
    w->Timer1->Fire();  // one past
    w->Timer1->Fire();  // two past
    platform::SetFailureHandlerForTesting(nullptr);
    if (slides == 32765) {
      EXPECT_TRUE(reported.isEmpty()) << reported.toStdString();
      EXPECT_TRUE(InMenu());
    } else {
      EXPECT_TRUE(reported.contains("32768")) << reported.toStdString();
      EXPECT_FALSE(InMenu());
    }
  }
}

// From the moment a failure is caught until the program ends, no tick, click or key
// reaches a handler: the message box keeps an event loop running, and what it delivers
// is tried here while the failure is being reported.
struct FailureRaise {
  const char* name;
  bool byClick;  // by "weiter", else by the timer's tick
};

class FailureFreezeTest : public PlaybackTest, public ::testing::WithParamInterface<FailureRaise> {
 protected:
  struct State {
    int nr;
    QString shown, playCaption;
    bool timerOn, menu;
    int interval;
    bool operator==(const State&) const = default;
  };
  State Now() const {
    return {w->nr, Shown(), PlayCaption(), w->Timer1->Enabled(), InMenu(), w->Timer1->Interval()};
  }
};

TEST_P(FailureFreezeTest, NoHandlerRunsAfterTheFailure) {
  folder.WritePicture("p.jpg", 40, 30);
  folder.WriteScript("morvix.dmo", Record("p.jpg", "12", "", "Folie 1") +
                                       Record("fehlt.jpg", "12", "", "Folie 2") +
                                       Record("p.jpg", "12", "", "Folie 3") +
                                       Record("p.jpg", "12", "", "Folie 4"));
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  Show();
  w->Timer1->setInterval(1000);
  if (GetParam().byClick) Click(w->Command5[1]);  // pause

  int reported = 0;
  std::optional<State> atFailure, afterwards;
  platform::SetFailureHandlerForTesting([&](const platform::RuntimeFailure&) {
    ++reported;
    atFailure = Now();
    // What the message box's event loop would deliver.
    w->Timer1->Fire();
    w->Timer1->Fire();
    Click(w->Command5[3]);
    Click(w->Command5[6]);
    QTest::keyClick(w.get(), Qt::Key_Right);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    afterwards = Now();
  });
  if (GetParam().byClick) {
    Click(w->Command5[1]);  // "weiter": a tick at once, on to the missing picture
  } else {
    w->Timer1->Fire();
  }
  // Until the program ends, which here it does not.
  w->Timer1->Fire();
  Click(w->Command5[1]);
  const State atEnd = Now();
  platform::SetFailureHandlerForTesting(nullptr);

  EXPECT_EQ(reported, 1);
  ASSERT_TRUE(atFailure && afterwards);
  EXPECT_EQ(atFailure->nr, 2);
  EXPECT_EQ(atFailure->shown, "Folie 1");
  EXPECT_TRUE(*afterwards == *atFailure) << "a handler ran behind the message";
  EXPECT_TRUE(atEnd == *atFailure) << "a handler ran after the failure";
}

INSTANTIATE_TEST_SUITE_P(Failure, FailureFreezeTest,
                         ::testing::Values(FailureRaise{"RaisedByTheTick", false},
                                           FailureRaise{"RaisedByWeiter", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
