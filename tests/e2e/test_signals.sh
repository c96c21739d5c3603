#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT end the program as Close does, also once the web
# engine runs: hotkey.txt written, the tray icon removed, exit status 0.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
e2e_start_tray
e2e_start_server

for signal in TERM HUP INT; do
  HOTKEY_FILE_TEXT="$SHIPPED_HOTKEY" e2e_start_program
  xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+e
  xdotool type --delay 20 "Baum$signal"
  xdotool key Return
  wait_for_request "GET /?search=Baum$signal " 30  # the web engine has started
  xdotool windowactivate --sync "$PROGRAM_WINDOW" mousemove --window "$PROGRAM_WINDOW" 430 114 click 1
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "Alt+F$((${#signal} + 5))"
  # Into the tray, so that an icon is there to be removed.
  xdotool windowminimize "$PROGRAM_WINDOW"
  e2e_wait_for 10 sh -c '[ "$(xwininfo -root -tree | grep -c "\"quorvel\": (\"quorvel\" \"quorvel\")")" -eq 1 ]'
  kill -"$signal" "$PROGRAM_PID"
  check "SIG$signal ends the program, with exit status 0" program_exits_0
  check "SIG$signal: hotkey.txt holds the edited text" \
    [ "$(tr -d '\r' <"$PROGRAM_DIR/hotkey.txt")" = "Alt+F$((${#signal} + 5))" ]
  check "SIG$signal: the tray icon is removed" e2e_wait_for 5 sh -c '[ "$(xwininfo -root -tree | grep -c "\"quorvel\": (\"quorvel\" \"quorvel\")")" -eq 0 ]'
  rm -f "$PROGRAM_DIR/hotkey.txt"
done

# A box open at start, before the main loop runs: the signal still ends the program.
HOTKEY_FILE_TEXT="Ctrl+Foo+F12" e2e_launch_program
e2e_wait_for 30 sh -c "xdotool search --all --onlyvisible --pid $PROGRAM_PID --name '^Description$'"
kill -TERM "$PROGRAM_PID"
check "SIGTERM with the start-up box open ends the program, with exit status 0" program_exits_0
check "and the unedited hotkey.txt is left as it was" [ "$(tr -d '\r' <"$PROGRAM_DIR/hotkey.txt")" = "Ctrl+Foo+F12" ]
e2e_finish
