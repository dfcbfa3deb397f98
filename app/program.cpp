#include "app/program.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/morvix_demo.h"
#include "app/stand.h"
#include "assets/builtin.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/single_instance.h"
#include "show/checker.h"

namespace {

const QString kProgramName = QStringLiteral("Morvix-Demo");

void Print(std::FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fflush(stream);
}

// Checks a demo folder without a display and prints what it finds; 1 when there are errors.
int Check(int argc, char** argv, const QString& folder) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::Application app(argc, argv, kProgramName);
  const checker::Report report =
      checker::CheckFolder(folder.isEmpty() ? platform::ProgramFolder() : folder);
  for (const checker::Finding& finding : report.findings) {
    Print(stdout, command_line::FormatFinding(finding) + u'\n');
  }
  Print(stdout, command_line::FormatSummary(report) + u'\n');
  return report.Count(checker::Severity::Error) > 0 ? 1 : 0;
}

}  // namespace

int Main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const command_line::Request request = command_line::Parse(arguments);
  switch (request.action) {
    case command_line::Action::Help:
      Print(stdout, command_line::Usage());
      return 0;
    case command_line::Action::Version:
      Print(stdout, command_line::Version());
      return 0;
    case command_line::Action::UsageError:
      Print(stderr,
            QStringLiteral("morvix-demo: %1\n\n").arg(request.error) + command_line::Usage());
      return 2;
    case command_line::Action::Check:
      return Check(argc, argv, request.folder);
    case command_line::Action::Play:
      break;
  }

  if (!request.folder.isEmpty()) {
    if (!QFileInfo(request.folder).isDir()) {
      Print(stderr, QStringLiteral("morvix-demo: Den Demo-Ordner \"%1\" gibt es nicht.\n")
                        .arg(request.folder));
      return 2;
    }
    platform::SetProgramFolder(QDir(request.folder).absolutePath());
  }
  std::optional<platform::DisplayGuard> guard(
      std::in_place,
      QStringLiteral("morvix-demo: Kein Bildschirm. Die Vorführung braucht eine grafische "
                     "Oberfläche, doch weder DISPLAY noch WAYLAND_DISPLAY nennt eine, oder sie "
                     "lässt sich nicht öffnen.\nEinen Demo-Ordner prüfen geht auch ohne "
                     "Bildschirm: morvix-demo --pruefen [ORDNER]"));
  platform::Application app(argc, argv, kProgramName);
  guard.reset();
  // One program on a display: a second start brings the first one's window to the front.
  platform::SingleInstance instance(QStringLiteral("morvix-demo"));
  if (!instance.First()) return 0;
  return RunProgram(app, ShowStart{request.endlos, request.ruhezeit}, &instance);
}

int RunProgram(platform::Application& app, const ShowStart& start,
               platform::SingleInstance* instance) {
  builtin::PrepareAhead();
  platform::WarmUpFonts({QStringLiteral("Arial"), QStringLiteral("MS Sans Serif")});
  std::unique_ptr<morvix_demo> window;
  std::unique_ptr<Stand> stand;
  return app.Run([&] {
    window = std::make_unique<morvix_demo>();
    window->Form_Load();
    if (start.unattended) {
      stand = std::make_unique<Stand>(*window, start.idleSeconds);
      stand->Start();
    } else {
      window->show();
    }
    if (instance) instance->Listen([&window] { platform::BringToFront(window.get()); });
  });
}
