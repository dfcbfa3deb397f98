// What a screen reader reads of the program through AT-SPI: the names of the windows, the
// buttons and the pictures, and the notices it speaks when they appear.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <memory>
#include <mutex>
#include <thread>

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

// A demo of kSlides slides, and the screen reader's buses and registry made ready for a program
// that has not yet started.
class ReaderScenario : public Scenario {
 protected:
  void OpenWithReader() {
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
  }

  std::unique_ptr<ScreenReader> reader_;
};

class ScreenReaderTest : public ReaderScenario {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenWithReader());
    ASSERT_TRUE(visitor_->Start());
  }

  void TearDown() override {
    Scenario::TearDown();
    visitor_.reset();  // the program ends before its buses do
    reader_.reset();
  }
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
      if (TopLevel(desktop, kMainName)->role != QLatin1String("frame")) {
        return ::testing::AssertionFailure() << "the main window is no frame";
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
    ASSERT_TRUE(reader_->WaitForTree([](const Accessible& desktop) -> ::testing::AssertionResult {
      // Named by its text as it is read: its line break and runs of spaces as one space.
      if (!Find(*TopLevel(desktop, kMainName), QStringLiteral("notification"), kNotice)) {
        return ::testing::AssertionFailure() << "no notice named by its text read as one line";
      }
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
      // The bars are panels with names; the notice, covered by the show, is not on the
      // screen.
      const Accessible* notice = Find(*window, QStringLiteral("notification"), kNotice);
      if (notice && notice->showing) {
        return ::testing::AssertionFailure() << "the notice is on the screen during the show";
      }
      return Shows(desktop, kMainName,
                   {{"panel", QStringLiteral("Steuerung")},
                    {"panel", QStringLiteral("Bildunterschrift")},
                    {"notification", Caption(slide)},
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
    ASSERT_TRUE(reader_->WaitForTree([](const Accessible& desktop) -> ::testing::AssertionResult {
      if (const Accessible* info = TopLevel(desktop, kInfoName);
          info && info->role != QLatin1String("dialog")) {
        return ::testing::AssertionFailure() << "the info window is no dialog";
      }
      return Shows(desktop, kInfoName,
                   {{"push-button", QStringLiteral("<< zurück")},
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

// ---- A real screen reader ----

// A pseudo-terminal whose output is collected as it comes.
class Terminal {
 public:
  ~Terminal() {
    // With no writer left, a read on the master side ends.
    if (slave_ >= 0) ::close(slave_);
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
  }
  bool Open() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return false;
    path_ = QString::fromLocal8Bit(::ptsname(master_));
    // Held open here too, so that the terminal stays when the writer closes it.
    slave_ = ::open(path_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    reader_ = std::thread([this] {
      char buffer[4096];
      for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        const std::lock_guard<std::mutex> lock(mutex_);
        text_.append(buffer, n);
      }
    });
    return slave_ >= 0;
  }
  QString Path() const { return path_; }
  QByteArray Text() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  QString path_;
  std::thread reader_;
  mutable std::mutex mutex_;
  QByteArray text_;
};

// Orca on the display, on the screen reader's buses, with everything it would say written
// to its debug file (its speech goes to speech-dispatcher, which needs no sound card to
// take it).
class OrcaTest : public ReaderScenario {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenWithReader());

    QProcessEnvironment environment = visitor_->environment();
    const QString home = folder_.root() + QStringLiteral("/orca-home");
    QDir().mkpath(home);
    environment.insert(QStringLiteral("HOME"), home);
    // Orca's settings schemas are the system's.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                       QStringLiteral("/usr/local/share:/usr/share"));
    // Orca writes what it says into its debug file, and Python holds back what it writes
    // to a file until a block is full, but not what it writes to a terminal: the debug file
    // is a pseudo-terminal, read as Orca writes.
    ASSERT_TRUE(log_.Open()) << "no pseudo-terminal";
    orca_.setProcessEnvironment(environment);
    orca_.setChildProcessModifier(EndWithTheTest);
    orca_.setStandardOutputFile(folder_.root() + QStringLiteral("/orca.out"));
    orca_.setStandardErrorFile(folder_.root() + QStringLiteral("/orca.err"));
    // Without braille: with no braille display Orca waits for one.
    orca_.start(QStringLiteral("orca"),
                {QStringLiteral("--replace"), QStringLiteral("-d"), QStringLiteral("braille"),
                 QStringLiteral("--debug-file"), log_.Path()});
    ASSERT_TRUE(orca_.waitForStarted(10000)) << "orca cannot be started (Debian package orca)";
    ASSERT_TRUE(Says(QStringLiteral("Screen reader on"), 30000)) << "Orca does not start";
    ASSERT_TRUE(visitor_->Start());
  }

  void TearDown() override {
    Scenario::TearDown();
    visitor_.reset();
    orca_.kill();
    orca_.waitForFinished(5000);
    reader_.reset();
  }

  // Polls until Orca has said something that holds `words`, after what it was last heard
  // saying.
  ::testing::AssertionResult Says(const QString& words, int timeoutMs = 10000) {
    static const QRegularExpression utterance(QStringLiteral("SPEECH OUTPUT: '(.*)' ?\\{"));
    QStringList heard;
    const bool said = PollUntil(
        [&] {
          const QString text = QString::fromUtf8(log_.Text());
          heard.clear();
          for (auto it = utterance.globalMatch(text, heardUpTo_); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            heard << m.captured(1);
            if (m.captured(1).contains(words)) {
              heardUpTo_ = m.capturedEnd(0);
              return true;
            }
          }
          return false;
        },
        timeoutMs);
    if (said) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Orca did not say \"" << words.toStdString()
                                         << "\"; it said: " << heard.join(" | ").toStdString();
  }

  bool Key(const QString& key) { return display_->Key(visitor_->mainWindow().id, key); }

  QProcess orca_;
  Terminal log_;
  qsizetype heardUpTo_ = 0;  // characters of the log heard
};

TEST_F(OrcaTest, SpeaksThePlayerDuringTheShow) {
  // Without a window manager the window gets the keyboard from the visitor.
  ASSERT_TRUE(
      display_
          ->Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                            visitor_->mainWindow().id})
          .ok());
  EXPECT_TRUE(Says(QStringLiteral("Morvix - Demo frame")));
  EXPECT_TRUE(Says(QStringLiteral("Demo - MORVIX push button")));
  ASSERT_TRUE(Key(QStringLiteral("Return")));
  EXPECT_TRUE(Says(QStringLiteral("notification Die Vorführung")));

  // The show starts: the focus goes to the pause button, in the player's panel.
  ASSERT_TRUE(visitor_->Press(places::kStarten));
  EXPECT_TRUE(Says(QStringLiteral("Steuerung panel")));
  EXPECT_TRUE(Says(QStringLiteral("STOP push button")));
  // P pauses, wherever the focus is; the button's new caption is said.
  ASSERT_TRUE(Key(QStringLiteral("p")));
  EXPECT_TRUE(Says(QStringLiteral("weiter")));
  // Tab goes on along the player, and the focused button is said.
  ASSERT_TRUE(Key(QStringLiteral("Tab")));
  EXPECT_TRUE(Says(QStringLiteral("<<  zurück push button")));
  ASSERT_TRUE(Key(QStringLiteral("p")));
  EXPECT_TRUE(Says(QStringLiteral("STOP")));
}

}  // namespace
}  // namespace e2e
