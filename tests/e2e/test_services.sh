#!/usr/bin/env bash
# Started with argument 1: the second service, a wider window, centred; then
# back to the first service by the user.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
e2e_start_server
e2e_start_program 1

check "started with 1: client width 855, centred" e2e_wait_for 30 program_centred 855

xdotool key --window "$PROGRAM_WINDOW" alt+e
xdotool type --delay 20 'Haus'
xdotool key Return
check "lookup goes to the second service" wait_for_request $'GET /search?direction=auto&query=Haus HTTP/1.1\twww.linguee.de'

# The user picks the first service in the service list.
xdotool mousemove --window "$PROGRAM_WINDOW" 180 90 click 1
sleep 0.5
xdotool key Up Return
narrow() { eval "$(xdotool getwindowgeometry --shell "$PROGRAM_WINDOW")"; [ "$WIDTH" = 809 ]; }
check "first service again: client width 809" e2e_wait_for 30 narrow
xdotool key --window "$PROGRAM_WINDOW" alt+e
xdotool key Return
check "lookup goes to the first service" wait_for_request $'GET /?search=Haus HTTP/1.1\tdict.leo.org'

# From off-centre, choosing the second service widens and centres the window at once.
xdotool windowmove "$PROGRAM_WINDOW" 40 60
sleep 0.3
xdotool mousemove --window "$PROGRAM_WINDOW" 180 90 click 1
sleep 0.5
xdotool key Down Return
check "second service chosen off-centre: width 855, centred again" e2e_wait_for 30 program_centred 855
e2e_finish
