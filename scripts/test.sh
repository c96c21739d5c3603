#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, window (Qt's
# offscreen platform) and end-to-end (a private Xvfb desktop).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
cd "$build"
ctest --output-on-failure "$@"
