#pragma once

namespace platform {
class Application;
}

// Program start: creates the main window from its design, runs its load event, shows it,
// and runs the event loop. Returns the exit status.
int RunProgram(platform::Application& app);
