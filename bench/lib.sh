# Shared by the benchmark drivers: sourced after BENCH_DIR, ROOT and BUILD are set.
# Installs what is missing, brings in the end-to-end tests' desktop set-up and
# defines the measuring steps.
PY=/usr/bin/python3  # Debian's python: the one python3-xlib installs into

# bench_needs FILE...: the build's program, its modules and these other files of
# the build, or a word to build first.
bench_needs() {
  local f
  for f in "${PROGRAM_FILES[@]}" "$@"; do
    [ -e "$BUILD/$f" ] || { echo "no $BUILD/$f: build first (bash scripts/build.sh)" >&2; exit 1; }
  done
}

"$ROOT/scripts/install-deps.sh" || exit 1
if ! dpkg-query -W -f='${Status}' python3-xlib 2>/dev/null | grep -q "install ok installed"; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y -q python3-xlib >/dev/null ||
    { $sudo apt-get update -q >/dev/null && $sudo apt-get install -y -q python3-xlib >/dev/null; } || exit 1
fi

E2E_SOURCE="$ROOT/tests/e2e"
QUORVEL_DIR=$BUILD
source "$E2E_SOURCE/desktop.sh"

now() { echo "${EPOCHREALTIME/,/.}"; }  # no fork; some locales write a comma
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", (b - a) * 1000 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
plus() { awk -v t="$1" -v d="$2" 'BEGIN { printf "%.6f", t + d }'; }
sleep_until() { sleep "$(awk -v t="$1" -v n="$(now)" 'BEGIN { d = t - n; print (d > 0 ? d : 0) }')"; }
forget_pid() { local keep=() p; for p in "${E2E_PIDS[@]}"; do [ "$p" = "$1" ] || keep+=("$p"); done; E2E_PIDS=("${keep[@]}"); }
gone() {  # gone PID: exited (a zombie still answers kill -0)
  local s
  s=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  s=${s##*) }
  [ "${s%% *}" = Z ]
}
fail() { echo "FAILED: $*" >&2; [ -f "$E2E_DIR/measured.log" ] && tail -20 "$E2E_DIR/measured.log" >&2; exit 1; }

bench_start_server() {  # the tests' server, stamping each request with its time
  E2E_SERVER_OPTIONS=--timed e2e_start_server
}

bench_program_flags() {  # after bench_start_server: the web view sent to the local server
  BENCH_FLAGS="--host-resolver-rules=\"MAP * 127.0.0.1:$SERVER_PORT\" --ignore-certificate-errors"
  if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
}

# A copy of the program of its own, so that the hotkey.txt beside it
# (CTRL+SHIFT+F12) is the benchmark's; started as the measured process.
bench_start_program() {
  PROGRAM_DIR="$E2E_DIR/program"
  rm -rf "$PROGRAM_DIR"
  mkdir -p "$PROGRAM_DIR"
  e2e_copy_program "$BUILD" "$PROGRAM_DIR"
  printf 'CTRL+SHIFT+F12\r\n' >"$PROGRAM_DIR/hotkey.txt"
  QTWEBENGINE_CHROMIUM_FLAGS="$BENCH_FLAGS" start_measured "$PROGRAM_DIR/quorvel"
}

# start_measured COMMAND...: starts it, waits for its first viewable top-level
# window; sets MEASURED_PID, START_TIME, MAP_TIME, MAP_MS, WINDOW. The watcher is connected
# and listening before the process starts, so no poll interval is involved.
start_measured() {
  rm -f "$E2E_DIR/ready" "$E2E_DIR/pid"
  e2e_spawn watch "$PY" "$BENCH_DIR/xbench.py" watch "$E2E_DIR/ready" "$E2E_DIR/pid"
  local watcher=$LAST_PID
  e2e_wait_for 10 test -s "$E2E_DIR/ready" || fail "window watcher did not start"
  local t0
  t0=$(now)
  START_TIME=$t0
  e2e_spawn measured "$@"
  MEASURED_PID=$LAST_PID
  echo "$MEASURED_PID" >"$E2E_DIR/pid"
  e2e_wait_for 60 gone "$watcher" || fail "no window within 60 s: $*"
  wait "$watcher" || fail "window watcher failed"
  forget_pid "$watcher"
  read -r MAP_TIME WINDOW <"$E2E_DIR/watch.log"
  MAP_MS=$(ms "$t0" "$MAP_TIME")
}

stop_measured() {  # ends the measured process and whatever it started
  local tree p
  tree=$("$PY" "$BENCH_DIR/xbench.py" tree "$MEASURED_PID")
  kill "$MEASURED_PID" 2>/dev/null
  e2e_wait_for 10 gone "$MEASURED_PID" || kill -KILL "$MEASURED_PID" 2>/dev/null
  wait "$MEASURED_PID" 2>/dev/null
  forget_pid "$MEASURED_PID"
  for p in $tree; do  # web engine helpers normally leave with their parent
    e2e_wait_for 5 gone "$p" || kill "$p" 2>/dev/null
  done
}

tree_pss() {  # "kB processes others" of the measured process tree
  "$PY" "$BENCH_DIR/xbench.py" pss "$MEASURED_PID"
}

request_time() {  # request_time TEXT AFTER: server time of the first matching request line since AFTER
  awk -F'\t' -v text="$1" -v after="$2" 'index($2, text) && $1 >= after { print $1; exit }' "$SERVER_LOG"
}
has_request() { [ -n "$(request_time "$@")" ]; }

# timed_lookup WORD [DELAY_MS]: types it into the edit box (DELAY_MS between keys,
# 30 unless given) and presses Enter a key's time after the last letter; sets
# PRESS_TIME, REQUEST_TIME, LOOKUP_MS.
timed_lookup() {
  local delay=${2:-30}
  xdotool key --window "$WINDOW" alt+e
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay "$delay" "$1"
  if [ -n "${2:-}" ]; then sleep "$(awk -v d="$delay" 'BEGIN { print d / 1000 }')"; else sleep 0.3; fi
  PRESS_TIME=$("$PY" "$BENCH_DIR/xbench.py" key Return) || fail "could not press Enter"
  e2e_wait_for 60 has_request "search=$1" "$PRESS_TIME" || fail "no request for '$1' within 60 s"
  REQUEST_TIME=$(request_time "search=$1" "$PRESS_TIME")
  LOOKUP_MS=$(ms "$PRESS_TIME" "$REQUEST_TIME")
}

# wait_loaded AFTER: waits for the page's load report since AFTER; sets LOADED_TIME.
wait_loaded() {
  e2e_wait_for 30 has_request "GET /__loaded" "$1" || fail "the result page did not finish loading"
  LOADED_TIME=$(request_time "GET /__loaded" "$1")
}

# bench_source TEXT: the other program of the hotkey benchmarks (the tests'
# start_source), focused, with TEXT selected; stop_source ends it.
bench_source() {
  start_source "$1" || fail "the selection source did not show"
  [ "$(xdotool getactivewindow)" = "$SOURCE_WINDOW" ] || fail "the selection source does not have the focus"
}
stop_source() {
  [ -n "$SOURCE_PID" ] || return 0
  kill "$SOURCE_PID" 2>/dev/null
  wait "$SOURCE_PID" 2>/dev/null
  forget_pid "$SOURCE_PID"
  SOURCE_PID=""
}

# hotkey WORD [HOLD_MS]: Ctrl+Shift+F12 through XTest, released HOLD_MS after
# the press (at once unless given); sets HOTKEY_PRESS, HOTKEY_REQUEST and
# HOTKEY_MS, press to the request for WORD.
hotkey() {
  local press
  HOTKEY_PRESS=$("$PY" "$BENCH_DIR/xbench.py" key Control_L+Shift_L+F12 "${2:-0}") || fail "could not press the hotkey"
  press=$HOTKEY_PRESS
  e2e_wait_for 30 has_request "search=$1" "$press" || fail "no request for '$1' within 30 s of the hotkey"
  HOTKEY_REQUEST=$(request_time "search=$1" "$press")
  HOTKEY_MS=$(ms "$press" "$HOTKEY_REQUEST")
}

ROW_WIDTH=28
# note_others COUNT...: PSS splits shared pages among every process mapping
# them, so other quorvel or web engine processes make it read low; say so.
note_others() {
  local most
  most=$(printf '%s\n' "$@" | sort -n | tail -1)
  [ "$most" -gt 0 ] || return 0
  echo "  note: $most other quorvel or web engine processes were running; shared pages made PSS read low"
  NOISY=1
}

row() {  # row LABEL VALUE...: median, min and max
  local label=$1; shift
  read -r med lo hi < <("$PY" "$BENCH_DIR/xbench.py" stats "$@")
  printf '%-*s %8s %8s %8s\n' "$ROW_WIDTH" "$label" "$med" "$lo" "$hi"
}
header() { printf '%-*s %8s %8s %8s\n' "$ROW_WIDTH" "" median min max; }
