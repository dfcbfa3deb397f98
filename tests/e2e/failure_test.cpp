// Run-time failures: a message box names the file, and once it is confirmed the program
// ends with status 1.
#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QThread>
#include <iostream>
#include <vector>

#include "tests/e2e/checks.h"
#include "tests/e2e/places.h"

namespace e2e {
namespace {

struct FailureCase {
  const char* name;
  QString script;
  std::vector<QRect> presses;  // what the visitor presses, each once it is shown
  const char* file;            // named by the message, relative to the program folder
  void (*prepare)(const TestFolder&) = nullptr;  // what else the folder holds
};

// The script made 64 GB large without taking room: a sparse file.
void HugeScript(const TestFolder& folder) {
  ASSERT_TRUE(
      QFile::resize(folder.programFolder() + QStringLiteral("/morvix.dmo"), qint64(64) << 30));
}

// The script saved as UTF-16, with the byte order mark that editors write.
void Utf16Script(const TestFolder& folder) {
  const QString text = Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"));
  ASSERT_TRUE(folder.WriteFile(
      QStringLiteral("morvix.dmo"),
      QByteArray("\xFF\xFE") +
          QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)));
}

const QString kRot = Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"));
const QString kFehlt = Record(QStringLiteral("fehlt.jpg"), QStringLiteral("Fehlt"));

// The failure message closed with Return, and the program ended with status 1.
::testing::AssertionResult ClosedAndEnded(VirtualDisplay& display, Visitor& visitor,
                                          const Window& box) {
  if (!display.Key(box.id, QStringLiteral("Return"))) {
    return ::testing::AssertionFailure() << "Return cannot be sent to the message";
  }
  int status = -1;
  if (!visitor.WaitForExit(&status)) return ::testing::AssertionFailure() << "the program runs on";
  if (status != 1) return ::testing::AssertionFailure() << "the program ended with " << status;
  return ::testing::AssertionSuccess();
}

class FailureTest : public Scenario, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, MessageNamesTheFileAndTheProgramEnds) {
  const FailureCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, Qt::red));
  ASSERT_TRUE(folder_.WriteScript(c.script));
  if (c.prepare) {
    ASSERT_NO_FATAL_FAILURE(c.prepare(folder_));
  }
  ASSERT_TRUE(visitor_->Start());
  for (const QRect& button : c.presses) {
    ASSERT_TRUE(
        visitor_->WaitForScreen([button](const ClientView& v) { return ButtonShown(v, button); }));
    ASSERT_TRUE(visitor_->Press(button));
  }

  Window box;
  ASSERT_TRUE(visitor_->WaitForWindow(kFailureTitle, true, &box));
  // The box waits for the visitor.
  EXPECT_TRUE(visitor_->Running());
  ASSERT_TRUE(ClosedAndEnded(*display_, *visitor_, box));
  const QString path = folder_.programFolder() + u'/' + QLatin1String(c.file);
  EXPECT_TRUE(visitor_->ErrorOutput().contains(u'"' + path + u'"'))
      << "the message does not name " << path.toStdString() << ":\n"
      << visitor_->ErrorOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTest,
    ::testing::Values(
        FailureCase{"ScriptEndsInsideARecord",
                    QStringLiteral("a.jpg,0,0,12"),
                    {places::kDemo},
                    "morvix.dmo"},
        FailureCase{"ScriptEndsInsideTheSecondRecord",
                    kRot + QStringLiteral("rot.jpg,0,0,12,wahr,&H0&"),
                    {places::kDemo},
                    "morvix.dmo"},
        FailureCase{
            "FirstPictureMissing", kFehlt, {places::kDemo, places::kStarten}, "daten/fehlt.jpg"},
        FailureCase{"LaterPictureMissing",
                    kRot + kFehlt,
                    {places::kDemo, places::kStarten, places::kVor},
                    "daten/fehlt.jpg"},
        FailureCase{"ScriptTooLarge", kRot, {places::kDemo}, "morvix.dmo", HugeScript},
        FailureCase{"ScriptInUtf16", kRot, {places::kDemo}, "morvix.dmo", Utf16Script}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture whose header reads but whose data break off: the show says so at its slide,
// and nothing of that slide reaches the screen, neither a grey box nor its caption.
TEST_F(Scenario, ACutShortPictureFailsBeforeItsSlideIsShown) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, Qt::red));
  QImage picture(400, 300, QImage::Format_RGB32);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(QImageWriter(&buffer, "jpg").write(picture));
  ASSERT_TRUE(folder_.WriteFile(QStringLiteral("daten/kaputt.jpg"), jpeg.left(jpeg.size() / 2)));
  ASSERT_TRUE(folder_.WriteScript(
      Record(QStringLiteral("rot.jpg"), QStringLiteral("Eins")) +
      Record(QStringLiteral("kaputt.jpg"),
             QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"))));
  ASSERT_TRUE(visitor_->Start());
  for (const QRect& button : {places::kDemo, places::kStarten}) {
    ASSERT_TRUE(
        visitor_->WaitForScreen([button](const ClientView& v) { return ButtonShown(v, button); }));
    ASSERT_TRUE(visitor_->Press(button));
  }
  // Slide 1 is up: its red picture, and below the show area its caption.
  const QRect below(0, places::kShowArea.bottom() + 1, places::kClient.width(),
                    places::kClient.height() - places::kShowArea.bottom() - 1);
  QImage before;
  ASSERT_TRUE(visitor_->WaitForScreen([&](const ClientView& v) -> ::testing::AssertionResult {
    const SlidePlace place = FitSlide({400, 300});
    if (!Near(v.At(place.box.center()), Qt::red))
      return ::testing::AssertionFailure() << "no slide 1";
    before = v.screen.copy(below.translated(v.origin));
    return ::testing::AssertionSuccess();
  }));
  ASSERT_TRUE(visitor_->Press(places::kVor));

  Window box;
  ASSERT_TRUE(visitor_->WaitForWindow(kFailureTitle, true, &box));
  // Nothing below the show area has changed: the caption of slide 2 never appeared. The
  // slide 1 picture is still there.
  ASSERT_TRUE(visitor_->WaitForScreen([&](const ClientView& v) -> ::testing::AssertionResult {
    if (v.screen.copy(below.translated(v.origin)) != before) {
      return ::testing::AssertionFailure() << "the caption bar changed";
    }
    // The message box covers the middle of the picture; its top left corner is free.
    if (!Near(v.At(FitSlide({400, 300}).box.topLeft() + QPoint(8, 8)), Qt::red)) {
      return ::testing::AssertionFailure() << "slide 1 is gone";
    }
    return ::testing::AssertionSuccess();
  }));
  ASSERT_TRUE(ClosedAndEnded(*display_, *visitor_, box));
  const QString errors = visitor_->ErrorOutput();
  EXPECT_TRUE(errors.contains(QStringLiteral("Folie 2"))) << errors.toStdString();
  EXPECT_TRUE(errors.contains(folder_.programFolder() + QStringLiteral("/daten/kaputt.jpg")))
      << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("die Datei endet mitten in den Bilddaten")))
      << errors.toStdString();
}

// A picture made a named pipe after it was decoded ahead: opening it again before its
// slide finds what it is now, and the show fails there with the message instead of waiting
// for a writer for ever.
TEST_F(Scenario, APictureThatBecameANamedPipeFailsInsteadOfHanging) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, Qt::red));
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("zwei.jpg"), {400, 300}, Qt::green));
  ASSERT_TRUE(
      folder_.WriteScript(kRot + Record(QStringLiteral("zwei.jpg"), QStringLiteral("Zwei"))));
  ASSERT_TRUE(visitor_->Start());
  for (const QRect& button : {places::kDemo, places::kStarten}) {
    ASSERT_TRUE(
        visitor_->WaitForScreen([button](const ClientView& v) { return ButtonShown(v, button); }));
    ASSERT_TRUE(visitor_->Press(button));
  }
  ASSERT_TRUE(visitor_->WaitForScreen([](const ClientView& v) -> ::testing::AssertionResult {
    if (Near(v.At(FitSlide({400, 300}).box.center()), Qt::red))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no slide 1";
  }));
  const QString path = folder_.programFolder() + QStringLiteral("/daten/zwei.jpg");
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  ASSERT_TRUE(visitor_->Press(places::kVor));
  Window box;
  ASSERT_TRUE(visitor_->WaitForWindow(kFailureTitle, true, &box));
  ASSERT_TRUE(ClosedAndEnded(*display_, *visitor_, box));
  const QString errors = visitor_->ErrorOutput();
  EXPECT_TRUE(errors.contains(QStringLiteral("Folie 2"))) << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("ist eine benannte Pipe"))) << errors.toStdString();
}

// The display goes away under the running program: it ends with status 1 and says so in
// German, not in the window system's English.
TEST_F(Scenario, AClosedDisplayIsSaidInGerman) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, Qt::red));
  ASSERT_TRUE(folder_.WriteScript(kRot));
  ASSERT_TRUE(visitor_->Start());
  ASSERT_TRUE(
      visitor_->WaitForScreen([](const ClientView& v) { return ButtonShown(v, places::kDemo); }));
  display_->Close();
  int status = -1;
  ASSERT_TRUE(visitor_->WaitForExit(&status));
  EXPECT_EQ(status, 1);
  const QString errors = visitor_->ErrorOutput();
  EXPECT_TRUE(errors.contains(QStringLiteral("Die Verbindung zum Bildschirm ist abgebrochen")))
      << errors.toStdString();
  EXPECT_FALSE(errors.contains(QStringLiteral("connection broke"))) << errors.toStdString();
}

// From the moment a failure is caught until the program ends, nothing of the show goes on:
// with a 1 s interval, the screen behind the message box is the same 3 s later, and the
// slides after the failing one never appear.
struct FreezeCase {
  const char* name;
  bool byClick;  // the failure is raised by "weiter", else by the timer's tick
};

class FailureFreezeTest : public Scenario, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FailureFreezeTest, NothingMovesBehindTheMessage) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, Qt::red));
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("gruen.jpg"), {400, 300}, Qt::green));
  const QString gruen = Record(QStringLiteral("gruen.jpg"), QStringLiteral("Gruen"));
  ASSERT_TRUE(folder_.WriteScript(kRot + kFehlt + gruen + gruen));
  ASSERT_TRUE(visitor_->Start());
  ASSERT_TRUE(visitor_->Press(places::kDemo));
  ASSERT_TRUE(visitor_->WaitForScreen(
      [](const ClientView& v) { return ButtonShown(v, places::kStarten); }));
  ASSERT_TRUE(visitor_->Press(places::kStarten));
  ASSERT_TRUE(
      visitor_->WaitForScreen([](const ClientView& v) { return ButtonShown(v, places::kStop); }));
  // Paused first, the timer cannot beat "weiter" to the second slide.
  if (GetParam().byClick) {
    ASSERT_TRUE(visitor_->Press(places::kStop));
  }
  // 10 s down to 1 s in five steps.
  for (int press = 0; press < 5; ++press) ASSERT_TRUE(visitor_->Press(places::kSchneller));
  if (GetParam().byClick) {
    ASSERT_TRUE(visitor_->Press(places::kStop));
  }

  Window box;
  ASSERT_TRUE(visitor_->WaitForWindow(kFailureTitle, true, &box));
  const auto slideOneStays = [](const ClientView& v) -> ::testing::AssertionResult {
    if (CountNear(v, places::kShowArea, Qt::red) == 0) {
      return ::testing::AssertionFailure() << "the first slide is gone";
    }
    return FreeOf(v, places::kShowArea, Qt::green);
  };
  ASSERT_TRUE(visitor_->WaitForScreen(slideOneStays, 0));
  const QImage atFailure = visitor_->lastScreen();
  QThread::msleep(3000);
  ASSERT_TRUE(visitor_->WaitForScreen(slideOneStays, 0));
  const QImage later = visitor_->lastScreen();
  const QRect client(visitor_->mainWindow().geometry.topLeft(), places::kClient);
  int changed = 0;
  for (int y = client.top(); y <= client.bottom(); ++y) {
    for (int x = client.left(); x <= client.right(); ++x) {
      changed += atFailure.pixel(x, y) != later.pixel(x, y);
    }
  }
  EXPECT_EQ(changed, 0) << "pixels of the window changed behind the message";

  EXPECT_TRUE(visitor_->Running());
  ASSERT_TRUE(ClosedAndEnded(*display_, *visitor_, box));
  EXPECT_EQ(visitor_->ErrorOutput().count(kFailureTitle + QStringLiteral(": ")), 1)
      << "one failure is told:\n"
      << visitor_->ErrorOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureFreezeTest,
                         ::testing::Values(FreezeCase{"RaisedByTheTick", false},
                                           FreezeCase{"RaisedByWeiter", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Few file descriptors left (`ulimit -n`): the program either says at its start that it
// cannot run with so few, or its failure at slide 2 (or earlier, where the script itself
// cannot be opened) reaches its message: in the box, or where no box can be built, on
// stderr alone. Either way it ends with status 1, and never waits without a box.
class DescriptorLimitTest : public Scenario, public ::testing::WithParamInterface<int> {};

TEST_P(DescriptorLimitTest, FailureReachesItsMessageAndTheProgramEnds) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, Qt::red));
  ASSERT_TRUE(folder_.WriteScript(kRot + kFehlt));
  const bool started = visitor_->Start(
      QStringLiteral("/bin/bash"),
      {QStringLiteral("-c"), QStringLiteral("ulimit -n %1 && exec \"$0\"").arg(GetParam()),
       folder_.executable()});
  if (started) {
    // The buttons may lack their text (no font file could be opened): pressed blind, each
    // while the program still runs without a box.
    Window box;
    const auto boxOrEnd = [&](int ms) {
      return PollUntil(
          [&] {
            return !visitor_->Running() || visitor_->WaitForWindow(kFailureTitle, true, &box, 0);
          },
          ms);
    };
    for (const QRect& button : {places::kDemo, places::kStarten, places::kVor}) {
      if (boxOrEnd(1500)) break;
      ASSERT_TRUE(visitor_->Press(button));
    }
    ASSERT_TRUE(boxOrEnd(20000)) << "the program waits without a box";
    const bool boxShown = visitor_->Running();
    if (boxShown) {
      ASSERT_TRUE(ClosedAndEnded(*display_, *visitor_, box));
    }
    std::cout << (boxShown ? "said in the box\n" : "said on stderr alone\n");
  }
  int status = -1;
  ASSERT_TRUE(visitor_->WaitForExit(&status)) << "neither a window nor an end";
  EXPECT_EQ(status, 1);
  const QString said = visitor_->ErrorOutput();
  EXPECT_TRUE(started ? said.contains(u'"' + folder_.programFolder() + u'/')
                      : said.startsWith(QStringLiteral("Morvix-Demo: Zu wenige Dateideskriptoren")))
      << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Limits, DescriptorLimitTest, ::testing::Values(12, 16, 20, 24, 32));

}  // namespace
}  // namespace e2e
