// A stand left alone for weeks: failures that nobody is there to confirm, a demo folder that
// changes under it, and the service manager that watches it and stops it.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <csignal>

#include "tests/e2e/checks.h"
#include "tests/e2e/places.h"

namespace e2e {
namespace {

const QColor kRed(0xFF, 0x00, 0x00);
const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);

::testing::AssertionResult Ground(const ClientView& v) {
  return Filled(v, QRect(places::kShowArea.center() - QPoint(20, 20), QSize(40, 40)), Qt::black);
}

class StandAloneTest : public Scenario {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open()); }

  ::testing::AssertionResult StartStand(const QStringList& more = {}) {
    auto started = visitor_->Start(QString(), QStringList{QStringLiteral("--endlos")} + more);
    design_ = DesignOnGround(visitor_->mainWindow(), display_->ScreenSize());
    return started;
  }
  ::testing::AssertionResult WaitFor(const ScreenCheck& check, int timeoutMs = 10000) {
    return visitor_->WaitForScreen(check, timeoutMs, &design_);
  }
  bool Key(const QString& key) const { return display_->Key(visitor_->mainWindow().id, key); }
  bool BoxShown() const {
    for (const Window& w : display_->VisibleWindows()) {
      if (w.title == kFailureTitle) return true;
    }
    return false;
  }
  // From slide `at` of `slides`, three steps past the last and one back: two past the end,
  // where the stand starts a new run.
  bool StepToNextRun(int at, int slides) {
    for (int i = at; i <= slides + 2; ++i) {
      if (!Key(QStringLiteral("Right"))) return false;
    }
    return Key(QStringLiteral("Left"));
  }

  Window design_;
};

TEST_F(StandAloneTest, ASlideThatWouldFailIsLeftOutAndSaidOncePerVersion) {
  ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot")) +
                                  Record(QStringLiteral("fehlt.jpg"), QStringLiteral("Fehlt")) +
                                  Record(QStringLiteral("gruen.jpg"), QStringLiteral("Grün"))));
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, kRed));
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("gruen.jpg"), {400, 300}, kGreen));
  visitor_->ExpectErrorOutput();
  ASSERT_TRUE(StartStand());
  for (int run = 0; run < 3; ++run) {
    ASSERT_TRUE(WaitFor(SlideColour(kRed))) << "run " << run;
    ASSERT_TRUE(Key(QStringLiteral("Right")));
    ASSERT_TRUE(WaitFor(SlideColour(kGreen))) << "run " << run;
    ASSERT_TRUE(StepToNextRun(2, 2));
  }
  ASSERT_TRUE(WaitFor(SlideColour(kRed)));
  EXPECT_FALSE(BoxShown());
  EXPECT_TRUE(visitor_->Running());
  const QString errors = visitor_->ErrorOutput();
  EXPECT_EQ(errors.count(QStringLiteral("\"fehlt.jpg\" fehlt")), 1) << errors.toStdString();
  EXPECT_EQ(errors.count(QStringLiteral("Folie 2 wird ausgelassen.")), 1) << errors.toStdString();
}

TEST_F(StandAloneTest, APictureGoneDuringARunGivesANewRunAndNoBox) {
  ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot")) +
                                  Record(QStringLiteral("gruen.jpg"), QStringLiteral("Grün")) +
                                  Record(QStringLiteral("blau.jpg"), QStringLiteral("Blau"))));
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, kRed));
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("gruen.jpg"), {400, 300}, kGreen));
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("blau.jpg"), {400, 300}, kBlue));
  visitor_->ExpectErrorOutput();
  ASSERT_TRUE(StartStand());
  ASSERT_TRUE(WaitFor(SlideColour(kRed)));
  ASSERT_TRUE(QFile::remove(folder_.programFolder() + QStringLiteral("/daten/gruen.jpg")));
  ASSERT_TRUE(Key(QStringLiteral("Right")));
  EXPECT_TRUE(WaitFor(Ground, 3000)) << "the ground did not stand alone";
  // A new run within 2 s, without the slide that failed.
  ASSERT_TRUE(WaitFor(SlideColour(kRed), 4000));
  ASSERT_TRUE(Key(QStringLiteral("Right")));
  EXPECT_TRUE(WaitFor(SlideColour(kBlue)));
  EXPECT_FALSE(BoxShown());
  const QStringList lines = visitor_->ErrorOutput().split(u'\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  // Said by the show when the slide comes, or by the stand when it sees the file gone first.
  EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Morvix-Demo: Das Bild")) &&
              lines.front().contains(QStringLiteral("Folie 2")))
      << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines.front().contains(QStringLiteral("gruen.jpg")));
}

TEST_F(StandAloneTest, NothingToPlayEndsWithOneAfterSayingWhy) {
  ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("fehlt.jpg"), QStringLiteral("Fehlt"))));
  const ToolResult run =
      RunTool(folder_.executable(), {QStringLiteral("--endlos")}, visitor_->environment(), 15000);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 1);
  const QString errors = QString::fromLocal8Bit(run.err);
  EXPECT_TRUE(errors.contains(QStringLiteral("\"fehlt.jpg\" fehlt"))) << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("ist keine Folie zu zeigen. Das Programm endet.\n")))
      << errors.toStdString();
}

// Without a window manager, as on a bare stand: the idle time counts from the return to the
// menu, and the show that the idle time brings back over a closed info window has the keys.
TEST_F(StandAloneTest, IdleTimeCountsFromTheMenuAndTheShowThenHasTheKeys) {
  ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot")) +
                                  Record(QStringLiteral("gruen.jpg"), QStringLiteral("Grün"))));
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, kRed));
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("gruen.jpg"), {400, 300}, kGreen));
  ASSERT_TRUE(StartStand({QStringLiteral("--ruhezeit"), QStringLiteral("4")}));
  ASSERT_TRUE(WaitFor(SlideColour(kRed)));
  // Four seconds in the show without input, then Escape: the menu stays for four more.
  PollUntil([] { return false; }, 4500);
  ASSERT_TRUE(Key(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor(MenuShown, 3000));
  QElapsedTimer menu;
  menu.start();
  ASSERT_TRUE(WaitFor(SlideColour(kRed), 8000));
  EXPECT_GE(menu.elapsed(), 3000) << "the show came back before the idle time was over";

  ASSERT_TRUE(Key(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor(MenuShown, 3000));
  ASSERT_TRUE(visitor_->Press(places::kBezug, &design_));
  Window info;
  ASSERT_TRUE(visitor_->WaitForWindow(kInfoTitle, false, &info));
  ASSERT_TRUE(visitor_->WaitForNoWindow(kInfoTitle, 10000));
  ASSERT_TRUE(WaitFor(SlideColour(kRed)));
  // The keys reach the show, sent to whatever has the keyboard.
  ASSERT_TRUE(
      display_->Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Right")})
          .ok());
  EXPECT_TRUE(WaitFor(SlideColour(kGreen), 3000)) << "the show did not get the keyboard back";
}

// The service manager's end of the notify protocol: a datagram socket of the test's own.
class NotifySocket {
 public:
  explicit NotifySocket(const QString& path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd_ < 0 || name.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) return;
    std::copy(name.begin(), name.end(), address.sun_path);
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~NotifySocket() {
    if (fd_ >= 0) ::close(fd_);
    QFile::remove(path_);
  }
  bool bound() const { return bound_; }

  // Waits until a message that `wanted` matches has come; every message so far.
  QStringList WaitFor(const QRegularExpression& wanted, int timeoutMs = 10000) {
    PollUntil(
        [&] {
          Read();
          return !received_.filter(wanted).isEmpty();
        },
        timeoutMs);
    return received_;
  }
  void Forget() { received_.clear(); }

 private:
  void Read() {
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd_, buffer, sizeof buffer, 0)) > 0;) {
      for (const QString& line : QString::fromUtf8(buffer, n).split(u'\n', Qt::SkipEmptyParts)) {
        received_ << line;
      }
    }
  }

  QString path_;
  int fd_ = -1;
  bool bound_ = false;
  QStringList received_;
};

TEST_F(StandAloneTest, TheServiceManagerHearsItAndItsSignalsEndOrRenewIt) {
  ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot")) +
                                  Record(QStringLiteral("gruen.jpg"), QStringLiteral("Grün"))));
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, kRed));
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("gruen.jpg"), {400, 300}, kGreen));
  NotifySocket manager(folder_.root() + QStringLiteral("/notify"));
  ASSERT_TRUE(manager.bound());
  visitor_->environment().insert(QStringLiteral("NOTIFY_SOCKET"), folder_.root() + "/notify");
  visitor_->environment().insert(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("1000000"));
  ASSERT_TRUE(StartStand());
  ASSERT_TRUE(WaitFor(SlideColour(kRed)));
  const QString folder = QDir::cleanPath(QFileInfo(folder_.programFolder()).canonicalFilePath());
  const QStringList heard = manager.WaitFor(QRegularExpression(QStringLiteral("^READY=1$")));
  EXPECT_TRUE(heard.contains(QStringLiteral("STATUS=Lauf 1 · Folie 1 von 2 · Ordner ") + folder))
      << heard.join(u'\n').toStdString();
  ASSERT_TRUE(heard.contains(QStringLiteral("READY=1"))) << heard.join(u'\n').toStdString();
  // Alive at half the watchdog's time, from the event loop.
  manager.Forget();
  const QStringList alive = manager.WaitFor(QRegularExpression(QStringLiteral("^WATCHDOG=1$")));
  ASSERT_FALSE(alive.filter(QStringLiteral("WATCHDOG=1")).isEmpty());
  PollUntil([] { return false; }, 1600);
  EXPECT_GE(manager.WaitFor(QRegularExpression(QStringLiteral("^$"))).count("WATCHDOG=1"), 3);

  // SIGHUP: a new run from the folder as it is.
  ASSERT_TRUE(Key(QStringLiteral("Right")));
  ASSERT_TRUE(WaitFor(SlideColour(kGreen)));
  ASSERT_TRUE(visitor_->Signal(SIGHUP));
  EXPECT_TRUE(WaitFor(SlideColour(kRed)));
  EXPECT_FALSE(manager.WaitFor(QRegularExpression(QStringLiteral("^STATUS=Lauf 2 ")))
                   .filter(QRegularExpression(QStringLiteral("^STATUS=Lauf 2 ")))
                   .isEmpty());

  // SIGTERM, as `systemctl --user stop` sends it: ended as "Ende" ends it, nothing left.
  ASSERT_TRUE(visitor_->Signal(SIGTERM));
  int status = -1;
  ASSERT_TRUE(visitor_->WaitForExit(&status, 5000));
  EXPECT_EQ(status, 0);
  const QDir runtime(visitor_->environment().value(QStringLiteral("XDG_RUNTIME_DIR")));
  EXPECT_EQ(runtime.entryList({QStringLiteral("*morvix*")}, QDir::AllEntries | QDir::System),
            QStringList());
  EXPECT_FALSE(BoxShown());
}

// ---- Many stands fed new versions by a fleet's tool -----------------------------------

// Version k's slides: slide 1 in a colour of its own, slide 2 in a darker shade of it.
QColor VersionColour(int k, int slide) {
  const QColor colour = QColor::fromHsv((k * 36) % 360, 255, 255);
  return slide == 1 ? colour : colour.darker(200);
}

TEST(ManyStands, EachTakesEveryNewVersionAtItsNextRunAndNeverMixesTwo) {
  constexpr int kStands = 3;
  constexpr int kVersions = 10;
  TestFolder folder;
  ASSERT_TRUE(folder.failure().isEmpty());
  const QDir root(folder.root());
  const QString current = root.filePath(QStringLiteral("current"));
  // Each version laid out by rsync into a folder of its own beside the last one, then the
  // link swapped in one step.
  const auto layOut = [&](int k) -> ::testing::AssertionResult {
    QDir staging(root.filePath(QStringLiteral("staging")));
    staging.removeRecursively();
    if (!staging.mkpath(QStringLiteral("daten"))) return ::testing::AssertionFailure();
    for (int slide = 1; slide <= 2; ++slide) {
      QImage picture(400, 300, QImage::Format_RGB32);
      picture.fill(VersionColour(k, slide));
      if (!picture.save(staging.filePath(QStringLiteral("daten/b%1.jpg").arg(slide)), "JPG", 95)) {
        return ::testing::AssertionFailure() << "picture";
      }
    }
    QFile script(staging.filePath(QStringLiteral("morvix.dmo")));
    if (!script.open(QIODevice::WriteOnly)) return ::testing::AssertionFailure() << "script";
    script.write((Record(QStringLiteral("b1.jpg"), QStringLiteral("Eins")) +
                  Record(QStringLiteral("b2.jpg"), QStringLiteral("Zwei")))
                     .toLatin1());
    script.close();
    QStringList rsync{QStringLiteral("-a"), staging.path() + u'/',
                      root.filePath(QStringLiteral("v%1").arg(k))};
    if (k > 1) rsync.prepend(QStringLiteral("--link-dest=../v%1").arg(k - 1));
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (const ToolResult r = RunTool(QStringLiteral("rsync"), rsync, environment); !r.ok()) {
      return ::testing::AssertionFailure() << "rsync (Debian package rsync): " << r.err.constData();
    }
    const ToolResult link = RunTool(QStringLiteral("ln"),
                                    {QStringLiteral("-sfn"), QStringLiteral("v%1").arg(k),
                                     root.filePath(QStringLiteral("tmp"))},
                                    environment);
    const ToolResult swap =
        RunTool(QStringLiteral("mv"),
                {QStringLiteral("-T"), root.filePath(QStringLiteral("tmp")), current}, environment);
    return link.ok() && swap.ok() ? ::testing::AssertionSuccess()
                                  : ::testing::AssertionFailure() << "the link";
  };
  ASSERT_TRUE(layOut(1));

  struct Stand {
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<Visitor> visitor;
    Window design;
  };
  std::vector<Stand> stands(kStands);
  for (Stand& stand : stands) {
    stand.display = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(stand.display->failure().isEmpty()) << stand.display->failure().toStdString();
    stand.visitor = std::make_unique<Visitor>(*stand.display, folder);
    ASSERT_TRUE(stand.visitor->Start(
        QString(), {QStringLiteral("--endlos"), QStringLiteral("--ordner"), current}));
    stand.design = DesignOnGround(stand.visitor->mainWindow(), stand.display->ScreenSize());
  }
  const auto key = [](Stand& stand, const char* name) {
    return stand.display->Key(stand.visitor->mainWindow().id, QString::fromLatin1(name));
  };
  const auto shows = [](Stand& stand, int k, int slide) {
    return stand.visitor->WaitForScreen(SlideColour(VersionColour(k, slide)), 10000, &stand.design);
  };
  for (int s = 0; s < kStands; ++s) ASSERT_TRUE(shows(stands[s], 1, 1)) << "stand " << s;
  for (int k = 2; k <= kVersions; ++k) {
    // Swapped while every stand is at slide 1 of the last version.
    ASSERT_TRUE(layOut(k));
    for (int s = 0; s < kStands; ++s) {
      Stand& stand = stands[s];
      // The run under way stays the last version's, whole ...
      ASSERT_TRUE(key(stand, "Right"));
      ASSERT_TRUE(shows(stand, k - 1, 2)) << "stand " << s << ", version " << k - 1;
      // ... and the next run is the new one's.
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(key(stand, "Right"));
      ASSERT_TRUE(key(stand, "Left"));
      ASSERT_TRUE(shows(stand, k, 1)) << "stand " << s << ", version " << k;
    }
  }
  // Nothing failed: standard error says only which version each stand took, once each.
  for (Stand& stand : stands) {
    EXPECT_TRUE(stand.visitor->Running());
    QStringList expected;
    for (int k = 2; k <= kVersions; ++k) {
      expected << QStringLiteral("Morvix-Demo: Die Vorführung zeigt von jetzt an \"%1\".")
                      .arg(QDir(root.filePath(QStringLiteral("v%1").arg(k))).canonicalPath());
    }
    EXPECT_EQ(stand.visitor->ErrorOutput().split(u'\n', Qt::SkipEmptyParts), expected);
  }
}

}  // namespace
}  // namespace e2e
