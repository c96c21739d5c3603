#!/usr/bin/python3
"""Small measuring helpers for the benchmark drivers.

  watch READY_FILE PID_FILE   waits for the first viewable top-level window of
                              the process whose PID the file holds; prints
                              "time window-id" (time.time() when the event came)
  key KEYSYM[+KEYSYM...] [HOLD_MS]
                              presses the keys in order through XTest, then
                              (HOLD_MS later, as a hand lets go) releases them
                              in reverse; prints time.time() just before the
                              first press is sent
  type WINDOW TEXT DELAY_MS    types TEXT (letters) through XTest, a key every
                              DELAY_MS, and times each key's echo: from the press
                              to the first drawing into WINDOW after it (an X
                              Damage event); prints the echo times in ms
  click ICON [WINDOW]         moves the pointer onto window ICON and clicks the
                              left button through XTest; prints time.time() just
                              before the press. With WINDOW, then waits (30 s at
                              most) until WINDOW is viewable and prints "click-time
                              map-time", map-time being when the MapNotify came
  pss PID                     PSS of PID and all its descendants: "kB processes
                              others", others being quorvel or Qt WebEngine processes
                              outside the tree (they share pages, so PSS reads low)
  tree PID                    the PIDs of all descendants of PID
  anon PID                    "anonymous-kB pss-kB threads" of the process
                              tree (Anonymous: and Pss: of smaps_rollup)
  sway-watch SOCKET READY_FILE PID_FILE
                              as watch, on sway: subscribes to sway's window
                              events (its IPC socket) and prints the time the
                              "new" event came for a view of the process, which
                              sway sends when the view maps with its first frame
  stats VALUE...              "median min max"

watch, key and click need python3-xlib (Debian's python, hence /usr/bin/python3).
"""
import os
import statistics
import sys
import time


def read_pid(path):
    try:
        with open(path, encoding="ascii") as f:
            text = f.read().strip()
        return int(text) if text else None
    except (OSError, ValueError):
        return None


def watch(ready_file, pid_file):
    from Xlib import X, display, error

    d = display.Display()
    root = d.screen().root
    net_wm_pid = d.intern_atom("_NET_WM_PID")
    # Only top-level events: no per-window polling, one blocking read per event.
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.set_error_handler(lambda *unused: None)  # windows may vanish under us
    d.sync()
    with open(ready_file, "w", encoding="ascii") as f:
        f.write("ready\n")

    candidates = {}  # window id -> window, created as top-level since we started
    owner = {}  # window id -> pid from _NET_WM_PID once seen

    def viewable_own(window, pid):
        try:
            if window.id not in owner:
                prop = window.get_full_property(net_wm_pid, X.AnyPropertyType)
                if not prop or not len(prop.value):
                    return False
                owner[window.id] = int(prop.value[0])
            if owner[window.id] != pid:
                return False
            return window.get_attributes().map_state == X.IsViewable
        except error.XError:
            candidates.pop(window.id, None)
            return False

    pid = None
    while True:
        event = d.next_event()
        stamp = time.time()
        if event.type == X.CreateNotify and event.parent == root:
            window = event.window
            candidates[window.id] = window
            # The client's own MapNotify, in case the frame was mapped first.
            window.change_attributes(event_mask=X.StructureNotifyMask)
        if event.type not in (X.MapNotify, X.CreateNotify, X.ReparentNotify):
            continue
        while pid is None:
            pid = read_pid(pid_file)
            if pid is None:
                time.sleep(0.001)
        for window in list(candidates.values()):
            if viewable_own(window, pid):
                print(f"{stamp:.6f} {window.id}")
                return 0


def key(names, hold_ms="0"):
    from Xlib import X, XK, display
    from Xlib.ext import xtest

    d = display.Display()
    codes = []
    for name in names.split("+"):
        code = d.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            print(f"no key for {name}", file=sys.stderr)
            return 1
        codes.append(code)
    stamp = time.time()
    for code in codes:
        xtest.fake_input(d, X.KeyPress, code)
    d.sync()
    time.sleep(float(hold_ms) / 1000)
    for code in reversed(codes):
        xtest.fake_input(d, X.KeyRelease, code)
    d.sync()
    print(f"{stamp:.6f}")
    return 0


def type_text(window_id, text, delay_ms):
    import select
    from Xlib import X, XK, display
    from Xlib.ext import damage, xtest

    d = display.Display()
    d.damage_query_version()
    window = d.create_resource_object("window", int(window_id, 0))
    window.damage_create(damage.DamageReportRawRectangles)
    d.sync()
    damage_event = d.extension_event.DamageNotify

    def drain():  # True when some drawing was reported
        drawn = False
        while d.pending_events():
            drawn |= d.next_event().type == damage_event
        return drawn

    echoes = []
    for letter in text:
        code = d.keysym_to_keycode(XK.string_to_keysym(letter))
        if not code:
            print(f"no key for {letter}", file=sys.stderr)
            return 1
        d.sync()
        drain()
        stamp = time.time()
        xtest.fake_input(d, X.KeyPress, code)
        xtest.fake_input(d, X.KeyRelease, code)
        d.sync()
        # The echo may already be queued: sync reads events along with its reply.
        while not drain():
            left = stamp + 5 - time.time()
            if left <= 0:
                print(f"no drawing within 5 s of the key {letter}", file=sys.stderr)
                return 1
            select.select([d.fileno()], [], [], left)
        echoes.append((time.time() - stamp) * 1000)
        time.sleep(max(0.0, stamp + float(delay_ms) / 1000 - time.time()))
    print(" ".join(f"{e:.1f}" for e in echoes))
    return 0


def click(icon_id, window_id=None):
    import select
    from Xlib import X, display, error
    from Xlib.ext import xtest

    d = display.Display()
    root = d.screen().root
    icon = d.create_resource_object("window", int(icon_id, 0))
    geometry = icon.get_geometry()
    at = root.translate_coords(icon, geometry.width // 2, geometry.height // 2)
    target = None
    if window_id is not None:
        target = d.create_resource_object("window", int(window_id, 0))
        # The client's own MapNotify and, through the root, its frame's.
        target.change_attributes(event_mask=X.StructureNotifyMask)
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
    xtest.fake_input(d, X.MotionNotify, x=at.x, y=at.y)
    d.sync()
    time.sleep(0.2)  # the pointer settles on the icon before the timed click
    stamp = time.time()
    xtest.fake_input(d, X.ButtonPress, 1)
    d.sync()
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()
    if target is None:
        print(f"{stamp:.6f}")
        return 0

    def viewable():
        try:
            return target.get_attributes().map_state == X.IsViewable
        except error.XError:
            return False

    deadline = stamp + 30
    while True:
        while d.pending_events():
            event = d.next_event()
            arrived = time.time()
            if event.type == X.MapNotify and viewable():
                print(f"{stamp:.6f} {arrived:.6f}")
                return 0
        left = deadline - time.time()
        if left <= 0:
            print("the window did not become viewable", file=sys.stderr)
            return 1
        select.select([d.fileno()], [], [], left)


def process_table():
    """pid -> (ppid, comm) for every process."""
    table = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", encoding="ascii", errors="replace") as f:
                stat = f.read()
        except OSError:
            continue
        comm = stat[stat.index("(") + 1:stat.rindex(")")]
        table[int(name)] = (int(stat[stat.rindex(")") + 2:].split()[1]), comm)
    return table


def descendants(top, table=None):
    children = {}
    for pid, (ppid, _) in (table or process_table()).items():
        children.setdefault(ppid, []).append(pid)
    tree, todo = [], [top]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def pss(top):
    table = process_table()
    tree = descendants(top, table)
    total, count = 0, 0
    for pid in tree:
        try:
            with open(f"/proc/{pid}/smaps_rollup", encoding="ascii") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                        count += 1
                        break
        except OSError:
            pass
    others = sum(1 for pid, (_, comm) in table.items()
                 if (comm == "quorvel" or comm.startswith("QtWebEngine")) and pid not in tree)
    print(f"{total} {count} {others}")
    return 0 if count else 1


def anon(top):
    anonymous = total_pss = threads = 0
    for pid in descendants(top):
        try:
            with open(f"/proc/{pid}/smaps_rollup", encoding="ascii") as f:
                for line in f:
                    if line.startswith("Anonymous:"):
                        anonymous += int(line.split()[1])
                    elif line.startswith("Pss:"):
                        total_pss += int(line.split()[1])
            threads += len(os.listdir(f"/proc/{pid}/task"))
        except OSError:
            pass
    print(f"{anonymous} {total_pss} {threads}")
    return 0 if total_pss else 1


def sway_watch(socket_path, ready_file, pid_file):
    import json
    import socket
    import struct

    magic = b"i3-ipc"
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(socket_path)

    def read_exactly(n):
        data = b""
        while len(data) < n:
            chunk = s.recv(n - len(data))
            if not chunk:
                raise EOFError
            data += chunk
        return data

    def message():
        header = read_exactly(len(magic) + 8)
        length, kind = struct.unpack("=II", header[len(magic):])
        return kind, read_exactly(length)

    payload = b'["window"]'
    s.sendall(magic + struct.pack("=II", len(payload), 2) + payload)  # SUBSCRIBE
    kind, reply = message()
    if not json.loads(reply).get("success"):
        print("sway refused the subscription", file=sys.stderr)
        return 1
    with open(ready_file, "w", encoding="ascii") as f:
        f.write("ready\n")
    pid = None
    while True:
        kind, body = message()
        stamp = time.time()
        event = json.loads(body)
        if event.get("change") != "new":
            continue
        while pid is None:
            pid = read_pid(pid_file)
            if pid is None:
                time.sleep(0.001)
        if event.get("container", {}).get("pid") == pid:
            print(f"{stamp:.6f} {event['container'].get('id')}")
            return 0


def stats(values):
    numbers = [float(v) for v in values]
    print(f"{statistics.median(numbers):.1f} {min(numbers):.1f} {max(numbers):.1f}")
    return 0


def ratio(program, bare):
    """The ratio of the medians of two comma-separated lists taken in the same
    turns, and the range that holds it in 95 of 100 resamplings of the turns."""
    import random

    a = [float(v) for v in program.split(",")]
    b = [float(v) for v in bare.split(",")]
    turns = list(zip(a, b))
    rng = random.Random(1)
    samples = []
    for _ in range(2000):
        pick = [rng.choice(turns) for _ in turns]
        samples.append(statistics.median(p for p, _ in pick) / statistics.median(q for _, q in pick))
    samples.sort()
    low, high = samples[len(samples) * 25 // 1000], samples[len(samples) * 975 // 1000]
    print(f"x{statistics.median(a) / statistics.median(b):.2f} x{low:.2f}-{high:.2f}")
    return 0


def main(argv):
    command, rest = argv[1], argv[2:]
    if command == "ratio":
        return ratio(*rest)
    if command == "watch":
        return watch(*rest)
    if command == "key":
        return key(*rest)
    if command == "type":
        return type_text(*rest)
    if command == "click":
        return click(*rest)
    if command == "pss":
        return pss(int(rest[0]))
    if command == "tree":
        print(*descendants(int(rest[0]))[1:])
        return 0
    if command == "anon":
        return anon(int(rest[0]))
    if command == "sway-watch":
        return sway_watch(*rest)
    if command == "stats":
        return stats(rest)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
