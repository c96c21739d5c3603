#!/usr/bin/env bash
# The web session lasts: a cookie set by a service comes back after a
# restart, and a page the service lets be cached is not fetched again when the
# window comes back out of the tray. A second copy running at once works too.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
e2e_start_tray
# --timed: the page reports its load event, so the tray can wait for the page.
E2E_SERVER_OPTIONS="--timed --set-cookie consent=given$$" e2e_start_server
export E2E_CERT_FLAG
E2E_CERT_FLAG=$(e2e_trust_server_flag)
COOKIES="$E2E_DIR/cookies.log"
export HOTKEY_FILE_TEXT="$SHIPPED_HOTKEY"  # no box at the second start

lookup() {  # lookup WORD: typed, and the request waited for
  type_lookup "$1"
  wait_for_request "GET /?search=$1 " 30
}
close_program() {
  xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+c
  e2e_wait_for 20 sh -c "! kill -0 $PROGRAM_PID 2>/dev/null"
}
requests_for() { grep -c "GET /?search=$1 " "$SERVER_LOG"; }

e2e_start_program
lookup Eins
check "first answer sets the cookie; the first request has none" grep -q $'^GET /?search=Eins HTTP/1.1\t$' "$COOKIES"
close_program
check "the session is stored in the user's data folder" test -d "$XDG_DATA_HOME/quorvel/web"
check "nothing of it beside the program" [ "$(ls "$PROGRAM_DIR")" = "$(printf '%s\n' hotkey.txt "${PROGRAM_FILES[@]}" | sort)" ]

e2e_start_program
lookup Zwei
check "after a restart the request carries the cookie" grep -q $'^GET /?search=Zwei HTTP/1.1\t.*consent=given'$$ "$COOKIES"

# A result page the server lets be cached for 10 minutes, shown again after the tray.
lookup Drei
e2e_wait_for 30 page_loaded_after "GET /?search=Drei " || { echo "the page did not load"; exit 1; }
xdotool windowminimize "$PROGRAM_WINDOW"
e2e_wait_for 10 sh -c "! xwininfo -id $PROGRAM_WINDOW | grep -q IsViewable"
e2e_wait_for 30 no_renderer  # the page let go in the tray
xdotool mousemove --window "$(tray_icon_window)" 5 5 click 1
e2e_wait_for 10 window_mapped
sleep 2  # a fetch of the page shown again would come now ...
lookup Vier  # ... and certainly before this one
check "the page shown again came from the cache" [ "$(requests_for Drei)" -eq 1 ]
check "the cache is in the user's cache folder" test -d "$XDG_CACHE_HOME/quorvel/web"

# A second copy beside the first: both look up.
FIRST_PID=$PROGRAM_PID FIRST_WINDOW=$PROGRAM_WINDOW
# A hotkey of its own: the first copy holds the shipped one (a box would say so).
HOTKEY_FILE_TEXT="CTRL+SHIFT+F11" E2E_PROGRAM_DIR="$E2E_DIR/second" e2e_start_program
lookup Fuenf
check "a second copy running at once looks up" [ "$(requests_for Fuenf)" -eq 1 ]
kill -TERM "$PROGRAM_PID"
check "the second copy ends" e2e_wait_for 20 sh -c "! kill -0 $PROGRAM_PID 2>/dev/null"
PROGRAM_PID=$FIRST_PID PROGRAM_WINDOW=$FIRST_WINDOW
lookup Sechs
check "and the first still does" [ "$(requests_for Sechs)" -eq 1 ]
close_program
e2e_finish
