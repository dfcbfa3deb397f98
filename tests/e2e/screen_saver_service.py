#!/usr/bin/env python3
"""Stand-ins for a desktop's services that keep the screen awake, on the session bus it is
started in (dbus-run-session). The arguments say which are there, each as NAME,
NAME:silent (it accepts every call and never answers) or NAME:late (it grants an inhibition
at once and never answers when it is given back):

    screensaver  org.freedesktop.ScreenSaver (the default when no argument is given)
    portal       org.freedesktop.portal.Desktop with org.freedesktop.portal.Inhibit
    gnome        org.gnome.SessionManager

It prints the bus address, then one line for each call it gets:

    Inhibit COOKIE APPLICATION|REASON              (screensaver)
    UnInhibit COOKIE
    SimulateUserActivity
    portal.Inhibit N FLAGS|REASON                  (portal; N numbers the request handle)
    portal.Close N
    gnome.Inhibit COOKIE APPLICATION|FLAGS|REASON  (gnome)
    gnome.Uninhibit COOKIE

and ends when its standard input is closed. Needs the Debian packages python3-dbus and
python3-gi."""
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

SCREEN_SAVER = "org.freedesktop.ScreenSaver"
PORTAL = "org.freedesktop.portal.Desktop"
PORTAL_INHIBIT = "org.freedesktop.portal.Inhibit"
PORTAL_REQUEST = "org.freedesktop.portal.Request"
GNOME = "org.gnome.SessionManager"


def say(line):
    print(line, flush=True)


class Silent:
    """Keeps the callbacks of the calls it accepts, so that they are never answered."""

    held = []

    @classmethod
    def hold(cls, *callbacks):
        cls.held.append(callbacks)


class ScreenSaver(dbus.service.Object):
    def __init__(self, bus, mode):
        super().__init__(bus, "/org/freedesktop/ScreenSaver")
        self.cookie = 40
        self.silent = mode == "silent"
        self.late = mode == "late"

    @dbus.service.method(SCREEN_SAVER, in_signature="ss", out_signature="u",
                         async_callbacks=("ok", "error"))
    def Inhibit(self, application, reason, ok, error):
        self.cookie += 1
        say(f"Inhibit {self.cookie} {application}|{reason}")
        if self.silent:
            Silent.hold(ok, error)
        else:
            ok(self.cookie)

    @dbus.service.method(SCREEN_SAVER, in_signature="u", async_callbacks=("ok", "error"))
    def UnInhibit(self, cookie, ok, error):
        say(f"UnInhibit {cookie}")
        if self.silent or self.late:
            Silent.hold(ok, error)
        else:
            ok()

    @dbus.service.method(SCREEN_SAVER, async_callbacks=("ok", "error"))
    def SimulateUserActivity(self, ok, error):
        say("SimulateUserActivity")
        if self.silent:
            Silent.hold(ok, error)
        else:
            ok()


class PortalRequest(dbus.service.Object):
    def __init__(self, bus, path, number, late):
        super().__init__(bus, path)
        self.number = number
        self.late = late

    @dbus.service.method(PORTAL_REQUEST, async_callbacks=("ok", "error"))
    def Close(self, ok, error):
        say(f"portal.Close {self.number}")
        if self.late:
            Silent.hold(ok, error)
        else:
            ok()


class Portal(dbus.service.Object):
    def __init__(self, bus, mode):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self.bus = bus
        self.requests = 0
        self.silent = mode == "silent"
        self.late = mode == "late"

    @dbus.service.method(PORTAL_INHIBIT, in_signature="sua{sv}", out_signature="o",
                         async_callbacks=("ok", "error"))
    def Inhibit(self, window, flags, options, ok, error):
        self.requests += 1
        say(f"portal.Inhibit {self.requests} {flags}|{options.get('reason', '')}")
        if self.silent:
            Silent.hold(ok, error)
            return
        path = f"/org/freedesktop/portal/desktop/request/morvix/t{self.requests}"
        PortalRequest(self.bus, path, self.requests, self.late)
        ok(dbus.ObjectPath(path))


class SessionManager(dbus.service.Object):
    def __init__(self, bus, mode):
        super().__init__(bus, "/org/gnome/SessionManager")
        self.cookie = 70
        self.silent = mode == "silent"
        self.late = mode == "late"

    @dbus.service.method(GNOME, in_signature="susu", out_signature="u",
                         async_callbacks=("ok", "error"))
    def Inhibit(self, application, window, reason, flags, ok, error):
        self.cookie += 1
        say(f"gnome.Inhibit {self.cookie} {application}|{flags}|{reason}")
        if self.silent:
            Silent.hold(ok, error)
        else:
            ok(self.cookie)

    @dbus.service.method(GNOME, in_signature="u", async_callbacks=("ok", "error"))
    def Uninhibit(self, cookie, ok, error):
        say(f"gnome.Uninhibit {cookie}")
        if self.silent or self.late:
            Silent.hold(ok, error)
        else:
            ok()


SERVICES = {
    "screensaver": (SCREEN_SAVER, ScreenSaver),
    "portal": (PORTAL, Portal),
    "gnome": (GNOME, SessionManager),
}


def main():
    sys.stdout.reconfigure(encoding="utf-8")
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    held = []  # the names and objects, held while it runs
    for argument in sys.argv[1:] or ["screensaver"]:
        kind, _, mode = argument.partition(":")
        name, service = SERVICES[kind]
        held.append(dbus.service.BusName(name, bus))
        held.append(service(bus, mode))
    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_HUP | GLib.IO_IN, lambda *_: loop.quit())
    say("address " + os.environ["DBUS_SESSION_BUS_ADDRESS"])
    loop.run()


if __name__ == "__main__":
    main()
