// The program under a real window manager (openbox), driven with the keyboard alone: the
// window is centred by its outer size, frame and title bar included, the first focus is
// "Demo - MORVIX", and the keys reach the buttons they stand for.
#include <QMargins>
#include <QRegularExpression>
#include <chrono>
#include <cmath>
#include <thread>

#include "tests/e2e/checks.h"
#include "tests/e2e/places.h"

namespace e2e {
namespace {

// Where a window of `outerPixels` extent goes on a screen of `screenPixels`: half the free
// room, rounded down to tens of twips, placed at the nearest whole pixel.
int CentredPixels(int screenPixels, int outerPixels) {
  const double twips = std::floor((screenPixels - outerPixels) * 15.0 / 2 / 10) * 10;
  return static_cast<int>(std::lround(twips / 15));
}

int Number(const QString& text, const QString& pattern) {
  const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

class WindowManagerTest : public Scenario {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open(QSize(1920, 1080)));
    wm_.setProcessEnvironment(display_->Environment());
    wm_.setProcessChannelMode(QProcess::MergedChannels);
    wm_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(wm_.waitForStarted(10000)) << "openbox cannot be started (Debian package openbox)";
    ASSERT_TRUE(PollUntil([&] {
      return display_
          ->Run(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
          .out.contains("window id");
    })) << "openbox does not take the screen";

    QString script;
    for (int i = 1; i <= 3; ++i) script += Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"));
    ASSERT_TRUE(folder_.WriteScript(script));
    ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, Qt::red));
    ASSERT_NO_FATAL_FAILURE(WatchTopLevelWindows());
    ASSERT_TRUE(visitor_->Start());
    main_ = visitor_->mainWindow();
  }

  void TearDown() override {
    Scenario::TearDown();
    watcher_.kill();
    watcher_.waitForFinished(5000);
    wm_.kill();
    wm_.waitForFinished(5000);
  }

  // From before the program starts, every top-level window that is made, reparented, mapped
  // or moved, as xev reports it.
  void WatchTopLevelWindows() {
    watcher_.setProcessEnvironment(display_->Environment());
    watcher_.setChildProcessModifier(EndWithTheTest);
    watcher_.start(QStringLiteral("xev"), {QStringLiteral("-root"), QStringLiteral("-event"),
                                           QStringLiteral("substructure"), QStringLiteral("-event"),
                                           QStringLiteral("property")});
    ASSERT_TRUE(watcher_.waitForStarted(10000)) << "xev cannot be started (x11-utils)";
    // Ready once it reports a change it has been asked to watch.
    ASSERT_TRUE(PollUntil([&] {
      display_->Run(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("MORVIX_TEST"),
                     QStringLiteral("8s"), QStringLiteral("-set"), QStringLiteral("MORVIX_TEST"),
                     QStringLiteral("x")});
      watcher_.waitForReadyRead(100);
      watched_ += watcher_.readAllStandardOutput();
      return watched_.contains("PropertyNotify");
    })) << "xev reports nothing";
  }

  // The places the frame round `client` has stood at since it was given its size, in the
  // order it took them.
  std::vector<QPoint> FramePlaces(const Window& client) {
    // Until xev has nothing more to say.
    while (watcher_.waitForReadyRead(300)) watched_ += watcher_.readAllStandardOutput();
    const QString text = QString::fromLatin1(watched_);
    const QString clientId = QStringLiteral("0x%1").arg(client.id.toULongLong(), 0, 16);
    const QRegularExpressionMatch reparented =
        QRegularExpression(QStringLiteral("window %1, parent (0x[0-9a-f]+)").arg(clientId))
            .match(text);
    if (!reparented.hasMatch()) return {};
    const QString frame = reparented.captured(1);
    std::vector<QPoint> places;
    const QRegularExpression configured(
        QStringLiteral("ConfigureNotify event.*\\n.*window %1, \\((-?\\d+),(-?\\d+)\\), "
                       "width (\\d+), height (\\d+)")
            .arg(frame));
    for (auto it = configured.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const QPoint place(m.captured(1).toInt(), m.captured(2).toInt());
      if (m.captured(3).toInt() < client.geometry.width()) continue;  // not sized yet
      if (places.empty() || places.back() != place) places.push_back(place);
    }
    return places;
  }

  // The client area's place on the screen. (xdotool counts the frame's offset twice once a
  // window manager has reparented the window; xwininfo does not.)
  QRect ClientPlace(const Window& window) const {
    const QString info = QString::fromUtf8(
        display_->Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window.id}).out);
    return QRect(Number(info, QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")),
                 Number(info, QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")),
                 Number(info, QStringLiteral("\\n\\s*Width:\\s+(\\d+)")),
                 Number(info, QStringLiteral("\\n\\s*Height:\\s+(\\d+)")));
  }

  // The frame round the client area as the window manager states it.
  QMargins FrameExtents(const Window& window) const {
    const QString text =
        QString::fromUtf8(display_
                              ->Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window.id,
                                                              QStringLiteral("_NET_FRAME_EXTENTS")})
                              .out);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(text);
    if (!m.hasMatch()) return {};
    return QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
                    m.captured(4).toInt());
  }

  // Waits until the window's frame stands where its outer size centres it.
  ::testing::AssertionResult FrameCentred(Window* window) {
    QRect frame;
    QPoint expected;
    const bool centred = PollUntil([&] {
      const QMargins extents = FrameExtents(*window);
      window->geometry = ClientPlace(*window);
      frame = window->geometry.marginsAdded(extents);
      const QSize screen = display_->ScreenSize();
      expected = QPoint(CentredPixels(screen.width(), frame.width()),
                        CentredPixels(screen.height(), frame.height()));
      return !extents.isNull() && frame.topLeft() == expected;
    });
    if (centred) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the frame " << frame.width() << "x" << frame.height() << " stands at " << frame.x()
           << "," << frame.y() << ", not at " << expected.x() << "," << expected.y();
  }

  // A key as the visitor types it: to whatever has the focus.
  ::testing::AssertionResult Type(const QString& key) const {
    if (!display_->Run(QStringLiteral("xdotool"), {QStringLiteral("key"), key}).ok()) {
      return ::testing::AssertionFailure() << "xdotool cannot type " << key.toStdString();
    }
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult See(const ScreenCheck& check) {
    return visitor_->WaitForScreen(check, 10000, &main_);
  }

  QProcess wm_;
  QProcess watcher_;
  QByteArray watched_;
  Window main_;
};

ScreenCheck Shown(QRect button) {
  return [button](const ClientView& v) { return ButtonShown(v, button); };
}
ScreenCheck Hidden(QRect button) {
  return [button](const ClientView& v) { return ButtonHidden(v, button); };
}

TEST_F(WindowManagerTest, MainWindowIsCentredByItsOuterSize) {
  ASSERT_TRUE(FrameCentred(&main_));
  EXPECT_EQ(main_.geometry.size(), places::kClient);
  const QMargins extents = FrameExtents(main_);
  EXPECT_GT(extents.top(), 0) << "a title bar";

  // The info window opens where the main window stands, frame on frame.
  ASSERT_TRUE(See(MenuShown));
  ASSERT_TRUE(visitor_->Press(places::kBezug, &main_));
  Window info;
  ASSERT_TRUE(visitor_->WaitForWindow(kInfoTitle, false, &info));
  ASSERT_TRUE(PollUntil([&] {
    info.geometry = ClientPlace(info);
    return info.geometry == main_.geometry;
  })) << "info window at "
      << info.geometry.x() << "," << info.geometry.y();
  EXPECT_EQ(FrameExtents(info), extents);
  EXPECT_EQ(FramePlaces(info).size(), 1u) << "the info window moved";
  // It is a transient window of the main window, which the window manager keeps it in
  // front of, and a modal dialog.
  const QString properties =
      QString::fromUtf8(display_
                            ->Run(QStringLiteral("xprop"), {QStringLiteral("-id"), info.id,
                                                            QStringLiteral("WM_TRANSIENT_FOR"),
                                                            QStringLiteral("_NET_WM_STATE")})
                            .out);
  const QRegularExpressionMatch parent =
      QRegularExpression(QStringLiteral("WM_TRANSIENT_FOR\\(WINDOW\\): window id # (0x[0-9a-f]+)"))
          .match(properties);
  ASSERT_TRUE(parent.hasMatch()) << properties.toStdString();
  EXPECT_EQ(parent.captured(1).toULongLong(nullptr, 16), main_.id.toULongLong());
  EXPECT_TRUE(properties.contains(QStringLiteral("_NET_WM_STATE_MODAL")));
}

// The frame is known before the window is mapped: the window opens at its centred place
// and stays there, rather than opening elsewhere and moving once it has been framed.
TEST_F(WindowManagerTest, MainWindowIsPlacedOnceAlreadyCentred) {
  ASSERT_TRUE(FrameCentred(&main_));
  ASSERT_TRUE(See(MenuShown));
  // A window framed late moved within 0.2 to 0.6 s of being shown.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const std::vector<QPoint> places = FramePlaces(main_);
  std::string seen;
  for (const QPoint& p : places) seen += std::to_string(p.x()) + "," + std::to_string(p.y()) + " ";
  ASSERT_FALSE(places.empty()) << "xev saw no frame round the window:\n" << watched_.toStdString();
  EXPECT_EQ(places.size(), 1u) << "the frame stood at " << seen;
  const QMargins extents = FrameExtents(main_);
  EXPECT_EQ(places.back(), main_.geometry.topLeft() - QPoint(extents.left(), extents.top()));
}

TEST_F(WindowManagerTest, KeyboardAlonePlaysTheDemo) {
  ASSERT_TRUE(FrameCentred(&main_));
  ASSERT_TRUE(See(MenuShown));
  // The first focus is "Demo - MORVIX": Return brings the notice, Escape takes it away.
  ASSERT_TRUE(Type(QStringLiteral("Return")));
  ASSERT_TRUE(See(Shown(places::kStarten)));
  ASSERT_TRUE(Type(QStringLiteral("Escape")));
  ASSERT_TRUE(See(Hidden(places::kStarten)));
  ASSERT_TRUE(See(MenuShown));

  // Space on the same button; then Tab through "Bezug", "Ende" and "abbrechen" to
  // "starten".
  ASSERT_TRUE(Type(QStringLiteral("space")));
  ASSERT_TRUE(See(Shown(places::kStarten)));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Type(QStringLiteral("Tab")));
  ASSERT_TRUE(Type(QStringLiteral("Return")));
  ASSERT_TRUE(See(Shown(places::kStop)));

  // Five presses of + take the interval down to one second and hide "schneller"; - shows
  // it again.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Type(QStringLiteral("plus")));
  ASSERT_TRUE(See(Hidden(places::kSchneller)));
  ASSERT_TRUE(Type(QStringLiteral("KP_Subtract")));
  ASSERT_TRUE(See(Shown(places::kSchneller)));

  ASSERT_TRUE(Type(QStringLiteral("Escape")));
  ASSERT_TRUE(See(MenuShown));

  // The info window: Escape closes it, and the menu takes keys again.
  ASSERT_TRUE(visitor_->Press(places::kBezug, &main_));
  Window info;
  ASSERT_TRUE(visitor_->WaitForWindow(kInfoTitle, false, &info));
  ASSERT_TRUE(Type(QStringLiteral("Escape")));
  ASSERT_TRUE(visitor_->WaitForNoWindow(kInfoTitle));
  EXPECT_TRUE(visitor_->Running());
}

}  // namespace
}  // namespace e2e
