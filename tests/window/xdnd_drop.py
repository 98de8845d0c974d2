#!/usr/bin/python3
"""Drops a file on an X window the way a file manager does, through the XDND
protocol (a pointer tool cannot: a drop is a conversation between the two
programs, not a mouse event), so that the game's real window receives the
system's own drop.

    tests/window/xdnd_drop.py WINDOW_ID FILE [X Y]

WINDOW_ID is the window (decimal or 0x hex, as xdotool prints it); X Y is where
in it the file is let go (default: its middle). Exits 0 once the window has
taken the drop (XdndFinished with success), 1 otherwise. Needs python3-xlib.
"""

import os
import sys
import time
import urllib.parse

from Xlib import X, display, protocol, Xatom


def main():
    if len(sys.argv) not in (3, 5):
        print(__doc__, file=sys.stderr)
        return 2
    target_id = int(sys.argv[1], 0)
    path = os.path.abspath(sys.argv[2])
    d = display.Display()
    root = d.screen().root
    atom = lambda name: d.intern_atom(name)
    target = d.create_resource_object("window", target_id)
    aware = target.get_full_property(atom("XdndAware"), X.AnyPropertyType)
    if not aware:
        print("the window does not take drops (no XdndAware)", file=sys.stderr)
        return 1
    version = min(5, aware.value[0])
    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent)
    uri_list = atom("text/uri-list")
    selection = atom("XdndSelection")
    source.set_selection_owner(selection, X.CurrentTime)
    data = ("file://" + urllib.parse.quote(path) + "\r\n").encode()

    geometry = target.get_geometry()
    origin = target.translate_coords(root, 0, 0)
    if len(sys.argv) == 5:
        x, y = int(sys.argv[3]), int(sys.argv[4])
    else:
        x, y = geometry.width // 2, geometry.height // 2
    rx, ry = -origin.x + x, -origin.y + y

    def send(name, values):
        values = (values + [0] * 5)[:5]
        event = protocol.event.ClientMessage(window=target, client_type=atom(name),
                                             data=(32, values))
        target.send_event(event, X.NoEventMask)
        d.flush()

    send("XdndEnter", [source.id, version << 24, uri_list])
    send("XdndPosition", [source.id, 0, (rx << 16) | ry, X.CurrentTime, atom("XdndActionCopy")])
    dropped = False
    deadline = time.time() + 5
    while time.time() < deadline:
        while d.pending_events():
            e = d.next_event()
            if e.type == X.ClientMessage and e.client_type == atom("XdndStatus"):
                accepted = e.data[1][1] & 1
                if not accepted:
                    print("the window does not accept the drop", file=sys.stderr)
                    return 1
                if not dropped:
                    send("XdndDrop", [source.id, 0, X.CurrentTime])
                    dropped = True
            elif e.type == X.SelectionRequest:
                # The window asks for the dropped data: the file's URI.
                requestor = e.requestor
                prop = e.property or e.target
                if e.target == uri_list:
                    requestor.change_property(prop, uri_list, 8, data)
                else:
                    prop = X.NONE
                notify = protocol.event.SelectionNotify(time=e.time, requestor=requestor,
                                                        selection=e.selection, target=e.target,
                                                        property=prop)
                requestor.send_event(notify, X.NoEventMask)
                d.flush()
            elif e.type == X.ClientMessage and e.client_type == atom("XdndFinished"):
                ok = version < 5 or (e.data[1][1] & 1)
                print("dropped" if ok else "the window refused the drop")
                return 0 if ok else 1
        time.sleep(0.01)
    print("no answer from the window", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
