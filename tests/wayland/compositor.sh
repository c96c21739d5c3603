# Shared set-up of the Wayland end-to-end tests, sourced after
# tests/e2e/desktop.sh: a headless compositor (sway or KWin) run as an
# ordinary user with a D-Bus session bus and XDG_RUNTIME_DIR of its own, the
# desktop portal on KWin, and the program. Every process is started through
# e2e_spawn, so that only those are stopped.

WL_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WL_TEST_USER=quorvel-test

# Compositors refuse to run as root: as root, everything runs as an ordinary
# user made for the tests.
wl_prepare() {
  WL_AS=()
  if [ "$(id -u)" -eq 0 ]; then
    id "$WL_TEST_USER" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$WL_TEST_USER"
    WL_AS=(setpriv --reuid "$WL_TEST_USER" --regid "$WL_TEST_USER" --init-groups)
    chmod 711 "$E2E_DIR"
  fi
  WL_RUN="$E2E_DIR/run"
  WL_HOME="$E2E_DIR/home"
  mkdir -p "$WL_RUN" "$WL_HOME/.config"
  chmod 700 "$WL_RUN"
  if [ ${#WL_AS[@]} -gt 0 ]; then chown -R "$WL_TEST_USER:" "$WL_RUN" "$WL_HOME"; fi
  WAYLAND_DISPLAY=""
  XDG_CURRENT_DESKTOP_VALUE=""
}

# wl_env COMMAND...: the command as the test user, in the session's environment only.
wl_env() { (wl_env_exec "$@"); }

wl_spawn() {  # wl_spawn LOGNAME COMMAND...
  local log=$1; shift
  e2e_spawn "$log" wl_env_exec "$@"
}
# exec: run by e2e_spawn in a subshell, the PID remembered is the command's own.
wl_env_exec() { exec "${WL_AS[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$WL_HOME" LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$WL_RUN" DBUS_SESSION_BUS_ADDRESS="unix:path=$WL_RUN/bus" \
    WAYLAND_DISPLAY="$WAYLAND_DISPLAY" XDG_CURRENT_DESKTOP="$XDG_CURRENT_DESKTOP_VALUE" QT_QPA_PLATFORM=wayland \
    ${WL_EXTRA_ENV[@]+"${WL_EXTRA_ENV[@]}"} "$@"; }

# A session bus that starts nothing by itself: every service on it is one
# the test started and will stop.
wl_start_bus() {
  cat >"$E2E_DIR/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$WL_RUN/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  chmod 644 "$E2E_DIR/bus.conf"
  wl_spawn dbus dbus-daemon --config-file="$E2E_DIR/bus.conf" --nofork
  e2e_wait_for 30 test -S "$WL_RUN/bus" || { echo "no session bus"; exit 1; }
}

wl_bus_has() {  # wl_bus_has NAME: someone owns the name on the session bus
  wl_env dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

wl_start_sway() {  # wl_start_sway CONFIG-LINES
  printf 'output HEADLESS-1 resolution 1280x1024\n%s\n' "$1" >"$WL_HOME/sway.config"
  chmod 644 "$WL_HOME/sway.config"
  WL_EXTRA_ENV=(WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
  wl_spawn sway sway -c "$WL_HOME/sway.config"
  WL_EXTRA_ENV=()
  COMPOSITOR_PID=$LAST_PID
  e2e_wait_for 20 sh -c "ls '$WL_RUN' | grep -q '^wayland-[0-9]*\$'" || { echo "sway did not start"; cat "$E2E_DIR/sway.log"; exit 1; }
  WAYLAND_DISPLAY=$(ls "$WL_RUN" | grep '^wayland-[0-9]*$' | head -1)
  SWAYSOCK=$(ls "$WL_RUN"/sway-ipc.*.sock 2>/dev/null | head -1)
  e2e_wait_for 30 sh -c "ls '$WL_RUN'/sway-ipc.*.sock" || { echo "sway did not start"; exit 1; }
  SWAYSOCK=$(ls "$WL_RUN"/sway-ipc.*.sock | head -1)
}

wtype_() { wl_env wtype -s 150 "$@"; }
# wtype_until CONDITION ARGS...: types again while the condition does not
# come true, in case a busy client took the keymap after the first keys.
wtype_until() {
  local condition=$1 attempt; shift
  for attempt in 1 2 3; do
    wtype_ "$@"
    e2e_wait_for 5 "$condition" && return 0
  done
  return 1
}
swaymsg_tree() { wl_env swaymsg -s "$SWAYSOCK" -t get_tree -r; }
# The process and title of the view that has the focus.
focused_name() { swaymsg_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("focused"): print(n.get("pid"), n.get("name")); return True
    return any(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
walk(json.load(sys.stdin))'; }
sway_focused_pid() {  # the process of the view that has the focus
  swaymsg_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("focused"): print(n.get("pid")); return True
    return any(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
walk(json.load(sys.stdin))'
}

# KWin's binary carries a file capability this container cannot exec; a copy
# runs without it, and KWin wants its name to end in kwin_wayland.
wl_start_kwin() {
  mkdir -p "$E2E_DIR/bin"
  cp /usr/bin/kwin_wayland "$E2E_DIR/bin/kwin_wayland"
  chmod 755 "$E2E_DIR/bin" "$E2E_DIR/bin/kwin_wayland"
  XDG_CURRENT_DESKTOP_VALUE=KDE
  WL_EXTRA_ENV=(KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_COMPOSE=Q)
  wl_spawn kwin "$E2E_DIR/bin/kwin_wayland" --virtual --no-lockscreen --socket wayland-q --width 1280 --height 1024
  WL_EXTRA_ENV=()
  COMPOSITOR_PID=$LAST_PID
  e2e_wait_for 20 test -S "$WL_RUN/wayland-q" || { echo "KWin did not start"; cat "$E2E_DIR/kwin.log"; exit 1; }
  WAYLAND_DISPLAY=wayland-q
  e2e_wait_for 20 wl_bus_has org.kde.KWin || { echo "KWin is not on the bus"; exit 1; }
}

# The desktop portal with KDE's backend (which aborts without qtwayland5).
wl_start_portal() {
  PORTAL_PIDS=()
  wl_spawn permissions /usr/libexec/xdg-permission-store
  PORTAL_PIDS+=("$LAST_PID")
  e2e_wait_for 30 wl_bus_has org.freedesktop.impl.portal.PermissionStore || { echo "no permission store"; exit 1; }
  wl_spawn portal_kde /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
  PORTAL_PIDS+=("$LAST_PID")
  e2e_wait_for 20 wl_bus_has org.freedesktop.impl.portal.desktop.kde || { echo "no KDE portal"; cat "$E2E_DIR/portal_kde.log"; exit 1; }
  wl_spawn portal /usr/libexec/xdg-desktop-portal
  PORTAL_PIDS+=("$LAST_PID")
  e2e_wait_for 20 wl_bus_has org.freedesktop.portal.Desktop || { echo "no desktop portal"; cat "$E2E_DIR/portal.log"; exit 1; }
}

# wl_stop PID...: ends processes this test started, and forgets them.
wl_stop() {
  local p q keep
  for p in "$@"; do
    kill "$p" 2>/dev/null
    wait "$p" 2>/dev/null
    keep=()
    for q in "${E2E_PIDS[@]}"; do [ "$q" = "$p" ] || keep+=("$q"); done
    E2E_PIDS=("${keep[@]}")
  done
}

# wl_start_program [ARGS...]: the program as the test user, from a folder of
# its own with the test's hotkey.txt, its web view sent to the local server,
# with WL_PROGRAM_ENV's settings, if any.
wl_start_program() {
  PROGRAM_DIR="$E2E_DIR/program"
  mkdir -p "$PROGRAM_DIR"
  e2e_copy_program "$QUORVEL_DIR" "$PROGRAM_DIR"
  if [ -n "${HOTKEY_FILE_TEXT+set}" ]; then printf '%s\r\n' "$HOTKEY_FILE_TEXT" >"$PROGRAM_DIR/hotkey.txt"; fi
  if [ ${#WL_AS[@]} -gt 0 ]; then chown -R "$WL_TEST_USER:" "$PROGRAM_DIR"; fi
  WL_EXTRA_ENV=(QTWEBENGINE_DISABLE_SANDBOX=1
    "QTWEBENGINE_CHROMIUM_FLAGS=--host-resolver-rules=\"MAP * 127.0.0.1:$SERVER_PORT\" --ignore-certificate-errors"
    ${WL_PROGRAM_ENV[@]+"${WL_PROGRAM_ENV[@]}"})
  wl_spawn program "$PROGRAM_DIR/quorvel" "$@"
  WL_EXTRA_ENV=()
  PROGRAM_PID=$LAST_PID
  # Listening for requests: the window is made by then.
  e2e_wait_for 20 test -S "$WL_RUN/quorvel-$WAYLAND_DISPLAY" ||
    { echo "the program did not start"; cat "$E2E_DIR/program.log"; exit 1; }
}

# The test's own text field (tests/selection_source), empty, to be typed into.
wl_start_source() {
  wl_spawn source "$QUORVEL_DIR/tests/selection_source" "${1:-}"
  SOURCE_PID=$LAST_PID
}

# wl_clipboard: what the desktop's clipboard holds, read from outside.
wl_clipboard() { timeout 5 "${WL_AS[@]}" env -i XDG_RUNTIME_DIR="$WL_RUN" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" wl-paste --no-newline 2>/dev/null; }

# wl_kwin_script JS: runs a script in KWin and prints what it prints (its
# print() lines go to KWin's log, marked with the script's own name).
wl_kwin_script() {
  # Called in $(...) too: a name no counter of this shell could keep unique.
  local name id
  name="quorveltest$(date +%s%N)"
  printf 'function say(text) { print("%s " + text); }\n%s\nsay("end");\n' "$name" "$1" >"$WL_HOME/$name.js"
  chmod 644 "$WL_HOME/$name.js"
  id=$(wl_env dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript \
    "string:$WL_HOME/$name.js" "string:$name" | awk '/int32/ {print $2}')
  wl_env dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null
  e2e_wait_for 30 grep -aq "js: $name end" "$E2E_DIR/kwin.log"
  wl_env dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.unloadScript \
    "string:$name" >/dev/null
  grep -a "js: $name " "$E2E_DIR/kwin.log" | grep -v " end$" | sed "s/^js: $name //"
}
kwin_active_pid() { wl_kwin_script 'say(workspace.activeClient ? workspace.activeClient.pid : 0);'; }
# The captions of one process's windows, one a line.
kwin_window_captions() {
  wl_kwin_script "workspace.clientList().forEach(function (c) { if (c.pid == $1) say(c.caption); });"
}

# fake_input KEYS...: Linux key codes with + (press) or - (release), into KWin.
fake_input() { wl_env "$E2E_DIR/bin/fake_input" "$@"; }

# The tests' notification area: a StatusNotifierItem watcher on the session
# bus, started before the program (Qt looks for it at start).
wl_start_tray() {
  wl_spawn tray "$QUORVEL_DIR/tests/sni_watcher"
  e2e_wait_for 30 wl_bus_has org.kde.StatusNotifierWatcher || { echo "no tray watcher"; exit 1; }
}
tray_items() { grep '^registered ' "$E2E_DIR/tray.log" | sed 's/^registered //'; }
# tray_click: a left click on the program's icon, as a panel passes it on.
tray_click() {
  local item service path
  item=$(tray_items | tail -1)
  service=${item%%/*}
  path=/${item#*/}
  [ "$path" = "/$item" ] && path=/StatusNotifierItem
  wl_env dbus-send --session --print-reply --dest="$service" "$path" org.kde.StatusNotifierItem.Activate int32:0 int32:0 >/dev/null
}

# GNOME Shell, headless on Wayland with one virtual monitor: a "system" bus
# of its own (without one answering it takes logind to be there and ends),
# dconf for its settings, a test extension that turns the shell's unsafe mode
# on (so that org.gnome.Shell.Eval answers the test), the keyboard through
# Mutter's remote desktop API, and gsd-media-keys, which runs GNOME's custom
# shortcuts. GNOME_EXTENSIONS: further extensions to enable.
GNOME_TEST_EXTENSION=quorveltest@local
wl_start_gnome() {
  cat >"$E2E_DIR/system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$WL_RUN/system_bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/><allow user="*"/></policy>
</busconfig>
CONF
  chmod 644 "$E2E_DIR/system-bus.conf"
  wl_spawn system_bus dbus-daemon --config-file="$E2E_DIR/system-bus.conf" --nofork
  e2e_wait_for 30 test -S "$WL_RUN/system_bus" || { echo "no system bus"; exit 1; }
  wl_spawn dconf /usr/libexec/dconf-service
  e2e_wait_for 30 wl_bus_has ca.desrt.dconf || { echo "no dconf"; exit 1; }

  local extension="$WL_HOME/.local/share/gnome-shell/extensions/$GNOME_TEST_EXTENSION" list
  mkdir -p "$extension"
  printf '{"uuid": "%s", "name": "test hooks", "description": "unsafe mode for tests", "shell-version": ["43"]}\n' \
    "$GNOME_TEST_EXTENSION" >"$extension/metadata.json"
  printf 'function init() {}\nfunction enable() { global.context.unsafe_mode = true; }\nfunction disable() {}\n' \
    >"$extension/extension.js"
  if [ ${#WL_AS[@]} -gt 0 ]; then chown -R "$WL_TEST_USER:" "$WL_HOME"; fi
  list="'$GNOME_TEST_EXTENSION'"
  for extension in ${GNOME_EXTENSIONS:-}; do list="$list, '$extension'"; done
  wl_env gsettings set org.gnome.shell enabled-extensions "[$list]"
  wl_env gsettings set org.gnome.shell welcome-dialog-last-shown-version "'999'"

  XDG_CURRENT_DESKTOP_VALUE=GNOME
  WAYLAND_DISPLAY=wayland-g
  WL_EXTRA_ENV=(DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WL_RUN/system_bus" XDG_SESSION_TYPE=wayland)
  wl_spawn gnome_shell gnome-shell --headless --wayland --no-x11 --wayland-display wayland-g --virtual-monitor 1280x1024
  WL_EXTRA_ENV=()
  COMPOSITOR_PID=$LAST_PID
  e2e_wait_for 60 test -S "$WL_RUN/wayland-g" || { echo "GNOME Shell did not start"; cat "$E2E_DIR/gnome_shell.log"; exit 1; }
  e2e_wait_for 60 gnome_eval_ok || { echo "GNOME Shell does not answer"; cat "$E2E_DIR/gnome_shell.log"; exit 1; }
  # GNOME starts in the overview; a user would leave it.
  gnome_eval 'Main.overview.hide(); 1' >/dev/null
  e2e_wait_for 30 gnome_overview_hidden || { echo "the overview stays"; exit 1; }
  wl_spawn gnome_keys python3 "$WL_SOURCE/gnome_keys.py" serve "$WL_RUN/keys.sock"
  e2e_wait_for 30 test -S "$WL_RUN/keys.sock" || { echo "no keyboard"; cat "$E2E_DIR/gnome_keys.log"; exit 1; }
  wl_spawn media_keys /usr/libexec/gsd-media-keys
  e2e_wait_for 30 wl_bus_has org.gnome.SettingsDaemon.MediaKeys || { echo "no gsd-media-keys"; cat "$E2E_DIR/media_keys.log"; exit 1; }
}

# gnome_eval JS: runs JS in the shell and prints its value, quotes removed.
gnome_eval() {
  wl_env gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.gnome.Shell.Eval "$1" 2>/dev/null | python3 -c '
import ast, json, sys
text = sys.stdin.read().strip()
try:
    ok, value = ast.literal_eval(text.replace("(true,", "(True,", 1).replace("(false,", "(False,", 1))
except (ValueError, SyntaxError):
    sys.exit(1)
if not ok:
    sys.exit(1)
try:
    value = json.loads(value)
except ValueError:
    pass
print(str(value).lower() if isinstance(value, bool) else value)'
}
gnome_overview_hidden() { [ "$(gnome_eval Main.overview.visible)" = false ]; }
gnome_eval_ok() { [ "$(gnome_eval 1)" = 1 ]; }
# The process of the window with the focus, 0 for none.
gnome_focused_pid() { gnome_eval 'let w = global.display.focus_window; w ? w.get_pid() : 0'; }
# gnome_keys KEY...: Linux key codes with + (press) or - (release).
gnome_keys() { wl_env python3 "$WL_SOURCE/gnome_keys.py" send "$WL_RUN/keys.sock" "$@"; }
# A trace of every change of the focus, kept in the shell: "PID TITLE" a line.
gnome_trace_start() {
  gnome_eval 'global._quorvelTrace = []; global.display.connect("notify::focus-window", () => { let w = global.display.focus_window; global._quorvelTrace.push(w ? w.get_pid() + " " + w.get_title() : "0 none"); }); 1' >/dev/null
}
gnome_trace_clear() { gnome_eval 'global._quorvelTrace.length = 0; 1' >/dev/null; }
gnome_trace() { gnome_eval 'global._quorvelTrace.join(String.fromCharCode(10))'; }
