#pragma once

#include <functional>

// The signals the system sends a program turned into calls on the user-interface thread,
// between handlers, where the program can act on them as on a button.
namespace platform::system_signals {

// SIGTERM and SIGINT (a service manager's stop, Ctrl+C in the terminal) call `end`.
void OnEnd(std::function<void()> end);

// SIGHUP (an operator's "reload") calls `reload`. Without it, SIGHUP keeps its default.
void OnReload(std::function<void()> reload);

}  // namespace platform::system_signals
