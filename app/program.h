#pragma once

#include <QString>
#include <optional>

#include "show/checker.h"

namespace platform {
class Application;
class SingleInstance;
}  // namespace platform

// The program: reads its command line, then plays the demo, checks a demo folder, or
// answers --help and --version. Returns the exit status.
int Main(int argc, char** argv);

// How the show is started: by a visitor from the menu, or unattended on a stand (with the
// seconds without input in the menu after which it comes back).
struct ShowStart {
  bool unattended = false;
  int idleSeconds = 60;
  // The publisher's preview: its folder, the slide it opens at and the folder's check.
  struct Preview {
    QString folder;
    int slide = 1;
    checker::Report report;
    checker::PictureMemo memo;  // the pictures that check found usable
  };
  std::optional<Preview> preview;
};

// Program start of the show: creates the main window from its design, runs its load event,
// shows it, and runs the event loop. Returns the exit status.
// A later start on the same display brings the window to the front through `instance`.
int RunProgram(platform::Application& app, const ShowStart& start = {},
               platform::SingleInstance* instance = nullptr);
