// The program's command line, run as a publisher runs it: with and without a display.
#include <sys/stat.h>
#include <unistd.h>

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
  const char* out;  // a piece of what it prints on stdout
  const char* err;  // all it prints on stderr; "<Aufruf>" stands for the usage text
};

constexpr const char* kNoDisplay =
    "morvix-demo: Kein Bildschirm. Die Vorführung braucht eine grafische Oberfläche, doch "
    "weder DISPLAY noch WAYLAND_DISPLAY nennt eine, oder sie lässt sich nicht öffnen.\n"
    "Einen Demo-Ordner prüfen geht auch ohne Bildschirm: morvix-demo --pruefen [ORDNER]\n";

class ProgramCallTest : public ::testing::TestWithParam<Call> {};

// Standard error holds exactly our words: nothing of Qt's, on success or failure.
TEST_P(ProgramCallTest, AnswersWithoutADisplay) {
  TestFolder folder;
  ASSERT_TRUE(folder.failure().isEmpty()) << folder.failure().toStdString();
  const Outcome run = RunWithoutDisplay(folder, GetParam().arguments, GetParam().display);
  ASSERT_TRUE(run.result.finished) << "no normal end: " << run.err().toStdString();
  EXPECT_EQ(run.result.exitCode, GetParam().status) << run.err().toStdString();
  EXPECT_TRUE(run.out().contains(QString::fromUtf8(GetParam().out))) << run.out().toStdString();
  QString err = QString::fromUtf8(GetParam().err);
  if (err.contains(u"<Aufruf>")) {
    const Outcome help = RunWithoutDisplay(folder, {QStringLiteral("--help")});
    err.replace(QStringLiteral("<Aufruf>"), help.out());
  }
  EXPECT_EQ(run.err(), err);
}

INSTANTIATE_TEST_SUITE_P(
    Program, ProgramCallTest,
    ::testing::Values(
        Call{"Help", {"--help"}, "", 0, "Aufruf: morvix-demo [OPTION]", ""},
        Call{"Version", {"--version"}, "", 0, "Morvix-Demo 3.00", ""},
        Call{"UnknownOption",
             {"--schnell"},
             "",
             2,
             "",
             "morvix-demo: Unbekannte Option \"--schnell\".\n\n<Aufruf>"},
        // Only a Qt option given brings the word about Qt's options.
        Call{"QtOptionWithoutDisplay",
             {"-style", "fusion", "--schnell"},
             "",
             2,
             "",
             "morvix-demo: Unbekannte Option \"-style\".\nOptionen von Qt wie -platform, "
             "-display oder -style gelten nur mit einem Bildschirm, und es ist keiner zu "
             "öffnen.\n\n<Aufruf>"},
        Call{"NoDisplay", {}, "", 1, "", kNoDisplay},
        Call{"DisplayNotThere", {}, ":987", 1, "", kNoDisplay},
        Call{"OrdnerNotThere",
             {"--ordner", "/nicht/da"},
             "",
             2,
             "",
             "morvix-demo: Den Demo-Ordner \"/nicht/da\" gibt es nicht.\n"},
        Call{"FolieWithoutVorschau",
             {"--folie", "3"},
             "",
             2,
             "",
             "morvix-demo: --folie gilt nur zusammen mit --vorschau.\n\n<Aufruf>"},
        Call{"VorschauNotThere",
             {"--vorschau", "/nicht/da"},
             "",
             2,
             "",
             "morvix-demo: Den Demo-Ordner \"/nicht/da\" gibt es nicht.\n"},
        // The stand's options are judged before any window could open.
        Call{"RuhezeitZero",
             {"--endlos", "--ruhezeit", "0"},
             "",
             2,
             "",
             "morvix-demo: --ruhezeit braucht eine ganze Zahl von Sekunden von 1 bis 86400, "
             "nicht \"0\".\n\n<Aufruf>"},
        Call{"RuhezeitNoValue",
             {"--endlos", "--ruhezeit"},
             "",
             2,
             "",
             "morvix-demo: --ruhezeit braucht eine Zahl von Sekunden.\n\n<Aufruf>"},
        Call{"RuhezeitAlone",
             {"--ruhezeit", "5"},
             "",
             2,
             "",
             "morvix-demo: --ruhezeit gilt nur zusammen mit --endlos.\n\n<Aufruf>"},
        Call{"HelpNamesTheStand", {"--help"}, "", 0, "--ruhezeit SEKUNDEN", ""},
        Call{"OrdnerIsAFile",
             {"--ordner", "/etc/passwd"},
             "",
             2,
             "",
             "morvix-demo: \"/etc/passwd\" ist kein Ordner.\n"},
        // A folder that is not there is a wrong call for the check as for the show.
        Call{"PruefenNotThere",
             {"--pruefen", "/nicht/da"},
             "",
             2,
             "",
             "morvix-demo: Den Demo-Ordner \"/nicht/da\" gibt es nicht.\n"},
        Call{"PruefenAFile",
             {"--pruefen", "/etc/passwd"},
             "",
             2,
             "",
             "morvix-demo: \"/etc/passwd\" ist kein Ordner.\n"}),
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
    EXPECT_EQ(run.err(), "") << "findings go to standard output";
    const QStringList lines = run.out().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out().toStdString();
    EXPECT_TRUE(
        lines[0].startsWith("morvix.dmo:2: Datensatz 2, Feld 1: Fehler: Das Bild "
                            "\"fehlt.jpg\" fehlt"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("daten/rohr.jpg: Fehler: Die Datei ist eine benannte Pipe"))
        << lines[1].toStdString();
    EXPECT_TRUE(
        lines[2].startsWith("morvix.dmo:4: Datensatz 4, Feld 5: Fehler: Die Datei endet "
                            "mitten im Datensatz (Zeile 4)"))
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

// A machine that allows the user no more threads (ulimit -u): the program says so in German
// and ends, where Qt would wait for ever for its window system's thread. The limit binds
// every user but root, so under root the program runs as nobody.
TEST(ProgramStart, NoThreadToStartIsSaidInGerman) {
  TestFolder folder;
  ASSERT_TRUE(folder.failure().isEmpty()) << folder.failure().toStdString();
  VirtualDisplay display;
  ASSERT_TRUE(display.failure().isEmpty()) << display.failure().toStdString();
  for (const int limit : {1, 2, 3}) {
    QStringList arguments{QStringLiteral("--nproc=%1").arg(limit), QStringLiteral("--")};
    if (geteuid() == 0) {
      const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                        QFile::ExeOther;
      ASSERT_TRUE(QFile::setPermissions(folder.root(), open));
      ASSERT_TRUE(QFile::setPermissions(folder.programFolder(), open));
      arguments << QStringLiteral("setpriv") << QStringLiteral("--reuid=65534")
                << QStringLiteral("--regid=65534") << QStringLiteral("--clear-groups");
    }
    arguments << folder.executable();
    const ToolResult run =
        RunTool(QStringLiteral("prlimit"), arguments, display.Environment(), 20000);
    ASSERT_TRUE(run.finished) << "limit " << limit << ": the program waits for ever";
    EXPECT_EQ(run.exitCode, 1) << limit;
    EXPECT_EQ(QString::fromUtf8(run.err),
              "morvix-demo: Das Programm kann keinen weiteren Ablauf starten (Thread): das System "
              "erlaubt diesem Benutzer keine weiteren Prozesse (ulimit -u). Die Vorführung "
              "endet.\n")
        << limit;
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
