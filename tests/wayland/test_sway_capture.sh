#!/usr/bin/env bash
# The hotkey's capture on headless sway, against what other programs leave in
# the selections: an old secret in the clipboard, a word just copied in a
# program that sets no primary selection, an owner that freezes, and a
# primary selection of 300 MB. The capture never looks an old clipboard up,
# never holds the window, and keeps the program small.
E2E_SOURCE=$(cd "$(dirname "$0")/../e2e" && pwd)
source "$E2E_SOURCE/desktop.sh"
source "$(dirname "$0")/compositor.sh"

wl_prepare
# --timed: the page reports its load event.
E2E_SERVER_OPTIONS=--timed e2e_start_server
wl_start_bus
wl_start_tray
wl_start_sway "bindsym Ctrl+Alt+l exec $E2E_DIR/program/quorvel --lookup-selection"
# The program notes each box's text in its output.
WL_PROGRAM_ENV=(QT_LOGGING_RULES=quorvel.boxes.info=true)
HOTKEY_FILE_TEXT="CTRL+ALT+F12" wl_start_program

focused_is() { [ "$(sway_focused_pid)" = "$1" ]; }
# The program's boxes are captioned with its name.
box_in_front() { [ "$(focused_name)" = "$PROGRAM_PID quorvel" ]; }
start_box_in_front() { [ "$(focused_name)" = "$PROGRAM_PID Description" ]; }
press() {  # to sway itself, which runs the binding
  BOXES_BEFORE=$(boxes_shown)
  wl_env wtype -M ctrl -M alt l -m alt -m ctrl
}
boxes_shown() { grep -c '^quorvel.boxes: ' "$E2E_DIR/program.log"; }
last_box() { grep '^quorvel.boxes: ' "$E2E_DIR/program.log" | tail -1 | sed 's/^quorvel.boxes: //'; }
# box_says TEXT: the box in front is a new one, and holds the text.
box_says() {
  e2e_wait_for 30 box_in_front || { echo "no box in front: $(focused_name)"; return 1; }
  e2e_wait_for 30 eval '[ "$(boxes_shown)" -gt "$BOXES_BEFORE" ]' || { echo "no new box"; return 1; }
  [ "$(last_box)" = "$1" ] || { echo "the box says: $(last_box)"; return 1; }
}
close_box() {
  box_gone() { ! box_in_front; }
  wtype_until box_gone -k Return
}
status_kib() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$PROGRAM_PID/status"; }
copy_to() {  # copy_to LOGNAME ARGS...: wl-copy holds the text until stopped
  local log=$1; shift
  wl_spawn "$log" wl-copy --foreground "$@"
}

# No portal on sway: the start box says so.
e2e_wait_for 20 start_box_in_front || { echo "no start box"; exit 1; }
wtype_until 'eval ! start_box_in_front' -k Return

# A secret copied while the program runs, long before any press.
copy_to secret Geheimnis-4711
SECRET_PID=$LAST_PID
SECRET_AT=$SECONDS
copied_secret() { [ "$(wl_clipboard)" = "Geheimnis-4711" ]; }
e2e_wait_for 30 copied_secret || { echo "the secret was not copied"; exit 1; }

# A page shown, so that the web engine is up before memory is measured.
wl_env swaymsg -s "$SWAYSOCK" "[pid=$PROGRAM_PID] focus" >/dev/null
baum_loaded() { grep -q 'GET /__loaded' "$SERVER_LOG"; }
check "a typed lookup shows a page" wtype_until baum_loaded -M alt e -m alt Baum -k Return

# The focus in another program with nothing selected; the primary selection
# empty (the program's own edit box may have set it).
wl_start_source
EMPTY_PID=$SOURCE_PID
focus_empty_source() { wl_env swaymsg -s "$SWAYSOCK" "[pid=$EMPTY_PID] focus" >/dev/null; focused_is "$EMPTY_PID"; }
e2e_wait_for 30 focus_empty_source || { echo "the empty source did not come"; exit 1; }
wl_env wl-copy --primary --clear

# The secret is old once more than the program's 5 s have passed since the copy.
secret_old() { [ $((SECONDS - SECRET_AT)) -gt 6 ]; }
e2e_wait_for 60 secret_old
check "the secret is still in the clipboard" copied_secret
press
check "an old clipboard with nothing selected: the question" box_says "Insert a text to translation"
check "the old clipboard is not looked up" sh -c "! grep -q Geheimnis '$SERVER_LOG'"
check "no request at all" sh -c "[ \$(grep -c 'search=' '$SERVER_LOG') -eq 1 ]"
close_box
wl_stop "$SECRET_PID"

# A word copied just before the press, in a program that sets no primary selection.
e2e_wait_for 30 focus_empty_source
wl_env wl-copy --primary --clear
copy_to word Wort
WORD_PID=$LAST_PID
copied_word() { [ "$(wl_clipboard)" = "Wort" ]; }
e2e_wait_for 30 copied_word || { echo "the word was not copied"; exit 1; }
press
check "a word just copied is looked up" wait_for_request $'GET /?search=Wort HTTP/1.1\tdict.leo.org' 30
check "the window comes to the front" e2e_wait_for 30 focused_is "$PROGRAM_PID"
wl_stop "$WORD_PID"

# An owner that freezes with a word selected: the program answers meanwhile,
# then says it cannot open the clipboard.
wl_start_source
FROZEN_PID=$SOURCE_PID
e2e_wait_for 30 focused_is "$FROZEN_PID"
selected() { [ "$(wl_env timeout 5 wl-paste --primary --no-newline 2>/dev/null)" = "$SELECTED" ]; }
SELECTED=Frost
wtype_until selected -M ctrl a -m ctrl Frost -M shift -k Home -m shift
kill -STOP "$FROZEN_PID"
requests_before=$(grep -c 'search=' "$SERVER_LOG")
press
reading() { pgrep -P "$PROGRAM_PID" -x wl-paste >/dev/null; }
check "the program reads the frozen owner's selection" e2e_wait_for 30 reading
item=$(tray_items | tail -1)
service=${item%%/*}
path=/${item#*/}
[ "$path" = "/$item" ] && path=/StatusNotifierItem
check "the program answers while the owner does not" \
  wl_env dbus-send --session --print-reply --reply-timeout=30000 --dest="$service" "$path" \
  org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:Title
check "... before that reading has ended" reading
check "a frozen owner: the program cannot open the clipboard" box_says "Cannot open clipboard."
check "nothing is looked up" [ "$(grep -c 'search=' "$SERVER_LOG")" -eq "$requests_before" ]
close_box
kill -CONT "$FROZEN_PID"
wl_stop "$FROZEN_PID"

# An owner that goes away in the middle of the transfer: the end of the data
# is no answer either.
wl_start_source
GONE_PID=$SOURCE_PID
e2e_wait_for 30 focused_is "$GONE_PID"
SELECTED=Weg
wtype_until selected -M ctrl a -m ctrl Weg -M shift -k Home -m shift
kill -STOP "$GONE_PID"
requests_before=$(grep -c 'search=' "$SERVER_LOG")
press
e2e_wait_for 30 reading
kill -KILL "$GONE_PID"
check "an owner gone mid-transfer: the program cannot open the clipboard" box_says "Cannot open clipboard."
check "nothing is looked up" [ "$(grep -c 'search=' "$SERVER_LOG")" -eq "$requests_before" ]
close_box
wl_stop "$GONE_PID"

# A primary selection of 300 MB: refused within 1 MiB, the program stays small.
head -c 300M /dev/zero | tr '\0' a >"$E2E_DIR/huge.txt"
chmod 644 "$E2E_DIR/huge.txt"
e2e_wait_for 30 focus_empty_source
# wl-copy keeps the text in a folder of its own under /tmp, removed only
# when it ends by itself: the test removes it in any case.
buffers() { ls -d /tmp/wl-copy-buffer-* 2>/dev/null | sort; }
buffers >"$E2E_DIR/buffers-before"
trap 'e2e_cleanup; [ -n "${HUGE_BUFFERS:-}" ] && rm -rf $HUGE_BUFFERS' EXIT
wl_spawn huge sh -c "exec wl-copy --foreground --primary <'$E2E_DIR/huge.txt'"
HUGE_PID=$LAST_PID
huge_selected() { [ "$(wl_env timeout 5 wl-paste --primary --list-types 2>/dev/null | head -1)" != "" ]; }
e2e_wait_for 60 huge_selected || { echo "the huge selection was not made"; exit 1; }
HUGE_BUFFERS=$(buffers | comm -13 "$E2E_DIR/buffers-before" - | tr '\n' ' ')
floor=$(status_kib VmHWM)
requests_before=$(grep -c 'search=' "$SERVER_LOG")
press
check "a selection of 300 MB: the box says it is too large" \
  box_says "The selected text is larger than 1 MiB; select less text to look it up."
echo "peak RSS before the press: $floor KiB, after: $(status_kib VmHWM) KiB"
# Before the fix this reached gigabytes; the bound leaves room for a busy machine.
check "the program grew by less than 64 MiB" [ "$(status_kib VmHWM)" -lt $((floor + 65536)) ]
check "nothing is looked up" [ "$(grep -c 'search=' "$SERVER_LOG")" -eq "$requests_before" ]
check "no wl-paste is left behind" sh -c "! pgrep -P $PROGRAM_PID -x wl-paste"
close_box
check "the program still runs" kill -0 "$PROGRAM_PID"
# A selection taken from it ends wl-copy, which then removes its copy itself.
wl_env wl-copy --primary --clear
e2e_wait_for 30 sh -c "! kill -0 $HUGE_PID 2>/dev/null"
wl_stop "$HUGE_PID"
e2e_finish
