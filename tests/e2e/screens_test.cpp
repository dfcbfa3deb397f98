// The visitor's screen: where the window opens on screens of every size, with a panel,
// scaled, and on two monitors; and how the info window stands to the main window.
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <optional>

#include "tests/e2e/checks.h"
#include "tests/e2e/places.h"

namespace e2e {
namespace {

// Where a window of `windowTwips` outer extent goes in an area of `areaPixels` that begins
// at `startPixels`: half the free room, rounded down to tens of twips, placed at the
// nearest whole pixel; where it does not fit, at the area's start.
int PlacedPixels(int startPixels, int areaPixels, double windowTwips) {
  const double twips = std::floor((areaPixels * 15.0 - windowTwips) / 2 / 10) * 10;
  return startPixels + static_cast<int>(std::lround(std::max(0.0, twips) / 15));
}

struct ScreenCase {
  const char* name;
  QSize screen;
  QRect workArea;    // what a panel leaves free; null: the whole screen
  double scale = 1;  // QT_SCALE_FACTOR
};

class PlacementTest : public Scenario, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(PlacementTest, CentredWhereItFitsTopLeftOnTheScreenWhereNot) {
  const ScreenCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(c.screen));
  ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"))));
  if (!c.workArea.isNull()) {
    // What a desktop with a panel announces; Qt takes the available area from it.
    const QString area = QStringLiteral("%1, %2, %3, %4")
                             .arg(c.workArea.x())
                             .arg(c.workArea.y())
                             .arg(c.workArea.width())
                             .arg(c.workArea.height());
    ASSERT_TRUE(
        display_
            ->Run(QStringLiteral("xprop"),
                  {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_SUPPORTED"),
                   QStringLiteral("32a"), QStringLiteral("-set"), QStringLiteral("_NET_SUPPORTED"),
                   QStringLiteral("_NET_WORKAREA")})
            .ok());
    ASSERT_TRUE(display_
                    ->Run(QStringLiteral("xprop"),
                          {QStringLiteral("-root"), QStringLiteral("-f"),
                           QStringLiteral("_NET_WORKAREA"), QStringLiteral("32c"),
                           QStringLiteral("-set"), QStringLiteral("_NET_WORKAREA"), area})
                    .ok());
  }
  if (c.scale != 1) {
    visitor_->environment().insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(c.scale));
  }
  ASSERT_TRUE(visitor_->Start());

  // In the program's own pixels: the screen's divided by the scale.
  const QRect area = (c.workArea.isNull() ? QRect(QPoint(0, 0), c.screen) : c.workArea);
  const QRectF logical(area.x() / c.scale, area.y() / c.scale, area.width() / c.scale,
                       area.height() / c.scale);
  const QPoint expected(
      PlacedPixels(std::lround(logical.x()), std::lround(logical.width()), 15240),
      PlacedPixels(std::lround(logical.y()), std::lround(logical.height()), 10935));
  Window main;
  ASSERT_TRUE(visitor_->WaitForWindow(kMainTitle, false, &main));
  EXPECT_EQ(main.geometry.size(), places::kClient * c.scale);
  EXPECT_EQ(main.geometry.topLeft(), (QPointF(expected) * c.scale).toPoint());
  if (c.scale == 1) {
    // Nothing of the window lies off the screen at the left or the top.
    ASSERT_TRUE(visitor_->WaitForScreen(MenuShown));
  }
}

// A screen that leaves an odd number of pixels free, one that leaves little room, one
// smaller than the window, one whose panel leaves too little height, and a scaled one on
// which the window is too high.
INSTANTIATE_TEST_SUITE_P(
    Screens, PlacementTest,
    ::testing::Values(ScreenCase{"Screen1280x1024", {1280, 1024}, {}},
                      ScreenCase{"Screen1024x768", {1024, 768}, {}},
                      ScreenCase{"Screen1101x803", {1101, 803}, {}},
                      ScreenCase{"Screen800x600", {800, 600}, {}},
                      ScreenCase{"Screen1024x768PanelAtTop", {1024, 768}, {0, 40, 1024, 728}},
                      ScreenCase{"Screen1280x1024PanelAtLeft", {1280, 1024}, {48, 0, 1232, 1024}},
                      ScreenCase{"Screen1920x1080Scaled1_5", {1920, 1080}, {}, 1.5}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Two monitors ----

struct MonitorCase {
  const char* name;
  std::vector<QRect> monitors;  // the first is the primary one
};

class TwoMonitorsTest : public Scenario, public ::testing::WithParamInterface<MonitorCase> {};

TEST_P(TwoMonitorsTest, WindowOpensCentredOnThePrimaryMonitor) {
  display_ = std::make_unique<VirtualDisplay>(GetParam().monitors);
  ASSERT_TRUE(display_->failure().isEmpty()) << display_->failure().toStdString();
  visitor_ = std::make_unique<Visitor>(*display_, folder_);
  ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"))));
  ASSERT_TRUE(visitor_->Start());
  ASSERT_TRUE(visitor_->WaitForScreen(MenuShown));

  const QRect primary = GetParam().monitors.front();
  const Window& main = visitor_->mainWindow();
  EXPECT_EQ(main.geometry.topLeft(), QPoint(PlacedPixels(primary.x(), primary.width(), 15240),
                                            PlacedPixels(primary.y(), primary.height(), 10935)));
  // The info window opens where the main window stands.
  ASSERT_TRUE(visitor_->Press(places::kBezug));
  Window info;
  ASSERT_TRUE(visitor_->WaitForWindow(kInfoTitle, false, &info));
  EXPECT_EQ(info.geometry.topLeft(), main.geometry.topLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TwoMonitorsTest,
    ::testing::Values(
        // A laptop panel on the left, the primary monitor on its right.
        MonitorCase{"PrimaryOnTheRight", {{1280, 0, 1920, 1080}, {0, 0, 1280, 1024}}},
        MonitorCase{"PrimaryOnTheLeft", {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}},
        // The primary monitor smaller than the window, right of a larger one.
        MonitorCase{"SmallPrimaryOnTheRight", {{1920, 0, 1024, 768}, {0, 0, 1920, 1080}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e

// ---- Wayland ----

namespace e2e {
namespace {

// The info window is a child of the main window on Wayland too, where the compositor, not
// the program, places windows: it opens it over its parent and keeps it in front.
TEST(WaylandTest, InfoWindowIsAChildOfTheMainWindow) {
  QTemporaryDir runtime;  // the compositor's socket; made private, as Wayland requires
  ASSERT_TRUE(runtime.isValid());
  ASSERT_TRUE(QFile::setPermissions(
      runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_QPA_PLATFORM"}) {
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

  QProcess compositor;
  compositor.setProcessEnvironment(environment);
  compositor.setProcessChannelMode(QProcess::MergedChannels);
  compositor.setChildProcessModifier(EndWithTheTest);
  const QString socket = QStringLiteral("morvix-test");
  compositor.start(QStringLiteral("weston"),
                   {QStringLiteral("--backend=headless-backend.so"),
                    QStringLiteral("--socket=") + socket, QStringLiteral("--width=1280"),
                    QStringLiteral("--height=1024"), QStringLiteral("--idle-time=0")});
  ASSERT_TRUE(compositor.waitForStarted(10000))
      << "weston cannot be started (Debian package weston)";
  ASSERT_TRUE(PollUntil([&] { return QFile::exists(runtime.filePath(socket)); }))
      << "weston opens no socket: " << compositor.readAll().toStdString();

  environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
  const ToolResult run = RunTool(QStringLiteral(MORVIX_WAYLAND_INFO), {}, environment, 30000);
  compositor.terminate();
  compositor.waitForFinished(5000);
  ASSERT_TRUE(run.ok()) << "the program on Wayland (Debian package qt6-wayland): "
                        << run.err.right(2000).toStdString();

  // Each window's toplevel, found by the title it sets.
  const QString log = QString::fromUtf8(run.err);
  auto toplevel = [&log](const QString& title) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("-> xdg_toplevel@(\\d+)\\.set_title\\(\"%1")
                               .arg(QRegularExpression::escape(title)))
            .match(log);
    return m.hasMatch() ? m.captured(1) : QString();
  };
  const QString main = toplevel(kMainTitle);
  const QString info = toplevel(kInfoTitle);
  ASSERT_FALSE(main.isEmpty()) << "no main window";
  ASSERT_FALSE(info.isEmpty()) << "no info window";
  EXPECT_TRUE(log.contains(
      QStringLiteral("-> xdg_toplevel@%1.set_parent(xdg_toplevel@%2)").arg(info, main)))
      << "the info window's toplevel has no parent";
}

}  // namespace
}  // namespace e2e
