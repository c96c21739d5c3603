#!/usr/bin/env bash
# The program on headless sway: sway has no desktop portal, so its own key
# binding runs `quorvel --lookup-selection`; the selected word is looked up
# and the window comes to the front.
E2E_SOURCE=$(cd "$(dirname "$0")/../e2e" && pwd)
source "$E2E_SOURCE/desktop.sh"
source "$(dirname "$0")/compositor.sh"

wl_prepare
e2e_start_server
wl_start_bus
wl_start_tray
# A window shown with an activation token gets the focus (sway's default is
# to mark it urgent; the case is tried at the end).
wl_start_sway "bindsym Ctrl+Alt+l exec $E2E_DIR/program/quorvel --lookup-selection
focus_on_window_activation focus"
HOTKEY_FILE_TEXT="CTRL+ALT+F12" wl_start_program

view_pids() {
  swaymsg_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid"): print(n["pid"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))'
}
program_mapped() { view_pids | grep -qx "$PROGRAM_PID"; }
focused_is() { [ "$(sway_focused_pid)" = "$1" ]; }
# wtype brings a keymap of its own; the client must take it before the keys.

# No portal here: a box says why the hotkey of hotkey.txt cannot work (its
# text is checked where it is made, in tst_waylandhotkeys).
box_in_front() { [ "$(focused_name)" = "$PROGRAM_PID Description" ]; }
check "without a portal the program says so in a box" e2e_wait_for 20 box_in_front
box_gone() { ! box_in_front; }
wtype_until box_gone -k Return

# A lookup typed into the window.
wl_env swaymsg -s "$SWAYSOCK" "[pid=$PROGRAM_PID] focus" >/dev/null
haus_requested() { wait_for_request $'GET /?search=Haus HTTP/1.1\tdict.leo.org' 1; }
check "a typed lookup reaches the server" wtype_until haus_requested -M alt e -m alt Haus -k Return

# Another program with a word typed and selected, then sway's binding.
wl_start_source
e2e_wait_for 30 focused_is "$SOURCE_PID"
selected() { [ "$(wl_env wl-paste --primary --no-newline 2>/dev/null)" = "Bär" ]; }
wtype_until selected -M ctrl a -m ctrl Bär -M shift -k Home -m shift
wl_env wtype -M ctrl -M alt l -m alt -m ctrl  # to sway itself, which takes a keymap at once
check "the binding looks the selected word up" wait_for_request $'GET /?search=B%C3%A4r HTTP/1.1\tdict.leo.org'
check "the window comes to the front" e2e_wait_for 30 focused_is "$PROGRAM_PID"
check "the binding started no second program" [ "$(pgrep -c -f "^$E2E_DIR/program/quorvel")" -eq 1 ]

# The tray: sway tells no minimize, so the icon stays and a click hides the
# active window and brings it back.
check "the icon is in the notification area" e2e_wait_for 30 sh -c "grep -q '^registered ' '$E2E_DIR/tray.log'"
tray_click
check "a click hides the active window into the tray" e2e_wait_for 30 eval '! program_mapped'
tray_click
check "a second click brings it back, active" e2e_wait_for 30 focused_is "$PROGRAM_PID"

# A launcher that gives an activation token: the window is activated with
# it, not mapped anew. sway 1.7's exec gives none, so the test asks sway
# for one the way a launcher does, from a focused window of its own.
program_con_id() { swaymsg_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid") == '"$PROGRAM_PID"': print(n["id"]); return True
    return any(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
walk(json.load(sys.stdin))'; }
# lookup_with_token WORD: the word selected in the source, then the binding's
# command with a fresh token, as a launcher runs it.
lookup_with_token() {
  local token_pid token
  wl_env swaymsg -s "$SWAYSOCK" "[pid=$SOURCE_PID] focus" >/dev/null
  e2e_wait_for 30 focused_is "$SOURCE_PID"
  selected_word() { [ "$(wl_env wl-paste --primary --no-newline 2>/dev/null)" = "$1" ]; }
  wtype_until "selected_word $1" -M ctrl a -m ctrl "$1" -M shift -k Home -m shift
  : >"$E2E_DIR/token.log"
  wl_spawn token "$QUORVEL_DIR/tests/activation_token"
  token_pid=$LAST_PID
  e2e_wait_for 30 test -s "$E2E_DIR/token.log" || { echo "no activation token"; return 1; }
  token=$(head -1 "$E2E_DIR/token.log")
  e2e_wait_for 30 focused_is "$token_pid"
  WL_EXTRA_ENV=(XDG_ACTIVATION_TOKEN="$token")
  wl_env "$PROGRAM_DIR/quorvel" --lookup-selection
  WL_EXTRA_ENV=()
  TOKEN_PID=$token_pid
}
mapped_id=$(program_con_id)
lookup_with_token Maus
check "a lookup with a token reaches the server" wait_for_request $'GET /?search=Maus HTTP/1.1\tdict.leo.org'
check "with a token the window comes to the front" e2e_wait_for 30 focused_is "$PROGRAM_PID"
check "with a token the window was not mapped anew" [ "$(program_con_id)" = "$mapped_id" ]
wl_stop "$TOKEN_PID"

# sway's default only marks the window urgent: the window is then mapped
# anew, and comes to the front all the same.
wl_env swaymsg -s "$SWAYSOCK" focus_on_window_activation urgent >/dev/null
mapped_id=$(program_con_id)
lookup_with_token Hund
check "a token that only marks the window urgent: looked up" wait_for_request $'GET /?search=Hund HTTP/1.1\tdict.leo.org'
check "a token that only marks the window urgent: the window comes to the front" \
  e2e_wait_for 30 focused_is "$PROGRAM_PID"
check "a token that only marks the window urgent: mapped anew" [ "$(program_con_id)" != "$mapped_id" ]
wl_stop "$TOKEN_PID"

# A held key: twenty hand-overs in two seconds give one lookup.
wl_env swaymsg -s "$SWAYSOCK" "[pid=$SOURCE_PID] focus" >/dev/null
e2e_wait_for 30 focused_is "$SOURCE_PID"
katze_selected() { [ "$(wl_env wl-paste --primary --no-newline 2>/dev/null)" = Katze ]; }
wtype_until katze_selected -M ctrl a -m ctrl Katze -M shift -k Home -m shift
katze_requests() { grep -cF $'GET /?search=Katze HTTP/1.1\tdict.leo.org' "$SERVER_LOG"; }
for i in $(seq 1 20); do wl_env "$E2E_DIR/program/quorvel" --lookup-selection & sleep 0.1; done
wait_handovers() { ! pgrep -f "^$E2E_DIR/program/quorvel --lookup-selection" >/dev/null; }
check "twenty hand-overs in two seconds end" e2e_wait_for 60 wait_handovers
check "and start no second program" [ "$(pgrep -c -f "^$E2E_DIR/program/quorvel")" -eq 1 ]
# A lookup typed afterwards: every request of the twenty came before it.
wl_env swaymsg -s "$SWAYSOCK" "[pid=$PROGRAM_PID] focus" >/dev/null
e2e_wait_for 30 focused_is "$PROGRAM_PID"
maus_requested() { wait_for_request $'GET /?search=Maus HTTP/1.1\tdict.leo.org' 1; }
wtype_until maus_requested -M alt e -m alt -M ctrl a -m ctrl Maus -k Return
check "and the twenty give one lookup" [ "$(katze_requests)" -eq 1 ]

# The compositor dies after a hotkey was typed: the text is kept, the socket
# removed. A fresh program: nothing of the above in front of its window.
wl_stop "$PROGRAM_PID" "$SOURCE_PID"
HOTKEY_FILE_TEXT="CTRL+ALT+F12" wl_start_program
e2e_wait_for 20 box_in_front && wtype_until box_gone -k Return
e2e_wait_for 30 focused_is "$PROGRAM_PID"
# edt1: the last of the tab order, eight steps after the text box.
wtype_ -M alt e -m alt -k Tab -k Tab -k Tab -k Tab -k Tab -k Tab -k Tab -k Tab -M ctrl a -m ctrl "ALT+F7"
copied() { [ "$(wl_clipboard)" = "ALT+F7" ]; }
wtype_until copied -M ctrl a c -m ctrl
check "the hotkey box holds the typed text" copied
program_pid=$PROGRAM_PID
kill -KILL "$COMPOSITOR_PID"
check "the program ends with the compositor" e2e_wait_for 30 sh -c "! kill -0 $program_pid 2>/dev/null"
check "the typed hotkey was saved" sh -c "[ \"\$(head -1 '$E2E_DIR/program/hotkey.txt' | tr -d '\r')\" = 'ALT+F7' ]"
check "the socket was removed" sh -c "! test -e '$WL_RUN/quorvel-$WAYLAND_DISPLAY'"
e2e_finish
