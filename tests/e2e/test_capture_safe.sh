#!/usr/bin/env bash
# The hotkey takes what the user selected and harms nothing: a terminal's job
# and command line survive a press (xterm, and a VTE terminal), the clipboard
# stays as it was, a focused owner's text is the answer as it is (trimmed),
# an owner that does not answer is named, and a burst of presses gives one
# lookup and at most one box.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
e2e_start_server
HOTKEY_FILE_TEXT="$SHIPPED_HOTKEY" e2e_start_program

dismiss_box() {
  xdotool windowactivate --sync "$(program_box)" key Return
  e2e_wait_for 30 no_box
}
# What kind of box is open, told by its picture: the error box shows the red
# icon of an error, the question none (a box's text cannot be read from
# outside). box_pixels TEST: how many of its pixels pass TEST.
box_pixels() {
  import -window "$(program_box)" "$E2E_DIR/box.png" 2>/dev/null &&
    convert "$E2E_DIR/box.png" -fx "$1" -format '%[fx:mean*w*h]' info: 2>/dev/null | cut -d. -f1
}
box_drawn() { [ "$(box_pixels 'r<0.3&&g<0.3&&b<0.3')" -gt 0 ]; }  # its text is there
box_is_error() { [ "$(box_pixels 'r>0.6&&g<0.4&&b<0.4')" -gt 0 ]; }
box_is_question() { e2e_wait_for 30 box_drawn && ! box_is_error; }
box_is_error_box() { e2e_wait_for 30 box_is_error; }
requests() { grep -c 'GET /?search=' "$SERVER_LOG"; }
window_named() { xdotool search --all --onlyvisible --name "^$1\$" 2>/dev/null | head -1 | grep .; }
# focus_window NAME: waits for the window and gives it the focus.
focus_window() {
  e2e_wait_for 30 window_named "$1" || return 1
  xdotool windowactivate --sync "$(window_named "$1")"
}

# What the user copied long ago, and a word selected in another program since.
e2e_spawn clipboard sh -c 'printf "S3cret-Passw0rd" | xclip -quiet -selection clipboard'
e2e_wait_for 30 clipboard_is "S3cret-Passw0rd"
e2e_spawn source "$QUORVEL_DIR/tests/selection_source" "Haus"
e2e_wait_for 30 window_named 'selection source'

# A terminal running a job, focused, owning no selection: no Ctrl+C reaches the
# job, the question comes, the clipboard is kept. terminal NAME COMMAND...
check_terminal_job() {
  local name=$1 pidfile="$E2E_DIR/$2.pid"
  check "$name: the job runs" e2e_wait_for 30 test -s "$pidfile"
  local job
  job=$(cat "$pidfile")
  focus_window "$name job"
  xdotool key "$SHIPPED_HOTKEY_KEYS"
  check "$name: the question comes" e2e_wait_for 30 program_box
  check "$name: the clipboard is kept" clipboard_is "S3cret-Passw0rd"
  check "$name: the job lives" kill -0 "$job"
  check "$name: the box is the question" box_is_question
  dismiss_box
  check "$name: the job still lives after the box" kill -0 "$job"
  check "$name: nothing was looked up" [ "$(requests)" -eq 0 ]
}

e2e_spawn xterm xterm -title "xterm job" -e sh -c 'echo $$ >"$1"; exec sleep 600' _ "$E2E_DIR/xterm.pid"
check_terminal_job xterm xterm
# A VTE terminal: one process serving its windows, named by nobody in the program.
e2e_spawn sakura sakura -t "sakura job" -x "sh -c 'echo \$\$ >$E2E_DIR/sakura.pid; exec sleep 600'"
check_terminal_job sakura sakura

# A command half typed at a shell prompt is still there after the box.
e2e_spawn prompt xterm -title "xterm prompt" -e bash --norc --noprofile -i
focus_window "xterm prompt"
xdotool type --delay 20 'echo hal'
xdotool key "$SHIPPED_HOTKEY_KEYS"
check "prompt: the question comes" e2e_wait_for 30 program_box
dismiss_box
focus_window "xterm prompt"
xdotool type --delay 20 "f >$E2E_DIR/line.out"
xdotool key Return
check "prompt: the half-typed line was kept" e2e_wait_for 30 grep -qx half "$E2E_DIR/line.out"

# owner ARGS...: the tests' selection owner, focused, holding both selections.
OWNER_PID=""
owner() {
  if [ -n "$OWNER_PID" ]; then kill "$OWNER_PID" 2>/dev/null; wait "$OWNER_PID" 2>/dev/null; fi
  : >"$E2E_DIR/owner.log"
  e2e_spawn owner "$QUORVEL_DIR/tests/selection_owner" --window "$@"
  OWNER_PID=$LAST_PID
  e2e_wait_for 30 grep -q ready "$E2E_DIR/owner.log"
  focus_window 'selection owner'
}

# The focused owner's text is the answer, trimmed, NULs dropped.
owner text '\0'
xdotool key "$SHIPPED_HOTKEY_KEYS"
check "a NUL byte only: the question comes" e2e_wait_for 30 program_box
check "a NUL byte only: the box is the question" box_is_question
dismiss_box
owner text 'word\n'
xdotool key "$SHIPPED_HOTKEY_KEYS"
check "a word and a line break: the word is looked up" wait_for_request $'GET /?search=word HTTP/1.1\tdict.leo.org'
check "no other request" [ "$(requests)" -eq 1 ]
check "the text box holds the word" [ "$(edit_text)" = "word" ]

# An owner that does not answer, or goes away mid-transfer: named, and nothing else changes.
for mode in silent vanish; do
  owner "$mode"
  xdotool key "$SHIPPED_HOTKEY_KEYS"
  check "$mode owner: a box comes" e2e_wait_for 30 program_box
  check "$mode owner: it is the error box (\"Cannot open clipboard.\")" box_is_error_box
  dismiss_box
  check "$mode owner: nothing was looked up" [ "$(requests)" -eq 1 ]
  check "$mode owner: the text box is unchanged" [ "$(edit_text)" = "word" ]
done

# A burst of presses while the hotkey's modifiers are held: one lookup, no box.
owner text 'Baum'
xdotool keydown ctrl+shift
xdotool key --repeat 8 --delay 40 F12
xdotool keyup ctrl+shift
check "burst: the word is looked up" wait_for_request 'GET /?search=Baum '
check "burst: the program comes to the front" e2e_wait_for 30 active_is_program
check "burst: one request" [ "$(grep -c 'search=Baum ' "$SERVER_LOG")" -eq 1 ]
check "burst: no box" no_box
# A burst with the program in front and nothing selected in it: one question.
xdotool windowactivate --sync "$PROGRAM_WINDOW"
xdotool key --repeat 10 --delay 30 "$SHIPPED_HOTKEY_KEYS"
check "burst in front: the question comes" e2e_wait_for 30 program_box
# The box has been drawn after every press before it was handled.
check "burst in front: the box is the question" box_is_question
check "burst in front: one box" [ "$(xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name '^quorvel$' | while read -r w; do managed "$w" && echo "$w"; done | grep -c .)" -eq 1 ]
dismiss_box
check "burst in front: no further request" [ "$(requests)" -eq 2 ]
check "the program still runs" kill -0 "$PROGRAM_PID"
e2e_finish
