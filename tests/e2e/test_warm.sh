#!/usr/bin/env bash
# The web engine starts once the user turns to the edit box, not before, and
# getting it ready requests nothing: the services see the same requests, in
# the same order, and only once Enter is pressed.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
e2e_start_server
e2e_start_program

# The engine's helper processes are the program's children.
engine_running() { [ "$(pgrep -P "$PROGRAM_PID" | wc -l)" -gt 0 ]; }
engine_idle() { ! engine_running; }
requests() { cat "$SERVER_LOG"; }
no_request() { [ ! -s "$SERVER_LOG" ]; }

# Nothing can be waited for here: the engine must stay away, so give it time to come.
sleep 2
check "at rest, no engine process" engine_idle

xdotool key --window "$PROGRAM_WINDOW" alt+e
check "the edit box taking the focus starts the engine" e2e_wait_for 20 engine_running
xdotool type --delay 120 'Haus'
sleep 3  # the engine up and its connection hint given
check "getting ready and typing request nothing" no_request
xdotool key Return
check "Enter looks the word up" wait_for_request $'GET /?search=Haus HTTP/1.1\tdict.leo.org'

# The other service, chosen once the engine runs: readied for, not asked.
windows_shown() { xdotool search --onlyvisible --pid "$PROGRAM_PID" | wc -l; }
shown_before=$(windows_shown)
xdotool mousemove --window "$PROGRAM_WINDOW" 180 90 click 1
e2e_wait_for 30 eval '[ "$(windows_shown)" -gt "$shown_before" ]'  # the list is open
xdotool key Down Return
sleep 2
check "choosing the other service requests nothing" [ "$(requests | wc -l)" -eq 1 ]
xdotool key --window "$PROGRAM_WINDOW" alt+e
xdotool key Return
check "Enter looks the word up there" wait_for_request $'GET /search?direction=auto&query=Haus HTTP/1.1\twww.linguee.de'
expected=$'GET /?search=Haus HTTP/1.1\tdict.leo.org\nGET /search?direction=auto&query=Haus HTTP/1.1\twww.linguee.de'
check "the requests are the lookups, in order, and nothing else" [ "$(requests)" = "$expected" ]
e2e_finish
