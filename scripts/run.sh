#!/usr/bin/env bash
# Installs what building and running the program needs and this machine
# lacks, builds the program (not the tests), and starts it; arguments go to
# the program. With no display set, it runs on a virtual one (Xvfb).
# A line per step; the whole output of each step is in build/logs/.
# QUORVEL_LIST_PACKAGES=1 prints the Debian packages it installs, and stops.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${QUORVEL_LIST_PACKAGES:-}" ]; then exec "$root/scripts/install-deps.sh" program --list; fi
build=${BUILD_DIR:-$root/build}
logs=$build/logs
source "$root/scripts/steps.sh"

step "$logs/install.log" "Installing what the program needs" "$root/scripts/install-deps.sh" program
# A build tree made by test.sh keeps its tests; a new one gets none.
tests=OFF
if grep -q '^QUORVEL_TESTS:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then tests=ON; fi
step "$logs/configure.log" "Configuring" \
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TESTS=$tests
step "$logs/build.log" "Building the program" cmake --build "$build" -j"$(nproc)" --target quorvel

# The web engine refuses to run as root unless its sandbox is off.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

if [ -z "${DISPLAY:-}" ]; then
  echo "No display set: running on a virtual display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$build/quorvel" "$@"
fi
echo "Starting $build/quorvel"
exec "$build/quorvel" "$@"
