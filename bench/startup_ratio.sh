#!/usr/bin/env bash
# Start-up time and memory at rest of the program against a bare Qt Widgets
# window with one label, taking turns in one run: on the X11 desktop of the
# tests quiet and beside `stress-ng --cpu 2`, then on headless sway and KWin.
# Usage: bash bench/startup_ratio.sh [TURNS]   (default 60 turns per desktop;
#        BENCH_DESKTOPS="x11 stress sway kwin" picks desktops; BUILD_DIR or ./build;
#        BENCH_PROGRAMS="DIR..." measures the programs of these folders, each in
#        the same turns, for a before and after: folders holding quorvel and its modules;
#        BENCH_MEMORY_TURNS: in how many of the first turns memory is read, default 5)
BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$BENCH_DIR/.." && pwd)
PAIRS=${1:-60}
BUILD=${BUILD_DIR:-$ROOT/build}
DESKTOPS=${BENCH_DESKTOPS:-x11 stress sway kwin}
MEMORY_TURNS=${BENCH_MEMORY_TURNS:-5}
REST_S=2  # memory is read this long after the window appeared

[[ $PAIRS =~ ^[1-9][0-9]*$ ]] || { echo "usage: bash bench/startup_ratio.sh [TURNS]" >&2; exit 2; }
[[ $MEMORY_TURNS =~ ^[1-9][0-9]*$ ]] || { echo "BENCH_MEMORY_TURNS: a number of turns" >&2; exit 2; }

source "$BENCH_DIR/lib.sh"
source "$ROOT/tests/wayland/compositor.sh"
bench_needs
PROGRAM_SOURCES=(${BENCH_PROGRAMS:-$BUILD})
for d in "${PROGRAM_SOURCES[@]}"; do
  [ -e "$d/quorvel_program.so" ] || { echo "no program in $d" >&2; exit 1; }
done
command -v stress-ng >/dev/null || { echo "no stress-ng: bash scripts/test.sh installs it" >&2; exit 1; }

g++ -O2 -fPIC -std=c++17 "$BENCH_DIR/bare_window.cpp" -o "$E2E_DIR/bare_window" \
  $(pkg-config --cflags --libs Qt6Widgets) || fail "bare window did not build"
chmod 755 "$E2E_DIR/bare_window"
BARE=("$E2E_DIR/bare_window" text)

# Each program from a folder of its own (program1, program2...); HOTKEY (when
# not empty) is its hotkey.txt.
prepare_programs() {
  local i=0 d dir
  for d in "${PROGRAM_SOURCES[@]}"; do
    i=$((i + 1))
    dir="$E2E_DIR/program$i"
    rm -rf "$dir"
    mkdir -p "$dir"
    e2e_copy_program "$d" "$dir"
    if [ -n "$1" ]; then printf '%s\r\n' "$1" >"$dir/hotkey.txt"; fi
    if [ ${#WL_AS[@]} -gt 0 ]; then chown -R "$WL_TEST_USER:" "$dir"; fi
  done
}

# Wayland: a watcher of the compositor's own notice that the view is there,
# taken as its first frame (sway: the "new" window event, sent when the
# toplevel maps with its first buffer; KWin: a script's clientAdded, which
# KWin sends for a Wayland window once it has a buffer to show).
wl_measured() {  # wl_measured COMMAND...: sets MEASURED_PID, MAP_TIME, MAP_MS
  local watcher t0 line
  rm -f "$E2E_DIR/ready" "$E2E_DIR/pid"
  if [ "$DESKTOP" = sway ]; then
    e2e_spawn watch "$PY" "$BENCH_DIR/xbench.py" sway-watch "$SWAYSOCK" "$E2E_DIR/ready" "$E2E_DIR/pid"
    watcher=$LAST_PID
    e2e_wait_for 10 test -s "$E2E_DIR/ready" || fail "sway watcher did not start"
  fi
  t0=$(now)
  START_TIME=$t0
  wl_spawn measured "$@"
  MEASURED_PID=$LAST_PID
  echo "$MEASURED_PID" >"$E2E_DIR/pid"
  if [ "$DESKTOP" = sway ]; then
    e2e_wait_for 60 gone "$watcher" || fail "no view within 60 s: $*"
    wait "$watcher" || fail "sway watcher failed"
    forget_pid "$watcher"
    read -r MAP_TIME _ <"$E2E_DIR/watch.log"
  else
    e2e_wait_for 60 grep -aq "quorvelbench [0-9]* $MEASURED_PID\$" "$E2E_DIR/kwin.log" || fail "no window within 60 s: $*"
    line=$(grep -a "quorvelbench [0-9]* $MEASURED_PID\$" "$E2E_DIR/kwin.log" | head -1)
    MAP_TIME=$(awk -v l="$line" 'BEGIN { split(l, f, " "); for (i in f) if (f[i] == "quorvelbench") printf "%.3f", f[i + 1] / 1000 }')
  fi
  MAP_MS=$(ms "$t0" "$MAP_TIME")
}

# One start of COMMAND: "map-ms", and with "memory" first "map-ms anonymous-kB pss-kB threads".
# A start timed only ends as soon as its window is there.
measure() {
  local memory_too=""
  if [ "$1" = memory ]; then memory_too=1; fi
  shift
  if [ "$DESKTOP" = x11 ] || [ "$DESKTOP" = stress ]; then
    start_measured "$@"
  else
    wl_measured "$@"
  fi
  local map memory=""
  map=$(awk -v a="$START_TIME" -v b="$MAP_TIME" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
  if [ -n "$memory_too" ]; then
    sleep_until "$(plus "$MAP_TIME" "$REST_S")"
    memory=$("$PY" "$BENCH_DIR/xbench.py" anon "$MEASURED_PID") || fail "no memory figures of $*"
  fi
  stop_measured
  echo "$map $memory"
}

declare -A RESULT
# run_pairs LABEL: PAIRS turns; in each the bare window and every program start
# once, the order shifted by one from turn to turn. Memory is read in the
# first MEMORY_TURNS turns: it hardly moves from start to start, while a start's
# time does by tens of percent and needs many turns for a median that holds still.
run_pairs() {
  local label=$1 pair k n=$((${#PROGRAM_SOURCES[@]} + 1)) line what
  local -a names=(bare) values
  for k in $(seq 1 "${#PROGRAM_SOURCES[@]}"); do names+=("program$k"); done
  local -A map anon pss threads
  for pair in $(seq 1 "$PAIRS"); do
    line="  $label turn $pair:"
    what=time
    if [ "$pair" -le "$MEMORY_TURNS" ]; then what=memory; fi
    for k in $(seq 0 $((n - 1))); do
      local name=${names[$(((k + pair) % n))]} result
      if [ "$name" = bare ]; then
        result=$(measure "$what" "${BARE[@]}") || exit 1
      else
        result=$(measure "$what" "$E2E_DIR/$name/quorvel") || exit 1
      fi
      read -r -a values <<<"$result"
      map[$name]+="${map[$name]:+,}${values[0]}"
      line+=" $name ${values[0]} ms"
      if [ "$what" = memory ]; then
        anon[$name]+=" ${values[1]}"; pss[$name]+=" ${values[2]}"; threads[$name]+=" ${values[3]}"
        line+=" $(mib "${values[1]}")/$(mib "${values[2]}") MiB ${values[3]} thr"
      fi
      line+=";"
    done
    echo "$line"
  done
  med() { "$PY" "$BENCH_DIR/xbench.py" stats "$@" | cut -d' ' -f1; }
  # Memory in kB to the end, so that a ratio is not one of rounded figures.
  for name in "${names[@]}"; do
    # shellcheck disable=SC2086  # the lists are words
    RESULT[$label $name]="$(med ${map[$name]//,/ }) $(med ${anon[$name]}) $(med ${pss[$name]}) $(med ${threads[$name]})"
    RESULT[$label $name starts]=${map[$name]}
  done
}

echo "Programs: ${PROGRAM_SOURCES[*]} (program1...) against bare_window.cpp with one label;"
echo "$PAIRS turns per desktop, each starting every one once; memory read in the first $MEMORY_TURNS."
echo "Start: just before the fork to the window's first map (X11: the MapNotify that makes it viewable;"
echo "sway: the \"new\" window event; KWin: a script's clientAdded). Memory ${REST_S} s after: Anonymous and"
echo "Pss of /proc/PID/smaps_rollup, and the threads, of the process and its descendants."
echo

WL_AS=()
for DESKTOP in $DESKTOPS; do
  case $DESKTOP in
    x11 | stress)
      if [ -z "${X11_UP:-}" ]; then e2e_start_display; X11_UP=1; fi
      prepare_programs 'CTRL+SHIFT+F12'
      STRESS_PID=""
      if [ "$DESKTOP" = stress ]; then
        e2e_spawn stress stress-ng --cpu 2
        STRESS_PID=$LAST_PID
      fi
      echo "$DESKTOP: Xvfb + openbox${STRESS_PID:+, stress-ng --cpu 2 beside}"
      run_pairs "$DESKTOP"
      if [ -n "$STRESS_PID" ]; then kill -INT "$STRESS_PID"; wait "$STRESS_PID" 2>/dev/null; forget_pid "$STRESS_PID"; fi
      ;;
    sway | kwin)
      if [ -z "${WL_UP:-}" ]; then wl_prepare; wl_start_bus; WL_UP=1; fi
      if [ "$DESKTOP" = sway ]; then
        wl_start_sway ""
        # No portal here: with a hotkey in hotkey.txt the program's first window is the box
        # saying so; without one it is the main window, as for a user who binds a key in sway.
        prepare_programs ''
      else
        wl_start_kwin
        wl_start_portal
        prepare_programs 'CTRL+SHIFT+F12'
        # A script that stays loaded (wl_kwin_script unloads its own).
        printf 'workspace.clientAdded.connect(function (c) { print("quorvelbench " + Date.now() + " " + c.pid); });\n' \
          >"$WL_HOME/quorvelbench.js"
        chmod 644 "$WL_HOME/quorvelbench.js"
        id=$(wl_env dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript \
          "string:$WL_HOME/quorvelbench.js" string:quorvelbench | awk '/int32/ {print $2}')
        wl_env dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null
      fi
      if [ ${#WL_AS[@]} -gt 0 ]; then who="the test user $WL_TEST_USER"; else who="this user"; fi
      echo "$DESKTOP: headless, as $who"
      run_pairs "$DESKTOP"
      if [ "$DESKTOP" = kwin ]; then wl_stop "${PORTAL_PIDS[@]}"; fi
      wl_stop "$COMPOSITOR_PID"
      WAYLAND_DISPLAY=""; XDG_CURRENT_DESKTOP_VALUE=""
      ;;
    *) echo "unknown desktop $DESKTOP (x11 stress sway kwin)" >&2; exit 2 ;;
  esac
done

echo
printf '%-8s %-9s %8s %7s %13s %9s %7s %9s %7s %7s\n' desktop "" "start ms" ratio "95% range" "anon MiB" ratio "PSS MiB" ratio threads
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "x%.2f", a / b }'; }
for DESKTOP in $DESKTOPS; do
  read -r bm ba bp bt <<<"${RESULT[$DESKTOP bare]}"
  printf '%-8s %-9s %8s %7s %13s %9s %7s %9s %7s %7s\n' "$DESKTOP" bare "$bm" "" "" "$(mib "$ba")" "" "$(mib "$bp")" "" "$bt"
  for k in $(seq 1 "${#PROGRAM_SOURCES[@]}"); do
    read -r pm pa pp pt <<<"${RESULT[$DESKTOP program$k]}"
    read -r start_ratio start_range < <("$PY" "$BENCH_DIR/xbench.py" ratio "${RESULT[$DESKTOP program$k starts]}" \
      "${RESULT[$DESKTOP bare starts]}")
    printf '%-8s %-9s %8s %7s %13s %9s %7s %9s %7s %7s\n' "" "program$k" "$pm" "$start_ratio" "$start_range" \
      "$(mib "$pa")" "$(ratio "$pa" "$ba")" "$(mib "$pp")" "$(ratio "$pp" "$bp")" "$pt"
  done
done
echo "(medians; ratios to the bare window; the start's ratio holds within the 95% range in 95 of"
echo " 100 resamplings of the turns; targets: start and anonymous memory at most x1.10)"
if [ -n "${BENCH_KEEP:-}" ]; then mkdir -p "$BENCH_KEEP" && cp "$E2E_DIR"/*.log "$BENCH_KEEP"/; fi
