#!/usr/bin/env bash
# Minimizing moves the window into the notification area; a click on the
# icon brings it back; with the tray host gone the window is an ordinary
# minimized one, and the icon comes back with the host.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
e2e_start_tray
e2e_start_server
e2e_start_program
check "no icon at start" [ "$(tray_icon_count)" -eq 0 ]


xdotool windowminimize "$PROGRAM_WINDOW"
check "minimized: window and taskbar entry gone, one icon shown" e2e_wait_for 30 in_tray

xdotool mousemove --window "$(tray_icon_window)" 5 5 click 1
check "left click on the icon: window back, not minimized, active" e2e_wait_for 30 back
check "the icon stays" [ "$(tray_icon_count)" -eq 1 ]

xdotool windowminimize "$PROGRAM_WINDOW"
check "minimized again: still exactly one icon" e2e_wait_for 30 in_tray

xdotool mousemove --window "$(tray_icon_window)" 5 5 click 3
sleep 0.5
xdotool mousemove --window "$(tray_icon_window)" 5 5 click 2
sleep 0.5
check "right and middle clicks do nothing" in_tray

xdotool mousemove --window "$(tray_icon_window)" 5 5 click --repeat 2 --delay 80 1
check "double click: window back" e2e_wait_for 30 back
sleep 0.5
check "and stays back" back

# A window covered by another comes to the front on a click.
xdotool windowminimize "$PROGRAM_WINDOW"
e2e_wait_for 30 in_tray
# The tray host dies with the window in it: the window must stay reachable.
kill "$TRAYER_PID"
wait "$TRAYER_PID" 2>/dev/null
check "tray host gone: the window is a minimized window in the taskbar" e2e_wait_for 20 minimized_in_taskbar
e2e_start_tray
check "tray host restarted: the icon is back" e2e_wait_for 20 sh -c '[ "$(xwininfo -root -tree | grep -c "\"quorvel\": (\"quorvel\" \"quorvel\")")" -eq 1 ]'
sleep 1  # time for a wrong move back into the tray to show
check "and the window stays minimized in the taskbar" minimized_in_taskbar
xdotool mousemove --window "$(tray_icon_window)" 5 5 click 1
check "and a click on it still brings the window back" e2e_wait_for 30 back
xdotool windowminimize "$PROGRAM_WINDOW"
check "minimized again: into the tray that came back" e2e_wait_for 20 in_tray
sleep 0.5  # past the double-click time: a second click so soon counts as a double click
xdotool mousemove --window "$(tray_icon_window)" 5 5 click 1
check "and out of it again by a click" e2e_wait_for 20 back

# After the restore the browser view still works.
xdotool key --window "$PROGRAM_WINDOW" alt+e
xdotool type --delay 20 'Baum'
xdotool key Return
check "a lookup after the restore" wait_for_request $'GET /?search=Baum HTTP/1.1\tdict.leo.org'

xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+c
check "closing ends the program" e2e_wait_for 30 sh -c "! kill -0 $PROGRAM_PID"
check "closing removes the icon" e2e_wait_for 30 sh -c '[ "$(xwininfo -root -tree | grep -c "\"quorvel\": (\"quorvel\" \"quorvel\")")" -eq 0 ]'
e2e_finish
