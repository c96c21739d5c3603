#!/usr/bin/env bash
# Instructions a start executes, from exec until the window is asked to map
# and until the process rests, counted by callgrind for the program and the bare window
# (one label) on the X11 test desktop: the same figure on a quiet and on a
# busy machine, where single start times vary by tens of percent.
#
# Usage: bash bench/startup_instructions.sh    (uses $BUILD_DIR or ./build;
#        BENCH_PROGRAMS="DIR..." counts the programs of these folders, as
#        startup_ratio.sh does)
BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$BENCH_DIR/.." && pwd)
BUILD=${BUILD_DIR:-$ROOT/build}

source "$BENCH_DIR/lib.sh"
if ! command -v valgrind >/dev/null; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y -q valgrind >/dev/null || exit 1
fi

PROGRAM_SOURCES=(${BENCH_PROGRAMS:-$BUILD})
for d in "${PROGRAM_SOURCES[@]}"; do
  [ -e "$d/quorvel_program.so" ] || { echo "no program in $d" >&2; exit 1; }
done
g++ -O2 -fPIC -std=c++17 "$BENCH_DIR/bare_window.cpp" -o "$E2E_DIR/bare_window" \
  $(pkg-config --cflags --libs Qt6Widgets) || fail "bare window did not build"

cpu_ticks() {  # cpu_ticks PID: user and system time so far
  local s
  s=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  s=${s##*) }
  set -- $s
  echo $((${12} + ${13}))
}
at_rest() {  # at_rest PID: no CPU time spent over a second
  local before
  before=$(cpu_ticks "$1") || return 1
  sleep 1
  [ "$(cpu_ticks "$1")" = "$before" ]
}

# count COMMAND...: "to-show to-rest", the instructions of one start up to the
# moment Qt has asked the X server to map the window (the first counts dumped,
# after the window's QXcbWindow::show), and from exec to the moment it rests.
count() {
  local out="$E2E_DIR/callgrind"
  rm -f "$out".*
  start_measured valgrind --tool=callgrind --dump-after='QXcbWindow::show*' --callgrind-out-file="$out.%p" "$@"
  e2e_wait_for 180 at_rest "$MEASURED_PID" || fail "not at rest within 180 s: $*"
  callgrind_control -d "$MEASURED_PID" >/dev/null 2>&1 || fail "callgrind did not dump: $*"
  e2e_wait_for 30 grep -q '^totals:' "$out.$MEASURED_PID.2" || fail "no counts of $*"
  stop_measured
  local shown rest
  shown=$(awk '/^totals:/ { print $2; exit }' "$out.$MEASURED_PID.1")
  rest=$(awk '/^totals:/ { print $2; exit }' "$out.$MEASURED_PID.2")
  echo "$shown $((shown + rest))"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "x%.2f", a / b }'; }
e2e_start_display
echo "Instructions (callgrind) on Xvfb + openbox: from exec to the window's map request, and from"
echo "exec to rest (the process spends no CPU time for a second; painting the window is part of it)."
printf '%-40s %14s %7s %14s %7s\n' "" "to map request" "" "to rest" ""
read -r bare_shown bare_rest < <(count "$E2E_DIR/bare_window" text) || exit 1
[ -n "$bare_rest" ] || exit 1
printf '%-40s %14s %7s %14s %7s\n' "bare window, one label" "$bare_shown" "" "$bare_rest" ""
i=0
for d in "${PROGRAM_SOURCES[@]}"; do
  i=$((i + 1))
  dir="$E2E_DIR/program$i"
  mkdir -p "$dir"
  e2e_copy_program "$d" "$dir"
  printf 'CTRL+SHIFT+F12\r\n' >"$dir/hotkey.txt"
  read -r shown rest < <(count "$dir/quorvel") || exit 1
  [ -n "$rest" ] || exit 1
  printf '%-40s %14s %7s %14s %7s\n' "program$i ($d)" "$shown" "$(ratio "$shown" "$bare_shown")" "$rest" \
    "$(ratio "$rest" "$bare_rest")"
done
