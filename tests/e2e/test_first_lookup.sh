#!/usr/bin/env bash
# The program on a real desktop: its window, a typed lookup, Home, and Close.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
# --timed: the page reports its load event, so a click can wait for the page.
E2E_SERVER_OPTIONS=--timed e2e_start_server
e2e_start_program
pages_loaded() { [ "$(grep -c 'GET /__loaded' "$SERVER_LOG")" -ge "$1" ]; }

eval "$(xdotool getwindowgeometry --shell "$PROGRAM_WINDOW")"
check "client area is 809 x 544" [ "$WIDTH x $HEIGHT" = "809 x 544" ]
check "window centred on the screen" e2e_wait_for 30 program_centred 809

# Alt+E, a word with "&", a blank and a non-ASCII letter, Enter.
xdotool key --window "$PROGRAM_WINDOW" alt+e
xdotool type --delay 30 'AT&T Bär'
xdotool key Return
check "lookup reaches the first service, text encoded" wait_for_request $'GET /?search=AT%26T%20B%C3%A4r HTTP/1.1\tdict.leo.org'

# Home, clicked with the mouse once the result page is in.
e2e_wait_for 60 pages_loaded 1
xdotool mousemove --window "$PROGRAM_WINDOW" 549 36 click 1
check "Home opens the home page" wait_for_request $'GET / HTTP/1.1\tquorvel.org'

# Back returns to the result page: with the test server's certificate the
# engine keeps no copy, so the page is asked for again.
e2e_wait_for 60 pages_loaded 2
xdotool mousemove --window "$PROGRAM_WINDOW" 125 20 click 1
check "Back returns to the result page" e2e_wait_for 20 sh -c "[ \$(grep -cF 'GET /?search=AT%26T%20B%C3%A4r ' '$SERVER_LOG') -ge 2 ]"

xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+c
check "Alt+C ends the program, with exit status 0" program_exits_0
e2e_finish
