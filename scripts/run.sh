#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program; arguments go to
# the program. With no display set, it runs on a virtual one (Xvfb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}

# The web engine refuses to run as root unless its sandbox is off.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

if [ -z "${DISPLAY:-}" ]; then
  echo "No display set: running on a virtual display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$build/quorvel" "$@"
fi
exec "$build/quorvel" "$@"
