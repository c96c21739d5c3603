#!/usr/bin/env bash
# The web view against pages that misbehave and a renderer that dies: dialogs
# never hold Close, other programs start only on the user's yes, new windows
# open in the view, a dead page comes back, a page let go in the tray is not
# fetched again before a new lookup, a page cannot keep itself from being
# left, and a root start without the sandbox flag is reported instead of
# ending the program.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
e2e_start_tray
# --timed: the page reports its load event, so the tray can wait for the page.
E2E_SERVER_OPTIONS=--timed e2e_start_server

# Programs the desktop would start for an address: a stand-in that only notes each call.
mkdir -p "$E2E_DIR/bin"
LAUNCHED="$E2E_DIR/launched"
: >"$LAUNCHED"
for handler in xdg-open xdg-email gio kde-open5 kfmclient exo-open gnome-open; do
  printf '#!/bin/sh\necho "$0 $*" >>"%s"\n' "$LAUNCHED" >"$E2E_DIR/bin/$handler"
  chmod +x "$E2E_DIR/bin/$handler"
done
export PATH="$E2E_DIR/bin:$PATH"

requests() { grep -cF -- "$1" "$SERVER_LOG"; }
requested_twice() { [ "$(requests "$1")" -ge 2 ]; }
never_requested() { ! grep -qF -- "$1" "$SERVER_LOG"; }
nothing_launched() { [ ! -s "$LAUNCHED" ]; }

# --- As root without the sandbox flag: a box that says what to do, and the program goes on.
if [ "$(id -u)" -eq 0 ]; then
  E2E_SANDBOX_ON=1 e2e_start_program
  type_lookup 'Wald'
  check "root without the sandbox flag: the error box" e2e_wait_for 20 program_box
  check "the program still runs" kill -0 "$PROGRAM_PID"
  check "nothing was fetched" never_requested 'search=Wald'
  xdotool windowactivate --sync "$(program_box)" key Return
  check "after the box the window is usable" e2e_wait_for 30 no_box
  xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+c
  check "and Close ends it with exit code 0" program_exits_0
else
  echo "SKIP: the root start needs root"
fi

HOTKEY_FILE_TEXT="$SHIPPED_HOTKEY" e2e_start_program

# --- Links for other programs, new windows and pop-ups.
type_lookup 'trap-links'
check "the page with the links is in" wait_for_request 'GET /__ready?search=trap-links'
sleep 1  # the page's own tries at a pop-up and another program
check "no box without a click" no_box
check "nothing started without a click" nothing_launched
xdotool mousemove --window "$PROGRAM_WINDOW" 100 300 click 1
check "a click on a mailto: link asks first" e2e_wait_for 30 program_box
check "nothing started while the box is open" nothing_launched
xdotool windowactivate --sync "$(program_box)" key Escape
check "the box goes on Escape" e2e_wait_for 30 no_box
sleep 0.5
check "and nothing started after no" nothing_launched
xdotool mousemove --window "$PROGRAM_WINDOW" 100 300 click 1
e2e_wait_for 30 program_box
xdotool windowactivate --sync "$(program_box)" key alt+o
check "after yes the desktop's handler gets the address" e2e_wait_for 30 grep -q 'mailto:someone@example.org' "$LAUNCHED"
check "and only that one" [ "$(wc -l <"$LAUNCHED")" -eq 1 ]

xdotool mousemove --window "$PROGRAM_WINDOW" 700 300 click 1
check "a link to a new window opens in the view" wait_for_request 'GET /opened HTTP'
check "in no window of its own" [ "$(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | wc -l)" -le 2 ]
check "the script's pop-up stayed blocked" never_requested 'GET /popup'

# --- A renderer that dies comes back by itself; one that dies again at once gets the error page.
e2e_wait_for 30 has_renderer
kill -9 $(renderers)
check "a killed renderer: the page is fetched again by itself" e2e_wait_for 20 requested_twice 'GET /opened HTTP'
e2e_wait_for 30 has_renderer
kill -9 $(renderers)
sleep 3  # time for a reload that must not come
check "killed again at once: no endless reloading" [ "$(requests 'GET /opened HTTP')" -eq 2 ]
check "the program still runs" kill -0 "$PROGRAM_PID"
xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+r
check "Refresh on the error page loads the page that failed" e2e_wait_for 20 sh -c "[ \$(grep -cF 'GET /opened HTTP' '$SERVER_LOG') -ge 3 ]"
type_lookup 'Nacht'
check "and looks up again" wait_for_request $'GET /?search=Nacht HTTP/1.1\tdict.leo.org'

# --- A lookup from the tray does not fetch the page that was let go.
type_lookup 'Baum'
e2e_wait_for 30 page_loaded_after $'GET /?search=Baum HTTP/1.1' || { echo "the page did not load"; exit 1; }
xdotool windowminimize "$PROGRAM_WINDOW"
check "in the tray the page is let go" e2e_wait_for 20 no_renderer
mark=$(wc -l <"$SERVER_LOG")
e2e_spawn source "$QUORVEL_DIR/tests/selection_source" "Haus"
SOURCE_PID=$LAST_PID
e2e_wait_for 30 sh -c "xdotool search --all --onlyvisible --pid $SOURCE_PID --name 'selection source'"
xdotool windowactivate --sync "$(xdotool search --all --onlyvisible --pid "$SOURCE_PID" --name 'selection source' | head -1)"
xdotool key "$SHIPPED_HOTKEY_KEYS"
check "a lookup from the tray" wait_for_request $'GET /?search=Haus HTTP/1.1'
sleep 1  # a fetch of the old page that must not come
check "without the old page fetched first" sh -c "! tail -n +$((mark + 1)) '$SERVER_LOG' | grep -q 'search=Baum'"
kill "$SOURCE_PID"

# --- A page that asks to be kept: a new lookup leaves it all the same.
type_lookup 'trap-leave'
check "the page that asks to be kept is in" wait_for_request 'GET /__ready?search=trap-leave'
xdotool mousemove --window "$PROGRAM_WINDOW" 400 400 click 1  # the engine asks only after the user touched the page
type_lookup 'Wiese'
check "a lookup leaves it without a question" wait_for_request $'GET /?search=Wiese HTTP/1.1'
check "  (no box)" no_box

# --- A page that loops alert(): Close still ends the program.
type_lookup 'trap-alert'
check "the alert page is in" wait_for_request 'GET /__ready?search=trap-alert'
sleep 1  # the loop is running
check "no dialog of the page shows" no_box
xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+c
check "Alt+C ends the program with exit code 0" program_exits_0
e2e_finish
