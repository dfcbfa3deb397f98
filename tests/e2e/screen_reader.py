"""What a screen reader learns of the programs on the accessibility bus, through AT-SPI.

  screen_reader.py tree           prints the accessible tree of every program, as JSON
  screen_reader.py listen FILE    writes each event a screen reader acts on to FILE, one
                                  JSON object a line, after a first line {"ready": true}

Run with Debian's /usr/bin/python3, which has pyatspi (python3-pyatspi).
"""

import json
import sys

import pyatspi
from gi.repository import GLib


def read(accessible):
    """One object and everything below it, as a screen reader reads them."""
    try:
        node = {
            "role": accessible.getRole().value_nick,
            "name": accessible.name,
            "description": accessible.description,
            "showing": accessible.getState().contains(pyatspi.STATE_SHOWING),
        }
        node["children"] = [read(child) for child in accessible]
    except Exception as error:  # the object went while it was read
        return {"role": "", "name": "", "error": str(error), "children": []}
    return node


def tree():
    json.dump(read(pyatspi.Registry.getDesktop(0)), sys.stdout, ensure_ascii=False)


# The events on which screen readers speak of something that is not the focus: an object
# appears or goes (Orca speaks a notification then), and an object gets a new name.
EVENTS = ("object:state-changed:showing", "object:property-change:accessible-name")


def listen(path):
    out = open(path, "w", encoding="utf-8")

    def write(record):
        out.write(json.dumps(record, ensure_ascii=False) + "\n")
        out.flush()

    def heard(event):
        # The source is read now, as a screen reader reads it when the event comes.
        record = {"type": event.type, "detail1": event.detail1}
        try:
            record["role"] = event.source.getRole().value_nick
            record["name"] = event.source.name
        except Exception as error:
            record["error"] = str(error)
        write(record)

    pyatspi.Registry.registerEventListener(heard, *EVENTS)
    GLib.idle_add(lambda: write({"ready": True}))
    pyatspi.Registry.start()


if __name__ == "__main__":
    if sys.argv[1:] == ["tree"]:
        tree()
    elif len(sys.argv) == 3 and sys.argv[1] == "listen":
        listen(sys.argv[2])
    else:
        sys.exit(__doc__)
