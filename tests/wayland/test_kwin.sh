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
WORD_MAUS="$(shifted 50) $(tap 30 22 31)"  # Maus
fake_input $WORD_MAUS $SELECT_TO_START
maus_selected() { wl_env wl-paste --primary --no-newline 2>/dev/null | grep -q 'Maus$'; }
e2e_wait_for 30 maus_selected
wl_spawn token "$QUORVEL_DIR/tests/activation_token"
TOKEN_PID=$LAST_PID
e2e_wait_for 30 test -s "$E2E_DIR/token.log"
e2e_wait_for 30 active_is "$TOKEN_PID"
WL_EXTRA_ENV=(XDG_ACTIVATION_TOKEN="$(head -1 "$E2E_DIR/token.log")")  # the token, then what the client says
wl_env "$PROGRAM_DIR/quorvel" --lookup-selection
WL_EXTRA_ENV=()
check "a lookup with a token reaches the server" wait_for_request 'Maus HTTP/1.1'
check "with a token the window comes to the front" e2e_wait_for 30 active_is "$PROGRAM_PID"
check "with a token the window was not mapped anew" [ "$(program_window_id)" = "$mapped_id" ]
wl_stop "$TOKEN_PID"

# A combination KWin holds itself (Kill Window): the portal calls it bound,
# KWin's shortcut daemon knows better, and the box says so. In a fresh KWin:
# the key stored for the program at its first start would stay.
wl_stop "$PROGRAM_PID" "${PORTAL_PIDS[@]}" "$COMPOSITOR_PID"
rm -f "$WL_HOME/.config/kglobalshortcutsrc"
wl_start_kwin
wl_start_portal
HOTKEY_FILE_TEXT="CTRL+WIN+ESC" wl_start_program
check "a combination the desktop holds is said to be taken" e2e_wait_for 20 box_shown
e2e_finish
