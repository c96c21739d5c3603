#!/usr/bin/env bash
# Pictures of the real program for docs/: the window, the About box and an
# error box, taken on a private virtual display (Xvfb, openbox) so that they
# show what the program looks like now. Builds first unless NO_BUILD is set.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
export QUORVEL_DIR=${BUILD_DIR:-$root/build}
[ -n "${NO_BUILD:-}" ] || bash "$root/scripts/build.sh" >/dev/null || exit 1
E2E_SOURCE=$root/tests/e2e
source "$E2E_SOURCE/desktop.sh"
out=$root/docs

e2e_start_display
e2e_start_server
HOTKEY_FILE_TEXT=$SHIPPED_HOTKEY  # the hotkey box shows what the program ships with
e2e_start_program

# shoot NAME WINDOW: the window with the frame the window manager drew.
shoot() {
  sleep 0.5  # the last repaint after the focus moved
  import -frame -window "$2" "$out/$1.png" && echo "docs/$1.png"
}
visible_box() {  # a box of the program with this caption
  xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name "^$1\$" 2>/dev/null | head -1 | grep .
}

# The longest language pair, chosen in its list, and a word typed.
xdotool mousemove --window "$PROGRAM_WINDOW" 220 114 click 1
sleep 0.5
xdotool key Down Down Return
xdotool key --window "$PROGRAM_WINDOW" alt+e
xdotool type --delay 20 'casa'
shoot window "$PROGRAM_WINDOW"

xdotool mousemove --window "$PROGRAM_WINDOW" 549 76 click 1  # About
e2e_wait_for 10 visible_box Description || { echo "no About box"; exit 1; }
shoot about "$(visible_box Description)"
xdotool key Return

xdotool mousemove --window "$PROGRAM_WINDOW" 125 20 click 1  # Back, with no earlier page
e2e_wait_for 10 visible_box quorvel || { echo "no error box"; exit 1; }
shoot error "$(visible_box quorvel)"
xdotool key Return

xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+c
e2e_wait_for 10 sh -c "! kill -0 $PROGRAM_PID"
