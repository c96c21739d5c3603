#!/usr/bin/env bash
# `quorvel --lookup-selection`, as a desktop's own key binding runs it: the
# running program looks the selection up and the command is done at once;
# with no program running, the command starts one that looks it up.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
e2e_start_server
HOTKEY_FILE_TEXT="CTRL+SHIFT+F12" e2e_start_program

start_source "Haus"
"$PROGRAM_DIR/quorvel" --lookup-selection
check "the command hands the request over and ends with status 0" [ $? -eq 0 ]
check "the running program looks the selection up" wait_for_request $'GET /?search=Haus HTTP/1.1\tdict.leo.org'
check "and comes to the front" e2e_wait_for 30 active_is_program
check "no second program stays" [ "$(pgrep -c -f "^$PROGRAM_DIR/quorvel")" -eq 1 ]

kill "$SOURCE_PID"
kill "$PROGRAM_PID"; wait "$PROGRAM_PID" 2>/dev/null
start_source "Bär"
e2e_start_program --lookup-selection
check "with none running, the command starts one that looks the selection up" \
  wait_for_request $'GET /?search=B%C3%A4r HTTP/1.1\tdict.leo.org'
check "its window is in front" e2e_wait_for 30 active_is_program
e2e_finish
