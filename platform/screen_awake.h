#pragma once

// Keeps the screen awake while the show plays: no screen saver, no blanking, no display
// power saving. How is the platform's business and no one else's:
//  - an X display: a saver or power saving that is on when play starts is ended, then the
//    screen saver extension's suspension holds off the saver and display power management
//    alike;
//  - a desktop with a session bus (GNOME, KDE, Xfce, also under Wayland): its screen saver
//    service is told of user activity when play starts, and the session is kept from going
//    idle through the first of the desktop portal, the screen saver service and GNOME's
//    session manager that answers; the inhibition is given back when play stops;
//  - Windows: the thread's execution state asks for the display.
// Where none of these is there, nothing happens and the show plays as before. Nothing here
// waits for a desktop service, neither while the show plays nor when the program ends.
namespace platform::screen_awake {

// true: wake the screen and keep it awake from now on; false: let it rest again. Asking for
// what is already so does nothing. When the program ends, the screen is let rest.
void Keep(bool awake);

}  // namespace platform::screen_awake
