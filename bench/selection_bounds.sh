#!/usr/bin/env bash
# Memory and time of a hotkey press against selection owners that flood, never
# answer or hold huge texts, with the real program on a private X desktop.
# Usage: bash bench/selection_bounds.sh [RUNS]   (default 3; BUILD_DIR or ./build)
BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$BENCH_DIR/.." && pwd)
RUNS=${1:-3}
BUILD=${BUILD_DIR:-$ROOT/build}
CAP_KIB=1024
BIG=$((300 * 1024 * 1024))

[[ $RUNS =~ ^[1-9][0-9]*$ ]] || { echo "usage: bash bench/selection_bounds.sh [RUNS]" >&2; exit 2; }

source "$BENCH_DIR/lib.sh"
bench_needs tests/selection_owner
ROW_WIDTH=36

e2e_start_display
bench_start_server
bench_program_flags

start_program() {
  bench_start_program
}
status_kib() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }  # status_kib PID VmRSS|VmHWM

# The selection's owner: the tests' misbehaving one, focused.
OWNER_PID=""
start_owner() {  # start_owner CASE
  local case=$1
  local args=("$case")
  [ "$case" = big ] && args+=("$BIG")
  e2e_spawn owner "$BUILD/tests/selection_owner" --window "${args[@]}"
  OWNER_PID=$LAST_PID
  e2e_wait_for 30 grep -q ready "$E2E_DIR/owner.log" || fail "the selection owner did not start"
  e2e_wait_for 30 sh -c "xdotool search --name '^selection owner\$'" || fail "no window of the owner"
  xdotool windowactivate --sync "$(xdotool search --name '^selection owner$' | tail -1)" || fail "no focus for the owner"
}
stop_owner() {
  local p
  for p in $(pgrep -P "$OWNER_PID" 2>/dev/null) "$OWNER_PID"; do kill "$p" 2>/dev/null; done
  wait "$OWNER_PID" 2>/dev/null
  forget_pid "$OWNER_PID"
}

read -r -a CASES <<<"${BENCH_CASES:-flood big silent storm}"  # BENCH_CASES picks some
declare -A LABEL=(
  [flood]="INCR without end, 1 MiB pieces"
  [big]="300 MiB text in 64 KiB pieces"
  [silent]="owner that never answers"
  [storm]="INCR, then only other events"
)

echo "Program: $BUILD/quorvel, $RUNS runs per case, display $DISPLAY (Xvfb + openbox), hotkey CTRL+SHIFT+F12"
echo "Each run: a fresh program, its RSS 2 s after a first lookup's page loaded (idle); a selection owner"
echo "holding CLIPBOARD and PRIMARY, with the focus in its window, where Ctrl+C takes the clipboard"
echo "anew; Ctrl+Shift+F12 through XTest; time from the press to the"
echo "MapNotify of the box (xbench.py watch), then the peak RSS of the program (VmHWM)."
echo "Target: peak < 1.5 x idle + $CAP_KIB KiB, the box within the capture's waits."
echo

declare -A TIMES=() PEAKS=() IDLES=() OVER=()
for case in "${CASES[@]}"; do
  for run in $(seq 1 "$RUNS"); do
    start_program
    # A hotkey press starts the web engine: have it up, with a page, in the idle figure.
    timed_lookup house
    wait_loaded "$REQUEST_TIME"
    sleep 2
    idle=$(status_kib "$MEASURED_PID" VmRSS)
    start_owner "$case"
    rm -f "$E2E_DIR/ready"
    e2e_spawn watch "$PY" "$BENCH_DIR/xbench.py" watch "$E2E_DIR/ready" "$E2E_DIR/pid"
    watcher=$LAST_PID
    e2e_wait_for 10 test -s "$E2E_DIR/ready" || fail "window watcher did not start"
    press=$("$PY" "$BENCH_DIR/xbench.py" key Control_L+Shift_L+F12) || fail "could not press the hotkey"
    e2e_wait_for 60 gone "$watcher" || fail "no box within 60 s ($case)"
    wait "$watcher"; forget_pid "$watcher"
    read -r box_time _ <"$E2E_DIR/watch.log"
    peak=$(status_kib "$MEASURED_PID" VmHWM)
    stop_owner
    stop_measured
    took=$(ms "$press" "$box_time")
    limit=$(awk -v i="$idle" -v c="$CAP_KIB" 'BEGIN { printf "%d", 1.5 * i + c }')
    verdict=ok; [ "$peak" -lt "$limit" ] || { verdict="OVER TARGET"; OVER[$case]=1; }
    echo "$case run $run: idle $(mib "$idle") MiB, peak $(mib "$peak") MiB (target < $(mib "$limit")) $verdict;" \
      "hotkey to box $took ms"
    TIMES[$case]+=" $took"; PEAKS[$case]+=" $(mib "$peak")"; IDLES[$case]+=" $(mib "$idle")"
  done
done

echo
header
for case in "${CASES[@]}"; do
  echo "${LABEL[$case]}:"
  # shellcheck disable=SC2086  # the lists are space-separated numbers
  row "  idle RSS (MiB)" ${IDLES[$case]}
  # shellcheck disable=SC2086
  row "  peak RSS (MiB)" ${PEAKS[$case]}
  # shellcheck disable=SC2086
  row "  hotkey to box (ms)" ${TIMES[$case]}
done
[ ${#OVER[@]} -eq 0 ] && echo "peak RSS within 1.5 x idle + 1 MiB in every run" ||
  echo "peak RSS over 1.5 x idle + 1 MiB in: ${!OVER[*]}"
if [ -n "${BENCH_KEEP:-}" ]; then mkdir -p "$BENCH_KEEP" && cp "$E2E_DIR"/*.log "$BENCH_KEEP"/; fi
