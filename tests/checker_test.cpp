// The checker of demo folders, on small folders that each hold one mistake, and the
// command line that runs it.
#include "show/checker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <utility>

#include "app/command_line.h"
#include "tests/fixture.h"

namespace {

using checker::Finding;
using checker::Severity;

// What a test expects to be found: where, how bad, and a piece of the text.
struct Expected {
  // Line, record and field 1-based; findings about a whole file, such as a picture that will not
  // decode, use 0 for all three.
  const char* file;
  // Record and line differ when blank lines come before a record or a record spans lines.
  int line, record, field;
  Severity severity;
  // Only a piece of the finding's text; the test checks that the finding contains it.
  const char* says;
};

// One folder set up by make, and the findings the checker must report for it.
struct BrokenFolder {
  const char* name;
  void (*make)(const DemoFolder&);
  std::vector<Expected> found;  // exactly these, in this order
};

// One sound record of p.jpg; many folders put it first, so their mistake sits in record 2.
const QString kGood = Record("p.jpg", "12", "", "Eine Folie");

// Writes a small picture into the data folder; 40 × 30 unless a size is given.
void Picture(const DemoFolder& f, const QString& name, QSize size = {40, 30}) {
  f.WritePicture(name, size.width(), size.height());
}

void Script(const DemoFolder& f, const QString& text) { f.WriteScript("morvix.dmo", text); }

// A script of `n` slides of one picture, without captions.
void Slides(const DemoFolder& f, int n) {
  // Every slide shows the same picture, so only the count of records matters.
  Picture(f, "p.jpg");
  const QString record = Record("p.jpg", "12", "", "");
  QString script;
  script.reserve(record.size() * n);
  for (int i = 0; i < n; ++i) script += record;
  Script(f, script);
}

// `n` records each with the font size "abc", which the show reads as 0, and after them
// `tail` as it stands.
void SizeMistakes(const DemoFolder& f, int n, const QByteArray& tail = {}) {
  // Written as raw bytes, so a tail can end the file in the middle of a record.
  Picture(f, "p.jpg");
  const QByteArray record = Record("p.jpg", "abc", "", "").toLatin1();
  f.WriteBytes("morvix.dmo", record.repeated(n) + tail);
}

// The findings of the first `n` of those records, one each.
std::vector<Expected> SizeMistakesFound(int n) {
  std::vector<Expected> found;
  for (int i = 1; i <= n; ++i) {
    // One record per line, so line and record are both i; field 4 is the font size.
    found.push_back({"morvix.dmo", i, i, 4, Severity::Error, "\"abc\" liest die Vorführung als 0"});
  }
  return found;
}

// Joins two lists of expected findings, keeping their order.
std::vector<Expected> operator+(std::vector<Expected> a, const std::vector<Expected>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

QString Path(const DemoFolder& f, const QString& relative) {
  return QDir(f.path()).filePath(relative);
}

// One finding as a single line, for the messages of failed checks.
std::string Describe(const Finding& f) {
  return QStringLiteral("%1:%2 record %3 field %4 %5: %6")
      .arg(f.file)
      .arg(f.line)
      .arg(f.record)
      .arg(f.field)
      .arg(f.severity == Severity::Error ? "error" : "warning", f.text)
      .toStdString();
}

const std::vector<BrokenFolder> kFolders = {
    {"Good", [](const DemoFolder& f) { Picture(f, "p.jpg"), Script(f, kGood); }, {}},
    {"RecordCutOff",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       // Record 2 reads as p.jpg, 0, 0, 12 and an empty field 5 ended by the line break, then an
       // empty field 6, a, an empty field 8, and b as field 9; the file ends with field 10
       // missing.
       Script(f, kGood + "p.jpg,0,0,12,\r\n,a,\r\nb\r\n");
     },
     // Placed where the record begins, not on the line after its last field.
     {{"morvix.dmo", 2, 2, 10, Severity::Error,
       "(Zeilen 2–4): nach Feld 9 fehlen 1 der 10 Felder"}}},
    {"NameTooLong",
     [](const DemoFolder& f) {
       // The name has 20 characters; the show reads only the first 15, and no file of that cut
       // name exists.
       Picture(f, "sechzehn_zeichen.jpg");
       Script(f, kGood + Record("sechzehn_zeichen.jpg", "12", "", "x"));
       // Written for kGood's record, so only record 2 draws a finding.
       Picture(f, "p.jpg");
     },
     {{"morvix.dmo", 2, 2, 1, Severity::Error,
       "hat 20 Zeichen; die Vorführung liest nur die ersten 15: \"sechzehn_zeiche\". Eine "
       "Datei dieses Namens gibt es nicht."}}},
    {"PictureMissing",
     [](const DemoFolder& f) { Script(f, kGood); },
     {{"morvix.dmo", 1, 1, 1, Severity::Error, "\"p.jpg\" fehlt im Ordner \"daten\""}}},
    {"PictureInOtherLetterCase",
     [](const DemoFolder& f) {
       // Only the letter case differs, so this is a warning, not an error.
       Picture(f, "P.JPG");
       Script(f, kGood);
     },
     {{"morvix.dmo", 1, 1, 1, Severity::Warning, "heißt \"daten/P.JPG\", nicht \"p.jpg\""}}},
    {"PictureIsAFolder",
     [](const DemoFolder& f) {
       // A folder stands where the picture should be; the finding names the entry itself, not the
       // script line.
       QDir(f.path()).mkpath("daten/p.jpg");
       Script(f, kGood);
     },
     {{"daten/p.jpg", 0, 0, 0, Severity::Error, "Die Datei ist ein Ordner, keine gewöhnliche"}}},
    {"PictureIsANamedPipe",
     [](const DemoFolder& f) {
       // ASSERT inside the lambda only returns from it; ASSERT_NO_FATAL_FAILURE in the test stops
       // the run when it fails.
       ASSERT_EQ(mkfifo(QFile::encodeName(Path(f, "daten/p.jpg")).constData(), 0600), 0);
       Script(f, kGood);
     },
     {{"daten/p.jpg", 0, 0, 0, Severity::Error, "Die Datei ist eine benannte Pipe"}}},
    {"PictureIsNoPicture",
     [](const DemoFolder& f) {
       // Text bytes under a picture name.
       f.WriteBytes("daten/p.jpg", "kein Bild");
       Script(f, kGood);
     },
     {{"daten/p.jpg", 0, 0, 0, Severity::Error, "kein Bild, das die Vorführung lesen kann"}}},
    {"PictureTooLargeToDecode",
     [](const DemoFolder& f) {
       // A picture whose header claims 65000 × 65000 pixels: more than can be held even at
       // an eighth of the size.
       Picture(f, "p.jpg", {64, 64});
       QFile file(Path(f, "daten/p.jpg"));
       ASSERT_TRUE(file.open(QIODevice::ReadWrite));
       QByteArray jpeg = file.readAll();
       // Finds the JPEG baseline frame header; by the JPEG layout its height and width fields
       // start 5 bytes after the marker, after the length and precision.
       const qsizetype frame = jpeg.indexOf("\xFF\xC0");
       ASSERT_GT(frame, 0);
       // Overwrites the height and width in place, keeping the file's length; the rest of the
       // picture is left as written.
       jpeg.replace(frame + 5, 4, QByteArray("\xFD\xE8\xFD\xE8", 4));
       file.seek(0);
       file.write(jpeg);
       file.close();
       Script(f, kGood);
     },
     {{"daten/p.jpg", 0, 0, 0, Severity::Error,
       "braucht zum Entschlüsseln mehr als 512 MB Speicher (65000 × 65000 Pixel)"}}},
    {"PictureNameWithANul",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       // The NUL is inside the QString, so it reaches the script rather than ending the name.
       Script(f, Record(QString("p.jpg") + QChar(0) + "x", "12", "", "x"));
     },
     {{"morvix.dmo", 1, 1, 1, Severity::Error, "enthält das Steuerzeichen \\0"}}},
    {"NameLeavesTheDataFolder",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       // The file does exist one level up, so the finding is about where it lies, not that it is
       // missing.
       f.WriteBytes("geheim.jpg", "x");
       Script(f, Record("../geheim.jpg", "12", "", "x"));
     },
     {{"morvix.dmo", 1, 1, 1, Severity::Error, "liegt nicht im Ordner \"daten\""}}},
    {"FontSizes",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       // Five sizes: a word read as 0 and a size of 100 are errors, a unit suffix and too many
       // decimals are warnings, and 10.5 passes.
       Script(f, Record("p.jpg", "abc", "", "a") + Record("p.jpg", "100", "", "b") +
                     Record("p.jpg", "12pt", "", "c") + Record("p.jpg", "10.25", "", "d") +
                     Record("p.jpg", "10.5", "", "e"));
     },
     {{"morvix.dmo", 1, 1, 4, Severity::Error, "\"abc\" liest die Vorführung als 0:"},
      {"morvix.dmo", 2, 2, 4, Severity::Error, "\"100\" liest die Vorführung als 100 Punkt"},
      {"morvix.dmo", 3, 3, 4, Severity::Warning, "\"12pt\" liest die Vorführung als 12 Punkt"},
      {"morvix.dmo", 4, 4, 4, Severity::Warning, "\"10.25\" liest die Vorführung als 10.2"}}},
    // Up to 4.8 points the caption is drawn below 7 pixels; from 4.9 on at 7, as at 5.
    {"FontSizesTooSmallToRead",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       Script(f, Record("p.jpg", "0.5", "", "a") + Record("p.jpg", "1", "", "b") +
                     Record("p.jpg", "3", "", "c") + Record("p.jpg", "4.8", "", "d") +
                     Record("p.jpg", "4.9", "", "e") + Record("p.jpg", "5", "", "f"));
     },
     {{"morvix.dmo", 1, 1, 4, Severity::Warning, "(0.5 Punkt) zeichnet die Vorführung 1 Pixel"},
      {"morvix.dmo", 2, 2, 4, Severity::Warning, "(1 Punkt) zeichnet die Vorführung 1 Pixel"},
      {"morvix.dmo", 3, 3, 4, Severity::Warning, "(3 Punkt) zeichnet die Vorführung 4 Pixel"},
      {"morvix.dmo", 4, 4, 4, Severity::Warning, "(4.8 Punkt) zeichnet die Vorführung 6 Pixel"}}},
    // The slide position is a 16-bit integer that runs two past the last slide.
    {"MostSlides", [](const DemoFolder& f) { Slides(f, 32765); }, {}},
    {"TooManySlides",
     [](const DemoFolder& f) { Slides(f, 32766); },
     {{"morvix.dmo", 32766, 32766, 0, Severity::Error,
       "Das Skript hat 32766 Folien, die Vorführung zeigt höchstens 32765"}}},
    // A mistake made on every slide is listed ten times; the next finding stands for the
    // rest and says where the last is, unless it is the only one left.
    {"ElevenSlidesAlike", [](const DemoFolder& f) { SizeMistakes(f, 11); }, SizeMistakesFound(11)},
    {"TwelveSlidesAlike",
     [](const DemoFolder& f) { SizeMistakes(f, 12); },
     SizeMistakesFound(10) +
         std::vector<Expected>{{"morvix.dmo", 11, 11, 4, Severity::Error,
                                "als 0: die Bildunterschrift ist nicht zu lesen. Erwartet wird "
                                "eine Zahl mit \".\" als Dezimalpunkt, etwa 12 oder 10.5. … und "
                                "1 weitere Folie mit demselben Befund, in Datensatz 12 (Zeile "
                                "12)."}}},
    // A large script of 200,000 slides, each with the same mistake, that ends inside a
    // record: only the slides the show can reach are checked, but the script is read to
    // its end.
    {"LargeScriptOfSlidesAlike",
     [](const DemoFolder& f) { SizeMistakes(f, 200000, "p.jpg,0,0\r\n"); },
     SizeMistakesFound(10) +
         std::vector<Expected>{
             {"morvix.dmo", 11, 11, 4, Severity::Error,
              "\"abc\" liest die Vorführung als 0: die Bildunterschrift ist nicht zu lesen. "
              "Erwartet wird eine Zahl mit \".\" als Dezimalpunkt, etwa 12 oder 10.5. … und "
              "32754 weitere Folien mit demselben Befund, die letzte in Datensatz 32765 (Zeile "
              "32765)."},
             {"morvix.dmo", 32766, 32766, 0, Severity::Error,
              "Das Skript hat 200000 Folien, die Vorführung zeigt höchstens 32765"},
             {"morvix.dmo", 200001, 200001, 4, Severity::Error,
              "Die Datei endet mitten im Datensatz (Zeile 200001): nach Feld 3 fehlen 7 der 10 "
              "Felder."}}},
    // Fields far too long for any caption bar or picture name: measured as far as the bar
    // could show, and quoted only in part.
    {"FieldsFarTooLong",
     [](const DemoFolder& f) {
       // 20000 copies of a five-character word make a caption of 100000 characters.
       Picture(f, "p.jpg");
       // A picture name of 1000 characters, quoted only up to an ellipsis.
       Script(f, Record("p.jpg", "12", "", QString("Wort ").repeated(20000)) +
                     Record(QString(1000, 'p'), "12", "", ""));
     },
     {{"morvix.dmo", 1, 1, 10, Severity::Warning,
       "Die Bildunterschrift hat 100000 Zeichen und braucht bei 12 Punkt mindestens "},
      {"morvix.dmo", 2, 2, 1, Severity::Error,
       "ppp…\" hat 1000 Zeichen"}}},
    {"Utf8Caption",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       // Record 1 holds the caption as UTF-8 bytes, record 2 the same word as single bytes; only
       // record 1 draws the warning, which shows what the show would draw.
       f.WriteBytes("morvix.dmo",
                    "p.jpg,0,0,12,,a,b,1,10,\"Gr\xC3\xBC\xC3\x9F"
                    "e\"\r\np.jpg,0,0,12,,a,b,1,10,\"Gr\xFC\xDF"
                    "e\"\r\n");
     },
     {{"morvix.dmo", 1, 1, 10, Severity::Warning, "zeigt \"GrÃ¼ÃŸe\" statt \"Grüße\""}}},
    {"LargePictureStretchesLaterOnes",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       Picture(f, "gross.jpg", {1200, 900});
       Script(f, kGood + "\r\n" + Record("gross.jpg", "12", "", "b") + kGood + kGood);
     },
     {{"daten/gross.jpg", 0, 0, 0, Severity::Warning, "auf 804 × 604 Pixel (Folie 2)"},
      {"morvix.dmo", 3, 2, 1, Severity::Warning, "die hineinpassen: Folien 3 und 4."}}},
    {"LargePictureStretchesManyLaterOnes",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       Picture(f, "gross.jpg", {1200, 900});
       // Forty slides follow the large picture; the finding lists ten of them and counts the other
       // 30 up to slide 41.
       Script(f, Record("gross.jpg", "12", "", "b") + kGood.repeated(40));
     },
     {{"daten/gross.jpg", 0, 0, 0, Severity::Warning, "auf 804 × 604 Pixel (Folie 1)"},
      {"morvix.dmo", 1, 1, 1, Severity::Warning,
       "die hineinpassen: Folien 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 und 30 weitere bis Folie 41."}}},
    {"CaptionTooLong",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       // Eight words of 30 letters each at size 16; the third field is "wahr".
       Script(f, Record("p.jpg", "16", "wahr", QString(30, 'x').append(' ').repeated(8)));
     },
     {{"morvix.dmo", 1, 1, 10, Severity::Warning, "Zeilen, die Leiste zeigt nur 3 Zeilen"}}},
    // The caption bar is 467 pixels wide, of which the window shows 460: a line laid out
    // to 466 pixels loses the "d" of its last word.
    {"CaptionPastTheVisibleEdge",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       // Only record 1 is expected to be flagged; record 2, one word longer, passes.
       Script(f, Record("p.jpg", "12", "",
                        "Öffnen Sie ein Projekt: links der Projektbaum, rechts Tabellen und "
                        "Diagramme Ihrer Messreihen.") +
                     Record("p.jpg", "12", "",
                            "Öffnen Sie ein Projekt: links der Projektbaum, rechts die "
                            "Tabellen und Diagramme Ihrer Messreihen."));
     },
     {{"morvix.dmo", 1, 1, 10, Severity::Warning, "nur 460: am rechten Rand fehlen Buchstaben"}}},
    {"CaptionWordLongerThanTheBar",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       // A word of 60 letters, wider than the bar at size 10.
       Script(f, Record("p.jpg", "10", "", "Kurz " + QString(60, 'W')));
     },
     {{"morvix.dmo", 1, 1, 10, Severity::Warning, "am rechten Rand fehlen Buchstaben"}}},
    // A record cut short is placed at the line it begins on, and named with its last.
    {"RecordCutOverTwoLines",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       Script(f, kGood + "p.jpg,0,0,12\r\n,\r\n");
     },
     {{"morvix.dmo", 2, 2, 7, Severity::Error,
       "endet mitten im Datensatz (Zeilen 2–3): nach Feld 6 fehlen 4 der 10 Felder."}}},
    // Lines of spaces hold no field, and a comma that ends the file starts no record.
    {"LinesOfSpacesAndACommaAtTheEnd",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       // The last record loses its CR LF and ends with a comma instead; none of this may draw a
       // finding.
       Script(f, kGood + " \t\r\n" + kGood + "  \r\n" + kGood.chopped(2) + ",");
     },
     {}},
    {"PictureInASubfolder",
     [](const DemoFolder& f) {
       QDir(f.path()).mkpath("daten/sub");
       Picture(f, "sub/p.jpg");
       // The script separates folders with a backslash, and the picture lies in daten/sub; no
       // finding.
       Script(f, Record("sub\\p.jpg", "12", "", "x"));
     },
     {}},
    {"PictureLinkLeadsOutOfTheDataFolder",
     [](const DemoFolder& f) {
       f.WriteBytes("geheim.jpg", "x");
       // daten/p.jpg is a link to a file outside the data folder; the finding names the link's
       // target.
       ASSERT_TRUE(QFile::link(Path(f, "geheim.jpg"), Path(f, "daten/p.jpg")));
       Script(f, kGood);
     },
     {{"morvix.dmo", 1, 1, 1, Severity::Error, "geheim.jpg\", außerhalb des Ordners \"daten\""}}},
    {"EmptyScript",
     [](const DemoFolder& f) { Script(f, "\r\n\r\n"); },
     {{"morvix.dmo", 0, 0, 0, Severity::Warning, "keine Folie"}}},
    {"ScriptMissing",
     [](const DemoFolder&) {},
     {{"morvix.dmo", 0, 0, 0, Severity::Error, "Das Demo-Skript wurde nicht gefunden"}}},
    {"ScriptIsAFolder",
     [](const DemoFolder& f) { QDir(f.path()).mkdir("morvix.dmo"); },
     {{"morvix.dmo", 0, 0, 0, Severity::Error, "ist ein Ordner"}}},
    {"ScriptIsANamedPipe",
     [](const DemoFolder& f) {
       ASSERT_EQ(mkfifo(QFile::encodeName(Path(f, "morvix.dmo")).constData(), 0600), 0);
     },
     {{"morvix.dmo", 0, 0, 0, Severity::Error, "ist eine benannte Pipe"}}},
    {"ScriptTooLarge",
     [](const DemoFolder& f) {
       // Reported as 64 GB, held as nothing: the file is sparse.
       Script(f, kGood);
       // 64 << 30 bytes is 68719476736, which is 65536 MB at 2^20 bytes each; the limit is 64 MB.
       ASSERT_TRUE(QFile::resize(Path(f, "morvix.dmo"), qint64(64) << 30));
     },
     {{"morvix.dmo", 0, 0, 0, Severity::Error,
       "ist 65536 MB groß; gelesen werden Dateien bis 64 MB"}}},
    {"ScriptInUtf16",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       const QString text = kGood;
       // A byte-order mark followed by the record's UTF-16 code units.
       f.WriteBytes("morvix.dmo",
                    QByteArray("\xFF\xFE") +
                        QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
     },
     {{"morvix.dmo", 0, 0, 0, Severity::Error,
       "ist in UTF-16 (Unicode) gespeichert. Sie muss als Windows-1252"}}},
    {"ScriptLinkLeadsOutOfTheFolder",
     [](const DemoFolder& f) {
       // Static, so the outside folder and its file still exist after the lambda returns, when
       // CheckFolder follows the link.
       static QTemporaryDir elsewhere;
       const QString outside = elsewhere.filePath("fremd.dmo");
       QFile script(outside);
       ASSERT_TRUE(script.open(QIODevice::WriteOnly));
       script.write("geheim,,,,,,,,,\r\n");
       script.close();
       ASSERT_TRUE(QFile::link(outside, Path(f, "morvix.dmo")));
     },
     {{"morvix.dmo", 0, 0, 0, Severity::Error, "fremd.dmo\", außerhalb des Demo-Ordners"}}},
    {"ScriptLinkWithinTheFolder",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       f.WriteBytes("daten/skript.txt", kGood.toLatin1());
       // The script is a link to a file inside the demo folder, which the checker follows without
       // a finding.
       ASSERT_TRUE(QFile::link(Path(f, "daten/skript.txt"), Path(f, "morvix.dmo")));
     },
     {}},
};

class CheckerTest : public ::testing::TestWithParam<BrokenFolder> {};

TEST_P(CheckerTest, FindsWhatIsWrongAndWhere) {
  DemoFolder folder;
  // The make lambdas use ASSERT, which only leaves the lambda; this stops the test when setup
  // fails.
  ASSERT_NO_FATAL_FAILURE(GetParam().make(folder));
  const checker::Report report = checker::CheckFolder(folder.path());
  std::string all;
  for (const Finding& f : report.findings) all += "\n  " + Describe(f);
  // Counts must match first, since findings are compared one by one in order.
  ASSERT_EQ(report.findings.size(), GetParam().found.size()) << "found:" << all;
  for (std::size_t i = 0; i < report.findings.size(); ++i) {
    const Finding& got = report.findings[i];
    const Expected& want = GetParam().found[i];
    EXPECT_EQ(got.file, QString::fromUtf8(want.file)) << Describe(got);
    EXPECT_EQ(got.line, want.line) << Describe(got);
    EXPECT_EQ(got.record, want.record) << Describe(got);
    EXPECT_EQ(got.field, want.field) << Describe(got);
    EXPECT_EQ(got.severity, want.severity) << Describe(got);
    // Matches a piece of the text, so wording around it may change.
    EXPECT_TRUE(got.text.contains(QString::fromUtf8(want.says))) << Describe(got);
  }
}

INSTANTIATE_TEST_SUITE_P(Checker, CheckerTest, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Checker, NamesTheCutNameWhenAFileOfThatNameExists) {
  DemoFolder folder;
  // A file does exist under the cut name, so the finding must say so instead of that no such file
  // exists.
  Picture(folder, "abcdefghijklmno");  // the first 15 characters of the name below
  Picture(folder, "abcdefghijklmnop.jpg");
  Script(folder, Record("abcdefghijklmnop.jpg", "12", "", "x"));
  const checker::Report report = checker::CheckFolder(folder.path());
  ASSERT_FALSE(report.findings.empty());
  EXPECT_TRUE(report.findings[0].text.contains("Eine Datei dieses Namens gibt es:"))
      << Describe(report.findings[0]);
}

TEST(Checker, SummaryCountsSlidesAndTheRunningTimeAsTheNoticeDoes) {
  DemoFolder folder;
  WriteDemo(folder, 19);
  const checker::Report report = checker::CheckFolder(folder.path());
  EXPECT_EQ(report.slides, 19);
  // Nineteen slides of the written demo take about 6 minutes.
  EXPECT_EQ(report.minutes, 6);
  EXPECT_EQ(command_line::FormatSummary(report),
            QStringLiteral("19 Folien, Laufzeit ca. 6 Minuten; 0 Fehler, 0 Warnungen."));
}

// Findings summed up in one still count in the summary.
TEST(Checker, SummaryCountsTheFindingsSummedUp) {
  DemoFolder folder;
  SizeMistakes(folder, 30);
  const checker::Report report = checker::CheckFolder(folder.path());
  // Ten findings listed plus one that sums up the other twenty.
  EXPECT_EQ(report.findings.size(), 11u);
  // The count still takes in every slide behind the summary finding: 30 errors.
  EXPECT_EQ(report.Count(Severity::Error), 30);
  EXPECT_EQ(command_line::FormatSummary(report),
            QStringLiteral("30 Folien, Laufzeit ca. 5 Minuten; 30 Fehler, 0 Warnungen."));
}

// Which slides a driver that must not stop leaves out, and whether anything is left to play.
struct Verdict {
  const char* name;
  void (*make)(const DemoFolder&);
  // 1-based numbers of the slides that fail, in order.
  std::vector<int> failing;
  // Whether any slide is left to play.
  bool playable;
};

// ScriptCutOff fails no slide yet does not play: a script that ends inside a record plays nothing.
const Verdict kVerdicts[] = {
    {"Sound", [](const DemoFolder& f) { Slides(f, 3); }, {}, true},
    {"MissingPictureAndBadSize",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       Script(f, Record("p.jpg", "12", "", "") + Record("fehlt.jpg", "12", "", "") +
                     Record("p.jpg", "abc", "", "") + Record("p.jpg", "12", "", ""));
     },
     {2, 3},
     true},
    // A picture that does not decode fails every slide that shows it, though it is said once.
    {"BrokenPictureOnTwoSlides",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       // Bytes under a picture name that do not decode as a picture.
       f.WriteBytes("daten/kaputt.jpg", "\xff\xd8\xff\xe0 nicht mehr");
       Script(f, Record("kaputt.jpg", "12", "", "") + Record("p.jpg", "12", "", "") +
                     Record("kaputt.jpg", "12", "", ""));
     },
     {1, 3},
     true},
    {"EverySlideFails",
     [](const DemoFolder& f) { Script(f, Record("fehlt.jpg", "12", "", "")); },
     {1},
     false},
    {"ScriptCutOff",
     [](const DemoFolder& f) {
       Picture(f, "p.jpg");
       f.WriteBytes("morvix.dmo", (kGood + "p.jpg,0").toLatin1());
     },
     {},
     false},
    {"NoScript", [](const DemoFolder& f) { Picture(f, "p.jpg"); }, {}, false},
    {"EmptyScript", [](const DemoFolder& f) { Script(f, ""); }, {}, false},
};

class VerdictTest : public ::testing::TestWithParam<Verdict> {};

TEST_P(VerdictTest, SaysWhichSlidesFailAndWhetherAnyPlays) {
  DemoFolder folder;
  ASSERT_NO_FATAL_FAILURE(GetParam().make(folder));
  const checker::Report report = checker::CheckFolder(folder.path());
  EXPECT_EQ(report.failing, GetParam().failing);
  EXPECT_EQ(report.Playable(), GetParam().playable);
}

INSTANTIATE_TEST_SUITE_P(Checker, VerdictTest, ::testing::ValuesIn(kVerdicts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Checker, FolderThatIsNoFolder) {
  DemoFolder folder;
  const QString file = Path(folder, "datei");
  folder.WriteBytes("datei", "x");
  // Each case is a path that is not a usable folder, and the one finding's text exactly.
  const struct {
    QString folder;
    const char* says;
  } cases[] = {{"/nicht/da", "Den Demo-Ordner gibt es nicht."},
               {file, "Das ist kein Ordner."},
               {file + "/", "Das ist kein Ordner."}};
  for (const auto& c : cases) {
    const checker::Report report = checker::CheckFolder(c.folder);
    ASSERT_EQ(report.findings.size(), 1u) << c.folder.toStdString();
    // The finding names the folder as given, including its trailing slash.
    EXPECT_EQ(report.findings[0].file, c.folder);
    EXPECT_EQ(report.findings[0].severity, Severity::Error);
    EXPECT_EQ(report.findings[0].text, QString::fromUtf8(c.says)) << c.folder.toStdString();
  }
}

// A folder given relative to the working folder: its files are still named relative to it.
TEST(Checker, RelativeFolderNamesFilesRelativeToIt) {
  DemoFolder folder;
  folder.WriteBytes("daten/p.jpg", "kein Bild");
  Script(folder, kGood);
  const QString before = QDir::currentPath();
  // From the folder itself, from its data folder and from its parent, each given relative to the
  // working folder.
  for (const auto& [current, given] :
       {std::pair{folder.path(), QStringLiteral(".")},
        std::pair{folder.path() + "daten", QStringLiteral("..")},
        std::pair{folder.path() + "..", QDir(folder.path()).dirName()}}) {
    ASSERT_TRUE(QDir::setCurrent(current));
    const checker::Report report = checker::CheckFolder(given);
    ASSERT_EQ(report.findings.size(), 1u) << given.toStdString();
    // Files are named relative to the demo folder, whichever way it was given.
    EXPECT_EQ(report.findings[0].file, "daten/p.jpg") << given.toStdString();
  }
  // Restores the working folder for the tests after this one.
  QDir::setCurrent(before);
}

// ---- The command line ----

struct Arguments {
  const char* name;
  // The arguments without the program name.
  QStringList arguments;
  command_line::Action action;
  // The folder expected in the request; empty when none is given.
  const char* folder;
};

class CommandLineTest : public ::testing::TestWithParam<Arguments> {};

TEST_P(CommandLineTest, Parses) {
  const command_line::Request request = command_line::Parse(GetParam().arguments);
  EXPECT_EQ(request.action, GetParam().action) << request.error.toStdString();
  EXPECT_EQ(request.folder, QString::fromUtf8(GetParam().folder));
  // An error text is set exactly when the action is UsageError.
  EXPECT_EQ(request.error.isEmpty(), request.action != command_line::Action::UsageError);
}

using command_line::Action;
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CommandLineTest,
    ::testing::Values(Arguments{"None", {}, Action::Play, ""},
                      Arguments{"Ordner", {"--ordner", "/demo"}, Action::Play, "/demo"},
                      Arguments{"OrdnerWithoutFolder", {"--ordner"}, Action::UsageError, ""},
                      Arguments{"Pruefen", {"--pruefen"}, Action::Check, ""},
                      Arguments{"PruefenFolder", {"--pruefen", "demo"}, Action::Check, "demo"},
                      Arguments{"Check", {"--check", "demo"}, Action::Check, "demo"},
                      Arguments{"Help", {"--help"}, Action::Help, ""},
                      Arguments{"Version", {"--version"}, Action::Version, ""},
                      Arguments{"Unknown", {"--schnell"}, Action::UsageError, ""},
                      Arguments{"StrayArgument", {"demo"}, Action::UsageError, ""},
                      Arguments{"TwoActions", {"--pruefen", "--help"}, Action::UsageError, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, FindingsReadAsFileLineAndPlace) {
  // With a line: file:line, then record and field, then the severity in German.
  EXPECT_EQ(command_line::FormatFinding({"morvix.dmo", 12, 3, 4, Severity::Error, "Text."}),
            QStringLiteral("morvix.dmo:12: Datensatz 3, Feld 4: Fehler: Text."));
  EXPECT_EQ(command_line::FormatFinding({"daten/a.jpg", 0, 0, 0, Severity::Warning, "Text."}),
            QStringLiteral("daten/a.jpg: Warnung: Text."));
  EXPECT_EQ(command_line::FormatFinding({"morvix.dmo", 0, 0, 0, Severity::Warning, "Text."}),
            QStringLiteral("morvix.dmo: Warnung: Text."));
}

// A control character in a field (a NUL, an ESC, a CR or a lone line feed) neither cuts a
// finding nor runs it into the next line: each finding is one line, the character written
// out. The reader ends a field at CR and LF, so those two split the record instead.
struct ControlCharacter {
  const char* name;
  // Written into every field of one record, inside its quotes.
  char c;
  // Empty for CR and LF, which split the record, so no field is quoted with them.
  const char* writtenOut;  // in the findings that quote field 1 and field 4
};

class ControlCharacterTest : public ::testing::TestWithParam<ControlCharacter> {};

TEST_P(ControlCharacterTest, EachFindingStaysOneLine) {
  DemoFolder folder;
  Picture(folder, "p.jpg");
  const char c = GetParam().c;
  QByteArray record;
  for (const QByteArray& field :
       {QByteArray("p") + c + ".jpg", QByteArray("0") + c, QByteArray("0") + c,
        QByteArray("1") + c + "2", QByteArray("wahr") + c, QByteArray("&H0&") + c,
        QByteArray("&HFFFFFF&") + c, QByteArray("1") + c, QByteArray("10") + c,
        QByteArray("Eine") + c + "Folie"}) {
    // Each field in double quotes, separated by commas.
    record += (record.isEmpty() ? "\"" : ",\"") + field + '"';
  }
  folder.WriteBytes("morvix.dmo", record + "\r\n");
  const checker::Report report = checker::CheckFolder(folder.path());
  ASSERT_FALSE(report.findings.empty());
  QString all;
  for (const Finding& finding : report.findings) {
    const QString line = command_line::FormatFinding(finding);
    for (const QChar ch : line) {
      // No character below space in any formatted line, whatever the field held.
      EXPECT_GE(ch.unicode(), 0x20) << "a control character in: " << line.toStdString();
    }
    all += line + u'\n';
  }
  // CR and LF split the record, so only the other characters are checked as written out in the
  // quoted fields.
  if (*GetParam().writtenOut) {
    EXPECT_TRUE(all.contains(QStringLiteral("\"p%1.jpg\"").arg(GetParam().writtenOut)))
        << all.toStdString();
    // Field 4 is the font size "1<c>2", quoted in its finding.
    EXPECT_TRUE(
        all.contains(QStringLiteral("\"1%1").arg(GetParam().writtenOut) + QStringLiteral("2\"")))
        << all.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Checker, ControlCharacterTest,
                         ::testing::Values(ControlCharacter{"Nul", '\0', "\\0"},
                                           ControlCharacter{"Esc", '\x1b', "\\x1b"},
                                           ControlCharacter{"CarriageReturn", '\r', ""},
                                           ControlCharacter{"LoneLineFeed", '\n', ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, ControlCharactersAreWrittenOut) {
  // NUL and ESC are written as \0 and \x1b, and CR, LF and tab as \r, \n and \t.
  EXPECT_EQ(command_line::FormatFinding({"morvix.dmo", 1, 1, 4, Severity::Warning,
                                         QStringLiteral("a") + QChar(0) + "b\x1b" + "c\rd\ne\tf"}),
            QStringLiteral("morvix.dmo:1: Datensatz 1, Feld 4: Warnung: a\\0b\\x1bc\\rd\\ne\\tf"));
}

}  // namespace
