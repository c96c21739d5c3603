#!/usr/bin/env bash
# Start-up time, first-lookup latency and memory of the real program on a
# private X desktop, next to a bare Qt Widgets window of the same size.
# Usage: bash bench/startup_memory.sh [RUNS]   (default 5; BUILD_DIR or ./build)
BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$BENCH_DIR/.." && pwd)
RUNS=${1:-5}
BUILD=${BUILD_DIR:-$ROOT/build}
PY=/usr/bin/python3  # Debian's python: the one python3-xlib installs into
WORD1=house
WORD2=garden

[[ $RUNS =~ ^[1-9][0-9]*$ ]] || { echo "usage: bash bench/startup_memory.sh [RUNS]" >&2; exit 2; }
[ -x "$BUILD/quorvel" ] || { echo "no $BUILD/quorvel: build first (bash scripts/build.sh)" >&2; exit 1; }

"$ROOT/scripts/install-deps.sh" || exit 1
if ! dpkg-query -W -f='${Status}' python3-xlib 2>/dev/null | grep -q "install ok installed"; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y -q python3-xlib >/dev/null ||
    { $sudo apt-get update -q >/dev/null && $sudo apt-get install -y -q python3-xlib >/dev/null; } || exit 1
fi

source "$ROOT/tests/e2e/desktop.sh"

now() { echo "${EPOCHREALTIME/,/.}"; }  # no fork; some locales write a comma
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", (b - a) * 1000 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
sleep_until() { sleep "$(awk -v t="$1" -v n="$(now)" 'BEGIN { d = t - n; print (d > 0 ? d : 0) }')"; }
forget_pid() { local keep=() p; for p in "${E2E_PIDS[@]}"; do [ "$p" = "$1" ] || keep+=("$p"); done; E2E_PIDS=("${keep[@]}"); }
gone() {  # gone PID: exited (a zombie still answers kill -0)
  local s
  s=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  s=${s##*) }
  [ "${s%% *}" = Z ]
}
fail() { echo "FAILED: $*" >&2; [ -f "$E2E_DIR/measured.log" ] && tail -20 "$E2E_DIR/measured.log" >&2; exit 1; }

bench_start_server() {  # the tests' server set-up, with the timestamping copy
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=localhost" \
    -keyout "$E2E_DIR/key.pem" -out "$E2E_DIR/cert.pem" >/dev/null 2>&1
  SERVER_LOG="$E2E_DIR/requests.log"
  : >"$SERVER_LOG"
  e2e_spawn server "$PY" "$BENCH_DIR/server.py" --cert "$E2E_DIR/cert.pem" --key "$E2E_DIR/key.pem" \
    --log "$SERVER_LOG" --port-file "$E2E_DIR/port"
  e2e_wait_for 10 test -s "$E2E_DIR/port" || { echo "bench server did not start"; exit 1; }
  SERVER_PORT=$(cat "$E2E_DIR/port")
}

# start_measured COMMAND...: starts it, waits for its first viewable top-level
# window; sets MEASURED_PID, MAP_TIME, MAP_MS, WINDOW. The watcher is connected
# and listening before the process starts, so no poll interval is involved.
start_measured() {
  rm -f "$E2E_DIR/ready" "$E2E_DIR/pid"
  e2e_spawn watch "$PY" "$BENCH_DIR/xbench.py" watch "$E2E_DIR/ready" "$E2E_DIR/pid"
  local watcher=$LAST_PID
  e2e_wait_for 10 test -s "$E2E_DIR/ready" || fail "window watcher did not start"
  local t0
  t0=$(now)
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

# lookup WORD: types it into the edit box and presses Enter; sets PRESS_TIME, REQUEST_TIME, LOOKUP_MS.
lookup() {
  xdotool key --window "$WINDOW" alt+e
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 30 "$1"
  sleep 0.3
  PRESS_TIME=$("$PY" "$BENCH_DIR/xbench.py" key Return) || fail "could not press Enter"
  e2e_wait_for 60 has_request "search=$1" "$PRESS_TIME" || fail "no request for '$1' within 60 s"
  REQUEST_TIME=$(request_time "search=$1" "$PRESS_TIME")
  LOOKUP_MS=$(ms "$PRESS_TIME" "$REQUEST_TIME")
}

e2e_start_display
bench_start_server
g++ -O2 -fPIC -std=c++17 "$BENCH_DIR/bare_window.cpp" -o "$E2E_DIR/bare_window" \
  $(pkg-config --cflags --libs Qt6Widgets) || fail "bare window did not build"

flags="--host-resolver-rules=\"MAP * 127.0.0.1:$SERVER_PORT\" --ignore-certificate-errors"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

echo "Program: $BUILD/quorvel, $RUNS runs, display $DISPLAY (Xvfb + openbox)"
echo "Window time: process start (timestamp just before fork) to the X event that makes"
echo "its first top-level window viewable (MapNotify, seen by an Xlib client listening on"
echo "SubstructureNotify of the root). PSS: sum of Pss in smaps_rollup over the process"
echo "and all its descendants. Lookup: Enter sent through XTest to the request line read"
echo "by the local HTTPS server."
echo

NOISY=0
declare -a A_MAP A_PSS0 A_REQ1 A_REQ2 A_PSS1 B_MAP B_PSS
for run in $(seq 1 "$RUNS"); do
  QTWEBENGINE_CHROMIUM_FLAGS="$flags" start_measured "$BUILD/quorvel"
  map=$MAP_MS
  title=$(xdotool getwindowname "$WINDOW" 2>/dev/null)
  [[ $title == *"Quorvel Translator"* ]] || fail "first window is '$title', not the main window"
  sleep_until "$(awk -v t="$MAP_TIME" 'BEGIN { printf "%.6f", t + 2 }')"
  read -r pss0 n0 o0 < <(tree_pss)

  lookup "$WORD1"
  req1=$LOOKUP_MS; req1_time=$REQUEST_TIME
  e2e_wait_for 30 has_request "GET /__loaded" "$req1_time" || fail "the first result page did not finish loading"
  loaded=$(request_time "GET /__loaded" "$req1_time")
  sleep_until "$(awk -v t="$loaded" 'BEGIN { printf "%.6f", t + 3 }')"
  read -r pss1 n1 o1 < <(tree_pss)

  lookup "$WORD2"
  req2=$LOOKUP_MS
  stop_measured

  start_measured "$E2E_DIR/bare_window"
  bmap=$MAP_MS
  sleep_until "$(awk -v t="$MAP_TIME" 'BEGIN { printf "%.6f", t + 2 }')"
  read -r bpss _ o2 < <(tree_pss)
  stop_measured

  A_MAP+=("$map"); A_PSS0+=("$(mib "$pss0")"); A_REQ1+=("$req1"); A_REQ2+=("$req2"); A_PSS1+=("$(mib "$pss1")")
  B_MAP+=("$bmap"); B_PSS+=("$(mib "$bpss")")
  echo "run $run: window $map ms, PSS $(mib "$pss0") MiB ($n0 proc); first request $req1 ms," \
    "page loaded +$(ms "$req1_time" "$loaded") ms, PSS then $(mib "$pss1") MiB ($n1 proc);" \
    "later request $req2 ms; bare window $bmap ms, $(mib "$bpss") MiB"
  others=$((o0 > o1 ? (o0 > o2 ? o0 : o2) : (o1 > o2 ? o1 : o2)))
  if [ "$others" -gt 0 ]; then
    echo "  note: $others other quorvel or web engine processes were running; shared pages made PSS read low"
    NOISY=1
  fi
done

row() {  # row LABEL VALUE...
  local label=$1; shift
  read -r med lo hi < <("$PY" "$BENCH_DIR/xbench.py" stats "$@")
  printf '%-28s %8s %8s %8s\n' "$label" "$med" "$lo" "$hi"
}
echo
printf '%-28s %8s %8s %8s\n' "" median min max
row "start to window (ms)" "${A_MAP[@]}"
row "PSS at rest (MiB)" "${A_PSS0[@]}"
row "first lookup request (ms)" "${A_REQ1[@]}"
row "later lookup request (ms)" "${A_REQ2[@]}"
row "PSS after lookup (MiB)" "${A_PSS1[@]}"
row "bare Qt window (ms)" "${B_MAP[@]}"
row "bare Qt window PSS (MiB)" "${B_PSS[@]}"
[ "$NOISY" -eq 0 ] || echo "(other quorvel or web engine processes ran during some runs: PSS values read low there)"
# BENCH_KEEP=DIR keeps the last run's logs (server requests with times, program output).
if [ -n "${BENCH_KEEP:-}" ]; then mkdir -p "$BENCH_KEEP" && cp "$E2E_DIR"/*.log "$BENCH_KEEP"/; fi
