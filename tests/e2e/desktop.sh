# Shared set-up of the end-to-end tests, sourced by each test script.
# A private X display with a window manager, a local HTTPS server standing in
# for the services, and the program itself. Every process started here is
# remembered and only those are stopped.
set -u

E2E_PIDS=()
E2E_DIR=$(mktemp -d)
E2E_FAILED=0
E2E_PASSED=0
# The program's configuration, web session and cache stay in the test's folder.
export XDG_CONFIG_HOME="$E2E_DIR/config" XDG_DATA_HOME="$E2E_DIR/data" XDG_CACHE_HOME="$E2E_DIR/cache"
export XDG_CONFIG_DIRS="$E2E_DIR/xdg"

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

e2e_spawn() {  # e2e_spawn LOGNAME COMMAND...: runs in the background, remembers the PID
  local log=$1; shift
  "$@" >"$E2E_DIR/$log.log" 2>&1 &
  E2E_PIDS+=($!)
  LAST_PID=$!
}

e2e_wait_for() {  # e2e_wait_for SECONDS COMMAND...: polls until the command succeeds
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

check() {  # check DESCRIPTION COMMAND... (fails as the command does, for a caller to say more)
  local what=$1; shift
  if "$@"; then
    echo "PASS: $what"; E2E_PASSED=$((E2E_PASSED + 1))
  else
    echo "FAIL: $what"; E2E_FAILED=$((E2E_FAILED + 1))
    # A picture of the desktop at the failure, kept where the caller asks for it.
    if [ -n "${E2E_SHOTS:-}" ] && command -v import >/dev/null; then
      mkdir -p "$E2E_SHOTS"; import -window root "$E2E_SHOTS/fail-$E2E_FAILED.png" 2>/dev/null
    fi
    return 1
  fi
}

e2e_finish() {
  echo "$E2E_PASSED passed, $E2E_FAILED failed"
  # What the program said is the first thing wanted about a failure.
  if [ "$E2E_FAILED" -ne 0 ] && [ -s "$E2E_DIR/program.log" ]; then
    echo "--- the program's output (last 40 lines)"; tail -n 40 "$E2E_DIR/program.log"
  fi
  [ "$E2E_FAILED" -eq 0 ]
}

# A display of its own: Xvfb picks a free number and reports it, so that
# suites run side by side never race for the same one.
e2e_start_display() {
  local n
  # -noreset keeps the keymap set below when the last client goes.
  e2e_spawn xvfb Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$E2E_DIR/display"
  e2e_wait_for 20 test -s "$E2E_DIR/display" || { echo "Xvfb did not start"; exit 1; }
  n=$(head -1 "$E2E_DIR/display")
  export DISPLAY=":$n"
  e2e_wait_for 30 xdpyinfo || { echo "Xvfb did not start"; exit 1; }
  # The keymap every X session starts with, console switches included.
  setxkbmap -layout us -option ""
  # Letters beyond the US layout get keys of their own, so that typing them
  # does not depend on xdotool changing the keymap mid-typing.
  xmodmap -e 'keycode 252 = adiaeresis Adiaeresis' -e 'keycode 253 = odiaeresis Odiaeresis' \
          -e 'keycode 254 = udiaeresis Udiaeresis' -e 'keycode 255 = ssharp'
  e2e_spawn openbox openbox
  e2e_wait_for 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || { echo "no window manager"; exit 1; }
}

e2e_start_tray() {
  e2e_spawn trayer trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel --height 48 --expand false --SetDockType true
  TRAYER_PID=$LAST_PID
  e2e_wait_for 30 sh -c 'xdotool search --classname trayer' || { echo "no tray host"; exit 1; }
}

e2e_start_server() {
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=localhost" \
    -keyout "$E2E_DIR/key.pem" -out "$E2E_DIR/cert.pem" >/dev/null 2>&1
  SERVER_LOG="$E2E_DIR/requests.log"
  CONNECTION_LOG="$E2E_DIR/connections.log"  # one line per TLS handshake: time and the host named
  : >"$SERVER_LOG"
  : >"$CONNECTION_LOG"
  # shellcheck disable=SC2086  # E2E_SERVER_OPTIONS: extra words for the server (the benchmarks' --timed)
  e2e_spawn server python3 "$E2E_SOURCE/server.py" ${E2E_SERVER_OPTIONS:-} --cert "$E2E_DIR/cert.pem" --key "$E2E_DIR/key.pem" \
    --log "$SERVER_LOG" --cookie-log "$E2E_DIR/cookies.log" --connection-log "$CONNECTION_LOG" --port-file "$E2E_DIR/port"
  e2e_wait_for 30 test -s "$E2E_DIR/port" || { echo "test server did not start"; exit 1; }
  SERVER_PORT=$(cat "$E2E_DIR/port")
}

# The hotkey the program ships with, and the same keys as xdotool names them.
SHIPPED_HOTKEY=$(head -1 "$E2E_SOURCE/../../assets/hotkey.txt" | tr -d '\r')
SHIPPED_HOTKEY_KEYS=$(echo "$SHIPPED_HOTKEY" | sed 's/CTRL/ctrl/; s/SHIFT/shift/; s/ALT/alt/; s/WIN/super/')

# The engine's flag that trusts the test server's own certificate (by its key),
# so that the engine treats its pages as it would a service's: it caches them.
e2e_trust_server_flag() {
  echo "--ignore-certificate-errors-spki-list=$(openssl x509 -in "$E2E_DIR/cert.pem" -pubkey -noout |
    openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | base64)"
}

# The program's files as a build tree has them: the executable and its modules.
PROGRAM_FILES=(quorvel quorvel_program.so quorvel_webview.so quorvel_desktop_x11.so quorvel_desktop_wayland.so)
# e2e_copy_program FROM TO
e2e_copy_program() { (cd "$1" && cp "${PROGRAM_FILES[@]}" "$2/"); }

# e2e_launch_program [ARGS...]: the real program, run from a folder of its own
# (E2E_PROGRAM_DIR, when set) so that its hotkey.txt is the test's
# (HOTKEY_FILE_TEXT, when set, is written there first), its web view sent to
# the local server (E2E_CERT_FLAG: how the engine takes the server's
# certificate). Returns at once.
e2e_launch_program() {
  local flags="--host-resolver-rules=\"MAP * 127.0.0.1:$SERVER_PORT\" ${E2E_CERT_FLAG:---ignore-certificate-errors}"
  PROGRAM_DIR="${E2E_PROGRAM_DIR:-$E2E_DIR/program}"
  mkdir -p "$PROGRAM_DIR"
  e2e_copy_program "$QUORVEL_DIR" "$PROGRAM_DIR"
  if [ -n "${HOTKEY_FILE_TEXT+set}" ]; then printf '%s\r\n' "$HOTKEY_FILE_TEXT" >"$PROGRAM_DIR/hotkey.txt"; fi
  # As root the engine needs its sandbox off (E2E_SANDBOX_ON: leave it as the user has it).
  if [ "$(id -u)" -eq 0 ] && [ -z "${E2E_SANDBOX_ON:-}" ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
  QTWEBENGINE_CHROMIUM_FLAGS="$flags" e2e_spawn program "$PROGRAM_DIR/quorvel" "$@"
  PROGRAM_PID=$LAST_PID
  PROGRAM_WINDOW=""  # the server gives a new program the ids an ended one had
}

# e2e_start_program [ARGS...]: launched as above, and waited for until its window shows.
e2e_start_program() {
  e2e_launch_program "$@"
  e2e_wait_for 20 program_window || { echo "the program's window did not appear"; cat "$E2E_DIR/program.log"; exit 1; }
  PROGRAM_WINDOW=$(program_window)
}

program_window() {  # the program's visible main window
  xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name 'Quorvel Translator' 2>/dev/null | head -1 | grep .
}

# program_exits_0: the program ends within 30 s, with exit status 0.
program_exits_0() {
  e2e_wait_for 30 sh -c "! kill -0 $PROGRAM_PID 2>/dev/null" && wait "$PROGRAM_PID"
}

# page_loaded_after TEXT: the page of the latest request with TEXT has fired
# its load event (a server started with --timed has its pages report it).
page_loaded_after() {
  awk -v t="$1" 'index($0, t) { seen = 1; loaded = 0 } seen && /GET \/__loaded/ { loaded = 1 } END { exit !loaded }' "$SERVER_LOG"
}

# Waits until the server has seen a request for a line matching the pattern.
wait_for_request() {
  e2e_wait_for "${2:-20}" grep -qF -- "$1" "$SERVER_LOG"
}

# The text of the focused single-line edit box, read as a user would: select all, copy.
focused_edit_text() {
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null
}

active_is_program() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$(program_window)" ]
}

# frame_centred WINDOW: the window's frame is as far from the left edge of the
# screen as from the right, and from the top as from the bottom, give or take
# a pixel. (xwininfo, not xdotool: xdotool adds the client's offset inside the
# frame to its position.)
frame_centred() {
  local x y w h fl fr ft fb dx dy
  read -r x y w h <<<"$(xwininfo -id "$1" |
    awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
         /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}')"
  read -r fl fr ft fb <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
  dx=$(((x - fl) - (1280 - x - w - fr)))
  dy=$(((y - ft) - (1024 - y - h - fb)))
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]
}

# program_centred WIDTH: the client area is WIDTH wide and the frame centred.
program_centred() {
  [ "$(xwininfo -id "$PROGRAM_WINDOW" | awk '/^ *Width:/ {print $NF}')" = "$1" ] && frame_centred "$PROGRAM_WINDOW"
}

# The program's icons embedded in the notification area (windows named after the program).
# A box shown while the window is in the tray has the same name and class as
# the icon; the window manager manages the box, while the icon is embedded.
managed() { xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$1")\b"; }
tray_icon_windows() {
  local w
  for w in $(xwininfo -root -tree | grep '"quorvel": ("quorvel" "quorvel")' | awk '{print $1}'); do
    managed "$w" || echo "$w"
  done
}
tray_icon_count() { tray_icon_windows | grep -c .; }
tray_icon_window() { tray_icon_windows | head -1; }
# program_box [CAPTION]: a message box of the program, a window of its own
# that the window manager manages (not the tray icon), captioned with the
# program's name unless CAPTION is given.
program_box() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name "^${1:-quorvel}\$" 2>/dev/null); do
    [ "$w" != "${PROGRAM_WINDOW:-}" ] && managed "$w" && { echo "$w"; return 0; }
  done
  return 1
}
no_box() { ! program_box >/dev/null; }
edit_text() { xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+e; focused_edit_text; }  # what the text box holds
clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
window_mapped() { xwininfo -id "$PROGRAM_WINDOW" | grep -q 'IsViewable'; }
window_in_client_list() { xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$PROGRAM_WINDOW")"; }
window_minimized() { xprop -id "$PROGRAM_WINDOW" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
# Where the main window is: in the tray (no window, no taskbar entry, one
# icon), back in front, or minimized the ordinary way with a taskbar entry.
in_tray() { ! window_mapped && ! window_in_client_list && [ "$(tray_icon_count)" -eq 1 ]; }
back() { window_mapped && window_in_client_list && ! window_minimized && active_is_program; }
minimized_in_taskbar() { window_minimized && window_in_client_list && ! window_mapped; }

# type_lookup WORD: typed into the program's text box, then Enter.
type_lookup() {
  xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+e ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
}

# start_source TEXT: another program (a small Qt window), focused, with TEXT
# selected; the one started before ends. Sets SOURCE_PID and SOURCE_WINDOW.
SOURCE_PID=""
start_source() {
  [ -n "$SOURCE_PID" ] && kill "$SOURCE_PID" 2>/dev/null  # one at a time: no doubt where the focus is
  e2e_spawn source "$QUORVEL_DIR/tests/selection_source" "$1"
  SOURCE_PID=$LAST_PID
  e2e_wait_for 30 sh -c "xdotool search --all --onlyvisible --pid $SOURCE_PID --name 'selection source'" || return 1
  SOURCE_WINDOW=$(xdotool search --all --onlyvisible --pid "$SOURCE_PID" --name 'selection source' | head -1)
  xdotool windowactivate --sync "$SOURCE_WINDOW"
}

cmdline_has() { tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | grep -q -- "$2"; }
renderers() {  # the program's renderers: started as --type=renderer, or forked by its zygote
  local pids=" $PROGRAM_PID " changed=1 pid ppid
  while [ "$changed" = 1 ]; do
    changed=0
    while read -r pid ppid; do
      case "$pids" in *" $ppid "*) case "$pids" in *" $pid "*) ;; *) pids="$pids$pid "; changed=1 ;; esac ;; esac
    done < <(ps -e -o pid=,ppid=)
  done
  for pid in $pids; do
    ppid=$(ps -o ppid= -p "$pid" 2>/dev/null) || continue
    if cmdline_has "$pid" '--type=renderer' || cmdline_has "${ppid// /}" '--type=zygote'; then echo "$pid"; fi
  done
}
no_renderer() { [ -z "$(renderers)" ]; }
has_renderer() { [ -n "$(renderers)" ]; }
