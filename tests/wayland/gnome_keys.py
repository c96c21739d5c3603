#!/usr/bin/env python3
"""Key presses into GNOME Shell through Mutter's own D-Bus API
(org.gnome.Mutter.RemoteDesktop), as a keyboard would give them.

  gnome_keys.py serve SOCKET     opens one remote-desktop session and keeps it:
                                 its keyboard stays on the seat, as a real one
                                 would (keys sent while clients still bind a new
                                 keyboard are lost); takes key lists on SOCKET
  gnome_keys.py send SOCKET KEY...

KEY: a Linux (evdev) key code with + (press) or - (release), e.g. 29+ 29-;
"stamp": send prints the time (seconds since the epoch) at which Mutter had
taken the key before it.
"""
import os
import socket
import sys
import time

import dbus

SERVICE = "org.gnome.Mutter.RemoteDesktop"


def serve(path):
    bus = dbus.SessionBus()
    desktop = bus.get_object(SERVICE, "/org/gnome/Mutter/RemoteDesktop")
    session_path = desktop.CreateSession(dbus_interface=SERVICE)
    session = dbus.Interface(bus.get_object(SERVICE, session_path), SERVICE + ".Session")
    session.Start()
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(4)
    print("serving", session_path, flush=True)
    while True:
        connection, _ = server.accept()
        with connection, connection.makefile("rw") as stream:
            try:
                taken = time.time()
                for key in stream.readline().split():
                    if key == "stamp":
                        stream.write(f"{taken:.6f}\n")
                        continue
                    session.NotifyKeyboardKeycode(dbus.UInt32(int(key[:-1])), dbus.Boolean(key.endswith("+")))
                    taken = time.time()
                    # Clients read a press and its release apart, as typed.
                    time.sleep(0.02)
                stream.write("done\n")
            except Exception as error:  # noqa: BLE001 - told to the sender
                stream.write(f"error {error}\n")


def send(path, keys):
    connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    connection.connect(path)
    with connection, connection.makefile("rw") as stream:
        stream.write(" ".join(keys) + "\n")
        stream.flush()
        answer = stream.readline().strip()
        while answer and answer[0].isdigit():
            print(answer)
            answer = stream.readline().strip()
    if answer != "done":
        sys.exit(answer or "no answer")


if __name__ == "__main__":
    if sys.argv[1] == "serve":
        serve(sys.argv[2])
    else:
        send(sys.argv[2], sys.argv[3:])
