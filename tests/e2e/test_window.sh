#!/usr/bin/env bash
# What a person sees of the window: it appears centred and stays put; long
# texts arrive whole; message boxes belong to the window or stand in front.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
e2e_start_server

# The place of the window, sampled every 10 ms from before it exists until a
# second after it was first viewable.
TRACK="$E2E_DIR/track.txt"
"$QUORVEL_DIR/tests/window_track" 'Quorvel Translator' 1 60 >"$TRACK" &
TRACK_PID=$!
E2E_PIDS+=("$TRACK_PID")
e2e_start_program
wait "$TRACK_PID"

# first_viewable_centred: at its first viewable sample the frame (by the
# extents the window ends with) is as far from the left edge as from the right,
# and from the top as from the bottom, give or take a pixel.
first_viewable_centred() {
  awk 'NR == 1 { sw = $2; sh = $3; next }
       $2 == 1 && !x { x = $3; y = $4; w = $5; h = $6 }
       { l = $7; r = $8; t = $9; b = $10 }
       END {
         if (!x || l < 0) exit 1
         dx = (x - l) - (sw - (x + w + r)); dy = (y - t) - (sh - (y + h + b))
         exit !(dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)
       }' "$TRACK"
}
never_moves_once_viewable() {
  awk 'NR == 1 { next } $2 == 1 && !seen { seen = 1; x = $3; y = $4 }
       seen && ($3 != x || $4 != y) { moved = 1 }
       END { exit !(seen && !moved) }' "$TRACK"
}
check "centred at its first viewable sample" first_viewable_centred
check "never moves in its first second" never_moves_once_viewable
[ "$E2E_FAILED" -eq 0 ] && [ -z "${SHOW_TRACK:-}" ] || cat "$TRACK"

# A box shown while the window is on the screen belongs to it: transient for
# it, modal, without minimize and maximize; a click on the window gives the
# focus back to the box; the keypad's Enter closes it. For the About box and
# for an error box (Back with no earlier page).
BOX_CAPTION=Description
box_window() { program_box "$BOX_CAPTION"; }
box_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$(box_window)" ]; }
box_gone() { ! box_window; }
transient_for_program() {
  xprop -id "$(box_window)" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$PROGRAM_WINDOW")"
}
box_modal() { xprop -id "$(box_window)" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL; }
# The box asks for neither (Motif hints: functions given, without minimize 0x8
# and maximize 0x10); openbox grants no maximize, but keeps minimize for every
# dialog whatever it asks (minimizing a box then takes its window along).
no_minimize_or_maximize() {
  local flags functions
  read -r flags functions _ <<<"$(xprop -id "$(box_window)" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')"
  [ $((flags & 1)) -eq 1 ] && [ $((functions & 0x19)) -eq 0 ] &&
    ! xprop -id "$(box_window)" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE
}
for box in "Description 549 76 About" "quorvel 125 20 Back"; do
  read -r BOX_CAPTION x y what <<<"$box"
  xdotool mousemove --window "$PROGRAM_WINDOW" "$x" "$y" click 1
  check "$what opens its box" e2e_wait_for 30 box_active
  check "$what: the box is transient for the window" transient_for_program
  check "$what: the box is modal" box_modal
  check "$what: the box asks for neither minimize nor maximize" no_minimize_or_maximize
  xdotool mousemove --window "$PROGRAM_WINDOW" 150 50 click 1
  sleep 0.5
  check "$what: a click on the window leaves the focus with the box" e2e_wait_for 30 box_active
  xdotool key KP_Enter
  check "$what: keypad Enter closes the box" e2e_wait_for 30 box_gone
done

# The keypad's Enter looks up as Return does.
xdotool key --window "$PROGRAM_WINDOW" alt+e
xdotool type --delay 20 'Baum'
xdotool key KP_Enter
check "keypad Enter in the text box looks up" wait_for_request $'GET /?search=Baum HTTP/1.1\tdict.leo.org'

# A pasted text of 40,000 characters reaches the server whole.
python3 -c "import string; print((string.ascii_lowercase * 2000)[:39999] + 'Z', end='')" >"$E2E_DIR/long.txt"
e2e_spawn xclip xclip -quiet -selection clipboard -i "$E2E_DIR/long.txt"
e2e_wait_for 30 sh -c 'xclip -o -selection clipboard | grep -q Z'
xdotool key --window "$PROGRAM_WINDOW" alt+e
xdotool key ctrl+a ctrl+v Return
check "40,000 pasted characters reach the server whole" \
  wait_for_request "GET /?search=$(cat "$E2E_DIR/long.txt") HTTP/1.1"

BOX_CAPTION=Description
xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+c
e2e_wait_for 30 sh -c "! kill -0 $PROGRAM_PID"

# Later starts place the window with the frame the window manager drew at the
# last one, without waiting for its answer: as centred and as still. A frame
# remembered wrong (another theme since) costs one move to the centre, and the
# right one is remembered.
MEMORY="$XDG_CACHE_HOME/quorvel/frame-extents"
check "the frame is remembered for the next start" test -s "$MEMORY"
REAL_FRAME=$(cat "$MEMORY")
last_sample_centred() {
  awk 'NR == 1 { sw = $2; sh = $3; next } $2 == 1 { x = $3; y = $4; w = $5; h = $6; l = $7; r = $8; t = $9; b = $10 }
       END {
         dx = (x - l) - (sw - (x + w + r)); dy = (y - t) - (sh - (y + h + b))
         exit !(x && dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)
       }' "$TRACK"
}
for memory in remembered "0 0 0 0"; do
  if [ "$memory" = remembered ]; then what="with the remembered frame"; else what="with a frame remembered wrong"; echo "$memory" >"$MEMORY"; fi
  "$QUORVEL_DIR/tests/window_track" 'Quorvel Translator' 1 60 >"$TRACK" &
  TRACK_PID=$!
  E2E_PIDS+=("$TRACK_PID")
  HOTKEY_FILE_TEXT=$SHIPPED_HOTKEY e2e_start_program
  wait "$TRACK_PID"
  if [ "$memory" = remembered ]; then
    check "$what: centred at its first viewable sample" first_viewable_centred
    check "$what: never moves in its first second" never_moves_once_viewable
  else
    check "$what: centred within its first second" last_sample_centred
  fi
  [ "$E2E_FAILED" -eq 0 ] && [ -z "${SHOW_TRACK:-}" ] || cat "$TRACK"
  check "$what: the frame it got is remembered" e2e_wait_for 10 sh -c "[ \"\$(cat '$MEMORY')\" = '$REAL_FRAME' ]"
  xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+c
  e2e_wait_for 30 sh -c "! kill -0 $PROGRAM_PID"
done

# Before the window is shown a box stands alone: centred and in front.
HOTKEY_FILE_TEXT='CTRL+NOSUCHKEY'
e2e_launch_program
check "a box before the window is shown is in front" e2e_wait_for 20 box_active
box_centred() { frame_centred "$(box_window)"; }
not_held_by_hidden_window() {
  local main
  main=$(xdotool search --all --pid "$PROGRAM_PID" --name 'Quorvel Translator' | head -1)
  # A window never shown may have no X window yet: then nothing can hold the box.
  [ -z "$main" ] || ! xprop -id "$(box_window)" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")"
}
check "and centred on the screen" box_centred
check "and not held by the hidden window" not_held_by_hidden_window
xdotool key Return
check "closing it shows the window" e2e_wait_for 20 program_window
e2e_finish
