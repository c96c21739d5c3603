#!/usr/bin/env bash
# The hotkey against selection owners that flood, hold a huge text or never
# answer: each press ends in the error box, the program stays small and goes on.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
# --timed: the page reports its load event.
E2E_SERVER_OPTIONS=--timed e2e_start_server
HOTKEY_FILE_TEXT="$SHIPPED_HOTKEY" e2e_start_program

status_kib() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$PROGRAM_PID/status"; }
# A hotkey press starts the web engine: have it up, a page shown, before the
# peak is taken as the floor.
xdotool key --window "$PROGRAM_WINDOW" alt+e
xdotool type --delay 30 'Baum'
xdotool key Return
e2e_wait_for 60 grep -q 'GET /__loaded' "$SERVER_LOG" || { echo "no page"; exit 1; }
floor=$(status_kib VmHWM)

# owner ARGS...: the tests' misbehaving owner of both selections, with the
# focus in its window, where a Ctrl+C takes the clipboard anew.
OWNER_PID=""
owner() {
  if [ -n "$OWNER_PID" ]; then kill "$OWNER_PID" 2>/dev/null; wait "$OWNER_PID" 2>/dev/null; fi
  e2e_spawn owner "$QUORVEL_DIR/tests/selection_owner" --window "$@"
  OWNER_PID=$LAST_PID
  e2e_wait_for 30 grep -q ready "$E2E_DIR/owner.log"
  e2e_wait_for 30 sh -c "xdotool search --name '^selection owner\$'"
  OWNER_WINDOW=$(xdotool search --name '^selection owner$' | tail -1)
  xdotool windowactivate --sync "$OWNER_WINDOW"
}

# Before the fix these reached gigabytes; the bound leaves room for a busy machine.
for args in "flood" "big 314572800" "silent" "storm"; do
  # shellcheck disable=SC2086  # the words are the owner's arguments
  owner $args
  xdotool key "$SHIPPED_HOTKEY_KEYS"
  check "$args: the error box comes" e2e_wait_for 60 program_box
  check "$args: the program grew by less than 64 MiB" [ "$(status_kib VmHWM)" -lt $((floor + 65536)) ]
  xdotool windowactivate --sync "$(program_box)" key Return
  check "$args: the box closes and the program goes on" e2e_wait_for 30 no_box
  check "$args: the program still runs" kill -0 "$PROGRAM_PID"
done
e2e_finish
