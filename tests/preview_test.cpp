/*
 * Tests the preview mode and the helpers it is built on: parsing of the "--vorschau" and "--folie"
 * options, recognition of editor scratch names, mapping an asked-for slide onto the slides that
 * can be played, the report window of findings, and the Preview object that drives a started show
 * window and reads its folder again after edits. A Preview takes the window, the folder path, the
 * slide to open at and a finished check, and Start() must run before the window is inspected or
 * Reload() and JumpTo() are called. The PictureMemo tests show a later CheckFolder reusing earlier
 * picture results, keyed by native path and file identity. The FolderWatch test runs on the real
 * file system and pumps the event loop until a reported name arrives.
 */
#include "app/preview.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <cstdio>

#include "app/command_line.h"
#include "platform/folder_watch.h"
#include "tests/fixture.h"

namespace {

// ---- The options of the preview ----

struct PreviewArguments {
  const char* name;
  QStringList arguments;
  // Only the first character is tested: a non-empty text makes the row an error case, and Parse
  // must then give UsageError with an error message that contains it.
  const char* named;  // what a usage error names; empty where the call is valid
  // The expected request.folie; error rows put 0 here, and it is never read for them.
  int slide;
};

class PreviewArgumentsTest : public ::testing::TestWithParam<PreviewArguments> {};

TEST_P(PreviewArgumentsTest, Parses) {
  const command_line::Request request = command_line::Parse(GetParam().arguments);
  // Error rows return after their two checks, so the folder and slide checks below run only for
  // valid calls.
  if (*GetParam().named) {
    EXPECT_EQ(request.action, command_line::Action::UsageError);
    EXPECT_TRUE(request.error.contains(QString::fromUtf8(GetParam().named)))
        << request.error.toStdString();
    return;
  }
  EXPECT_EQ(request.action, command_line::Action::Play) << request.error.toStdString();
  EXPECT_TRUE(request.vorschau);
  EXPECT_EQ(request.folder, "/demo");
  // Rows without "--folie" expect 1, so a preview opens at the first slide unless told otherwise.
  EXPECT_EQ(request.folie, GetParam().slide);
}

// The rows cover both orders of the options, a missing folder, an option where the folder should
// be, "--folie" without "--vorschau", a zero, negative, non-numeric or missing value, and mixing
// with the other actions. Where the named text is quoted, as "\"drei\"", the message must quote
// the rejected value.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, PreviewArgumentsTest,
    ::testing::Values(
        PreviewArguments{"Vorschau", {"--vorschau", "/demo"}, "", 1},
        PreviewArguments{"Folie", {"--vorschau", "/demo", "--folie", "12"}, "", 12},
        PreviewArguments{"FolieFirst", {"--folie", "2", "--vorschau", "/demo"}, "", 2},
        PreviewArguments{"NoFolder", {"--vorschau"}, "--vorschau braucht einen Ordner", 0},
        PreviewArguments{"OptionForFolder", {"--vorschau", "--folie", "2"}, "--vorschau", 0},
        PreviewArguments{"FolieAlone", {"--folie", "3"}, "nur zusammen mit --vorschau", 0},
        PreviewArguments{"FolieWithOrdner", {"--ordner", "/demo", "--folie", "3"}, "--vorschau", 0},
        PreviewArguments{"FolieZero", {"--vorschau", "/demo", "--folie", "0"}, "\"0\"", 0},
        PreviewArguments{"FolieNegative", {"--vorschau", "/demo", "--folie", "-2"}, "\"-2\"", 0},
        PreviewArguments{"FolieText", {"--vorschau", "/demo", "--folie", "drei"}, "\"drei\"", 0},
        PreviewArguments{"FolieNoValue", {"--vorschau", "/demo", "--folie"}, "--folie", 0},
        PreviewArguments{"WithOrdner", {"--vorschau", "/demo", "--ordner", "/x"}, "nur eine", 0},
        PreviewArguments{"WithCheck", {"--pruefen", "--vorschau", "/demo"}, "nur eine", 0},
        PreviewArguments{"WithEndlos", {"--vorschau", "/demo", "--endlos"}, "--endlos", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- What the folder watch leaves out ----

struct Scratch {
  const char* name;
  bool scratch;
};

class EditorScratchTest : public ::testing::TestWithParam<Scratch> {};

TEST_P(EditorScratchTest, Recognised) {
  // IsEditorScratch is judged from the name alone; no file is created.
  EXPECT_EQ(platform::IsEditorScratch(QString::fromUtf8(GetParam().name)), GetParam().scratch);
}

// Scratch means a trailing "~", a leading ".#", or a ".swp" or ".tmp" ending; the false rows carry
// the same pieces in other places, such as "tmp.jpg", "a~b.jpg" or "#morvix.dmo#", and must not
// match.
INSTANTIATE_TEST_SUITE_P(FolderWatch, EditorScratchTest,
                         ::testing::Values(Scratch{"morvix.dmo~", true},
                                           Scratch{".#morvix.dmo", true},
                                           Scratch{".morvix.dmo.swp", true},
                                           Scratch{"bild.jpg.tmp", true},
                                           Scratch{"morvix.dmo", false}, Scratch{"bild.jpg", false},
                                           Scratch{".hidden.jpg", false}, Scratch{"tmp.jpg", false},
                                           Scratch{"swp.jpg", false}, Scratch{"a~b.jpg", false},
                                           Scratch{"#morvix.dmo#", false}),
                         [](const auto& info) {
                           // Parameter names may hold only letters, digits and underscores, so
                           // every other character becomes '_': ".#morvix.dmo" gives
                           // "__morvix_dmo", and "morvix.dmo~" gives "morvix_dmo_", which keeps it
                           // apart from "morvix_dmo".
                           std::string name;
                           for (const char c : std::string(info.param.name))
                             name += std::isalnum(c) ? c : '_';
                           return name;
                         });

// ---- The slide the show stands at ----

struct Position {
  const char* name;
  int slides;
  // Slide numbers held back from play, passed to Played together with the slide count.
  std::vector<int> failing;
  int slide;
  // The expected place among the played slides, counted from 1; 0 when nothing can be played.
  int position;
};

class PositionTest : public ::testing::TestWithParam<Position> {};

TEST_P(PositionTest, SameSlideOrTheNextPlayedOrTheLast) {
  const Position& c = GetParam();
  // The position counts played slides only. With 4 slides and slide 2 held back, the played ones
  // are 1, 3 and 4, so slide 4 stands third. A held-back slide moves on to the next played one,
  // and past the last played one it falls back to the last.
  EXPECT_EQ(preview::PositionOf(preview::Played(c.slides, c.failing), c.slide), c.position);
}

// Worked rows: {3} held back and slide 3 asked for moves to slide 4, the third played, giving 3.
// {3, 4} held back and slide 4 asked for has no later played slide, so it falls back to slide 2,
// giving 2. Asking for 99 of 4 gives 4.
INSTANTIATE_TEST_SUITE_P(Preview, PositionTest,
                         ::testing::Values(Position{"Same", 16, {}, 12, 12},
                                           Position{"First", 4, {}, 1, 1},
                                           Position{"ClampedToFewer", 4, {}, 99, 4},
                                           Position{"HeldBackGoesToTheNext", 4, {3}, 3, 3},
                                           Position{"AfterAHeldBackOne", 4, {2}, 4, 3},
                                           Position{"HeldBackAtTheEnd", 4, {3, 4}, 4, 2},
                                           Position{"HeldBackFirst", 4, {1}, 1, 1},
                                           Position{"NothingPlayed", 2, {1, 2}, 1, 0},
                                           Position{"NoSlides", 0, {}, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The list of findings ----

checker::Finding Found(int record, checker::Severity severity, const char* text) {
  checker::Finding finding;
  finding.file = record > 0 ? QStringLiteral("morvix.dmo") : QStringLiteral("daten");
  finding.line = record > 0 ? record * 5 : 0;
  finding.record = record;
  finding.field = record > 0 ? 1 : 0;
  finding.severity = severity;
  finding.text = QString::fromUtf8(text);
  return finding;
}

class ReportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    report.slides = 4;
    report.minutes = 1;
    report.findings = {
        Found(1, checker::Severity::Warning, "w1"), Found(3, checker::Severity::Error, "e3"),
        Found(0, checker::Severity::Warning, "w0"), Found(2, checker::Severity::Error, "e2")};
    // The second argument lists failures met while playing; their rows come before every finding,
    // as the expected rows show.
    window.Show(report, {QStringLiteral("Das Bild der Folie 4 kann nicht geladen werden.")});
  }

  // sendEvent delivers the key to the list at once, so the window's handlers have run when Press
  // returns.
  void Press(Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&window.list(), &press);
  }

  checker::Report report;
  ReportWindow window;
};

TEST_F(ReportWindowTest, ErrorsFirstThenWarningsEachNamingItsSlide) {
  QStringList rows;
  for (int i = 0; i < window.list().count(); ++i) rows << window.list().item(i)->text();
  // The failure row comes first, then the error findings, then the warnings. Each finding row
  // starts with "Folie N" taken from its record, or with "Ordner" for record 0.
  EXPECT_EQ(rows, QStringList({
                      "Vorführung – Fehler: Das Bild der Folie 4 kann nicht geladen werden.",
                      "Folie 3 – morvix.dmo:15: Datensatz 3, Feld 1: Fehler: e3",
                      "Folie 2 – morvix.dmo:10: Datensatz 2, Feld 1: Fehler: e2",
                      "Folie 1 – morvix.dmo:5: Datensatz 1, Feld 1: Warnung: w1",
                      "Ordner – daten: Warnung: w0",
                  }));
  // The counts come from the findings alone: two errors and two warnings. The failure row is not
  // counted, or the title would say 3 Fehler.
  EXPECT_EQ(window.windowTitle(),
            "Prüfbericht – 4 Folien, Laufzeit ca. 1 Minuten; 2 Fehler, 2 Warnungen.");
}

TEST_F(ReportWindowTest, ReturnJumpsToTheRowsSlideAndEscapeGoesBack) {
  std::vector<int> jumps;
  int backs = 0;
  window.onJump = [&](int slide) { jumps.push_back(slide); };
  window.onBack = [&] { ++backs; };
  // Row 2 is e2's row and row 1 is e3's, so only these two jump, giving {2, 3}. Rows 4 and 0 name
  // no slide. Return and Enter act alike.
  window.list().setCurrentRow(2);
  Press(Qt::Key_Return);
  window.list().setCurrentRow(4);  // the folder's row names no slide
  Press(Qt::Key_Return);
  window.list().setCurrentRow(0);  // nor does a failure's
  Press(Qt::Key_Enter);
  window.list().setCurrentRow(1);
  Press(Qt::Key_Enter);
  EXPECT_EQ(jumps, std::vector<int>({2, 3}));
  Press(Qt::Key_Escape);
  EXPECT_EQ(backs, 1);
}

// ---- The preview of a folder, read again after edits ----

const QColor kRed(0xFF, 0, 0);

// Four slides, each a picture of its own: "eins.jpg" to "vier.jpg".
QString Script(const QString& third = QStringLiteral("Folie 3"), int slides = 4) {
  // Slide i uses pictures[i - 1], so slides counts from 1 to at most 4; only slide 3 takes the
  // caption given in third.
  const char* pictures[] = {"eins.jpg", "zwei.jpg", "drei.jpg", "vier.jpg"};
  QString script;
  for (int i = 1; i <= slides; ++i) {
    script += Record(QString::fromLatin1(pictures[i - 1]), "12", "",
                     i == 3 ? third : QStringLiteral("Folie %1").arg(i));
  }
  return script;
}

struct Edit {
  const char* name;
  // A plain function pointer, so each row's lambda must capture nothing and gets the folder to
  // change.
  void (*edit)(const DemoFolder&);
  const char* caption;  // the slide on the screen after the reload
  int errors;           // in the list
  int slides;           // in the slide table
};

class PreviewEditTest : public ::testing::TestWithParam<Edit> {
 protected:
  void SetUp() override {
    for (const char* name : {"eins.jpg", "zwei.jpg", "drei.jpg", "vier.jpg"}) {
      folder.WritePicture(QString::fromLatin1(name), 40, 30);
    }
    folder.WriteScript("morvix.dmo", Script());
    // Opens at slide 3 with a check run before the window is driven; each test case gets a fresh
    // folder and window.
    preview = std::make_unique<Preview>(*w, folder.path(), 3, checker::CheckFolder(folder.path()));
    preview->Start();
  }

  // Counts only finding rows, which carry ": Fehler: ". A failure row reads "Vorführung – Fehler:"
  // with no colon before "Fehler", so it is not counted.
  int Errors() {
    int errors = 0;
    for (int i = 0; i < preview->report().list().count(); ++i) {
      errors += preview->report().list().item(i)->text().contains(": Fehler: ");
    }
    return errors;
  }

  DemoFolder folder;
  std::unique_ptr<morvix_demo> w = StartedWindow();
  std::unique_ptr<Preview> preview;
};

TEST_F(PreviewEditTest, OpensAtTheSlideAskedForPlayingAtTheScriptsSpeed) {
  EXPECT_TRUE(w->Frame2->Visible());
  EXPECT_EQ(w->nr, 3);
  EXPECT_EQ(w->Label1->Caption(), "Folie 3");
  EXPECT_EQ(w->Command5[1]->Caption(), "STOP");
  EXPECT_TRUE(w->Timer1->Enabled());
  // The interval a show starts with, before any speed button is pressed.
  EXPECT_EQ(w->Timer1->Interval(), 10000);
  EXPECT_TRUE(preview->report().isVisible());
  // A folder whose four pictures and script are sound gives no rows, but the report window is
  // still shown.
  EXPECT_EQ(preview->report().list().count(), 0);
  w->Timer1->Fire();
  EXPECT_EQ(w->Label1->Caption(), "Folie 4");
}

TEST_P(PreviewEditTest, ReloadKeepsSlideSpeedAndPlayState) {
  // The publisher has slowed the show down and paused it.
  w->Command5_Click(5);
  w->Command5_Click(1);
  ASSERT_EQ(w->Timer1->Interval(), 12000);
  GetParam().edit(folder);
  preview->Reload();
  EXPECT_EQ(w->Label1->Caption(), GetParam().caption);
  EXPECT_EQ(Errors(), GetParam().errors);
  EXPECT_EQ(w->List2->ListCount(), GetParam().slides);
  EXPECT_EQ(w->Timer1->Interval(), 12000);
  EXPECT_EQ(w->Command5[1]->Caption(), "weiter");
  EXPECT_FALSE(w->Timer1->Enabled());
}

// A deleted or damaged picture holds its slide back: the table drops to 3, and slide 3 on screen
// gives way to slide 4. Cutting the script to 2 slides falls back to the last one. A cut-off
// script or an editor backup leaves the 4 slides and "Folie 3" standing.
INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewEditTest,
    ::testing::Values(
        Edit{"CaptionSaved",
             [](const DemoFolder& f) { f.WriteScript("morvix.dmo", Script("Neu")); }, "Neu", 0, 4},
        Edit{"ScriptCutOffMidSave",
             [](const DemoFolder& f) {
               // Keeps a little over half of the script's length, so the last record kept is cut
               // part way, as when a save is read while still being written.
               f.WriteScript("morvix.dmo", Script("Neu").left(Script().size() / 2 + 7));
             },
             "Folie 3", 1, 4},
        // No slide is a warning of the check's, and nothing to play.
        Edit{"ScriptEmptied", [](const DemoFolder& f) { f.WriteScript("morvix.dmo", ""); },
             "Folie 3", 0, 4},
        Edit{"PictureOfTheSlideDeleted",
             [](const DemoFolder& f) { QFile::remove(f.path() + "daten/drei.jpg"); }, "Folie 4", 1,
             3},
        Edit{"OtherPictureDeleted",
             [](const DemoFolder& f) { QFile::remove(f.path() + "daten/eins.jpg"); }, "Folie 3", 1,
             3},
        Edit{"PictureDamaged",
             [](const DemoFolder& f) { f.WriteBytes("daten/drei.jpg", "kein Bild"); }, "Folie 4", 1,
             3},
        Edit{"SlidesCut",
             [](const DemoFolder& f) { f.WriteScript("morvix.dmo", Script("Neu", 2)); }, "Folie 2",
             0, 2},
        Edit{"EditorBackupOnly", [](const DemoFolder& f) { f.WriteBytes("morvix.dmo~", "alt"); },
             "Folie 3", 0, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewEditTest, HeldBackSlideComesBackOnceFixed) {
  w->Command5_Click(1);
  // A rename rather than a deletion, so that the second rename brings back the very same picture.
  QFile::rename(folder.path() + "daten/drei.jpg", folder.path() + "daten/drei.bak");
  preview->Reload();
  ASSERT_EQ(w->Label1->Caption(), "Folie 4");
  QFile::rename(folder.path() + "daten/drei.bak", folder.path() + "daten/drei.jpg");
  preview->Reload();
  EXPECT_EQ(w->Label1->Caption(), "Folie 3");
  EXPECT_EQ(Errors(), 0);
}

TEST_F(PreviewEditTest, FailureWhilePlayingBecomesARowAndTheShowStays) {
  QFile::remove(folder.path() + "daten/vier.jpg");
  // The tick reaches slide 4, whose file is gone. The failure becomes the first row, and slide 3
  // stays on screen.
  w->Timer1->Fire();  // before the folder is read again
  EXPECT_EQ(w->Label1->Caption(), "Folie 3");
  ASSERT_GE(preview->report().list().count(), 1);
  EXPECT_TRUE(preview->report().list().item(0)->text().startsWith(
      "Vorführung – Fehler: Das Bild der Folie 4 kann nicht geladen werden."))
      << preview->report().list().item(0)->text().toStdString();
  // Handlers run on; the failed step had counted slide 4.
  w->Command5_Click(2);
  // The failed tick had moved the position to 4, so two presses of "back" land on slide 2, not
  // slide 1.
  w->Command5_Click(2);
  EXPECT_EQ(w->Label1->Caption(), "Folie 2");
}

TEST_F(PreviewEditTest, JumpHomeAndEnd) {
  preview->JumpTo(1);
  EXPECT_EQ(w->Label1->Caption(), "Folie 1");
  // A slide past the end is clamped to the last, as PositionOf does.
  preview->JumpTo(99);
  EXPECT_EQ(w->Label1->Caption(), "Folie 4");
  // Command 6 cancels the show and returns to the menu; JumpTo then brings the show area back.
  w->Command5_Click(6);  // back in the menu: a jump starts the show again
  preview->JumpTo(2);
  EXPECT_TRUE(w->Frame2->Visible());
  EXPECT_EQ(w->Label1->Caption(), "Folie 2");
}

// A slide before the one opened at was larger than the show area: as for a visitor who
// stepped there, stretching is on.
TEST(PreviewOpen, StretchingAsAfterTheSlidesBefore) {
  // Only the first slide's width differs between the two runs, so the stretch state on slide 3 can
  // come only from that earlier slide.
  for (const bool largeFirst : {false, true}) {
    DemoFolder folder;
    std::unique_ptr<morvix_demo> w = StartedWindow();
    folder.WritePicture("eins.jpg", largeFirst ? 2000 : 40, 30);
    for (const char* name : {"zwei.jpg", "drei.jpg", "vier.jpg"}) {
      folder.WritePicture(QString::fromLatin1(name), 40, 30);
    }
    folder.WriteScript("morvix.dmo", Script());
    Preview preview(*w, folder.path(), 3, checker::CheckFolder(folder.path()));
    preview.Start();
    EXPECT_EQ(w->Label1->Caption(), "Folie 3");
    EXPECT_EQ(w->Image6->Stretch(), largeFirst);
  }
}

TEST(PreviewOpen, EmptyFolderWaitsAndPlaysOnceSound) {
  DemoFolder folder;
  std::unique_ptr<morvix_demo> w = StartedWindow();
  // The folder is still empty, so the check reports at least one row, but the show area opens
  // anyway.
  Preview preview(*w, folder.path(), 2, checker::CheckFolder(folder.path()));
  preview.Start();
  EXPECT_TRUE(w->Frame2->Visible());
  EXPECT_GE(preview.report().list().count(), 1);
  WriteDemo(folder, 3);
  // After three slides are written, the reload opens at slide 2, the slide asked for, and every
  // report row is cleared.
  preview.Reload();
  EXPECT_EQ(w->Label1->Caption(), "Folie 2");
  EXPECT_EQ(preview.report().list().count(), 0);
}

// ---- The check again after a save: pictures whose files did not change ----

TEST(PictureMemo, KeepsUnchangedPicturesAndSeesChangedOnes) {
  DemoFolder folder;
  std::unique_ptr<morvix_demo> w = StartedWindow();
  folder.WritePicture("eins.jpg", 40, 30);
  folder.WritePicture("zwei.jpg", 40, 30);
  folder.WriteScript("morvix.dmo",
                     Record("eins.jpg", "12", "", "Eins") + Record("zwei.jpg", "12", "", "Zwei"));
  // Filled by CheckFolder with the pictures found usable, keyed by native path.
  checker::PictureMemo memo;
  ASSERT_TRUE(checker::CheckFolder(folder.path(), checker::Scope::All, &memo).findings.empty());
  const QString eins = QDir::toNativeSeparators(folder.path() + "daten/eins.jpg");
  const QString zwei = QDir::toNativeSeparators(folder.path() + "daten/zwei.jpg");
  ASSERT_EQ(memo.usable.size(), 2u);
  // The stored identity is what a later check compares against; a non-zero inode shows it was read
  // from the file system.
  const platform::FileIdentity before = memo.usable.at(eins).identity;
  EXPECT_NE(before.inode, 0u);

  // The same name, other bytes: examined again, and found broken.
  folder.WriteBytes("daten/zwei.jpg", "kein Bild");
  checker::Report report = checker::CheckFolder(folder.path(), checker::Scope::All, &memo);
  // Only record 2 fails, while eins.jpg keeps the same entry as before.
  EXPECT_EQ(report.failing, std::vector<int>({2}));
  EXPECT_EQ(memo.usable.count(zwei), 0u);
  EXPECT_EQ(memo.usable.at(eins).identity, before);

  // Mended, and the first picture no longer used: kept no longer.
  folder.WritePicture("zwei.jpg", 40, 30);
  folder.WriteScript("morvix.dmo", Record("zwei.jpg", "12", "", "Zwei"));
  // The script no longer uses eins.jpg, so its entry is dropped, and the mended zwei.jpg is stored
  // again.
  report = checker::CheckFolder(folder.path(), checker::Scope::All, &memo);
  EXPECT_TRUE(report.failing.empty());
  EXPECT_EQ(memo.usable.count(eins), 0u);
  EXPECT_EQ(memo.usable.count(zwei), 1u);
}

// The picture on the screen, decoded by the show, is taken by the next check as examined
// while its file stays the same; the memo holds its header, not its pixels.
TEST(PictureMemo, TakesAPictureTheShowDecodedWhileItsFileStaysTheSame) {
  DemoFolder folder;
  folder.WritePicture("eins.jpg", 40, 30);
  folder.WritePicture("zwei.jpg", 40, 30);
  const QString eins = QDir::toNativeSeparators(folder.path() + "daten/eins.jpg");
  const QString zwei = QDir::toNativeSeparators(folder.path() + "daten/zwei.jpg");
  const auto decoded = [](const QString& path) {
    QString why;
    const platform::Picture picture = platform::Picture::Open(path, &why);
    EXPECT_TRUE(picture.Decode(QSize(40, 30), &why)) << why.toStdString();
    return picture;
  };
  checker::PictureMemo memo;
  // A default Picture adds no entry.
  checker::RememberDecoded(&memo, platform::Picture());
  EXPECT_TRUE(memo.usable.empty());

  const platform::Picture shown = decoded(eins);
  checker::RememberDecoded(&memo, shown);
  ASSERT_EQ(memo.usable.count(eins), 1u);
  // What a check compares: the identity of the file as it is now.
  QString why;
  EXPECT_EQ(memo.usable.at(eins).identity, platform::OpenFile::Open(eins, &why).identity());
  // The stored header holds no pixel bytes, while the decoded picture on screen does.
  EXPECT_EQ(memo.usable.at(eins).header.heldBytes(), 0);
  EXPECT_GT(shown.heldBytes(), 0);

  // Saved again between the decode and the check: left to the check.
  const platform::Picture before = decoded(zwei);
  folder.WritePicture("zwei.jpg", 40, 30);
  // The file was written again after the decode, so its identity no longer matches, and
  // RememberDecoded stores nothing.
  checker::RememberDecoded(&memo, before);
  EXPECT_EQ(memo.usable.count(zwei), 0u);
}

// ---- The folder watch, on the real file system ----

TEST(FolderWatch, SeesSavesByRenameInBothFoldersAndLeavesOutScratch) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("daten"));
  QStringList seen;
  // The callback gets names relative to dir; names in the data folder carry the "daten/" prefix.
  platform::FolderWatch watch(dir.path(), "daten", [&](const QString& name) { seen << name; });
  ASSERT_TRUE(watch.Watching());
  const auto write = [&](const QString& name) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  };
  // Over the old file, as editors save.
  const auto replace = [&](const QString& from, const QString& to) {
    // std::rename replaces an existing target, as editors do on save; QFile::rename would refuse
    // when the target exists.
    return std::rename(QFile::encodeName(dir.filePath(from)).constData(),
                       QFile::encodeName(dir.filePath(to)).constData()) == 0;
  };
  const auto until = [&](const QString& name) {
    // Waits up to 5 seconds, handling events in slices of 50 ms so the watch can report; returns
    // whether the name was seen.
    QDeadlineTimer deadline(5000);
    while (!seen.contains(name) && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return seen.contains(name);
  };
  // Both names are scratch, so only the rename onto "morvix.dmo" should be reported.
  write("morvix.dmo.tmp");
  write(".#morvix.dmo");
  ASSERT_TRUE(replace("morvix.dmo.tmp", "morvix.dmo"));
  EXPECT_TRUE(until("morvix.dmo"));
  write("daten/neu.jpg");
  ASSERT_TRUE(replace("daten/neu.jpg", "daten/bild.jpg"));
  EXPECT_TRUE(until("daten/bild.jpg"));
  // Saved again by rename: the watch is on the folder and stays.
  write("morvix.dmo.tmp");
  // Cleared so that the loop below checks only the names reported for this second save.
  seen.clear();
  ASSERT_TRUE(replace("morvix.dmo.tmp", "morvix.dmo"));
  EXPECT_TRUE(until("morvix.dmo"));
  for (const QString& name : seen) {
    EXPECT_FALSE(platform::IsEditorScratch(name)) << name.toStdString();
  }
  // The data folder deleted and made again is watched anew.
  ASSERT_TRUE(QDir(dir.filePath("daten")).removeRecursively());
  ASSERT_TRUE(QDir(dir.path()).mkdir("daten"));
  EXPECT_TRUE(until("daten"));
  write("daten/wieder.jpg");
  EXPECT_TRUE(until("daten/wieder.jpg"));
}

}  // namespace
