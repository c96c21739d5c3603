#!/usr/bin/env bash
# Start to window and memory at rest of the installed program next to the
# build tree's, measured side by side (alternating runs on one desktop).
# Usage: bash bench/installed_vs_build.sh [RUNS]   (default 5; BUILD_DIR or ./build)
BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$BENCH_DIR/.." && pwd)
RUNS=${1:-5}
BUILD=${BUILD_DIR:-$ROOT/build}

[[ $RUNS =~ ^[1-9][0-9]*$ ]] || { echo "usage: bash bench/installed_vs_build.sh [RUNS]" >&2; exit 2; }

source "$BENCH_DIR/lib.sh"
bench_needs

PREFIX="$E2E_DIR/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || fail "install into $PREFIX failed"
# The same hotkey text for both, so that both start the same way.
cp "$PREFIX/share/quorvel/hotkey.txt" "$E2E_DIR/build-hotkey.txt"
[ -f "$BUILD/hotkey.txt" ] && cp "$BUILD/hotkey.txt" "$E2E_DIR/saved-hotkey.txt"
trap 'if [ -f "$E2E_DIR/saved-hotkey.txt" ]; then cp "$E2E_DIR/saved-hotkey.txt" "$BUILD/hotkey.txt"; fi; e2e_cleanup' EXIT
cp "$E2E_DIR/build-hotkey.txt" "$BUILD/hotkey.txt"

e2e_start_display
echo "Build tree: $BUILD/quorvel; installed: $PREFIX/bin/quorvel; $RUNS runs each, alternating,"
echo "display $DISPLAY (Xvfb + openbox). Window time and PSS as in startup_memory.sh."
echo

NOISY=0
declare -a B_MAP B_PSS I_MAP I_PSS
measure() {  # measure PROGRAM: sets M_MAP, M_PSS, M_OTHERS
  start_measured "$1"
  M_MAP=$MAP_MS
  sleep_until "$(plus "$MAP_TIME" 2)"
  read -r pss _ M_OTHERS < <(tree_pss)
  M_PSS=$(mib "$pss")
  stop_measured
}
for run in $(seq 1 "$RUNS"); do
  # Which goes first alternates, so that neither always meets a warmer cache.
  if [ $((run % 2)) -eq 1 ]; then order="build installed"; else order="installed build"; fi
  for which in $order; do
    if [ "$which" = build ]; then
      measure "$BUILD/quorvel"; B_MAP+=("$M_MAP"); B_PSS+=("$M_PSS"); bo=$M_OTHERS
    else
      measure "$PREFIX/bin/quorvel"; I_MAP+=("$M_MAP"); I_PSS+=("$M_PSS"); io=$M_OTHERS
    fi
  done
  echo "run $run: build tree ${B_MAP[-1]} ms, ${B_PSS[-1]} MiB; installed ${I_MAP[-1]} ms, ${I_PSS[-1]} MiB"
  note_others "$bo" "$io"
done

echo
header
row "build: start to window (ms)" "${B_MAP[@]}"
row "installed: start to window" "${I_MAP[@]}"
row "build: PSS at rest (MiB)" "${B_PSS[@]}"
row "installed: PSS at rest" "${I_PSS[@]}"
[ "$NOISY" -eq 0 ] || echo "(other quorvel or web engine processes ran during some runs: PSS values read low there)"
