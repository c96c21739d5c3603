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
e2e_finish
