#!/usr/bin/env bash
# The hotkey's way to a lookup request on the headless Wayland desktops, side
# by side with X11 in one run: sway (its own binding runs
# `quorvel --lookup-selection`), KWin with the desktop portal's
# GlobalShortcuts, GNOME Shell (the custom shortcut the program sets up runs
# `quorvel --lookup-selection`), and Xvfb + openbox with the X11 key grab. Each with the
# window shown behind the focused source program, and with it in the tray.
# Usage: bash bench/wayland_hotkey.sh [RUNS]   (default 5; BUILD_DIR or ./build)
BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$BENCH_DIR/.." && pwd)
BUILD=${BUILD_DIR:-$ROOT/build}
WORDS=(river stone cloud field bread apple tiger lemon chair water)

if [ "${1:-}" != --desktop ]; then
  RUNS=${1:-5}
  [[ $RUNS =~ ^[1-9][0-9]*$ ]] || { echo "usage: bash bench/wayland_hotkey.sh [RUNS]" >&2; exit 2; }
  echo "Program: $BUILD/quorvel, $RUNS runs per desktop, hotkey CTRL+SHIFT+F12"
  echo "From the key press to the request line read by the local HTTPS server, a word"
  echo "typed and selected in a fresh focused source program each time; the window shown"
  echo "(behind the source) or in the tray. Presses: X11 through XTest (time of the"
  echo "request), KWin through its fake-input protocol (time once KWin has the F12 press),"
  echo "sway through wtype (time when sway runs the binding, stamped by the binding's shell),"
  echo "GNOME through Mutter's remote desktop API (time once Mutter has the F12 press)."
  echo
  results=$(mktemp)
  trap 'rm -f "$results"' EXIT
  for desktop in x11 sway kwin gnome; do
    bash "$0" --desktop "$desktop" "$RUNS" | tee -a "$results" | grep -v '^result ' || exit 1
  done
  source "$BENCH_DIR/lib.sh" >/dev/null
  trap 'rm -f "$results"' EXIT
  ROW_WIDTH=34
  echo
  header
  for desktop in x11 sway kwin gnome; do
    for where in shown tray; do
      # shellcheck disable=SC2046
      row "$desktop, window $where (ms)" $(awk -v d="$desktop" -v w="$where" '$1 == "result" && $2 == d && $3 == w { print $4 }' "$results")
    done
  done
  exit 0
fi

DESKTOP=$2 RUNS=$3
source "$BENCH_DIR/lib.sh"
bench_needs tests/selection_source tests/fake_input tests/sni_watcher
export HOTKEY_FILE_TEXT="CTRL+SHIFT+F12"
word_of() { local w=${WORDS[$(($1 % ${#WORDS[@]}))]}; [ "$1" -lt ${#WORDS[@]} ] && echo "$w" || echo "$w$1"; }
wait_request() {  # wait_request WORD AFTER: sets REQUEST_MS from AFTER
  e2e_wait_for 30 has_request "search=$1" "$2" || fail "no request for '$1' within 30 s of the hotkey"
  REQUEST_MS=$(ms "$2" "$(request_time "search=$1" "$2")")
}

case $DESKTOP in
x11)
  e2e_start_display
  e2e_start_tray
  bench_start_server
  e2e_start_program
  source_with() {
    [ -n "${SOURCE_PID:-}" ] && { kill "$SOURCE_PID"; wait "$SOURCE_PID" 2>/dev/null; forget_pid "$SOURCE_PID"; }
    e2e_spawn source "$BUILD/tests/selection_source" "$1"
    SOURCE_PID=$LAST_PID
    e2e_wait_for 10 sh -c "xdotool search --all --onlyvisible --pid $SOURCE_PID --name 'selection source'" || fail "no source"
    xdotool windowactivate --sync "$(xdotool search --all --onlyvisible --pid "$SOURCE_PID" --name 'selection source' | head -1)"
  }
  press() { "$PY" "$BENCH_DIR/xbench.py" key Control_L+Shift_L+F12; }
  to_tray() {
    xdotool windowminimize "$PROGRAM_WINDOW"
    e2e_wait_for 5 sh -c "! xwininfo -id $PROGRAM_WINDOW | grep -q IsViewable" || fail "not into the tray"
  }
  ;;
sway | kwin)
  source "$ROOT/tests/wayland/compositor.sh"
  wl_prepare
  bench_start_server
  wl_start_bus
  wl_start_tray
  mkdir -p "$E2E_DIR/bin" && cp "$BUILD/tests/fake_input" "$E2E_DIR/bin/"
  if [ "$DESKTOP" = sway ]; then
    # The binding notes when sway acted on the press: wtype's own start and
    # keymap upload (tens of ms in sway) come before it and are not counted.
    printf '#!/bin/sh\ndate +%%s.%%N >>"%s/pressed"\nexec "%s/program/quorvel" --lookup-selection\n' \
      "$WL_RUN" "$E2E_DIR" >"$E2E_DIR/bin/binding"
    chmod 755 "$E2E_DIR/bin/binding"
    wl_start_sway "bindsym Ctrl+Shift+F12 exec $E2E_DIR/bin/binding"
    wl_start_program
    wl_env wtype -s 150 -k Return  # the box saying there is no portal
    focused_pid() { sway_focused_pid; }
    type_selected() { wl_env wtype -s 150 "$1" -M shift -k Home -m shift; }
    press() {
      local before
      before=$(wc -l <"$WL_RUN/pressed" 2>/dev/null || echo 0)
      wl_env wtype -M ctrl -M shift -k F12 -m shift -m ctrl
      e2e_wait_for 10 eval '[ "$(wc -l <"$WL_RUN/pressed" 2>/dev/null || echo 0)" -gt "$before" ]' || return 1
      tail -1 "$WL_RUN/pressed"
    }
  else
    printf '[Layout]\nLayoutList=us\nUse=true\n' >"$WL_HOME/.config/kxkbrc"
    wl_start_kwin
    wl_start_portal
    wl_start_program
    e2e_wait_for 20 wl_env dbus-send --session --print-reply --dest=org.kde.kglobalaccel /component/quorvel \
      org.kde.kglobalaccel.Component.shortcutNames || fail "the hotkey was not bound"
    focused_pid() { kwin_active_pid; }
    declare -A CODE=([a]=30 [b]=48 [c]=46 [d]=32 [e]=18 [f]=33 [g]=34 [h]=35 [i]=23 [j]=36 [k]=37 [l]=38 [m]=50
      [n]=49 [o]=24 [p]=25 [q]=16 [r]=19 [s]=31 [t]=20 [u]=22 [v]=47 [w]=17 [x]=45 [y]=21 [z]=44
      [1]=2 [2]=3 [3]=4 [4]=5 [5]=6 [6]=7 [7]=8 [8]=9 [9]=10 [0]=11)
    type_selected() {
      local keys=() i
      for ((i = 0; i < ${#1}; i++)); do keys+=("${CODE[${1:i:1}]}+" "${CODE[${1:i:1}]}-"); done
      fake_input "${keys[@]}" 42+ 102+ 102- 42-
    }
    press() { fake_input 29+ 42+ 88+ stamp 88- 42- 29-; }
  fi
  source_with() {
    [ -n "${SOURCE_PID:-}" ] && { kill "$SOURCE_PID"; wait "$SOURCE_PID" 2>/dev/null; forget_pid "$SOURCE_PID"; }
    wl_start_source
    e2e_wait_for 10 eval '[ "$(focused_pid)" = "$SOURCE_PID" ]' || fail "the source did not get the focus"
    local want=$1
    type_selected "$want"
    e2e_wait_for 5 eval '[ "$(wl_env wl-paste --primary --no-newline 2>/dev/null)" = "$want" ]' || fail "nothing selected"
  }
  to_tray() {  # the window is active after a hotkey: a click on the icon hides it
    e2e_wait_for 5 eval '[ "$(focused_pid)" = "$PROGRAM_PID" ]' || fail "the window is not active"
    tray_click
    e2e_wait_for 5 eval '[ "$(focused_pid)" != "$PROGRAM_PID" ]' || fail "not into the tray"
  }
  ;;
gnome)
  source "$ROOT/tests/wayland/compositor.sh"
  wl_prepare
  bench_start_server
  wl_start_bus
  GNOME_EXTENSIONS=ubuntu-appindicators@ubuntu.com wl_start_gnome
  wl_start_program
  # The box of the first start, which set the shortcut up: closed by Return
  # once it has the focus (a key at the very moment it takes it can be lost).
  box_focused() { [ "$(gnome_eval 'let w = global.display.focus_window; w ? w.get_title() : ""')" = Description ]; }
  for attempt in 1 2 3; do
    e2e_wait_for 30 box_focused || break
    gnome_keys 28+ 28-
    e2e_wait_for 5 eval '! box_focused' && break
  done
  focused_pid() { gnome_focused_pid; }
  declare -A CODE=([a]=30 [b]=48 [c]=46 [d]=32 [e]=18 [f]=33 [g]=34 [h]=35 [i]=23 [j]=36 [k]=37 [l]=38 [m]=50
    [n]=49 [o]=24 [p]=25 [q]=16 [r]=19 [s]=31 [t]=20 [u]=22 [v]=47 [w]=17 [x]=45 [y]=21 [z]=44
    [1]=2 [2]=3 [3]=4 [4]=5 [5]=6 [6]=7 [7]=8 [8]=9 [9]=10 [0]=11)
  source_with() {
    [ -n "${SOURCE_PID:-}" ] && { kill "$SOURCE_PID"; wait "$SOURCE_PID" 2>/dev/null; forget_pid "$SOURCE_PID"; }
    wl_spawn source python3 "$ROOT/tests/wayland/gtk_source.py"
    SOURCE_PID=$LAST_PID
    e2e_wait_for 10 eval '[ "$(focused_pid)" = "$SOURCE_PID" ]' || fail "the source did not get the focus"
    local keys=() i attempt
    for ((i = 0; i < ${#1}; i++)); do keys+=("${CODE[${1:i:1}]}+" "${CODE[${1:i:1}]}-"); done
    # Typed again over all of it while the word is not selected: a key at
    # the moment the entry takes the focus can be lost.
    for attempt in 1 2 3; do
      gnome_keys 29+ 30+ 30- 29- "${keys[@]}" 42+ 102+ 102- 42-
      e2e_wait_for 5 grep -qx "selected $1" "$E2E_DIR/source.log" && return 0
    done
    fail "nothing selected"
  }
  press() { gnome_keys 29+ 42+ 88+ stamp 88- 42- 29-; }
  to_tray() {  # a click on the AppIndicator extension's icon, as the extension passes it on
    e2e_wait_for 5 eval '[ "$(focused_pid)" = "$PROGRAM_PID" ]' || fail "the window is not active"
    gnome_eval 'Main.panel.statusArea[Object.keys(Main.panel.statusArea).find(k => k.startsWith("appindicator-") && Main.panel.statusArea[k])]._indicator.open(0, 0, global.get_current_time()); 1' >/dev/null
    e2e_wait_for 5 eval '[ "$(focused_pid)" != "$PROGRAM_PID" ]' || fail "not into the tray"
  }
  ;;
*) fail "no desktop $DESKTOP" ;;
esac

# A first lookup loads the web engine: not what is measured here.
source_with warmup
t=$(press) || fail "could not press the hotkey"
wait_request warmup "$t"
wait_loaded "$t"

for run in $(seq 0 $((RUNS - 1))); do
  word=$(word_of $((2 * run))) tray_word=$(word_of $((2 * run + 1)))
  source_with "$word"
  t=$(press) || fail "could not press the hotkey"
  wait_request "$word" "$t"
  shown=$REQUEST_MS
  wait_loaded "$t"
  to_tray
  source_with "$tray_word"
  t=$(press) || fail "could not press the hotkey"
  wait_request "$tray_word" "$t"
  tray=$REQUEST_MS
  wait_loaded "$t"
  echo "$DESKTOP run $((run + 1)): shown $shown ms, in tray $tray ms"
  echo "result $DESKTOP shown $shown"
  echo "result $DESKTOP tray $tray"
done
