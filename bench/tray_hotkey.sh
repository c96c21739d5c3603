#!/usr/bin/env bash
# Memory in and out of the notification area, the restore from a click on the
# tray icon, and the hotkey's way to a lookup request, with the real program on
# a private X desktop with a tray host.
# Usage: bash bench/tray_hotkey.sh [RUNS]   (default 5; BUILD_DIR or ./build)
BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$BENCH_DIR/.." && pwd)
RUNS=${1:-5}
BUILD=${BUILD_DIR:-$ROOT/build}
WORD=house
# Each hotkey press gets a word of its own, so its request cannot be mistaken.
SHOWN_WORDS=(river stone cloud field bread)
TRAY_WORDS=(apple tiger lemon chair water)

[[ $RUNS =~ ^[1-9][0-9]*$ ]] || { echo "usage: bash bench/tray_hotkey.sh [RUNS]" >&2; exit 2; }

source "$BENCH_DIR/lib.sh"
bench_needs tests/selection_source
ROW_WIDTH=32

e2e_start_display
e2e_start_tray
bench_start_server

bench_program_flags

start_program() {
  bench_start_program
  PROGRAM_PID=$MEASURED_PID PROGRAM_WINDOW=$WINDOW  # for the desktop helpers
  local title
  title=$(xdotool getwindowname "$WINDOW" 2>/dev/null)
  [[ $title == *"Quorvel Translator"* ]] || fail "first window is '$title', not the main window"
}


# minimize: into the tray; sets TRAY_TIME, when the window was seen gone.
minimize() {
  xdotool windowminimize "$WINDOW"
  e2e_wait_for 5 in_tray || fail "minimized, but the window did not go into the tray"
  TRAY_TIME=$(now)
}

echo "Program: $BUILD/quorvel, $RUNS runs, display $DISPLAY (Xvfb + openbox + trayer), hotkey CTRL+SHIFT+F12"
echo "PSS: sum of Pss in smaps_rollup over the program and all its descendants, 3 s after"
echo "the page's load event, after the window went into the tray, and after it came back."
echo "Restore: left button pressed on the tray icon through XTest to the MapNotify that"
echo "makes the window viewable. Hotkey: Ctrl+Shift+F12 pressed through XTest to the request"
echo "line read by the local HTTPS server, a fresh focused selection source each time."
echo

NOISY=0
REFETCHED=0
OLD_FIRST=0
declare -a A_PSS1 A_PSS2 A_RESTORE A_PSS3 A_HOT1 A_HOT2
for run in $(seq 1 "$RUNS"); do
  i=$(((run - 1) % ${#SHOWN_WORDS[@]}))
  shown_word=${SHOWN_WORDS[$i]} tray_word=${TRAY_WORDS[$i]}
  if [ "$run" -gt "${#SHOWN_WORDS[@]}" ]; then shown_word+=$run tray_word+=$run; fi

  start_program
  [ "$(tray_icon_count)" -eq 0 ] || fail "a tray icon before the first minimize"

  # 1. A first lookup, the page loaded, the window shown.
  timed_lookup "$WORD"
  wait_loaded "$REQUEST_TIME"
  sleep_until "$(plus "$LOADED_TIME" 3)"
  read -r pss1 n1 o1 < <(tree_pss)

  # 2. In the tray: the page is let go.
  minimize
  sleep_until "$(plus "$TRAY_TIME" 3)"
  in_tray || fail "the window left the tray on its own"
  read -r pss2 n2 o2 < <(tree_pss)

  # 3. Back by a left click on the icon.
  read -r click_time map_time < <("$PY" "$BENCH_DIR/xbench.py" click "$(tray_icon_window)" "$WINDOW") ||
    fail "the window did not come back after a click on the tray icon"
  restore=$(ms "$click_time" "$map_time")
  e2e_wait_for 5 back || fail "after the click the window is not back in front"
  sleep_until "$(plus "$map_time" 3)"
  read -r pss3 n3 o3 < <(tree_pss)
  refetch=$(request_time "search=$WORD" "$click_time")
  if [ -n "$refetch" ]; then
    refetch_note="page requested again +$(ms "$click_time" "$refetch") ms"; REFETCHED=$((REFETCHED + 1))
  else
    refetch_note="no request"
  fi

  # 4. The hotkey, the program shown behind the focused source ...
  window_mapped || fail "the window is not shown before the hotkey"
  bench_source "$shown_word"
  hotkey "$shown_word"
  hot1=$HOTKEY_MS
  e2e_wait_for 5 back || fail "the hotkey did not bring the window to the front"
  wait_loaded "$HOTKEY_REQUEST"
  # ... and with the program in the tray, its page let go.
  minimize
  sleep_until "$(plus "$TRAY_TIME" 3)"
  bench_source "$tray_word"
  hotkey "$tray_word"
  hot2=$HOTKEY_MS
  e2e_wait_for 5 back || fail "the hotkey did not bring the window out of the tray"
  # Coming out of the tray, the let-go page may be fetched again ahead of the new one.
  old=$(request_time "search=$shown_word" "$HOTKEY_PRESS")
  if [ -n "$old" ] && awk -v a="$old" -v b="$HOTKEY_REQUEST" 'BEGIN { exit !(a <= b) }'; then
    tray_note=" (the old page requested $(ms "$old" "$HOTKEY_REQUEST") ms before it)"; OLD_FIRST=$((OLD_FIRST + 1))
  else
    tray_note=""
  fi

  stop_source
  stop_measured

  A_PSS1+=("$(mib "$pss1")"); A_PSS2+=("$(mib "$pss2")"); A_RESTORE+=("$restore"); A_PSS3+=("$(mib "$pss3")")
  A_HOT1+=("$hot1"); A_HOT2+=("$hot2")
  echo "run $run: page shown $(mib "$pss1") MiB ($n1 proc); in tray $(mib "$pss2") MiB ($n2 proc);" \
    "click to window $restore ms, $refetch_note, then $(mib "$pss3") MiB ($n3 proc);" \
    "hotkey to request $hot1 ms shown, $hot2 ms from tray$tray_note"
  note_others "$o1" "$o2" "$o3"
done

echo
header
row "PSS, page shown (MiB)" "${A_PSS1[@]}"
row "PSS, in tray (MiB)" "${A_PSS2[@]}"
row "tray click to window (ms)" "${A_RESTORE[@]}"
row "PSS, after restore (MiB)" "${A_PSS3[@]}"
row "hotkey to request, shown (ms)" "${A_HOT1[@]}"
row "hotkey to request, tray (ms)" "${A_HOT2[@]}"
echo "page requested again on restore: $REFETCHED of $RUNS runs (the untrusted test certificate keeps it out of the cache)"
echo "hotkey from tray, the old page requested before the new word: $OLD_FIRST of $RUNS runs"
[ "$NOISY" -eq 0 ] || echo "(other quorvel or web engine processes ran during some runs: PSS values read low there)"
# BENCH_KEEP=DIR keeps the last run's logs (server requests with times, program output).
if [ -n "${BENCH_KEEP:-}" ]; then mkdir -p "$BENCH_KEEP" && cp "$E2E_DIR"/*.log "$BENCH_KEEP"/; fi
