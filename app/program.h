#pragma once

namespace platform {
class Application;
}

// The program: reads its command line, then plays the demo, checks a demo folder, or
// answers --help and --version. Returns the exit status.
int Main(int argc, char** argv);

// Program start of the show: creates the main window from its design, runs its load event,
// shows it, and runs the event loop. Returns the exit status.
int RunProgram(platform::Application& app);
