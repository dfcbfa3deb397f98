// The program's command line, run as a publisher runs it: with and without a display.
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "tests/e2e/checks.h"
#include "tests/e2e/places.h"

namespace e2e {
namespace {

// The program run to its end without a display; what it printed and its exit status.
struct Outcome {
  ToolResult result;
  QString out() const { return QString::fromUtf8(result.out); }
  QString err() const { return QString::fromUtf8(result.err); }
};

Outcome RunWithoutDisplay(const TestFolder& folder, const QStringList& arguments,
                          const QString& display = QString()) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Without XDG_RUNTIME_DIR, as under root or over ssh, Qt has a warning of its own to give.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) {
    environment.remove(QString::fromLatin1(name));
  }
  if (!display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display);
  return {RunTool(folder.executable(), arguments, environment, 30000)};
}

struct Call {
  const char* name;
  QStringList arguments;
  const char* display;  // a display named but not there, or none
  int status;
  const char* out;  // a piece of what it prints on stdout, or on stderr
  const char* err;
};

class ProgramCallTest : public ::testing::TestWithParam<Call> {};

TEST_P(ProgramCallTest, AnswersWithoutADisplay) {
  TestFolder folder;
  ASSERT_TRUE(folder.failure().isEmpty()) << folder.failure().toStdString();
  const Outcome run = RunWithoutDisplay(folder, GetParam().arguments, GetParam().display);
  ASSERT_TRUE(run.result.finished) << "no normal end: " << run.err().toStdString();
  EXPECT_EQ(run.result.exitCode, GetParam().status) << run.err().toStdString();
  EXPECT_TRUE(run.out().contains(QString::fromUtf8(GetParam().out))) << run.out().toStdString();
  EXPECT_TRUE(run.err().contains(QString::fromUtf8(GetParam().err))) << run.err().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Program, ProgramCallTest,
    ::testing::Values(
        Call{"Help", {"--help"}, "", 0, "Aufruf: morvix-demo [OPTION]", ""},
        Call{"Version", {"--version"}, "", 0, "Morvix-Demo 3.00", ""},
        Call{"UnknownOption", {"--schnell"}, "", 2, "", "Unbekannte Option \"--schnell\""},
        Call{"NoDisplay", {}, "", 1, "", "Kein Bildschirm"},
        Call{"DisplayNotThere", {}, ":987", 1, "", "--pruefen [ORDNER]"},
        Call{"OrdnerNotThere", {"--ordner", "/nicht/da"}, "", 2, "", "gibt es nicht"},
        Call{"FolieWithoutVorschau",
             {"--folie", "3"},
             "",
             2,
             "",
             "--folie gilt nur zusammen mit --vorschau."},
        Call{"VorschauNotThere", {"--vorschau", "/nicht/da"}, "", 2, "", "gibt es nicht"},
        // The stand's options are judged before any window could open.
        Call{"RuhezeitZero", {"--endlos", "--ruhezeit", "0"}, "", 2, "", "--ruhezeit"},
        Call{"RuhezeitNoValue", {"--endlos", "--ruhezeit"}, "", 2, "", "--ruhezeit"},
        Call{"RuhezeitAlone", {"--ruhezeit", "5"}, "", 2, "", "nur zusammen mit --endlos"},
        Call{"HelpNamesTheStand", {"--help"}, "", 0, "--ruhezeit SEKUNDEN", ""},
        Call{"OrdnerIsAFile",
             {"--ordner", "/etc/passwd"},
             "",
             2,
             "",
             "\"/etc/passwd\" ist kein Ordner"},
        Call{"PruefenAFile",
             {"--pruefen", "/etc/passwd"},
             "",
             1,
             "/etc/passwd: Fehler: Das ist kein Ordner.",
             ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckCommand, ReportsEveryFindingAndEndsWithStatusOne) {
  TestFolder folder;
  ASSERT_TRUE(folder.failure().isEmpty()) << folder.failure().toStdString();
  ASSERT_TRUE(folder.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, Qt::red));
  ASSERT_EQ(mkfifo(QFile::encodeName(folder.programFolder() + "/daten/rohr.jpg").constData(), 0600),
            0);
  ASSERT_TRUE(folder.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("gut")) +
                                 Record(QStringLiteral("fehlt.jpg"), QStringLiteral("x")) +
                                 Record(QStringLiteral("rohr.jpg"), QStringLiteral("y")) +
                                 QStringLiteral("rot.jpg,0,0,12\r\n")));

  // The folder given, from elsewhere; and the program folder when none is given.
  for (const QStringList& arguments :
       {QStringList{"--pruefen", folder.programFolder()}, QStringList{"--check"}}) {
    const Outcome run = RunWithoutDisplay(folder, arguments);
    ASSERT_TRUE(run.result.finished) << "no normal end (a named pipe must not hang it)";
    EXPECT_EQ(run.result.exitCode, 1);
    const QStringList lines = run.out().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out().toStdString();
    EXPECT_TRUE(
        lines[0].startsWith("morvix.dmo:2: Datensatz 2, Feld 1: Fehler: Das Bild "
                            "\"fehlt.jpg\" fehlt"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("daten/rohr.jpg: Fehler: Die Datei ist eine benannte Pipe"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("morvix.dmo:5: Datensatz 4, Feld 5: Fehler: Die Datei endet"))
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], "3 Folien, Laufzeit ca. 0 Minuten; 3 Fehler, 0 Warnungen.");
  }
}

TEST(CheckCommand, GoodFolderEndsWithStatusZero) {
  TestFolder folder;
  ASSERT_TRUE(folder.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, Qt::red));
  ASSERT_TRUE(folder.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("gut"))));
  const Outcome run = RunWithoutDisplay(folder, {QStringLiteral("--pruefen")});
  EXPECT_EQ(run.result.exitCode, 0) << run.out().toStdString();
  EXPECT_EQ(run.out(), "1 Folie, Laufzeit ca. 0 Minuten; 0 Fehler, 0 Warnungen.\n");
  EXPECT_EQ(run.err(), "") << "a sound folder prints nothing on standard error";
}

// The findings come in the character set of the terminal, as the locale names it: Latin-1
// for de_DE (a locale made for the test), UTF-8 for C.UTF-8.
TEST(CheckCommand, WritesInTheLocalesCharacterSet) {
  TestFolder folder;
  ASSERT_TRUE(folder.WriteScript(Record(QStringLiteral("fehlt.jpg"), QStringLiteral("x"))));
  const QString locales = folder.root() + QStringLiteral("/locales");
  ASSERT_TRUE(QDir().mkpath(locales));
  const ToolResult made =
      RunTool(QStringLiteral("localedef"),
              {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
               QStringLiteral("ISO-8859-1"), locales + QStringLiteral("/de_DE")},
              QProcessEnvironment::systemEnvironment(), 60000);
  if (!made.ok()) GTEST_SKIP() << "no de_DE locale to be made (Debian package locales)";
  const struct {
    const char* lang;
    QByteArray fuehrung;  // "führung" as it must come out
  } cases[] = {{"de_DE", "f\xFChrung"}, {"C.UTF-8", "f\xC3\xBChrung"}};
  for (const auto& c : cases) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_CTYPE", "LANGUAGE"}) {
      environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("LOCPATH"), locales);
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(c.lang));
    const ToolResult run =
        RunTool(folder.executable(), {QStringLiteral("--pruefen")}, environment, 30000);
    EXPECT_EQ(run.exitCode, 1) << c.lang;
    EXPECT_TRUE(run.out.contains("Vor" + c.fuehrung)) << c.lang << ": " << run.out.toStdString();
  }
}

// Qt's own arguments are Qt's: the program starts with them, and reads what is left.
struct QtArguments {
  const char* name;
  QStringList arguments;  // "DISPLAY" stands for the test's display, named by argument only
};

class QtArgumentsTest : public Scenario, public ::testing::WithParamInterface<QtArguments> {};

TEST_P(QtArgumentsTest, TheProgramStarts) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"))));
  QStringList arguments = GetParam().arguments;
  if (const qsizetype at = arguments.indexOf(QStringLiteral("DISPLAY")); at >= 0) {
    arguments[at] = display_->name();
    visitor_->environment().remove(QStringLiteral("DISPLAY"));
  }
  ASSERT_TRUE(visitor_->Start(QString(), arguments));
  EXPECT_TRUE(visitor_->WaitForScreen(MenuShown));
}

INSTANTIATE_TEST_SUITE_P(
    Program, QtArgumentsTest,
    ::testing::Values(QtArguments{"Reverse", {"-reverse"}},
                      QtArguments{"Style", {"-style", "fusion"}},
                      QtArguments{"PlatformWithTwoDashes", {"--platform", "xcb"}},
                      QtArguments{"Display", {"-display", "DISPLAY"}},
                      QtArguments{"BesideOurs", {"-reverse", "--ordner", "."}}),
    [](const auto& info) { return std::string(info.param.name); });

// What Qt leaves is still read as ours.
TEST(QtArguments, AnArgumentThatIsNeitherOursNorQtsIsAUsageError) {
  TestFolder folder;
  VirtualDisplay display;
  ASSERT_TRUE(display.failure().isEmpty()) << display.failure().toStdString();
  const ToolResult run =
      RunTool(folder.executable(), {QStringLiteral("-reverse"), QStringLiteral("--schnell")},
              display.Environment(), 30000);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(QString::fromUtf8(run.err).contains("Unbekannte Option \"--schnell\""))
      << run.err.toStdString();
}

// --ordner plays the demo of another folder: its script and its pictures.
class OrdnerTest : public Scenario {};

TEST_F(OrdnerTest, PlaysTheDemoOfTheFolderGiven) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"))));
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, Qt::red));
  const QString other = folder_.root() + QStringLiteral("/andere");
  ASSERT_TRUE(QDir().mkpath(other + QStringLiteral("/daten")));
  {
    QFile script(other + QStringLiteral("/morvix.dmo"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(Record(QStringLiteral("gruen.jpg"), QStringLiteral("Gruen")).toLatin1());
  }
  QImage green(400, 300, QImage::Format_RGB32);
  green.fill(Qt::green);
  ASSERT_TRUE(green.save(other + QStringLiteral("/daten/gruen.jpg"), "JPG", 95));

  ASSERT_TRUE(visitor_->Start(QString(), {QStringLiteral("--ordner"), other}));
  ASSERT_TRUE(visitor_->WaitForScreen(MenuShown));
  ASSERT_TRUE(visitor_->Press(places::kDemo));
  ASSERT_TRUE(visitor_->WaitForScreen(
      [](const ClientView& v) { return ButtonShown(v, places::kStarten); }));
  ASSERT_TRUE(visitor_->Press(places::kStarten));
  EXPECT_TRUE(visitor_->WaitForScreen([](const ClientView& v) -> ::testing::AssertionResult {
    const QRect middle(places::kShowArea.center() - QPoint(20, 20), QSize(40, 40));
    if (auto green = Filled(v, middle, Qt::green); !green) return green;
    return FreeOf(v, places::kShowArea.intersected(v.Seen()), Qt::red);
  }));
}

}  // namespace
}  // namespace e2e
