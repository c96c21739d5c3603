#!/usr/bin/env bash
# The hotkey on a desktop with the keymap every X session starts with: a
# combination the server keeps for itself is named at start; the shipped one
# looks up what is selected without side effects: a terminal's job goes on,
# the clipboard stays as the user left it, and an old clipboard is never
# looked up; in the program's own result page its selected word is taken.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
e2e_start_server

# A console switch as hotkey: a box says so at start (its words are the
# window tests' to check).
HOTKEY_FILE_TEXT="CTRL+ALT+F12" e2e_launch_program
check "CTRL+ALT+F12: a box at start" e2e_wait_for 20 program_box Description
xdotool windowactivate --sync "$(program_box Description)" key Return
check "after the box the window comes" e2e_wait_for 30 program_window
kill "$PROGRAM_PID"; wait "$PROGRAM_PID" 2>/dev/null

HOTKEY_FILE_TEXT="$SHIPPED_HOTKEY" e2e_start_program
# A box at start comes before the window (as above): with the window shown, none came.
check "the shipped hotkey starts without a box" [ -z "$(program_box Description)" ]

# keep_clipboard TEXT: another program holds TEXT as the clipboard.
keep_clipboard() {
  e2e_spawn clipboard sh -c "printf '%s' '$1' | xclip -quiet -selection clipboard"
  e2e_wait_for 30 sh -c "[ \"\$(xclip -o -selection clipboard)\" = '$1' ]"
}
requests_for() { grep -cF -- "GET /?search=$1 " "$SERVER_LOG"; }

# A word selected in the program's own result page: looked up at once, the
# clipboard untouched.
xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+e
xdotool type --delay 30 'Haus'
xdotool key Return
wait_for_request 'GET /?search=Haus '
keep_clipboard "kept-1"
page_selected() { [ "$(xclip -o -selection primary 2>/dev/null)" = "Result" ]; }
# "Result page", the heading at the page's top left, below the window's panel.
select_heading() { xdotool mousemove --window "$PROGRAM_WINDOW" 40 178 click --repeat 2 --delay 100 1; page_selected; }
check "a word is selected in the result page" e2e_wait_for 20 select_heading
xdotool key "$SHIPPED_HOTKEY_KEYS"
check "own page: its selected word is looked up" wait_for_request 'GET /?search=Result '
check "own page: the clipboard is untouched" clipboard_is "kept-1"

# A word selected in a terminal running a job: looked up from the terminal's
# selection; no Ctrl+C reaches the job.
e2e_spawn xterm xterm -geometry 40x6+60+60 -e sh -c 'printf "Katze\n"; exec sleep 600'
XTERM_PID=$LAST_PID
e2e_wait_for 30 sh -c "xdotool search --onlyvisible --pid $XTERM_PID" || { echo "no xterm"; exit 1; }
XTERM_WINDOW=$(xdotool search --onlyvisible --pid "$XTERM_PID" | head -1)
job_runs() { pgrep -x -P "$XTERM_PID" sleep >/dev/null; }
check "the terminal's job runs" e2e_wait_for 30 job_runs
keep_clipboard "kept-2"
xdotool windowactivate --sync "$XTERM_WINDOW"
terminal_selected() {
  xdotool mousemove --window "$XTERM_WINDOW" 12 8 click --repeat 2 --delay 100 1
  [ "$(xclip -o -selection primary 2>/dev/null)" = "Katze" ]
}
check "a word is selected in the terminal" e2e_wait_for 30 terminal_selected
xdotool key "$SHIPPED_HOTKEY_KEYS"
check "terminal: its selected word is looked up" wait_for_request 'GET /?search=Katze '
check "terminal: the job still runs" job_runs
check "terminal: the clipboard is untouched" clipboard_is "kept-2"

# Nothing selected, a password copied earlier: no lookup of it, the question instead.
keep_clipboard "S3cret-Passw0rd!"
e2e_spawn source "$QUORVEL_DIR/tests/selection_source" ""
SOURCE_PID=$LAST_PID
e2e_wait_for 30 sh -c "xdotool search --all --onlyvisible --pid $SOURCE_PID --name 'selection source'" || { echo "no source"; exit 1; }
xdotool windowactivate --sync "$(xdotool search --all --onlyvisible --pid "$SOURCE_PID" --name 'selection source' | head -1)"
before=$(wc -l <"$SERVER_LOG")
xdotool key "$SHIPPED_HOTKEY_KEYS"
check "nothing selected: the empty-text question is asked" e2e_wait_for 30 program_box
check "nothing selected: the old clipboard is not looked up" [ "$(tail -n +$((before + 1)) "$SERVER_LOG" | grep -c 'search=')" -eq 0 ]
check "the program still runs" kill -0 "$PROGRAM_PID"
kill "$PROGRAM_PID"; wait "$PROGRAM_PID" 2>/dev/null

# A letter hotkey after the layout changes (Y and Z swap between us and de):
# it fires on the key that carries Z now.
HOTKEY_FILE_TEXT="CTRL+ALT+Z" e2e_start_program
# press_until_request WORD: the keymap's change reaches the program a moment
# after setxkbmap returns, so the hotkey is pressed until the lookup comes.
press_until_request() {
  local deadline=$((SECONDS + 20))
  until grep -qF "GET /?search=$1 " "$SERVER_LOG"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    xdotool key ctrl+alt+z
    sleep 0.5
  done
}
for layout in de us; do
  setxkbmap -layout "$layout"
  start_source "Maus$layout"
  check "layout $layout: the letter hotkey fires on its letter" press_until_request "Maus$layout"
done
e2e_finish
