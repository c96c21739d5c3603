#!/usr/bin/env bash
# The hotkey the program ships with, on a desktop with the keymap every X
# session starts with, in another program: its selected word is looked up
# and the program comes to the front, also out of the tray.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
e2e_start_tray
e2e_start_server
HOTKEY_FILE_TEXT="$SHIPPED_HOTKEY" e2e_start_program

in_front() { window_mapped && ! window_minimized && active_is_program; }

# From the tray with nothing to copy: the question comes first, and closing it
# brings the window back instead of ending the program.
xdotool windowminimize "$PROGRAM_WINDOW"
e2e_wait_for 30 sh -c '! xwininfo -id '"$PROGRAM_WINDOW"' | grep -q IsViewable'
e2e_spawn clipboard sh -c 'printf "" | xclip -quiet -selection clipboard'
e2e_wait_for 30 sh -c 'xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -q .'
xdotool key "$SHIPPED_HOTKEY_KEYS"
check "empty selection: the question is asked" e2e_wait_for 30 program_box
xdotool windowactivate --sync "$(program_box)" key Return
check "after the question the window comes back" e2e_wait_for 30 in_front
check "and the program still runs" kill -0 "$PROGRAM_PID"

start_source "Haus"
xdotool key "$SHIPPED_HOTKEY_KEYS"
check "hotkey: the selected word is looked up" wait_for_request $'GET /?search=Haus HTTP/1.1\tdict.leo.org'
check "the program comes to the front" e2e_wait_for 30 in_front
check "the text box holds the word" [ "$(edit_text)" = "Haus" ]

xdotool windowminimize "$PROGRAM_WINDOW"
e2e_wait_for 30 sh -c '! xwininfo -id '"$PROGRAM_WINDOW"' | grep -q IsViewable'
start_source "Bär Straße"
xdotool key "$SHIPPED_HOTKEY_KEYS"
check "from the tray: a non-ASCII selection is looked up" \
  wait_for_request $'GET /?search=B%C3%A4r%20Stra%C3%9Fe HTTP/1.1\tdict.leo.org'
check "the program comes back out of the tray, in front" e2e_wait_for 30 in_front
check "the icon stays" [ "$(tray_icon_count)" -eq 1 ]
e2e_finish
