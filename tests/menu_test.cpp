/*
 * Pins the demo window's running-time estimate and notice text, then drives the window's menu and
 * notice through its click and timer handlers and reads control state afterwards. The MenuTest
 * fixture writes a demonstration folder with a chosen number of slides and starts a window on it.
 * Command1_Click takes a menu index, loads a table into List2 and raises the notice.
 * Command2_Click starts or cancels the show, and Command5_Click works the show controls. Tests
 * that replace the platform's failure handler or end-program hook set it back to nullptr before
 * they finish, so later tests get the normal behaviour.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <new>

#include "info/subs.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/failure.h"
#include "show/notice.h"
#include "tests/fixture.h"

namespace {

struct Estimate {
  int slides;
  long long minutes;
};

class RunningTimeTest : public ::testing::TestWithParam<Estimate> {};

// Each parameter is a slide count with the whole minutes notice::Minutes must give at 10000 ms per
// slide. For example, 30 slides take 300 s; from 200 s on 40 s are added, giving 340 s, which
// counts as 5 whole minutes.
TEST_P(RunningTimeTest, AtTenSecondsPerSlide) {
  EXPECT_EQ(notice::Minutes(GetParam().slides, 10000), GetParam().minutes);
}

INSTANTIATE_TEST_SUITE_P(Notice, RunningTimeTest,
                         ::testing::Values(Estimate{0, 0}, Estimate{1, 0}, Estimate{5, 1},
                                           Estimate{10, 3}, Estimate{19, 6}, Estimate{20, 4},
                                           Estimate{30, 5}, Estimate{50, 9}));

TEST(Notice, IntervalCountsInWholeSeconds) {
  // 10999 ms counts as 10 s, so 19 slides give the same 6 minutes as at 10000 ms.
  EXPECT_EQ(notice::Minutes(19, 10999), 6);
  EXPECT_EQ(notice::Minutes(250, 1500), 4);  // 250 s, from 200 s on 40 s are added: 290 s
}

// The five lines are joined by "\n\r", LF before CR, and the third line is empty, so the text
// holds exactly four separators; the minute count sits inside the second line.
TEST(Notice, TextIsFiveLinesJoinedByLfCr) {
  const QString indent(15, ' ');
  const QString expected = indent + "  Die Vorf\u00fchrung des gew\u00e4hlten Moduls" + "\n\r" +
                           indent + "             betr\u00e4gt ca.    6   Minuten" + "\n\r" +
                           "\n\r" + indent + " Sie k\u00f6nnen die DEMO  jederzeit  anhalten -" +
                           "\n\r" + indent + "   langsamer oder schneller laufen lassen";
  EXPECT_EQ(notice::Text(6), expected);
  EXPECT_EQ(notice::Text(6).count("\n\r"), 4);
}

class MenuTest : public ::testing::Test {
 protected:
  void WriteDemo(int slides) { ::WriteDemo(folder, slides); }
  // The notice counts as up when its label and both of its buttons show and the title label Label3
  // is hidden.
  bool NoticeUp() const {
    return w->Label11->Visible() && w->Command2[1]->Visible() && w->Command2[2]->Visible() &&
           !w->Label3->Visible();
  }

  // folder is declared before w, so the demonstration folder exists when StartedWindow builds the
  // window, and the window is destroyed before the folder.
  DemoFolder folder;
  std::unique_ptr<morvix_demo> w = StartedWindow();
};

TEST_F(MenuTest, DemoButtonPutsUpTheNotice) {
  WriteDemo(19);
  // Index 0 loads all 19 slides into List2 and shows the notice with the estimate for 19 slides;
  // the timer stays off until the show is started.
  w->Command1_Click(0);
  EXPECT_EQ(w->List2->ListCount(), 19);
  EXPECT_TRUE(NoticeUp());
  EXPECT_EQ(w->Label11->Caption(), notice::Text(6));
  EXPECT_FALSE(w->Timer1->Enabled());
}

TEST_F(MenuTest, AllDemosAndTheFirstDemoLoadTheSameTable) {
  WriteDemo(4);
  w->Command1_Click(0);
  QStringList all;
  for (int i = 0; i < w->List2->ListCount(); ++i) all << w->List2->List(i);
  w->Command1_Click(1);
  QStringList first;
  for (int i = 0; i < w->List2->ListCount(); ++i) first << w->List2->List(i);
  // Each choice replaces the table rather than adding to it, so indexes 0 and 1 leave the same
  // four rows.
  EXPECT_EQ(all.size(), 4) << "choosing twice does not double the slides";
  EXPECT_EQ(all, first);
}

TEST_F(MenuTest, ButtonsWithoutScriptGiveAnEmptyNotice) {
  WriteDemo(4);
  // Menu indexes 2 and 6 have no script: each still raises the notice, over an empty table and
  // with the text for 0 minutes.
  for (std::int16_t index : {2, 6}) {
    w->Command1_Click(index);
    EXPECT_EQ(w->List2->ListCount(), 0) << index;
    EXPECT_TRUE(NoticeUp()) << index;
    EXPECT_EQ(w->Label11->Caption(), notice::Text(0));
  }
}

TEST_F(MenuTest, ChoosingADemoResetsSpeedAfterAShow) {
  WriteDemo(2);
  w->Command1_Click(0);
  w->Command2_Click(1);
  // Five presses of Command5_Click(4) hide that button. Command5_Click(6) then ends the show, and
  // a new choice must bring back the 10000 ms interval and both the index 4 and index 5 buttons.
  for (int i = 0; i < 5; ++i) w->Command5_Click(4);
  ASSERT_FALSE(w->Command5[4]->Visible());
  w->Command5_Click(6);
  w->Command1_Click(0);
  EXPECT_EQ(w->Timer1->Interval(), 10000);
  EXPECT_TRUE(w->Command5[4]->Visible());
  EXPECT_TRUE(w->Command5[5]->Visible());
}

TEST_F(MenuTest, StartPlaysFromTheFirstSlide) {
  WriteDemo(3);
  w->Command1_Click(0);
  w->Command2_Click(1);
  EXPECT_EQ(w->nr, 1);
  EXPECT_EQ(w->Label1->Caption(), "Folie 1");
  EXPECT_TRUE(w->Timer1->Enabled());
  EXPECT_TRUE(w->Picture1->Visible());
  EXPECT_TRUE(w->Frame2->Visible());
  EXPECT_FALSE(w->Command1[0]->Visible());
  EXPECT_FALSE(w->Command2[1]->Visible());
  EXPECT_FALSE(w->Command2[2]->Visible());
  EXPECT_TRUE(w->Label11->Visible()) << "the notice is covered by the show area, not hidden";
  EXPECT_FALSE(w->Image6->Stretch());
}

// The first slide is the small picture and the second the large one. The first tick moves to the
// large one and switches Image6's stretching on. The restarted show must switch it off before
// fitting the small picture again, giving the width and height checked below.
TEST_F(MenuTest, StartSwitchesStretchingOffBeforeFittingAgain) {
  folder.WritePicture("gross.jpg", 1200, 900);
  folder.WritePicture("klein.jpg", 196, 96);
  folder.WriteScript("morvix.dmo",
                     Record("klein.jpg", "12", "", "a") + Record("gross.jpg", "12", "", "b"));
  w->Command1_Click(0);
  w->Command2_Click(1);
  w->Timer1_Timer();  // the large picture switches stretching on
  ASSERT_TRUE(w->Image6->Stretch());
  w->Command5_Click(6);
  w->Command1_Click(0);
  w->Command2_Click(1);  // the small first slide fits: stretching is off again
  EXPECT_FALSE(w->Image6->Stretch());
  EXPECT_EQ(w->Image6->Width(), 3000);
  EXPECT_EQ(w->Image6->Height(), 1500);
}

TEST_F(MenuTest, CancelAtTheNoticeGoesBackWithoutTheTitle) {
  WriteDemo(3);
  w->Command1_Click(0);
  w->Command2_Click(2);
  EXPECT_FALSE(w->Label11->Visible());
  EXPECT_FALSE(w->Command2[1]->Visible());
  EXPECT_FALSE(w->Label3->Visible());
  EXPECT_TRUE(w->Command1[0]->Visible());
  EXPECT_FALSE(w->Picture1->Visible());
}

TEST_F(MenuTest, BezugOpensTheInfoWindowModallyAtTheWindowsPlace) {
  WriteDemo(3);
  w->show();
  w->Command1_Click(0);
  double left = -1, top = -1;
  bool modal = false;
  // The zero-delay timer runs inside the event loop that Command1_Click(7) keeps going while the
  // info window is open. So the lambda sees the window shown and modal, records its place and
  // closes it through the back label, which lets Command1_Click(7) return.
  QTimer::singleShot(0, [&] {
    subs& info = subs::Get();
    left = info.Left();
    top = info.Top();
    modal = info.isVisible() && info.isModal();
    info.Label6_Click();
  });
  w->Command1_Click(7);
  EXPECT_TRUE(modal);
  EXPECT_EQ(left, w->Left());
  EXPECT_EQ(top, w->Top());
  EXPECT_FALSE(subs::Loaded()) << "the back label unloads the window";

  // The notice stays up, but the table is empty and the interval reset.
  EXPECT_TRUE(NoticeUp());
  EXPECT_EQ(w->List2->ListCount(), 0);
  EXPECT_EQ(w->Timer1->Interval(), 10000);

  // "starten" now shows no slide; the first tick ends the show.
  w->Command2_Click(1);
  EXPECT_TRUE(w->Picture1->Visible());
  EXPECT_EQ(w->Label1->Caption(), "Label1");
  w->Timer1->Fire();
  EXPECT_TRUE(w->Command1[0]->Visible());
  EXPECT_FALSE(w->Picture1->Visible());
}

// No demonstration is written here, so no script file exists. Click goes through the platform's
// event handling, which passes the failure to the replaced handler instead of letting it leave the
// test.
TEST_F(MenuTest, MissingScriptIsReportedAtTheEventLoopAndStopsTheHandler) {
  QString reported;
  platform::SetFailureHandlerForTesting(
      [&](const platform::RuntimeFailure& failure) { reported = failure.message(); });
  w->show();
  Click(w->Command1[0]);
  platform::SetFailureHandlerForTesting(nullptr);
  EXPECT_TRUE(reported.contains(folder.path() + "morvix.dmo")) << reported.toStdString();
  EXPECT_FALSE(w->Label11->Visible()) << "the handler stopped at the failure";
}

// An allocation that fails in a handler, here a button's click, takes the failure path with
// words about memory.
TEST(FailurePath, OutOfMemoryInAHandlerIsReportedAsSuch) {
  QString reported;
  platform::SetFailureHandlerForTesting(
      [&](const platform::RuntimeFailure& failure) { reported = failure.message(); });
  platform::CommandButton button(nullptr);
  // As the allocator throws when it finds no room.
  button.onClick = [] { throw std::bad_alloc(); };
  button.show();
  Click(&button);
  platform::SetFailureHandlerForTesting(nullptr);
  EXPECT_EQ(reported, platform::OutOfMemoryMessage());
  EXPECT_TRUE(reported.contains(QStringLiteral("Nicht genug Arbeitsspeicher")));
}

// When not even the report finds memory, a fixed text says so and the program ends as after
// a failure, rather than by terminate.
TEST(FailurePathDeathTest, OutOfMemoryWhileReportingEndsWithAFixedText) {
  // EXPECT_EXIT runs the block in a child process, so the handler replaced there does not reach
  // later tests. That handler itself throws bad_alloc, so the report runs out of memory too, and
  // the child must exit with code 1 and the fixed text on its error output.
  EXPECT_EXIT(
      {
        platform::SetFailureHandlerForTesting(
            [](const platform::RuntimeFailure&) { throw std::bad_alloc(); });
        platform::RunHandler([] { throw std::bad_alloc(); });
      },
      ::testing::ExitedWithCode(1), "Nicht genug Arbeitsspeicher");
}

TEST_F(MenuTest, EndeEndsTheProgramFromMenuAndNotice) {
  WriteDemo(3);
  int ended = 0;
  // The replaced end-program hook only counts, so the test process keeps running and the window
  // can be checked after each end request.
  platform::SetEndProgramForTesting([&](int) { ++ended; });
  w->Command1_Click(8);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(w->Label3->Visible()) << "nothing after the end request runs";
  EXPECT_FALSE(w->Label11->Visible());
  // The same index 8, now pressed while the notice is up, must ask to end a second time.
  w->Command1_Click(0);
  w->Command1_Click(8);
  EXPECT_EQ(ended, 2);
  platform::SetEndProgramForTesting(nullptr);
}

}  // namespace
