#!/usr/bin/env bash
# Installs what the program and the tests need and this machine lacks,
# builds the program and the tests, and runs every test: unit, window (Qt's
# offscreen platform), end-to-end (a private Xvfb desktop) and Wayland.
# A line per step; the whole output of each step is in build/logs/.
# Arguments go to ctest. QUORVEL_LIST_PACKAGES=1 prints the Debian packages
# it installs, and stops.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${QUORVEL_LIST_PACKAGES:-}" ]; then exec "$root/scripts/install-deps.sh" tests --list; fi
build=${BUILD_DIR:-$root/build}
logs=$build/logs
source "$root/scripts/steps.sh"

step "$logs/install.log" "Installing what the program and the tests need" "$root/scripts/install-deps.sh" tests
step "$logs/configure.log" "Configuring with the tests" \
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TESTS=ON
step "$logs/build.log" "Building the program and the tests" cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure "$@"
