// The show in its real setting: left alone on a screen whose saver would set in, played
// unattended on a stand (--endlos), and started a second time by an impatient visitor.
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <iostream>

#include "tests/e2e/checks.h"
#include "tests/e2e/places.h"
#include "tests/e2e/x_session.h"

namespace e2e {
namespace {

// Debian's Python, which has python3-dbus; the python that PATH finds may be another one.
const QString kPython = QStringLiteral("/usr/bin/python3");

const QColor kRed(0xFF, 0x00, 0x00);
const QColor kGreen(0x00, 0xFF, 0x00);

// The screen saver's state, polled: whether it comes on within `ms`.
bool SaverComesOn(const XSession& x, int ms) {
  return PollUntil([&] { return x.SaverActive(); }, ms);
}

// ---- The screen stays awake while a show plays ------------------------------------------

class ScreenAwakeTest : public Scenario {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open());
    QString script;
    for (int i = 0; i < 3; ++i) script += Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"));
    ASSERT_TRUE(folder_.WriteScript(script));
    ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, kRed));
  }

  void StartShow() {
    ASSERT_TRUE(visitor_->Press(places::kDemo));
    ASSERT_TRUE(visitor_->WaitForScreen(
        [](const ClientView& v) { return ButtonShown(v, places::kStarten); }));
    ASSERT_TRUE(visitor_->Press(places::kStarten));
    ASSERT_TRUE(visitor_->WaitForScreen(SlideColour(kRed)));
  }
};

TEST_F(ScreenAwakeTest, SaverStaysOffWhilePlayingAndComesOnWhenPaused) {
  ASSERT_TRUE(visitor_->Start());
  XSession x(display_->name());
  ASSERT_TRUE(x.connected());
  ASSERT_NO_FATAL_FAILURE(StartShow());
  // Set while the program is connected: a server resets it when its last client leaves.
  ASSERT_TRUE(display_->Run(QStringLiteral("xset"), {"s", "3", "0"}).ok());
  EXPECT_FALSE(SaverComesOn(x, 7000)) << "the screen saver came on while the show played";
  ASSERT_TRUE(visitor_->Press(places::kStop));
  EXPECT_TRUE(SaverComesOn(x, 6000)) << "the screen saver stayed off with the show paused";
}

// A desktop's services that keep the screen awake, on a session bus of the test's own:
// `services` as screen_saver_service.py takes them (by default the screen saver service).
class ScreenSaverService {
 public:
  explicit ScreenSaverService(const VirtualDisplay& display, const QStringList& services = {}) {
    process_.setProcessEnvironment(display.Environment());
    process_.setChildProcessModifier(EndWithTheTest);
    process_.start(QStringLiteral("dbus-run-session"),
                   QStringList{QStringLiteral("--"), kPython,
                               QStringLiteral(MORVIX_SCREEN_SAVER_SERVICE_SCRIPT)} +
                       services);
    if (!process_.waitForStarted(10000)) return;
    PollUntil([&] {
      process_.waitForReadyRead(100);
      out_ += process_.readAllStandardOutput();
      return out_.contains('\n') || process_.state() == QProcess::NotRunning;
    });
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^address (\\S+)$"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(out_));
    if (match.hasMatch()) address_ = match.captured(1);
    out_.clear();
  }
  ~ScreenSaverService() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
  }

  QString address() const { return address_; }
  QString failure() {
    return QStringLiteral(
               "the stand-in service does not start (dbus-run-session, python3-dbus, "
               "python3-gi): ") +
           QString::fromUtf8(process_.readAllStandardError());
  }

  // Waits until `count` calls have come in; all calls so far.
  QStringList Calls(int count, int timeoutMs = 5000) {
    PollUntil(
        [&] {
          process_.waitForReadyRead(50);
          out_ += process_.readAllStandardOutput();
          return out_.count('\n') >= count;
        },
        timeoutMs);
    return QString::fromUtf8(out_).split(u'\n', Qt::SkipEmptyParts);
  }

 private:
  QProcess process_;
  QByteArray out_;
  QString address_;
};

const QString kWake = QStringLiteral("SimulateUserActivity");
const QString kInhibit = QStringLiteral("Inhibit %1 morvix-demo|Die Vorführung läuft");
const QString kUnInhibit = QStringLiteral("UnInhibit %1");

TEST_F(ScreenAwakeTest, DesktopServiceIsAskedWhilePlayingAndReleasedAfter) {
  ScreenSaverService service(*display_);
  ASSERT_FALSE(service.address().isEmpty()) << service.failure().toStdString();
  visitor_->environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), service.address());
  ASSERT_TRUE(visitor_->Start());

  // Each start of play wakes the screen, then holds it awake.
  ASSERT_NO_FATAL_FAILURE(StartShow());
  EXPECT_EQ(service.Calls(2), QStringList({kWake, kInhibit.arg(41)}));
  ASSERT_TRUE(visitor_->Press(places::kStop));
  EXPECT_EQ(service.Calls(3).value(2), kUnInhibit.arg(41)) << "at STOP";
  ASSERT_TRUE(visitor_->Press(places::kStop));  // now "weiter"
  EXPECT_EQ(service.Calls(5).mid(3), QStringList({kWake, kInhibit.arg(42)})) << "at weiter";
  ASSERT_TRUE(visitor_->Press(places::kShowAbbrechen));
  EXPECT_EQ(service.Calls(6).value(5), kUnInhibit.arg(42)) << "at abbrechen";
  ASSERT_TRUE(visitor_->WaitForScreen(MenuShown));

  // To the end of the show, as fast as it goes: three slides at a second each.
  ASSERT_NO_FATAL_FAILURE(StartShow());
  EXPECT_EQ(service.Calls(8).mid(6), QStringList({kWake, kInhibit.arg(43)}));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(visitor_->Press(places::kSchneller));
  ASSERT_TRUE(visitor_->WaitForScreen(MenuShown, 20000));
  EXPECT_EQ(service.Calls(9).value(8), kUnInhibit.arg(43)) << "at the end of the show";

  // The program ends while a show plays: through the main window's close box.
  ASSERT_NO_FATAL_FAILURE(StartShow());
  EXPECT_EQ(service.Calls(11).mid(9), QStringList({kWake, kInhibit.arg(44)}));
  XSession x(display_->name());
  ASSERT_TRUE(x.AskToClose(visitor_->mainWindow().id));
  int status = -1;
  ASSERT_TRUE(visitor_->WaitForExit(&status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(service.Calls(12).value(11), kUnInhibit.arg(44)) << "at the end of the program";
  EXPECT_EQ(service.Calls(13, 500).size(), 12) << "calls after the end";
}

TEST_F(ScreenAwakeTest, EndFromTheMenuLeavesNothingHeld) {
  ScreenSaverService service(*display_);
  ASSERT_FALSE(service.address().isEmpty()) << service.failure().toStdString();
  visitor_->environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), service.address());
  ASSERT_TRUE(visitor_->Start());
  ASSERT_NO_FATAL_FAILURE(StartShow());
  ASSERT_TRUE(visitor_->Press(places::kShowAbbrechen));
  ASSERT_TRUE(visitor_->WaitForScreen(MenuShown));
  ASSERT_TRUE(visitor_->Press(places::kEnde));
  int status = -1;
  ASSERT_TRUE(visitor_->WaitForExit(&status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(service.Calls(4, 1000), QStringList({kWake, kInhibit.arg(41), kUnInhibit.arg(41)}));
}

// Which desktop service holds the screen awake: the first of the portal, the screen saver
// service and GNOME's session manager that answers.
struct Desktop {
  const char* name;
  QStringList services;  // as the stand-in takes them
  QStringList atPlay;    // the calls when play starts
  QString atEnd;         // the call when the program ends
};

void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }

const QString kPortalInhibit = QStringLiteral("portal.Inhibit %1 8|Die Vorführung läuft");
const QString kGnomeInhibit = QStringLiteral("gnome.Inhibit %1 morvix-demo|8|Die Vorführung läuft");

class DesktopServiceTest : public ScreenAwakeTest, public ::testing::WithParamInterface<Desktop> {};

TEST_P(DesktopServiceTest, FirstThatAnswersHoldsTheScreenAwake) {
  const Desktop& d = GetParam();
  ScreenSaverService service(*display_, d.services);
  ASSERT_FALSE(service.address().isEmpty()) << service.failure().toStdString();
  visitor_->environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), service.address());
  ASSERT_TRUE(visitor_->Start());
  ASSERT_NO_FATAL_FAILURE(StartShow());
  // A silent service is given up after a few seconds.
  EXPECT_EQ(service.Calls(d.atPlay.size(), 15000), d.atPlay);
  XSession x(display_->name());
  ASSERT_TRUE(x.AskToClose(visitor_->mainWindow().id));
  int status = -1;
  ASSERT_TRUE(visitor_->WaitForExit(&status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(service.Calls(d.atPlay.size() + 1), d.atPlay + QStringList{d.atEnd});
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopServiceTest,
    ::testing::Values(
        Desktop{"AllThree",
                {"portal", "screensaver", "gnome"},
                {kWake, kPortalInhibit.arg(1)},
                QStringLiteral("portal.Close 1")},
        Desktop{
            "NoPortal", {"screensaver", "gnome"}, {kWake, kInhibit.arg(41)}, kUnInhibit.arg(41)},
        Desktop{
            "GnomeAlone", {"gnome"}, {kGnomeInhibit.arg(71)}, QStringLiteral("gnome.Uninhibit 71")},
        Desktop{"SilentPortal",
                {"portal:silent", "gnome"},
                {kPortalInhibit.arg(1), kGnomeInhibit.arg(71)},
                QStringLiteral("gnome.Uninhibit 71")}),
    [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

// A service that accepts a call and never answers holds up neither the show nor the end.
// Its answer would come after the bus's own time limit of 25 s; the program ends long before.
// How the program is asked to end: "Ende" in the menu after "abbrechen", the window's close
// box, or a service manager's stop.
enum class Ending { kEnde, kClose, kSigterm };

struct SilentEnd {
  const char* name;
  QStringList services;
  Ending end;
  QStringList calls;  // what the service has been asked by the end, in this order
  bool released;      // whether the last of them gives the inhibition back
};

void PrintTo(const SilentEnd& end, std::ostream* out) { *out << end.name; }

class SilentServiceTest : public ScreenAwakeTest,
                          public ::testing::WithParamInterface<SilentEnd> {};

TEST_P(SilentServiceTest, EndsAtOnceWithStatusZero) {
  const SilentEnd& c = GetParam();
  ScreenSaverService service(*display_, c.services);
  ASSERT_FALSE(service.address().isEmpty()) << service.failure().toStdString();
  visitor_->environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), service.address());
  ASSERT_TRUE(visitor_->Start());
  ASSERT_NO_FATAL_FAILURE(StartShow());
  service.Calls(2);
  if (c.end == Ending::kEnde) {
    ASSERT_TRUE(visitor_->Press(places::kShowAbbrechen));
    ASSERT_TRUE(visitor_->WaitForScreen(MenuShown));
    ASSERT_TRUE(visitor_->Press(places::kEnde));
  } else if (c.end == Ending::kClose) {
    XSession x(display_->name());
    ASSERT_TRUE(x.AskToClose(visitor_->mainWindow().id));
  } else {
    ASSERT_TRUE(visitor_->Signal(SIGTERM));
  }
  QElapsedTimer ended;
  ended.start();
  int status = -1;
  ASSERT_TRUE(visitor_->WaitForExit(&status, 5000)) << "held up by the silent service";
  EXPECT_EQ(status, 0) << visitor_->ErrorOutput().toStdString();
  std::cout << "ended " << ended.elapsed() << " ms after it was asked to\n";
  const QStringList calls = service.Calls(c.calls.size() + 1, 500);
  EXPECT_EQ(calls.mid(0, c.calls.size()), c.calls);
  // Where the service never answered, its question was open at the end (a later one to
  // another service may have followed); else this test would prove nothing.
  if (!c.released) {
    for (const QString& call : calls) {
      EXPECT_FALSE(call.contains(QStringLiteral("Close")) ||
                   call.contains(QStringLiteral("ninhibit"), Qt::CaseInsensitive))
          << call.toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Silent, SilentServiceTest,
                         ::testing::Values(
                             // Every service silent: a question is still open at the end.
                             SilentEnd{"EndeAllSilent",
                                       {"portal:silent", "screensaver:silent", "gnome:silent"},
                                       Ending::kEnde,
                                       {kWake, kPortalInhibit.arg(1)},
                                       false},
                             SilentEnd{"CloseAllSilent",
                                       {"portal:silent", "screensaver:silent", "gnome:silent"},
                                       Ending::kClose,
                                       {kWake, kPortalInhibit.arg(1)},
                                       false},
                             SilentEnd{"SigtermAllSilent",
                                       {"portal:silent", "screensaver:silent", "gnome:silent"},
                                       Ending::kSigterm,
                                       {kWake, kPortalInhibit.arg(1)},
                                       false},
                             // The inhibition granted, the program ends while it holds it, the
                             // release is never answered.
                             SilentEnd{"CloseReleaseUnanswered",
                                       {"screensaver:late"},
                                       Ending::kClose,
                                       {kWake, kInhibit.arg(41), kUnInhibit.arg(41)},
                                       true},
                             SilentEnd{"SigtermReleaseUnanswered",
                                       {"screensaver:late"},
                                       Ending::kSigterm,
                                       {kWake, kInhibit.arg(41), kUnInhibit.arg(41)},
                                       true}),
                         [](const ::testing::TestParamInfo<SilentEnd>& info) {
                           return std::string(info.param.name);
                         });

// ---- The unattended show on a stand ---------------------------------------------------

class StandTest : public Scenario {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot")) +
                                    Record(QStringLiteral("gruen.jpg"), QStringLiteral("Grün"))));
    ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, kRed));
    ASSERT_TRUE(folder_.WritePicture(QStringLiteral("gruen.jpg"), {400, 300}, kGreen));
    ASSERT_TRUE(visitor_->Start(QString(), {QStringLiteral("--endlos"),
                                            QStringLiteral("--ruhezeit"), QStringLiteral("3")}));
    ground_ = visitor_->mainWindow();
    design_ = DesignOnGround(ground_, display_->ScreenSize());
  }

  ::testing::AssertionResult WaitFor(const ScreenCheck& check, int timeoutMs = 10000) {
    return visitor_->WaitForScreen(check, timeoutMs, &design_);
  }
  ::testing::AssertionResult Press(QRect place) { return visitor_->Press(place, &design_); }

  Window ground_;  // the window that covers the screen
  Window design_;  // the main window's design, centred on it
};

TEST_F(StandTest, StartsIntoTheShowOnABlackGroundCoveringTheScreen) {
  EXPECT_EQ(ground_.geometry, QRect(QPoint(0, 0), display_->ScreenSize()));
  ASSERT_TRUE(WaitFor(SlideColour(kRed)));
  // The ground round the design is black; the design's own corner is not.
  const QImage& screen = visitor_->lastScreen();
  const ClientView whole{screen, QPoint(0, 0), screen.size()};
  const QRect design = design_.geometry;
  for (const QRect ground :
       {QRect(0, 0, screen.width(), design.top()),
        QRect(0, design.bottom() + 1, screen.width(), screen.height() - design.bottom() - 1),
        QRect(0, 0, design.left(), screen.height()),
        QRect(design.right() + 1, 0, screen.width() - design.right() - 1, screen.height())}) {
    EXPECT_TRUE(Filled(whole, ground, Qt::black));
  }
  // A click on the ground does nothing.
  ASSERT_TRUE(display_->Click(QPoint(5, 5)));
  EXPECT_TRUE(WaitFor(SlideColour(kRed)));
  EXPECT_TRUE(visitor_->Running());
}

TEST_F(StandTest, LoopsBackToTheFirstSlideWithoutTheMenu) {
  ASSERT_TRUE(WaitFor(SlideColour(kRed)));
  // As fast as the show goes: one second a slide, "schneller" hidden at the limit.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Press(places::kSchneller));
  bool green = false;
  bool menu = false;
  const bool back = PollUntil(
      [&] {
        const QImage screen = display_->Grab();
        const ClientView v{screen, design_.geometry.topLeft(), design_.geometry.size()};
        menu = menu || MenuShown(v);
        if (SlideColour(kGreen)(v)) green = true;
        // Back at slide 1 as a new run: ten seconds a slide, both speed buttons there.
        return green && SlideColour(kRed)(v) && ButtonShown(v, places::kSchneller);
      },
      15000);
  EXPECT_TRUE(green) << "the second slide never showed";
  EXPECT_TRUE(back) << "the show did not start again at slide 1";
  EXPECT_FALSE(menu) << "the menu showed between two runs";
  EXPECT_TRUE(visitor_->Running());
}

TEST_F(StandTest, IdleMenuAndInfoWindowBringTheShowBack) {
  ASSERT_TRUE(WaitFor(SlideColour(kRed)));
  ASSERT_TRUE(display_->Key(ground_.id, QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor(MenuShown));
  // A visitor who moves the mouse now and then keeps the menu for twice the idle time.
  const QPoint menu = design_.geometry.topLeft() + QPoint(200, 200);
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(
        display_
            ->Run(QStringLiteral("xdotool"),
                  {"mousemove", QString::number(menu.x() + i % 2 * 20), QString::number(menu.y())})
            .ok());
    QThread::msleep(1000);
  }
  EXPECT_TRUE(WaitFor(MenuShown, 100));
  // Left alone for the idle time of 3 s, the menu gives way to the show.
  ASSERT_TRUE(WaitFor(SlideColour(kRed), 8000));

  ASSERT_TRUE(display_->Key(ground_.id, QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor(MenuShown));
  ASSERT_TRUE(Press(places::kBezug));
  Window info;
  ASSERT_TRUE(visitor_->WaitForWindow(kInfoTitle, false, &info));
  ASSERT_TRUE(visitor_->WaitForNoWindow(kInfoTitle, 8000));
  EXPECT_TRUE(WaitFor(SlideColour(kRed)));
  EXPECT_TRUE(visitor_->Running());
}

TEST_F(StandTest, PointerHidesOverTheShowAndComesBackWhenMoved) {
  ASSERT_TRUE(WaitFor(SlideColour(kRed)));
  XSession x(display_->name());
  ASSERT_TRUE(x.connected());
  const QPoint middle = design_.geometry.topLeft() + places::kShowArea.center();
  ASSERT_TRUE(display_
                  ->Run(QStringLiteral("xdotool"),
                        {"mousemove", QString::number(middle.x()), QString::number(middle.y())})
                  .ok());
  EXPECT_TRUE(PollUntil([&] { return !x.PointerHidden(); }, 2000)) << "hidden at once";
  EXPECT_TRUE(PollUntil([&] { return x.PointerHidden(); }, 6000)) << "never hidden";
  ASSERT_TRUE(
      display_->Run(QStringLiteral("xdotool"), {"mousemove_relative", "--", "10", "10"}).ok());
  EXPECT_TRUE(PollUntil([&] { return !x.PointerHidden(); }, 2000)) << "not shown when moved";
}

TEST_F(StandTest, ScreenSaverStaysOff) {
  ASSERT_TRUE(WaitFor(SlideColour(kRed)));
  XSession x(display_->name());
  ASSERT_TRUE(x.connected());
  ASSERT_TRUE(display_->Run(QStringLiteral("xset"), {"s", "3", "0"}).ok());
  EXPECT_FALSE(SaverComesOn(x, 7000));
}

// A saver that came on while the menu waited goes off when the show starts again by itself:
// no input wakes the screen then, the program does.
TEST_F(StandTest, SaverThatCameOnInTheMenuGoesOffWhenTheShowStarts) {
  ASSERT_TRUE(WaitFor(SlideColour(kRed)));
  ASSERT_TRUE(display_->Key(ground_.id, QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor(MenuShown));
  XSession x(display_->name());
  ASSERT_TRUE(x.connected());
  ASSERT_TRUE(display_->Run(QStringLiteral("xset"), {"s", "activate"}).ok());
  ASSERT_TRUE(SaverComesOn(x, 2000)) << "xset s activate did not turn the saver on";
  // The idle time of 3 s starts the show again.
  EXPECT_TRUE(PollUntil([&] { return !x.SaverActive(); }, 10000))
      << "the saver stayed on when the show started";
  EXPECT_TRUE(WaitFor(SlideColour(kRed)));
}

// The program under a real window manager (openbox).
class UnderOpenbox : public Scenario {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"))));
    ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, kRed));
    wm_.setProcessEnvironment(display_->Environment());
    wm_.setChildProcessModifier(EndWithTheTest);
    wm_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(wm_.waitForStarted(10000)) << "openbox cannot be started (Debian package openbox)";
    ASSERT_TRUE(PollUntil([&] {
      return Property(QString(), QStringLiteral("_NET_SUPPORTING_WM_CHECK")).contains("window id");
    })) << "openbox does not take the screen";
  }

  void TearDown() override {
    Scenario::TearDown();
    wm_.kill();
    wm_.waitForFinished(5000);
  }

  // An X property of a window, or of the screen's root window where `id` is empty.
  QString Property(const QString& id, const QString& name) const {
    const QStringList where = id.isEmpty() ? QStringList{QStringLiteral("-root")}
                                           : QStringList{QStringLiteral("-id"), id};
    return QString::fromUtf8(display_->Run(QStringLiteral("xprop"), where + QStringList{name}).out);
  }

  // Whether the window manager has made `window` the active one.
  bool Active(const Window& window) const {
    return Property(QString(), QStringLiteral("_NET_ACTIVE_WINDOW"))
        .contains(QStringLiteral("0x%1").arg(window.id.toULong(), 0, 16));
  }

  QProcess wm_;
};

// The ground is a full-screen window, so that it stays above the desktop's panels; the info
// window still comes up above it, and goes again.
TEST_F(UnderOpenbox, StandGroundIsFullScreenAndTheInfoWindowComesAboveIt) {
  ASSERT_TRUE(visitor_->Start(QString(), {QStringLiteral("--endlos")}));
  const QString ground = visitor_->mainWindow().id;
  EXPECT_TRUE(PollUntil([&] {
    return Property(ground, QStringLiteral("_NET_WM_STATE")).contains("_NET_WM_STATE_FULLSCREEN");
  })) << Property(ground, QStringLiteral("_NET_WM_STATE")).toStdString();
  const QString info = QString::fromUtf8(
      display_->Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), ground}).out);
  EXPECT_TRUE(info.contains(QStringLiteral("Absolute upper-left X:  0")) &&
              info.contains(QStringLiteral("Absolute upper-left Y:  0")) &&
              info.contains(QStringLiteral("Width: 1280")) &&
              info.contains(QStringLiteral("Height: 1024")))
      << info.toStdString();

  Window design = visitor_->mainWindow();
  design.geometry =
      QRect(QPoint((1280 - places::kClient.width()) / 2, (1024 - places::kClient.height()) / 2),
            places::kClient);
  ASSERT_TRUE(visitor_->WaitForScreen(SlideColour(kRed), 10000, &design));
  ASSERT_TRUE(
      display_->Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")})
          .ok());
  ASSERT_TRUE(visitor_->WaitForScreen(MenuShown, 10000, &design));
  ASSERT_TRUE(visitor_->Press(places::kBezug, &design));
  Window infoWindow;
  ASSERT_TRUE(visitor_->WaitForWindow(kInfoTitle, false, &infoWindow));
  EXPECT_TRUE(PollUntil([&] { return Active(infoWindow); })) << "the info window is not active";
  ASSERT_TRUE(
      display_->Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")})
          .ok());
  EXPECT_TRUE(visitor_->WaitForNoWindow(kInfoTitle));
  EXPECT_TRUE(visitor_->WaitForScreen(MenuShown, 10000, &design));
  EXPECT_TRUE(visitor_->Running());
}

// A second start brings the running window in front of another program's window.
TEST_F(UnderOpenbox, SecondStartBringsTheWindowToTheFront) {
  ASSERT_TRUE(visitor_->Start());
  QProcess other;
  other.setProcessEnvironment(display_->Environment());
  other.setChildProcessModifier(EndWithTheTest);
  other.start(QStringLiteral("xmessage"), {QStringLiteral("Ein anderes Fenster")});
  Window otherWindow;
  ASSERT_TRUE(visitor_->WaitForWindow(QStringLiteral("xmessage"), true, &otherWindow))
      << "xmessage (x11-utils) shows no window";
  ASSERT_TRUE(PollUntil([&] { return Active(otherWindow); })) << "xmessage is not active";

  const ToolResult second = RunTool(folder_.executable(), {}, visitor_->environment(), 15000);
  ASSERT_TRUE(second.finished) << "the second start did not end";
  EXPECT_EQ(second.exitCode, 0) << second.err.constData();
  EXPECT_TRUE(PollUntil([&] { return Active(visitor_->mainWindow()); }))
      << "the running window did not come to the front";
  other.kill();
  other.waitForFinished(5000);
}

// ---- One program at a time -------------------------------------------------------------

// The same show folder serves: only the number of windows counts.
using OneProgramTest = ScreenAwakeTest;

TEST_F(OneProgramTest, SecondStartEndsWithOneWindowLeft) {
  ASSERT_TRUE(visitor_->Start());
  const ToolResult second = RunTool(folder_.executable(), {}, visitor_->environment(), 15000);
  ASSERT_TRUE(second.finished) << "the second start did not end";
  EXPECT_EQ(second.exitCode, 0) << second.err.constData();
  int windows = 0;
  for (const Window& w : display_->VisibleWindows()) windows += w.title.startsWith(kMainTitle);
  EXPECT_EQ(windows, 1);
  EXPECT_TRUE(visitor_->Running());
  // Answers that need no window are not held back by the one that runs.
  const ToolResult version =
      RunTool(folder_.executable(), {QStringLiteral("--version")}, visitor_->environment());
  EXPECT_TRUE(version.ok());
  EXPECT_TRUE(version.out.startsWith("Morvix-Demo 3.00"));
}

// However the display is spelt, it is the one display: a second start ends.
TEST_F(OneProgramTest, EverySpellingOfTheDisplayIsTheSameDisplay) {
  ASSERT_TRUE(visitor_->Start());
  const QString number = display_->name().section(u':', 1);
  for (const QString& spelling :
       {QStringLiteral(":%1.0"), QStringLiteral("unix:%1"), QStringLiteral("unix:%1.0")}) {
    QProcessEnvironment environment = visitor_->environment();
    environment.insert(QStringLiteral("DISPLAY"), spelling.arg(number));
    const ToolResult second = RunTool(folder_.executable(), {}, environment, 15000);
    ASSERT_TRUE(second.finished) << "the second start on " << spelling.toStdString()
                                 << " did not end";
    EXPECT_EQ(second.exitCode, 0) << second.err.constData();
  }
  int windows = 0;
  for (const Window& w : display_->VisibleWindows()) windows += w.title.startsWith(kMainTitle);
  EXPECT_EQ(windows, 1);
}

// A program killed while it runs leaves its lock and socket behind: the next start is the
// one program all the same, as after a crash that the stand's unit restarts.
TEST_F(OneProgramTest, StartsAgainAfterTheFirstWasKilled) {
  ASSERT_TRUE(visitor_->Start());
  visitor_ = std::make_unique<Visitor>(*display_, folder_);  // the first one is killed
  ASSERT_TRUE(visitor_->WaitForNoWindow(kMainTitle));
  EXPECT_TRUE(visitor_->Start());
  EXPECT_TRUE(visitor_->Running());
}

}  // namespace
}  // namespace e2e
