#!/usr/bin/env bash
# The program on KWin (virtual, headless) with the desktop portal: the
# hotkey of hotkey.txt is bound through the portal's GlobalShortcuts, and a
# word typed and selected in another program is looked up, non-ASCII
# included. Without the portal the program says why there is no hotkey.
E2E_SOURCE=$(cd "$(dirname "$0")/../e2e" && pwd)
source "$E2E_SOURCE/desktop.sh"
source "$(dirname "$0")/compositor.sh"

# Linux key codes, on a German layout (ä has a key of its own there).
CTRL=29 SHIFT=42 ALT=56 F12=88 HOME=102 RETURN=28 KEY_E=18
tap() { local k; for k in "$@"; do printf '%s+ %s- ' "$k" "$k"; done; }
shifted() { printf '%s+ %s%s- ' "$SHIFT" "$(tap "$@")" "$SHIFT"; }
WORD_BAER="$(shifted 48) $(tap 40 19)"             # Bär
WORD_HAUS="$(shifted 35) $(tap 30 22 31)"          # Haus
SELECT_TO_START="$(shifted "$HOME")"
HOTKEY="$CTRL+ $SHIFT+ $F12+ $F12- $SHIFT- $CTRL-"  # CTRL+SHIFT+F12

box_shown() { kwin_window_captions "$PROGRAM_PID" | grep -qx Description; }
active_is() { [ "$(kwin_active_pid)" = "$1" ]; }

wl_prepare
printf '[Layout]\nLayoutList=de\nUse=true\n' >"$WL_HOME/.config/kxkbrc"
[ ${#WL_AS[@]} -gt 0 ] && chown -R "$WL_TEST_USER:" "$WL_HOME"
e2e_start_server
wl_start_bus
wl_start_tray
wl_start_kwin
mkdir -p "$E2E_DIR/bin" && cp "$QUORVEL_DIR/tests/fake_input" "$E2E_DIR/bin/"

# Without the portal: the box at start says that there is no hotkey here.
HOTKEY_FILE_TEXT="CTRL+SHIFT+F12" wl_start_program
check "without a portal the program says so in a box" e2e_wait_for 20 box_shown
wl_stop "$PROGRAM_PID"

wl_start_portal
HOTKEY_FILE_TEXT="CTRL+SHIFT+F12" wl_start_program
shortcut_bound() {
  wl_env dbus-send --session --print-reply --dest=org.kde.kglobalaccel /component/quorvel \
    org.kde.kglobalaccel.Component.shortcutNames 2>/dev/null | grep -q lookup-selection
}
check "the hotkey of hotkey.txt is bound through the portal" e2e_wait_for 20 shortcut_bound
check "no box at start" eval '! box_shown'

# A lookup typed into the window.
e2e_wait_for 30 active_is "$PROGRAM_PID"
fake_input $ALT+ $(tap $KEY_E) $ALT- $WORD_HAUS $(tap $RETURN)
check "a typed lookup reaches the server" wait_for_request $'GET /?search=Haus HTTP/1.1\tdict.leo.org'

# Another program with a word typed and selected, then the hotkey.
wl_start_source
e2e_wait_for 30 active_is "$SOURCE_PID"
fake_input $WORD_BAER $SELECT_TO_START
selected() { [ "$(wl_env wl-paste --primary --no-newline 2>/dev/null)" = "Bär" ]; }
e2e_wait_for 30 selected
fake_input $HOTKEY
check "the hotkey looks the selected non-ASCII word up" wait_for_request $'GET /?search=B%C3%A4r HTTP/1.1\tdict.leo.org'
check "the window comes to the front" e2e_wait_for 30 active_is "$PROGRAM_PID"

# The tray: xdg-shell tells no minimize, so the icon stays and a click hides
# the active window and brings it back.
main_window_shown() { kwin_window_captions "$PROGRAM_PID" | grep -q '^Quorvel Translator'; }
check "the icon is in the notification area" e2e_wait_for 30 sh -c "grep -q '^registered ' '$E2E_DIR/tray.log'"
tray_click
check "a click hides the active window into the tray" e2e_wait_for 30 eval '! main_window_shown'
tray_click
check "a second click brings it back, active" e2e_wait_for 30 active_is "$PROGRAM_PID"

# A launcher that gives an activation token (KWin's portal gives none with
# the shortcut): the window is activated with it, not mapped anew. The test
# asks KWin for a token as a launcher does, from a focused window of its own.
# KWin makes a new window object, with a new id, for each map.
program_window_id() { wl_kwin_script "workspace.clientList().forEach(function (c) {
  if (c.pid == $PROGRAM_PID && c.caption.indexOf('Quorvel Translator') == 0) say(c.internalId); });"; }
mapped_id=$(program_window_id)
wl_kwin_script "workspace.clientList().forEach(function (c) { if (c.pid == $SOURCE_PID) workspace.activeClient = c; });" \
  >/dev/null
e2e_wait_for 30 active_is "$SOURCE_PID"
fake_input $(shifted 35) $(tap 22 20) $SELECT_TO_START  # Hut
hut_selected() { wl_env wl-paste --primary --no-newline 2>/dev/null | grep -q "Hut$"; }
e2e_wait_for 30 hut_selected
wl_spawn token "$QUORVEL_DIR/tests/activation_token"
TOKEN_PID=$LAST_PID
e2e_wait_for 30 test -s "$E2E_DIR/token.log"
e2e_wait_for 30 active_is "$TOKEN_PID"
WL_EXTRA_ENV=(XDG_ACTIVATION_TOKEN="$(head -1 "$E2E_DIR/token.log")")  # the token, then what the client says
wl_env "$PROGRAM_DIR/quorvel" --lookup-selection
WL_EXTRA_ENV=()
check "a lookup with a token reaches the server" wait_for_request "search=Hut HTTP/1.1"
check "with a token the window comes to the front" e2e_wait_for 30 active_is "$PROGRAM_PID"
check "with a token the window was not mapped anew" [ "$(program_window_id)" = "$mapped_id" ]
wl_stop "$TOKEN_PID"

# select_word WORD KEYS...: the word typed into a fresh source program and selected.
select_word() {
  local word=$1; shift
  [ -n "${SOURCE_PID:-}" ] && wl_stop "$SOURCE_PID"
  wl_start_source
  e2e_wait_for 30 active_is "$SOURCE_PID"
  fake_input "$@" $SELECT_TO_START
  e2e_wait_for 30 primary_is "$word"
}
primary_is() { [ "$(wl_env wl-paste --primary --no-newline 2>/dev/null)" = "$1" ]; }
requests_for() { grep -cF -- "GET /?search=$1 HTTP/1.1" "$SERVER_LOG"; }
# press_until WORD: the hotkey, again while WORD has not been asked for (a
# binding made anew takes a moment).
press_until() {
  local attempt
  for attempt in 1 2 3 4 5 6; do
    fake_input $HOTKEY
    wait_for_request "GET /?search=$1 HTTP/1.1" 10 && return 0
  done
  return 1
}
WORD_TISCH="$(shifted 20) $(tap 23 31 46 35)"   # Tisch
WORD_MAUS="$(shifted 50) $(tap 30 22 31)"       # Maus
WORD_HUND="$(shifted 35) $(tap 22 49 32)"       # Hund
WORD_BAUM="$(shifted 48) $(tap 30 22 50)"       # Baum

# The portal restarts: the program binds its hotkey again.
wl_stop "${PORTAL_PIDS[@]}"
wl_start_portal
select_word Tisch $WORD_TISCH
check "after the portal restarted, the hotkey works again" press_until Tisch

# Two copies: the second binds nothing while the first holds the channel;
# one press, one lookup. When the first ends, the second takes over.
mkdir -p "$E2E_DIR/second"
e2e_copy_program "$QUORVEL_DIR" "$E2E_DIR/second"
printf 'CTRL+SHIFT+F12\r\n' >"$E2E_DIR/second/hotkey.txt"
[ ${#WL_AS[@]} -gt 0 ] && chown -R "$WL_TEST_USER:" "$E2E_DIR/second"
WL_EXTRA_ENV=(QTWEBENGINE_DISABLE_SANDBOX=1
  "QTWEBENGINE_CHROMIUM_FLAGS=--host-resolver-rules=\"MAP * 127.0.0.1:$SERVER_PORT\" --ignore-certificate-errors")
wl_spawn second "$E2E_DIR/second/quorvel"
WL_EXTRA_ENV=()
SECOND_PID=$LAST_PID
second_shown() { kwin_window_captions "$SECOND_PID" | grep -q '^Quorvel Translator'; }
check "a second copy starts" e2e_wait_for 30 second_shown
check "with no box" eval '! kwin_window_captions "$SECOND_PID" | grep -qx Description'
select_word Maus $WORD_MAUS
check "a press with two copies running looks up" press_until Maus
# The portal's sessions, one folder of them per client that made one.
portal_session_clients() {
  wl_env dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop/session \
    org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null | grep -c '<node name='
}
check "the second copy made no portal session" [ "$(portal_session_clients)" -eq 1 ]
# A later press: every lookup of the first came before its own.
select_word Hund $WORD_HUND
press_until Hund
check "one lookup for one press with two copies running" [ "$(requests_for Maus)" -eq 1 ]
wl_stop "$PROGRAM_PID"
select_word Baum $WORD_BAUM
check "after the first copy ends, the second takes the hotkey over" press_until Baum
check "and the channel: a hand-over reaches it" wl_env "$E2E_DIR/program/quorvel" --lookup-selection
check "no third program was started" [ "$(pgrep -c -f "^$E2E_DIR/(program|second)/quorvel")" -eq 1 ]
wl_stop "$SECOND_PID"
PROGRAM_PID=$SECOND_PID

# A combination KWin holds itself (Kill Window): the portal calls it bound,
# KWin's shortcut daemon knows better, and the box says so. In a fresh KWin:
# the key stored for the program at its first start would stay.
wl_stop "${PORTAL_PIDS[@]}" "$COMPOSITOR_PID"
rm -f "$WL_HOME/.config/kglobalshortcutsrc"
wl_start_kwin
wl_start_portal
HOTKEY_FILE_TEXT="CTRL+WIN+ESC" wl_start_program
check "a combination the desktop holds is said to be taken" e2e_wait_for 20 box_shown
# The compositor dies after a hotkey was typed: the text is kept, the socket removed.
TAB=15 KEY_A=30 KEY_C=46 PLUS=27
fake_input $(tap $RETURN)  # the box above
e2e_wait_for 30 eval '! box_shown'
e2e_wait_for 30 active_is "$PROGRAM_PID"
# edt1: the last of the tab order, eight steps after the text box.
fake_input $ALT+ $(tap $KEY_E) $ALT- $(tap $TAB $TAB $TAB $TAB $TAB $TAB $TAB $TAB) \
  $CTRL+ $(tap $KEY_A) $CTRL- $(shifted 30 38 20) $(tap $PLUS) $(shifted 33) $(tap 8)
fake_input $CTRL+ $(tap $KEY_A $KEY_C) $CTRL-
check "the hotkey box holds the typed text" e2e_wait_for 30 eval '[ "$(wl_clipboard)" = "ALT+F7" ]'
program_pid=$PROGRAM_PID
kill -KILL "$COMPOSITOR_PID"
check "the program ends with the compositor" e2e_wait_for 30 sh -c "! kill -0 $program_pid 2>/dev/null"
check "the typed hotkey was saved" sh -c "[ \"\$(head -1 '$E2E_DIR/program/hotkey.txt' | tr -d '\r')\" = 'ALT+F7' ]"
check "the socket was removed" sh -c "! test -e '$WL_RUN/quorvel-$WAYLAND_DISPLAY'"
e2e_finish
