#include "app/program.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/morvix_demo.h"
#include "app/preview.h"
#include "app/stand.h"
#include "assets/builtin.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/service_manager.h"
#include "platform/runtime_folder.h"
#include "platform/single_instance.h"
#include "platform/system_signals.h"
#include "platform/terminal.h"
#include "platform/window_system.h"
#include "show/checker.h"

namespace {

using namespace Qt::StringLiterals;
using platform::Print;

const QString kProgramName = QStringLiteral("Morvix-Demo");

// Checks a demo folder and prints what it finds; 1 when there are errors.
int PrintCheck(const QString& folder) {
  const checker::Report report =
      checker::CheckFolder(folder.isEmpty() ? platform::ProgramFolder() : folder);
  for (const checker::Finding& finding : report.findings) {
    Print(stdout, command_line::FormatFinding(finding) + u'\n');
  }
  Print(stdout, command_line::FormatSummary(report) + u'\n');
  return report.Count(checker::Severity::Error) > 0 ? 1 : 0;
}

// Checks a demo folder without a display.
int Check(int argc, char** argv, const QString& folder) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::SetRuntimeFolderWhereUnset();
  platform::Application app(argc, argv, kProgramName);
  return PrintCheck(folder);
}

QStringList ArgumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// Whether an argument is one of the options Qt's application object takes out (with one
// dash or two, a style also as -style=NAME): only then can a usage error be Qt's to settle.
bool NamesQtOption(int argc, char** argv) {
  static const QStringList kQtOptions = {u"-platform"_s,      u"-platformpluginpath"_s,
                                         u"-platformtheme"_s, u"-plugin"_s,
                                         u"-display"_s,       u"-qwindowgeometry"_s,
                                         u"-geometry"_s,      u"-qwindowicon"_s,
                                         u"-icon"_s,          u"-qwindowtitle"_s,
                                         u"-title"_s,         u"-name"_s,
                                         u"-reverse"_s,       u"-session"_s,
                                         u"-style"_s,         u"-stylesheet"_s,
                                         u"-widgetcount"_s,   u"-nograb"_s,
                                         u"-dograb"_s,        u"-sync"_s,
                                         u"-testability"_s,   u"-qmljsdebugger"_s,
                                         u"-visual"_s,        u"-ncols"_s,
                                         u"-cmap"_s};
  for (int i = 1; i < argc; ++i) {
    QString argument = QString::fromLocal8Bit(argv[i]);
    if (argument.startsWith(u"--")) argument.remove(0, 1);
    if (kQtOptions.contains(argument.section(u'=', 0, 0))) return true;
  }
  return false;
}

QString UsageError(const command_line::Request& request, const QString& note = QString()) {
  return QStringLiteral("morvix-demo: %1\n").arg(platform::Escaped(request.error)) +
         (note.isEmpty() ? QString() : note + u'\n') + u'\n' + command_line::Usage();
}

// Answers what needs no window: 0 or 2 to end with, or nothing to go on and play.
std::optional<int> Answer(const command_line::Request& request) {
  switch (request.action) {
    case command_line::Action::Help:
      Print(stdout, command_line::Usage());
      return 0;
    case command_line::Action::Version:
      Print(stdout, command_line::Version());
      return 0;
    case command_line::Action::UsageError:
      Print(stderr, UsageError(request));
      return 2;
    case command_line::Action::Check:
    case command_line::Action::Play:
      break;
  }
  // A folder that is not there is a wrong call, for the show as for the check.
  if (!request.folder.isEmpty()) {
    if (const QFileInfo folder(request.folder); !folder.isDir()) {
      Print(stderr, (folder.exists()
                         ? QStringLiteral("morvix-demo: \"%1\" ist kein Ordner.\n")
                         : QStringLiteral("morvix-demo: Den Demo-Ordner \"%1\" gibt es nicht.\n"))
                        .arg(platform::Escaped(request.folder)));
      return 2;
    }
  }
  return std::nullopt;
}

}  // namespace

int Main(int argc, char** argv) {
  // Standard error holds our words: what Qt says on the way (that XDG_RUNTIME_DIR is not
  // set, say) is said by us where it matters, and only MORVIX_DEBUG=1 shows the rest. A
  // check's last line must be its summary, for a tool that reads it.
  platform::KeepQtMessagesForDebugging();
  const command_line::Request asGiven = command_line::Parse(ArgumentsOf(argc, argv));
  if (asGiven.action == command_line::Action::Check) {
    if (const std::optional<int> status = Answer(asGiven)) return *status;
    return Check(argc, argv, asGiven.folder);
  }
  // An argument that is not ours may be one of Qt's (-platform, -display, -style,
  // -reverse, ...): the application object takes those out, and what it leaves is read
  // again. Without a window system to start it on, the arguments are not Qt's to take.
  const bool maybeQt =
      asGiven.action == command_line::Action::UsageError && NamesQtOption(argc, argv);
  if (!maybeQt) {
    if (const std::optional<int> status = Answer(asGiven)) return *status;
  }
  platform::SetRuntimeFolderWhereUnset();
  platform::EndUnlessThreadsCanStart();
  platform::SayWindowSystemLossInGerman();
  std::optional<platform::DisplayGuard> guard;
  if (maybeQt) {
    // Without a window system, Qt takes nothing: the argument is not understood.
    guard.emplace(UsageError(asGiven, QStringLiteral("Optionen von Qt wie -platform, -display "
                                                     "oder -style gelten nur mit einem "
                                                     "Bildschirm, und es ist keiner zu öffnen."))
                      .chopped(1),
                  2, argc, argv);
  } else {
    guard.emplace(
        QStringLiteral("morvix-demo: Kein Bildschirm. Die Vorführung braucht eine grafische "
                       "Oberfläche, doch weder DISPLAY noch WAYLAND_DISPLAY nennt eine, oder sie "
                       "lässt sich nicht öffnen.\nEinen Demo-Ordner prüfen geht auch ohne "
                       "Bildschirm: morvix-demo --pruefen [ORDNER]"),
        1, argc, argv);
  }
  platform::Application app(argc, argv, kProgramName);
  guard.reset();
  const command_line::Request request = command_line::Parse(ArgumentsOf(argc, argv));
  if (const std::optional<int> status = Answer(request)) return *status;
  if (request.action == command_line::Action::Check) return PrintCheck(request.folder);
  if (!request.folder.isEmpty()) {
    platform::SetProgramFolder(QDir(request.folder).absolutePath());
  }
  // One program on a display: a second start brings the first one's window to the front.
  platform::SingleInstance instance(QStringLiteral("morvix-demo"));
  if (!instance.First()) return 0;
  ShowStart start{request.endlos, request.ruhezeit, std::nullopt};
  if (request.vorschau) {
    start.preview.emplace();
    start.preview->folder = platform::ProgramFolder();
    start.preview->slide = request.folie;
    start.preview->report =
        checker::CheckFolder(start.preview->folder, checker::Scope::All, &start.preview->memo);
    // A slide beyond the end of a script that was read whole is a slip of the caller's.
    if (const checker::Report& report = start.preview->report;
        report.scriptWhole && request.folie > report.slides) {
      command_line::Request wrong = request;
      wrong.error = QStringLiteral("--folie %1: Das Demo-Skript in \"%2\" hat nur %3 Folien.")
                        .arg(request.folie)
                        .arg(request.folder)
                        .arg(report.slides);
      Print(stderr, UsageError(wrong));
      return 2;
    }
  }
  return RunProgram(app, start, &instance);
}

int RunProgram(platform::Application& app, const ShowStart& start,
               platform::SingleInstance* instance) {
  builtin::PrepareAhead();
  platform::WarmUpFonts({QStringLiteral("Arial"), QStringLiteral("MS Sans Serif")});
  std::unique_ptr<morvix_demo> window;
  std::unique_ptr<Stand> stand;
  std::unique_ptr<Preview> preview;
  // A service manager's stop and Ctrl+C end the program as "Ende" does: the screen is let
  // rest, and the lock and the socket of the one program on the display go.
  platform::system_signals::OnEnd([] { platform::EndProgram(); });
  return app.Run([&] {
    window = std::make_unique<morvix_demo>();
    window->Form_Load();
    platform::service_manager::ReadyOnFirstPaint(window.get());
    if (start.unattended) {
      stand = std::make_unique<Stand>(*window, start.idleSeconds);
      platform::system_signals::OnReload(
          [&stand] { platform::RunHandler([&stand] { stand->Reload(); }); });
      stand->Start();
    } else if (start.preview) {
      preview = std::make_unique<Preview>(*window, start.preview->folder, start.preview->slide,
                                          start.preview->report, start.preview->memo);
      preview->Start();
    } else {
      window->show();
    }
    if (instance) instance->Listen([&window] { platform::BringToFront(window.get()); });
  });
}
