#pragma once

// Keeps the screen awake while the show plays: no screen saver, no blanking, no display
// power saving. How is the platform's business and no one else's:
//  - an X display: the screen saver extension's suspension, which holds off the saver and
//    display power management alike;
//  - a desktop with a session bus (GNOME, KDE, Xfce, also under Wayland): an inhibition of
//    org.freedesktop.ScreenSaver, taken back with its cookie;
//  - Windows: the thread's execution state asks for the display.
// Where none of these is there, nothing happens and the show plays as before.
namespace platform::screen_awake {

// true: keep the screen awake from now on; false: let it rest again. Asking for what is
// already so does nothing. When the program ends, the screen is let rest.
void Keep(bool awake);

}  // namespace platform::screen_awake
