#!/usr/bin/env bash
# Start-up time, first-lookup latency and memory of the real program on a
# private X desktop, next to a bare Qt Widgets window of the same size.
# Usage: bash bench/startup_memory.sh [RUNS]   (default 5; BUILD_DIR or ./build)
BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$BENCH_DIR/.." && pwd)
RUNS=${1:-5}
BUILD=${BUILD_DIR:-$ROOT/build}
WORD1=house
WORD2=garden

[[ $RUNS =~ ^[1-9][0-9]*$ ]] || { echo "usage: bash bench/startup_memory.sh [RUNS]" >&2; exit 2; }

source "$BENCH_DIR/lib.sh"
bench_needs

e2e_start_display
bench_start_server
g++ -O2 -fPIC -std=c++17 "$BENCH_DIR/bare_window.cpp" -o "$E2E_DIR/bare_window" \
  $(pkg-config --cflags --libs Qt6Widgets) || fail "bare window did not build"

bench_program_flags

echo "Program: $BUILD/quorvel, $RUNS runs, display $DISPLAY (Xvfb + openbox)"
echo "Window time: process start (timestamp just before fork) to the X event that makes"
echo "its first top-level window viewable (MapNotify, seen by an Xlib client listening on"
echo "SubstructureNotify of the root). PSS: sum of Pss in smaps_rollup over the process"
echo "and all its descendants. Lookup: Enter sent through XTest to the request line read"
echo "by the local HTTPS server."
echo

NOISY=0
declare -a A_MAP A_PSS0 A_REQ1 A_REQ2 A_PSS1 B_MAP B_PSS T_MAP
for run in $(seq 1 "$RUNS"); do
  QTWEBENGINE_CHROMIUM_FLAGS="$BENCH_FLAGS" start_measured "$BUILD/quorvel"
  map=$MAP_MS
  title=$(xdotool getwindowname "$WINDOW" 2>/dev/null)
  [[ $title == *"Quorvel Translator"* ]] || fail "first window is '$title', not the main window"
  sleep_until "$(plus "$MAP_TIME" 2)"
  read -r pss0 n0 o0 < <(tree_pss)

  timed_lookup "$WORD1"
  req1=$LOOKUP_MS; req1_time=$REQUEST_TIME
  wait_loaded "$req1_time"
  loaded=$LOADED_TIME
  sleep_until "$(plus "$loaded" 3)"
  read -r pss1 n1 o1 < <(tree_pss)

  timed_lookup "$WORD2"
  req2=$LOOKUP_MS
  stop_measured

  start_measured "$E2E_DIR/bare_window"
  bmap=$MAP_MS
  sleep_until "$(plus "$MAP_TIME" 2)"
  read -r bpss _ o2 < <(tree_pss)
  stop_measured

  start_measured "$E2E_DIR/bare_window" text
  tmap=$MAP_MS
  stop_measured

  A_MAP+=("$map"); A_PSS0+=("$(mib "$pss0")"); A_REQ1+=("$req1"); A_REQ2+=("$req2"); A_PSS1+=("$(mib "$pss1")")
  B_MAP+=("$bmap"); B_PSS+=("$(mib "$bpss")"); T_MAP+=("$tmap")
  echo "run $run: window $map ms, PSS $(mib "$pss0") MiB ($n0 proc); first request $req1 ms," \
    "page loaded +$(ms "$req1_time" "$loaded") ms, PSS then $(mib "$pss1") MiB ($n1 proc);" \
    "later request $req2 ms; bare window $bmap ms, $(mib "$bpss") MiB; with text $tmap ms"
  note_others "$o0" "$o1" "$o2"
done

echo
header
row "start to window (ms)" "${A_MAP[@]}"
row "PSS at rest (MiB)" "${A_PSS0[@]}"
row "first lookup request (ms)" "${A_REQ1[@]}"
row "later lookup request (ms)" "${A_REQ2[@]}"
row "PSS after lookup (MiB)" "${A_PSS1[@]}"
row "bare Qt window (ms)" "${B_MAP[@]}"
row "bare Qt window PSS (MiB)" "${B_PSS[@]}"
row "bare window, text (ms)" "${T_MAP[@]}"
[ "$NOISY" -eq 0 ] || echo "(other quorvel or web engine processes ran during some runs: PSS values read low there)"
# BENCH_KEEP=DIR keeps the last run's logs (server requests with times, program output).
if [ -n "${BENCH_KEEP:-}" ]; then mkdir -p "$BENCH_KEEP" && cp "$E2E_DIR"/*.log "$BENCH_KEEP"/; fi
