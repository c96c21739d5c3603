#!/usr/bin/env bash
# The first lookup against later ones, and the hotkey in a program that has
# made no lookup against one that has, with connections that cost a network's
# round trips: the local server waits RTT_MS (default 50) before it accepts
# each new connection and again before it answers its TLS handshake.
# Usage: bash bench/warm_lookup.sh [RUNS]   (default 5; BUILD_DIR or ./build)
BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$BENCH_DIR/.." && pwd)
RUNS=${1:-5}
BUILD=${BUILD_DIR:-$ROOT/build}
RTT_MS=${RTT_MS:-50}
KEY_MS=120   # between typed letters, and from the last one to Enter
HOLD_MS=120  # the hotkey's keys held down before they are let go
# Six letters each; every lookup a word of its own, so its request cannot be mistaken.
FIRST_WORDS=(garden winter yellow silver bridge)
LATER_WORDS=(forest summer purple golden castle)
COLD_WORDS=(button candle danger empire fabric)
WARM_WORDS=(gentle hammer island jungle kettle)

[[ $RUNS =~ ^[1-9][0-9]*$ ]] || { echo "usage: bash bench/warm_lookup.sh [RUNS]" >&2; exit 2; }
[[ $RTT_MS =~ ^[0-9]+$ ]] || { echo "RTT_MS must be a whole number of milliseconds" >&2; exit 2; }

source "$BENCH_DIR/lib.sh"
bench_needs tests/selection_source

e2e_start_display
E2E_SERVER_OPTIONS="--timed --rtt $(awk -v r="$RTT_MS" 'BEGIN { print r / 1000 }')" e2e_start_server

bench_program_flags

start_program() {
  bench_start_program
  local title
  title=$(xdotool getwindowname "$WINDOW" 2>/dev/null)
  [[ $title == *"Quorvel Translator"* ]] || fail "first window is '$title', not the main window"
  sleep_until "$(plus "$MAP_TIME" 1)"
}

connections() { wc -l <"$CONNECTION_LOG"; }
# requests_between FROM TO: requests the server read in that time.
requests_between() { awk -F'\t' -v a="$1" -v b="$2" '$1 >= a && $1 < b' "$SERVER_LOG" | wc -l; }

# typed_lookup WORD: Alt+E, WORD typed a key every KEY_MS with each key's echo
# timed, Enter KEY_MS after the last; sets PRESS_TIME, REQUEST_TIME, LOOKUP_MS
# and ECHO_MS, the slowest echo.
typed_lookup() {
  local echoes
  xdotool key --window "$WINDOW" alt+e
  xdotool key --clearmodifiers ctrl+a
  sleep "$(awk -v d="$KEY_MS" 'BEGIN { print d / 1000 }')"
  echoes=$("$PY" "$BENCH_DIR/xbench.py" type "$WINDOW" "$1" "$KEY_MS") || fail "could not type '$1'"
  ECHO_MS=$("$PY" -c 'import sys; print(f"{max(float(v) for v in sys.argv[1:]):.0f}")' $echoes)
  PRESS_TIME=$("$PY" "$BENCH_DIR/xbench.py" key Return) || fail "could not press Enter"
  e2e_wait_for 60 has_request "search=$1" "$PRESS_TIME" || fail "no request for '$1' within 60 s"
  REQUEST_TIME=$(request_time "search=$1" "$PRESS_TIME")
  LOOKUP_MS=$(ms "$PRESS_TIME" "$REQUEST_TIME")
}

echo "Program: $BUILD/quorvel, $RUNS runs, display $DISPLAY (Xvfb + openbox), server RTT $RTT_MS ms"
echo "Each new connection: $RTT_MS ms before the accept, $RTT_MS ms more before the TLS answer."
echo "Lookup: Alt+E, a six-letter word typed through XTest at $KEY_MS ms a letter, Enter $KEY_MS ms after the"
echo "last one; from Enter (XTest) to the request line read by the server, and to the page's"
echo "load event (reported by the page). Hotkey: Ctrl+Shift+F12 pressed through XTest and held"
echo "$HOLD_MS ms, a fresh focused selection source each time; from the press to the request."
echo "Key echo: from a typed key to the first drawing into the window after it (X Damage)."
echo

declare -a FIRST FIRST_LOAD FIRST_ECHO LATER LATER_LOAD LATER_ECHO COLD COLD_LOAD WARM WARM_LOAD
EARLY=0
for run in $(seq 1 "$RUNS"); do
  i=$(((run - 1) % ${#FIRST_WORDS[@]}))
  suffix=""; [ "$run" -gt "${#FIRST_WORDS[@]}" ] && suffix=$run
  first=${FIRST_WORDS[$i]}$suffix later=${LATER_WORDS[$i]}$suffix
  cold=${COLD_WORDS[$i]}$suffix warm=${WARM_WORDS[$i]}$suffix

  # 1. Typed lookups: the first in a fresh program, then a later one.
  start_program
  started=$MAP_TIME
  before=$(connections)
  typed_lookup "$first"
  [ "$(requests_between "$started" "$PRESS_TIME")" -eq 0 ] || EARLY=$((EARLY + 1))
  first_ms=$LOOKUP_MS first_echo=$ECHO_MS
  wait_loaded "$REQUEST_TIME"; first_load=$(ms "$PRESS_TIME" "$LOADED_TIME")
  first_conns=$(($(connections) - before))
  sleep 1  # a user's pause between lookups
  before=$(connections)
  typed_lookup "$later"
  later_ms=$LOOKUP_MS later_echo=$ECHO_MS
  wait_loaded "$REQUEST_TIME"; later_load=$(ms "$PRESS_TIME" "$LOADED_TIME")
  later_conns=$(($(connections) - before))
  stop_measured

  # 2. The hotkey: in a fresh program, then once more in the same one.
  start_program
  bench_source "$cold"
  hotkey "$cold" "$HOLD_MS"
  cold_ms=$HOTKEY_MS
  wait_loaded "$HOTKEY_REQUEST"; cold_load=$(ms "$HOTKEY_PRESS" "$LOADED_TIME")
  sleep 1  # a user's pause between lookups
  bench_source "$warm"
  hotkey "$warm" "$HOLD_MS"
  warm_ms=$HOTKEY_MS
  wait_loaded "$HOTKEY_REQUEST"; warm_load=$(ms "$HOTKEY_PRESS" "$LOADED_TIME")
  stop_source
  stop_measured

  FIRST+=("$first_ms"); FIRST_LOAD+=("$first_load"); LATER+=("$later_ms"); LATER_LOAD+=("$later_load")
  FIRST_ECHO+=("$first_echo"); LATER_ECHO+=("$later_echo")
  COLD+=("$cold_ms"); COLD_LOAD+=("$cold_load"); WARM+=("$warm_ms"); WARM_LOAD+=("$warm_load")
  echo "run $run: first lookup $first_ms ms, loaded $first_load ms ($first_conns new connections," \
    "slowest echo $first_echo ms); later $later_ms ms, loaded $later_load ms ($later_conns new, echo $later_echo ms);" \
    "hotkey cold $cold_ms ms, loaded $cold_load ms; warm $warm_ms ms, loaded $warm_load ms"
done

ROW_WIDTH=34
echo
header
row "first lookup: Enter to request" "${FIRST[@]}"
row "later lookup: Enter to request" "${LATER[@]}"
row "first lookup: Enter to load" "${FIRST_LOAD[@]}"
row "later lookup: Enter to load" "${LATER_LOAD[@]}"
row "first word: slowest key echo" "${FIRST_ECHO[@]}"
row "later word: slowest key echo" "${LATER_ECHO[@]}"
row "hotkey, no lookup yet: to request" "${COLD[@]}"
row "hotkey, after one: to request" "${WARM[@]}"
row "hotkey, no lookup yet: to load" "${COLD_LOAD[@]}"
row "hotkey, after one: to load" "${WARM_LOAD[@]}"
ratio() { "$PY" -c 'import statistics,sys; n=sys.argv[1:]; h=len(n)//2; a=[float(x) for x in n[:h]]; b=[float(x) for x in n[h:]]; print(f"{statistics.median(a)/statistics.median(b):.2f}")' "$@"; }
echo "first / later, to request: $(ratio "${FIRST[@]}" "${LATER[@]}") x; to load: $(ratio "${FIRST_LOAD[@]}" "${LATER_LOAD[@]}") x"
echo "hotkey no lookup yet / after one, to request: $(ratio "${COLD[@]}" "${WARM[@]}") x; to load: $(ratio "${COLD_LOAD[@]}" "${WARM_LOAD[@]}") x"
echo "runs with a page request before Enter: $EARLY of $RUNS"
# BENCH_KEEP=DIR keeps the last run's logs (server requests and connections with times, program output).
if [ -n "${BENCH_KEEP:-}" ]; then mkdir -p "$BENCH_KEEP" && cp "$E2E_DIR"/*.log "$BENCH_KEEP"/; fi
