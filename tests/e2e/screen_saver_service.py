#!/usr/bin/env python3
"""A stand-in for a desktop's screen saver service, on the session bus it is started in
(dbus-run-session). It prints the bus address, then one line for each call it gets:

    Inhibit COOKIE APPLICATION|REASON
    UnInhibit COOKIE

and ends when its standard input is closed. Needs the Debian packages python3-dbus and
python3-gi."""
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

INTERFACE = "org.freedesktop.ScreenSaver"


class ScreenSaver(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/ScreenSaver")
        self.cookie = 40

    @dbus.service.method(INTERFACE, in_signature="ss", out_signature="u")
    def Inhibit(self, application, reason):
        self.cookie += 1
        print(f"Inhibit {self.cookie} {application}|{reason}", flush=True)
        return self.cookie

    @dbus.service.method(INTERFACE, in_signature="u")
    def UnInhibit(self, cookie):
        print(f"UnInhibit {cookie}", flush=True)


def main():
    sys.stdout.reconfigure(encoding="utf-8")
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(INTERFACE, bus)  # noqa: F841 (held while it runs)
    ScreenSaver(bus)
    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_HUP | GLib.IO_IN, lambda *_: loop.quit())
    print("address " + os.environ["DBUS_SESSION_BUS_ADDRESS"], flush=True)
    loop.run()


if __name__ == "__main__":
    main()
