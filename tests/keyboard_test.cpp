// The visitor with a keyboard: where the focus starts, the keys of the player, the notice
// and the info window, and that a key acts only while its button is shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "info/subs.h"
#include "platform/kiosk.h"
#include "tests/fixture.h"

namespace {

// Shows the window and waits until the window system has activated it; nothing here
// gives any control the focus.
::testing::AssertionResult ShowActive(QWidget* window) {
  window->show();
  if (!QTest::qWaitForWindowActive(window)) {
    return ::testing::AssertionFailure() << "the window is not activated";
  }
  return ::testing::AssertionSuccess();
}

QString FocusName() {
  const QWidget* focus = QApplication::focusWidget();
  if (!focus) return QStringLiteral("(none)");
  if (const auto* button = qobject_cast<const QPushButton*>(focus)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(focus)) return label->text();
  return QString::fromLatin1(focus->metaObject()->className());
}

class KeyboardTest : public ::testing::Test {
 public:
  // The notice up, and the show started, by the handlers of the buttons.
  void Notice() { w->Command1_Click(0); }
  void Show() {
    Notice();
    w->Command2_Click(1);
  }

 protected:
  void SetUp() override { WriteDemo(folder, 5); }
  void TearDown() override {
    if (subs::Loaded()) subs::Get().Unload();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w.get(), static_cast<Qt::Key>(key), modifiers);
  }
  bool InShow() const { return w->Frame2->Visible() && !w->Command1[0]->Visible(); }

  DemoFolder folder;
  std::unique_ptr<morvix_demo> w = StartedWindow();
};

// ---- The focus after the window is shown ----

struct FirstFocus {
  const char* name;
  void (KeyboardTest::*before)();  // what happens before the window is shown
  const char16_t* focused;
};

class FirstFocusTest : public KeyboardTest, public ::testing::WithParamInterface<FirstFocus> {};

TEST_P(FirstFocusTest, LowestTabIndexThatIsShown) {
  if (GetParam().before) (this->*GetParam().before)();
  ASSERT_TRUE(ShowActive(w.get()));
  EXPECT_EQ(FocusName(), QString::fromUtf16(GetParam().focused));
}

INSTANTIATE_TEST_SUITE_P(Keyboard, FirstFocusTest,
                         ::testing::Values(FirstFocus{"Menu", nullptr, u"Demo - MORVIX"},
                                           FirstFocus{"Notice", &KeyboardTest::Notice,
                                                      u"Demo - MORVIX"},
                                           FirstFocus{"Show", &KeyboardTest::Show, u"STOP"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, InfoWindowFocusesItsBackLabel) {
  subs& info = subs::Get();
  ASSERT_TRUE(ShowActive(&info));
  EXPECT_EQ(QApplication::focusWidget(), info.Label6);
}

// ---- The player's keys ----

struct PlayerKey {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  std::int16_t button;  // the Command5 button the key stands for
};

// What a press of each player button does that the others do not.
struct PlayerState {
  std::int16_t nr;
  QString playCaption;
  int interval;
  bool inShow;
  bool operator==(const PlayerState&) const = default;
};

class PlayerKeyTest : public KeyboardTest, public ::testing::WithParamInterface<PlayerKey> {
 protected:
  PlayerState State() const {
    return {w->nr, w->Command5[1]->Caption(), w->Timer1->Interval(), InShow()};
  }
  // The show on slide 3, paused, so that back, forward and pause all change something.
  void ShowOnSlideThree() {
    Show();
    w->Command5_Click(3);
    w->Command5_Click(3);
    w->Command5_Click(1);
  }
};

TEST_P(PlayerKeyTest, ActsAsItsButton) {
  // The button's own click, on a twin window in the same state.
  std::unique_ptr<morvix_demo> twin = StartedWindow();
  std::swap(w, twin);
  ShowOnSlideThree();
  Click(w->Command5[GetParam().button]);
  const PlayerState clicked = State();
  std::swap(w, twin);

  ShowOnSlideThree();
  ASSERT_TRUE(ShowActive(w.get()));
  const PlayerState before = State();
  Key(GetParam().key, GetParam().modifiers);
  EXPECT_NE(State(), before) << "the key changed nothing";
  EXPECT_EQ(State(), clicked);
}

TEST_P(PlayerKeyTest, DoesNothingInTheMenu) {
  ASSERT_TRUE(ShowActive(w.get()));
  const PlayerState before = State();
  Key(GetParam().key, GetParam().modifiers);
  EXPECT_EQ(State(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, PlayerKeyTest,
    ::testing::Values(PlayerKey{"P", Qt::Key_P, Qt::NoModifier, 1},
                      PlayerKey{"Pause", Qt::Key_Pause, Qt::NoModifier, 1},
                      PlayerKey{"Left", Qt::Key_Left, Qt::NoModifier, 2},
                      PlayerKey{"PageUp", Qt::Key_PageUp, Qt::NoModifier, 2},
                      PlayerKey{"Right", Qt::Key_Right, Qt::NoModifier, 3},
                      PlayerKey{"PageDown", Qt::Key_PageDown, Qt::NoModifier, 3},
                      PlayerKey{"Plus", Qt::Key_Plus, Qt::NoModifier, 4},
                      PlayerKey{"KeypadPlus", Qt::Key_Plus, Qt::KeypadModifier, 4},
                      PlayerKey{"Minus", Qt::Key_Minus, Qt::NoModifier, 5},
                      PlayerKey{"KeypadMinus", Qt::Key_Minus, Qt::KeypadModifier, 5},
                      PlayerKey{"Escape", Qt::Key_Escape, Qt::NoModifier, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, SpeedKeyActsOnlyWhileItsButtonIsShown) {
  Show();
  ASSERT_TRUE(ShowActive(w.get()));
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Plus);
  ASSERT_EQ(w->Timer1->Interval(), 1000);
  ASSERT_FALSE(w->Command5[4]->Visible());
  Key(Qt::Key_Minus);
  Key(Qt::Key_Minus);
  EXPECT_EQ(w->Timer1->Interval(), 4000) << "\"langsamer\" stays shown and acts";
  // Shown again by "langsamer", "schneller" takes its key again.
  Key(Qt::Key_Plus);
  EXPECT_EQ(w->Timer1->Interval(), 2000);
}

TEST_F(KeyboardTest, SpeedButtonAtItsLimitHandsTheFocusToThePauseButton) {
  Show();
  ASSERT_TRUE(ShowActive(w.get()));
  w->Command5[4]->setFocus();
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCoreApplication::processEvents();  // the focus moves once the handler is done
  }
  ASSERT_FALSE(w->Command5[4]->Visible());
  EXPECT_EQ(QApplication::focusWidget(), w->Command5[1]);
  // A further Space pauses the show; it does not slow down the show just sped up.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_EQ(w->Timer1->Interval(), 1000);
  EXPECT_EQ(w->Command5[1]->Caption(), QStringLiteral("weiter"));
}

// ---- The focus when its control goes ----

struct FocusHidden {
  const char* name;
  void (KeyboardTest::*before)();  // brings up the screen
  const char* focusOn;             // the control given the focus
  int key;                         // then pressed, to the focused control (0: to the window)
  const char16_t* focused;
};

// The window shows `focusOn` and its screen; what `key` on it hides, hides the control.
class FocusHiddenTest : public KeyboardTest, public ::testing::WithParamInterface<FocusHidden> {
 protected:
  platform::CommandButton* Button(const char* name) {
    const QString n = QString::fromLatin1(name);
    if (n == u"starten") return w->Command2[1];
    if (n == u"abbrechen") return w->Command2[2];
    if (n == u"Bezug") return w->Command1[7];
    if (n == u"STOP") return w->Command5[1];
    if (n == u"vor") return w->Command5[3];
    if (n == u"Showabbrechen") return w->Command5[6];
    return nullptr;
  }
};

TEST_P(FocusHiddenTest, GoesToTheFirstControlOfTheScreenNowShown) {
  const FocusHidden& c = GetParam();
  if (c.before) (this->*c.before)();
  ASSERT_TRUE(ShowActive(w.get()));
  platform::CommandButton* start = Button(c.focusOn);
  ASSERT_TRUE(start);
  start->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), start);
  // Every control the focus passes through on the way, as a screen reader hears it.
  QStringList passed;
  const auto connection =
      QObject::connect(qApp, &QApplication::focusChanged, [&passed](QWidget*, QWidget* now) {
        if (now) passed << FocusName();
      });
  if (c.key) {
    QTest::keyClick(start, static_cast<Qt::Key>(c.key));
  } else {
    Key(Qt::Key_Escape);
  }
  QCoreApplication::processEvents();
  QObject::disconnect(connection);
  EXPECT_EQ(FocusName(), QString::fromUtf16(c.focused));
  EXPECT_EQ(passed, QStringList{QString::fromUtf16(c.focused)}) << "the focus went one way";
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, FocusHiddenTest,
    ::testing::Values(
        FocusHidden{"NoticeCancelled", &KeyboardTest::Notice, "abbrechen", Qt::Key_Space,
                    u"Demo - MORVIX"},
        FocusHidden{"NoticeEscape", &KeyboardTest::Notice, "starten", 0, u"Demo - MORVIX"},
        FocusHidden{"ShowStarted", &KeyboardTest::Notice, "starten", Qt::Key_Return, u"STOP"},
        FocusHidden{"ShowCancelled", &KeyboardTest::Show, "Showabbrechen", Qt::Key_Space,
                    u"Demo - MORVIX"},
        FocusHidden{"ShowEscape", &KeyboardTest::Show, "vor", 0, u"Demo - MORVIX"}),
    [](const auto& info) { return std::string(info.param.name); });

// A switch of screens shows and hides the controls as one; the control with the focus keeps
// it when the switch leaves it shown.
TEST(ScreenSwitch, AFocusedControlStillShownKeepsTheFocus) {
  platform::Form form(3000, 2000);
  auto* stays = new platform::CommandButton(form.Client());
  auto* goes = new platform::CommandButton(form.Client());
  auto* comes = new platform::CommandButton(form.Client());
  stays->setCaption(QStringLiteral("bleibt"));
  comes->setVisible(false);
  ASSERT_TRUE(ShowActive(&form));
  stays->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), stays);
  form.SwitchScreen([&] {
    goes->setVisible(false);
    comes->setVisible(true);
  });
  QCoreApplication::processEvents();
  EXPECT_TRUE(stays->isVisible());
  EXPECT_FALSE(goes->isVisible());
  EXPECT_TRUE(comes->isVisible());
  EXPECT_EQ(FocusName(), QStringLiteral("bleibt"));
}

// On a stand the window lies on a ground that covers the screen, no window of its own.
TEST_F(KeyboardTest, FocusRuleHoldsOnTheStandsGround) {
  platform::kiosk::Ground ground(*w);
  ground.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&ground));
  Notice();
  w->Command2[2]->setFocus();
  QTest::keyClick(w->Command2[2], Qt::Key_Space);
  QCoreApplication::processEvents();
  EXPECT_EQ(FocusName(), QStringLiteral("Demo - MORVIX"));
}

TEST_F(KeyboardTest, FocusGoesToTheMenuWhenTheShowEnds) {
  Show();
  ASSERT_TRUE(ShowActive(w.get()));
  w->Command5[3]->setFocus();
  for (int i = 0; i < 10 && w->Frame2->Visible(); ++i) w->Timer1->Fire();
  ASSERT_FALSE(InShow());
  QCoreApplication::processEvents();
  EXPECT_EQ(FocusName(), QStringLiteral("Demo - MORVIX"));
}

TEST_F(KeyboardTest, TabOrderKeepsTheDesign) {
  Notice();
  ASSERT_TRUE(ShowActive(w.get()));
  QStringList order;
  for (int i = 0; i < 7; ++i) {
    order << FocusName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(order, (QStringList{"Demo - MORVIX", "Bezug", "Ende", "abbrechen", "starten",
                                "pdf-info  Morvix", "pdf-info   Ing - Büro"}));
}

// ---- Return, Enter and Escape ----

TEST_F(KeyboardTest, ReturnAndEnterPressTheFocusedButton) {
  ASSERT_TRUE(ShowActive(w.get()));
  ASSERT_EQ(QApplication::focusWidget(), w->Command1[0]);
  QTest::keyClick(w->Command1[0], Qt::Key_Return);
  ASSERT_TRUE(w->Label11->Visible()) << "the notice is up";
  w->Command2[1]->setFocus();
  QTest::keyClick(w->Command2[1], Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(InShow());
}

TEST_F(KeyboardTest, EscapeAtTheNoticeCancelsIt) {
  ASSERT_TRUE(ShowActive(w.get()));
  Notice();
  Key(Qt::Key_Escape);
  EXPECT_FALSE(w->Label11->Visible());
  EXPECT_FALSE(w->Command2[1]->Visible());
  EXPECT_FALSE(InShow());
  EXPECT_EQ(w->List2->ListCount(), 5) << "nothing else happened";
}

struct BackKey {
  const char* name;
  int key;
  bool toTheLabel;  // sent to the focused back label rather than to the window
};

class InfoBackKeyTest : public KeyboardTest, public ::testing::WithParamInterface<BackKey> {};

TEST_P(InfoBackKeyTest, ClosesTheInfoWindow) {
  subs& info = subs::Get();
  ASSERT_TRUE(ShowActive(&info));
  QTest::keyClick(GetParam().toTheLabel ? static_cast<QWidget*>(info.Label6) : &info,
                  static_cast<Qt::Key>(GetParam().key));
  EXPECT_FALSE(subs::Loaded());
}

INSTANTIATE_TEST_SUITE_P(Keyboard, InfoBackKeyTest,
                         ::testing::Values(BackKey{"Escape", Qt::Key_Escape, false},
                                           BackKey{"Space", Qt::Key_Space, true},
                                           BackKey{"Return", Qt::Key_Return, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, OtherKeysLeaveTheInfoWindowOpen) {
  subs& info = subs::Get();
  ASSERT_TRUE(ShowActive(&info));
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_A, Qt::Key_Right, Qt::Key_P}) {
    QTest::keyClick(QApplication::focusWidget(), key);
  }
  EXPECT_TRUE(subs::Loaded());
  EXPECT_EQ(QApplication::focusWidget(), info.Label6) << "Tab stays on the one control";
}

// ---- The focus is seen ----

TEST_F(KeyboardTest, FocusedButtonShowsItsFocusWithoutAKeyPressed) {
  ASSERT_TRUE(ShowActive(w.get()));
  const auto darkPixels = [](QWidget* button) {
    const QImage face = button->grab().toImage();
    int n = 0;
    // The ring three pixels inside the edge, where the focus rectangle goes.
    for (int x = 3; x < face.width() - 3; ++x) n += qGray(face.pixel(x, 3)) < 80;
    return n;
  };
  EXPECT_GT(darkPixels(w->Command1[0]), 20) << "the focused button";
  EXPECT_EQ(darkPixels(w->Command1[7]), 0) << "a button without the focus";
}

}  // namespace
