#!/usr/bin/env bash
# Runs a test program on a private X display of its own (Xvfb with openbox).
E2E_SOURCE=$(cd "$(dirname "$0")/e2e" && pwd)
source "$E2E_SOURCE/desktop.sh"
e2e_start_display
QT_QPA_PLATFORM=xcb "$@"
