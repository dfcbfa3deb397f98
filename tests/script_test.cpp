/*
 * Tests how dmo_laden turns a slide script into List2's lines: each record of ten comma-separated
 * fields becomes one fixed-column line, numbered by its place in that load. The ScriptTest fixture
 * pairs a DemoFolder, where each test writes its script, with a started window. Each test then
 * loads the script and reads back either List2's lines or the RuntimeFailure it throws. Broken
 * scripts run as a parameter suite built on the same fixture, and each checks that the message
 * names the script's full path and the record and line where reading stopped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/failure.h"
#include "show/slide_line.h"
#include "tests/fixture.h"

namespace {

// Copies List2's entries in order, so a test can compare whole lines.
QStringList Lines(const morvix_demo& window) {
  QStringList lines;
  for (int i = 0; i < window.List2->ListCount(); ++i) lines << window.List2->List(i);
  return lines;
}

class ScriptTest : public ::testing::Test {
 protected:
  DemoFolder folder;
  // Members are initialized in declaration order, so folder is set up before StartedWindow is
  // called, and every test gets a fresh window.
  std::unique_ptr<morvix_demo> window = StartedWindow();
};

TEST_F(ScriptTest, BuildsFixedColumnLines) {
  folder.WriteScript("s.dmo",
                     "a.jpg,1,2,12,wahr,c6,c7,c8,c9,\"Text, mit Komma\"\r\n"
                     "exactly15chars1,,,,,,,,,\r\n"
                     "sixteen_chars_12,2222222x,3333333x,44444,55555555x,666666666666x,"
                     "777777777777x,888x,999999x,\"  Rest\"\r\n");
  window->dmo_laden("s.dmo");
  const QStringList lines = Lines(*window);
  ASSERT_EQ(lines.size(), 3);
  // The columns before the caption are 5, 15, 7, 7, 4, 8, 12, 12, 3 and 6 wide, which is 79 in
  // all. The quotes around the caption are dropped, and its inner comma stays.
  EXPECT_EQ(lines[0], QStringLiteral("001  a.jpg          1      2      12  wahr    c6          "
                                     "c7          c8 c9    Text, mit Komma"));
  // Fifteen characters fill the picture column exactly, so nothing is cut or padded beyond the 79
  // columns.
  EXPECT_EQ(lines[1].size(), 79) << "an empty caption leaves exactly 79 columns";
  EXPECT_EQ(lines[1].mid(5, 15), QStringLiteral("exactly15chars1"));
  // A field longer than its column is cut to the width: "sixteen_chars_12" keeps 15 characters and
  // "2222222x" keeps 7. The caption keeps its leading spaces.
  EXPECT_EQ(lines[2],
            QStringLiteral("003  sixteen_chars_1222222233333334444555555556666666666667777"
                           "77777777888999999  Rest"));
}

TEST_F(ScriptTest, RecordsMayBeSpreadOverLines) {
  // Five lines of 1, 2, 4, 2 and 1 fields read the same as one line of ten.
  folder.WriteScript("s.dmo",
                     "a.jpg\r\n0,0\r\n12,falsch,&H00000000&,&H0080C0FF&\r\n1,10\r\n\"Text\"\r\n" +
                         Record("a.jpg", "12", "falsch", "Text"));
  window->dmo_laden("s.dmo");
  const QStringList lines = Lines(*window);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].left(3), "001");
  // Everything after the three-digit number must match, so the record spread over five lines gives
  // the same columns and caption.
  EXPECT_EQ(lines[0].mid(3), lines[1].mid(3));
}

TEST_F(ScriptTest, DecodesWindows1252Captions) {
  // € and – lie in Windows-1252's 0x80 to 0x9F range, so the caption comes back intact only if the
  // script's bytes are decoded as Windows-1252.
  folder.WriteScript("s.dmo", Record("b.jpg", "10", "falsch", "Größe: 5 € – Übersicht"));
  window->dmo_laden("s.dmo");
  EXPECT_EQ(slide::ParseLine(window->List2->List(0)).caption,
            QStringLiteral("Größe: 5 € – Übersicht"));
}

TEST_F(ScriptTest, RecordNumberKeepsItsLastThreeDigits) {
  QString script;
  // There are 1001 one-line records with nine empty fields between the picture and the caption.
  for (int i = 0; i < 1001; ++i) script += "p,,,,,,,,,c\r\n";
  folder.WriteScript("s.dmo", script);
  window->dmo_laden("s.dmo");
  ASSERT_EQ(window->List2->ListCount(), 1001);
  EXPECT_EQ(window->List2->List(6).left(3), "007");
  EXPECT_EQ(window->List2->List(41).left(3), "042");
  // Index 999 is record 1000, whose last three digits are "000". Index 1000 is record 1001, which
  // shows "001".
  EXPECT_EQ(window->List2->List(999).left(3), "000");
  EXPECT_EQ(window->List2->List(1000).left(3), "001");
}

TEST_F(ScriptTest, LoadsAppendAndNumberFromOneAgain) {
  folder.WriteScript("a.dmo", Record("a.jpg", "10", "", "A1") + Record("a.jpg", "10", "", "A2"));
  folder.WriteScript("b.dmo", Record("b.jpg", "10", "", "B1"));
  window->dmo_laden("a.dmo");
  window->dmo_laden("b.dmo");
  const QStringList lines = Lines(*window);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("001") && lines[0].endsWith("A1"));
  EXPECT_TRUE(lines[1].startsWith("002") && lines[1].endsWith("A2"));
  // The second load appends after the first one's lines, and its numbering starts again at 001.
  EXPECT_TRUE(lines[2].startsWith("001") && lines[2].endsWith("B1"));
}

// Blank lines, of spaces and tabs too, hold no field wherever they stand; a comma that ends
// the file ends the list of records, as the end-of-file test before the next record finds.
TEST_F(ScriptTest, BlankLinesAndAFinalCommaGiveNoSlides) {
  // Each case pairs a script with the number of slides it must give.
  const struct {
    const char* script;
    int slides;
  } cases[] = {{"", 0},
               {"  ", 0},
               {"a,,,,,,,,,x\r\n\r\n\n\r", 1},
               {"a,,,,,,,,,x\r\n\r\n   \r\n\r\n", 1},
               {"a,,,,,,,,,x\r\n\t", 1},
               {"\r\n \r\na,,,,,,,,,x\r\n \t \r\nb,,,,,,,,,y", 2},
               {"a,,,,,,,,,x,", 1},
               {"a,,,,,,,,,x, ", 1}};
  for (const auto& c : cases) {
    // Loads append to List2, so it is cleared before each case.
    window->List2->Clear();
    folder.WriteScript("s.dmo", c.script);
    window->dmo_laden("s.dmo");
    EXPECT_EQ(window->List2->ListCount(), c.slides) << c.script;
  }
  // Within a record a comma at the end of the file still gives its empty last field.
  window->List2->Clear();
  folder.WriteScript("s.dmo", "a,,,,,,,,,");
  window->dmo_laden("s.dmo");
  ASSERT_EQ(window->List2->ListCount(), 1);
  // "a,,,,,,,,," has ten fields with an empty last one, which gives the 79 columns and no caption.
  EXPECT_EQ(window->List2->List(0).size(), 79);
}

// A failure must name the script with its full path and the place where it broke off.
struct Broken {
  // This becomes the test's name suffix through the lambda of the instantiation.
  const char* name;
  const char* script;
  // The message must contain this text as it stands.
  const char* place;
};

// Deriving from ScriptTest gives each parameter case its own folder and window.
class BrokenScriptTest : public ScriptTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenScriptTest, FailsNamingFileRecordAndLine) {
  folder.WriteScript("s.dmo", GetParam().script);
  try {
    window->dmo_laden("s.dmo");
    // FAIL returns from the test, so it is reached only when the load does not throw.
    FAIL() << "the load should have failed";
  } catch (const platform::RuntimeFailure& failure) {
    EXPECT_TRUE(failure.message().contains(folder.path() + "s.dmo")) << failure.what();
    EXPECT_TRUE(failure.message().contains(GetParam().place)) << failure.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    EndsInsideRecord, BrokenScriptTest,
    ::testing::Values(
        Broken{"nine_fields", "a,,,,,,,,\r\n", "Datensatz 1 (Zeile 1): nach Feld 9 fehlen 1"},
        Broken{"stray_text_after_last_record", "a,,,,,,,,,x\r\nb\r\n", "Datensatz 2 (Zeile 2)"},
        Broken{"second_record_cut", "a,,,,,,,,,x\r\n\r\nb,,,\r\n", "Datensatz 2 (Zeile 3)"},
        Broken{"record_cut_over_lines", "a,,,,,,,,,x\r\nb,,\r\n \r\n,,\r\n",
               "Datensatz 2 (Zeilen 2–4): nach Feld 6 fehlen 4"},
        // A comma followed by a line end promises a field, which begins a record.
        Broken{"comma_and_line_end_after_last_record", "a,,,,,,,,,x,\r\n",
               "Datensatz 2 (Zeile 1): nach Feld 1 fehlen 9"}),
    [](const auto& info) { return std::string(info.param.name); });

// A script that is not there, or not an ordinary file: a named pipe would block the load
// for ever. One that is far too large, or is no Windows-1252 text, or lies outside the
// program folder is not read either.
TEST_F(ScriptTest, ScriptThatCannotBeReadFailsNamingItsFullPathAndWhy) {
  // This is a directory that carries a script's name.
  QDir(folder.path()).mkdir("ordner.dmo");
  ASSERT_EQ(mkfifo(QFile::encodeName(folder.path() + "rohr.dmo").constData(), 0600), 0);
  // Reported as 64 GB, held as nothing: the file is sparse.
  folder.WriteScript("gross.dmo", Record("a.jpg", "10", "", "x"));
  // 64 << 30 bytes is 65536 MB, which is above the 64 MB limit that the expected message states.
  ASSERT_TRUE(QFile::resize(folder.path() + "gross.dmo", qint64(64) << 30));
  const QString record = Record("a.jpg", "10", "", "x");
  // The script is a byte-order mark followed by the record's UTF-16 code units, two bytes each.
  folder.WriteBytes("utf16.dmo", QByteArray("\xFF\xFE") +
                                     QByteArray(reinterpret_cast<const char*>(record.utf16()),
                                                record.size() * 2));
  QTemporaryDir elsewhere;
  QFile outside(elsewhere.filePath("fremd.dmo"));
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.write(Record("a.jpg", "10", "", "fremd").toLatin1());
  outside.close();
  // The link lies in the program folder, but its canonical target is in another temporary
  // directory.
  ASSERT_TRUE(QFile::link(outside.fileName(), folder.path() + "fremd.dmo"));
  const struct {
    const char* name;
    QString why;
  } scripts[] = {{"fehlt.dmo", "wurde nicht gefunden"},
                 {"ordner.dmo", "ist ein Ordner"},
                 {"rohr.dmo", "ist eine benannte Pipe"},
                 {"gross.dmo", "ist 65536 MB groß; gelesen werden Dateien bis 64 MB"},
                 {"utf16.dmo", "ist in UTF-16 (Unicode) gespeichert. Sie muss als Windows-1252"},
                 {"fremd.dmo", "ist ein Verweis auf \"" + QFileInfo(outside).canonicalFilePath() +
                                   "\", und das liegt außerhalb des Programmordners"}};
  for (const auto& script : scripts) {
    try {
      window->dmo_laden(script.name);
      ADD_FAILURE() << "the load of " << script.name << " should have failed";
    } catch (const platform::RuntimeFailure& failure) {
      EXPECT_TRUE(failure.message().contains(folder.path() + script.name)) << failure.what();
      EXPECT_TRUE(failure.message().contains(script.why)) << failure.what();
    }
  }
  // No failed load may leave a line behind.
  EXPECT_EQ(window->List2->ListCount(), 0);
}

TEST_F(ScriptTest, ScriptNameIgnoresLetterCaseWhenNoExactMatch) {
  // Only an upper-case file exists, so the lower-case name must be matched regardless of letter
  // case.
  folder.WriteScript("MORVIX.DMO", Record("a.jpg", "10", "", "x"));
  window->dmo_laden("morvix.dmo");
  EXPECT_EQ(window->List2->ListCount(), 1);
}

}  // namespace
