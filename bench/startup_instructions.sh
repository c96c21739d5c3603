#!/usr/bin/env bash
# Instructions a start executes, from exec until the window is up and the
# process at rest, counted by callgrind for the program and the bare window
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

# count COMMAND...: the instructions of one start, to the moment it rests.
count() {
  local out="$E2E_DIR/callgrind"
  rm -f "$out".*
  start_measured valgrind --tool=callgrind --callgrind-out-file="$out.%p" "$@"
  e2e_wait_for 180 at_rest "$MEASURED_PID" || fail "not at rest within 180 s: $*"
  callgrind_control -d "$MEASURED_PID" >/dev/null 2>&1 || fail "callgrind did not dump: $*"
  e2e_wait_for 30 grep -q '^totals:' "$out.$MEASURED_PID.1" || fail "no counts of $*"
  awk '/^totals:/ { print $2; exit }' "$out.$MEASURED_PID.1"
  stop_measured
}

e2e_start_display
echo "Instructions from exec to rest (callgrind), on Xvfb + openbox; the window's first map is"
echo "part of it, the process at rest once it spends no CPU time for a second."
bare=$(count "$E2E_DIR/bare_window" text) || exit 1
printf '%-40s %12s\n' "bare window, one label" "$bare"
i=0
for d in "${PROGRAM_SOURCES[@]}"; do
  i=$((i + 1))
  dir="$E2E_DIR/program$i"
  mkdir -p "$dir"
  e2e_copy_program "$d" "$dir"
  printf 'CTRL+SHIFT+F12\r\n' >"$dir/hotkey.txt"
  program=$(count "$dir/quorvel") || exit 1
  printf '%-40s %12s  x%s\n' "program$i ($d)" "$program" "$(awk -v a="$program" -v b="$bare" 'BEGIN { printf "%.2f", a / b }')"
done
