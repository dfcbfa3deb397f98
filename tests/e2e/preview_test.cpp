// The publisher's preview (--vorschau): a demo folder edited as a publisher edits it, in a
// text editor and an image editor, while the preview shows it.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>
#include <cstdio>
#include <functional>
#include <vector>

#include "tests/e2e/checks.h"
#include "tests/e2e/places.h"

namespace e2e {
namespace {

const QColor kRed(0xFF, 0x00, 0x00);
const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kMagenta(0xFF, 0x00, 0xFF);

const QString kReport = QStringLiteral("Prüfbericht – ");
const QString kSound = QStringLiteral("4 Folien, Laufzeit ca. 1 Minuten; 0 Fehler, 0 Warnungen.");
const QString kOnePictureMissing =
    QStringLiteral("4 Folien, Laufzeit ca. 1 Minuten; 1 Fehler, 0 Warnungen.");
const QString kCutOff = QStringLiteral("2 Folien, Laufzeit ca. 0 Minuten; 1 Fehler, 0 Warnungen.");

// The caption bar's text, right of the product logo.
constexpr QRect kCaption{560, 640, 440, 70};

// Four slides in four colours; the third has no caption, or `third`.
QString Script(const QString& third = QString()) {
  return Record(QStringLiteral("rot.jpg"), QStringLiteral("Eins")) +
         Record(QStringLiteral("gruen.jpg"), QStringLiteral("Zwei")) +
         Record(QStringLiteral("blau.jpg"), third) +
         Record(QStringLiteral("gelb.jpg"), QStringLiteral("Vier"));
}

// The slide's colour fills the middle of the show area.
ScreenCheck Slide(QColor colour) {
  return [colour](const ClientView& v) {
    const QRect middle(places::kShowArea.center() - QPoint(20, 20), QSize(40, 40));
    return Filled(v, middle, colour);
  };
}

// Some text in the caption bar, or none.
ScreenCheck CaptionInk(bool ink) {
  return [ink](const ClientView& v) -> ::testing::AssertionResult {
    const int dark = CountNear(v, kCaption, Qt::black, 60);
    if ((dark > 20) == ink) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << dark << " dark pixels in the caption";
  };
}

// Saved as image editors save: a new file written beside it, then renamed over it.
bool SaveByRename(const TestFolder& folder, const QString& name, QColor colour) {
  const QString scratch = name + QStringLiteral(".tmp");
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "JPG", 95)) return false;
  if (!folder.WriteFile(QStringLiteral("daten/") + scratch, bytes)) return false;
  const QString data = folder.programFolder() + QStringLiteral("/daten/");
  // Not QFile::rename, which refuses to replace a file.
  return std::rename(QFile::encodeName(data + scratch).constData(),
                     QFile::encodeName(data + name).constData()) == 0;
}

// One step of an edit: what the publisher does, what the list's title then says (empty:
// not looked at), and what the show then shows.
struct Step {
  std::function<bool(const TestFolder&)> act;
  QString summary;
  std::vector<ScreenCheck> screen;
};

struct EditCase {
  const char* name;
  std::vector<Step> steps;
};

class PreviewTest : public Scenario, public ::testing::WithParamInterface<EditCase> {
 protected:
  // The preview of a sound folder at slide 3, paused there so that it stays.
  void Start() {
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const auto& [name, colour] :
         {std::pair{"rot.jpg", kRed}, std::pair{"gruen.jpg", kGreen}, std::pair{"blau.jpg", kBlue},
          std::pair{"gelb.jpg", kYellow}}) {
      ASSERT_TRUE(folder_.WritePicture(QString::fromLatin1(name), {400, 300}, colour));
    }
    ASSERT_TRUE(folder_.WriteScript(Script()));
    ASSERT_TRUE(visitor_->Start(QString(), {QStringLiteral("--vorschau"), folder_.programFolder(),
                                            QStringLiteral("--folie"), QStringLiteral("3")}));
    ASSERT_TRUE(visitor_->WaitForScreen(Slide(kBlue)));
    ASSERT_TRUE(visitor_->WaitForWindow(kReport + kSound, true, &report_));
    ASSERT_TRUE(visitor_->Press(places::kStop));
  }

  Window report_;
};

TEST_P(PreviewTest, EditShowsAtTheSameSlide) {
  ASSERT_NO_FATAL_FAILURE(Start());
  int n = 0;
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(::testing::Message() << "step " << ++n);
    ASSERT_TRUE(step.act(folder_));
    if (!step.summary.isEmpty()) {
      Window report;
      EXPECT_TRUE(visitor_->WaitForWindow(kReport + step.summary, true, &report, 5000));
    }
    for (const ScreenCheck& check : step.screen) {
      EXPECT_TRUE(visitor_->WaitForScreen(check, 5000));
    }
    ASSERT_TRUE(visitor_->Running()) << visitor_->ErrorOutput().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewTest,
    ::testing::Values(
        EditCase{"PictureReplacedByRename",
                 {{[](const TestFolder& f) { return SaveByRename(f, "blau.jpg", kMagenta); },
                   kSound,
                   {Slide(kMagenta)}}}},
        EditCase{"CaptionSavedInPlace",
                 {{[](const TestFolder& f) { return f.WriteScript(Script("Geaendert")); },
                   kSound,
                   {Slide(kBlue), CaptionInk(true)}}}},
        // The slide is held back and the show goes on with the next; restored, it is back.
        EditCase{"PictureDeletedAndRestored",
                 {{[](const TestFolder& f) {
                     return QFile::remove(f.programFolder() + "/daten/blau.jpg");
                   },
                   kOnePictureMissing,
                   {Slide(kYellow)}},
                  {[](const TestFolder& f) { return SaveByRename(f, "blau.jpg", kBlue); },
                   kSound,
                   {Slide(kBlue)}}}},
        // Cut off in the third record: the version before stays on the screen, not slide 2.
        EditCase{"ScriptCutOffMidSave",
                 {{[](const TestFolder& f) { return f.WriteScript(Script("Geaendert").left(100)); },
                   kCutOff,
                   {Slide(kBlue), CaptionInk(false)}},
                  {[](const TestFolder& f) { return f.WriteScript(Script("Geaendert")); },
                   kSound,
                   {Slide(kBlue), CaptionInk(true)}}}},
        // Thirty saves within a second, each in a colour of its own: the last one shows.
        EditCase{"ThirtySavesInASecond",
                 {{[](const TestFolder& f) {
                     for (int i = 0; i < 30; ++i) {
                       const QColor colour = i == 29 ? kMagenta : QColor(0, 0x80 + 4 * i, 0x80);
                       if (!SaveByRename(f, "blau.jpg", colour)) return false;
                       QThread::msleep(30);
                     }
                     return true;
                   },
                   kSound,
                   {Slide(kMagenta)}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Home and End, and a finding's row taking the show to its slide.
TEST_F(PreviewTest, KeysAndAJumpFromTheList) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const QString main = visitor_->mainWindow().id;
  ASSERT_TRUE(display_->Key(main, QStringLiteral("End")));
  EXPECT_TRUE(visitor_->WaitForScreen(Slide(kYellow)));
  ASSERT_TRUE(display_->Key(main, QStringLiteral("Home")));
  EXPECT_TRUE(visitor_->WaitForScreen(Slide(kRed)));
  // The second slide's picture goes: its finding heads the list, and a jump to the slide
  // lands on the next one shown.
  ASSERT_TRUE(QFile::remove(folder_.programFolder() + "/daten/gruen.jpg"));
  ASSERT_TRUE(visitor_->WaitForWindow(kReport + kOnePictureMissing, true, &report_));
  ASSERT_TRUE(visitor_->WaitForScreen(Slide(kRed)));
  ASSERT_TRUE(display_->Key(main, QStringLiteral("Tab")));
  ASSERT_TRUE(display_->Key(report_.id, QStringLiteral("Return")));
  EXPECT_TRUE(visitor_->WaitForScreen(Slide(kBlue)));
}

// --folie beyond the last slide is decided once the folder has been read.
TEST_F(PreviewTest, SlideBeyondTheLastIsAUsageError) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, kRed));
  QString script;
  for (int i = 0; i < 4; ++i) script += Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"));
  ASSERT_TRUE(folder_.WriteScript(script));
  const ToolResult run = RunTool(folder_.executable(),
                                 {QStringLiteral("--vorschau"), folder_.programFolder(),
                                  QStringLiteral("--folie"), QStringLiteral("99")},
                                 display_->Environment(), 30000);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(QString::fromUtf8(run.err).contains(
      QStringLiteral("--folie 99: Das Demo-Skript in \"%1\" hat nur 4 Folien.")
          .arg(folder_.programFolder())))
      << run.err.toStdString();
}

}  // namespace
}  // namespace e2e
