#!/usr/bin/env bash
# With no notification area, minimizing is an ordinary minimize: the window
# stays reachable from the taskbar.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
e2e_start_server
e2e_start_program
xdotool windowminimize "$PROGRAM_WINDOW"
check "minimized without a tray host: still in the taskbar" e2e_wait_for 30 minimized_in_taskbar
sleep 0.5
check "and still in the taskbar a moment later" minimized_in_taskbar
xdotool windowactivate "$PROGRAM_WINDOW"
check "restored from the taskbar" e2e_wait_for 30 sh -c 'xwininfo -id '"$PROGRAM_WINDOW"' | grep -q IsViewable'
e2e_finish
