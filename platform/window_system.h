#pragma once

namespace platform {

// Says in German what the window system's own English lines say when the display goes away
// under the running program ("The X11 connection broke ... Did the X11 server die?", and
// Wayland's like it): Qt ends the program with status 1 right after them. Every other
// message goes on as before. Installed once, before the application is made.
void SayWindowSystemLossInGerman();

}  // namespace platform
