#!/usr/bin/env bash
# A typed hotkey is never lost without a word: a copy unpacked in a folder the
# user cannot write reads its own hotkey.txt and saves an edit to the user's
# configuration folder; where no file can be written, Close says so, naming
# the file; when the X server goes away after an edit, the edit is kept.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

e2e_start_display
e2e_start_server
FLAGS="--host-resolver-rules=\"MAP * 127.0.0.1:$SERVER_PORT\" --ignore-certificate-errors"
hex() { od -An -tx1 | tr -d ' \n'; }
# edt1, by its place in the window.
edit_hotkey_box() { xdotool windowactivate --sync "$PROGRAM_WINDOW" mousemove --window "$PROGRAM_WINDOW" 430 114 click 1; }
type_hotkey() { edit_hotkey_box; xdotool key --clearmodifiers ctrl+a; xdotool type --delay 30 "$1"; }
wait_for_window() {
  e2e_wait_for 30 program_window || { echo "the program's window did not appear"; cat "$E2E_DIR/program.log"; exit 1; }
  PROGRAM_WINDOW=$(program_window)
}

# As an ordinary user (root writes every folder): a user of its own when run as root.
USER_HOME="$E2E_DIR/home"
mkdir -p "$USER_HOME"
if [ "$(id -u)" -eq 0 ]; then
  TEST_USER="qvk$$"
  useradd --no-create-home --home-dir "$USER_HOME" --shell /usr/sbin/nologin --user-group "$TEST_USER" || exit 1
  trap 'e2e_cleanup; userdel -f "$TEST_USER" 2>/dev/null' EXIT
  chown "$TEST_USER:" "$USER_HOME"
  chmod 755 "$E2E_DIR"
  xhost +si:localuser:"$TEST_USER" >/dev/null
  AS_USER=(setpriv --reuid="$TEST_USER" --regid="$TEST_USER" --init-groups)
else
  AS_USER=()
fi
# The unpacked copy: its folder read-only to the user.
UNPACKED="$E2E_DIR/unpacked"
mkdir -p "$UNPACKED"
e2e_copy_program "$QUORVEL_DIR" "$UNPACKED"
printf 'CTRL+SHIFT+F9\r\n' >"$UNPACKED/hotkey.txt"
chmod 755 "$UNPACKED"; chmod 644 "$UNPACKED/hotkey.txt"
[ "$(id -u)" -eq 0 ] || { chmod a-w "$UNPACKED"; trap 'chmod u+w "$UNPACKED"; e2e_cleanup' EXIT; }

# run_as_user CONFIG: the unpacked copy as the user, with CONFIG as XDG_CONFIG_HOME.
mkdir -p "$E2E_DIR/tmp"; chmod 1777 "$E2E_DIR/tmp"
run_as_user() {
  e2e_spawn program "${AS_USER[@]}" env -i PATH="$PATH" HOME="$USER_HOME" DISPLAY="$DISPLAY" TMPDIR="$E2E_DIR/tmp" \
    XDG_CONFIG_HOME="$1" XDG_CACHE_HOME="$USER_HOME/cache" XDG_DATA_HOME="$USER_HOME/data" XDG_CONFIG_DIRS="$E2E_DIR/xdg" \
    QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="$FLAGS" "$UNPACKED/quorvel"
  PROGRAM_PID=$LAST_PID
  wait_for_window
}

# A read-only copy reads its own file; an edit goes to the user's file.
run_as_user "$USER_HOME/config"
edit_hotkey_box
check "the copy's own hotkey.txt is read" [ "$(focused_edit_text)" = "CTRL+SHIFT+F9" ]
type_hotkey "Shift+F7"
xdotool windowactivate --sync "$PROGRAM_WINDOW" key --clearmodifiers alt+c
check "Close ends the program, with exit status 0" program_exits_0
check "the edit is in the user's configuration folder" \
  [ "$(hex <"$USER_HOME/config/quorvel/hotkey.txt" 2>/dev/null)" = "$(printf 'Shift+F7\r\n' | hex)" ]
check "the copy's own file is as it was" [ "$(hex <"$UNPACKED/hotkey.txt")" = "$(printf 'CTRL+SHIFT+F9\r\n' | hex)" ]
run_as_user "$USER_HOME/config"
edit_hotkey_box
check "the next start reads the user's file" [ "$(focused_edit_text)" = "Shift+F7" ]
kill "$PROGRAM_PID"; wait "$PROGRAM_PID" 2>/dev/null

# No place to write: the configuration folder's name is a file.
"${AS_USER[@]}" sh -c "printf x > '$USER_HOME/notafolder'"
run_as_user "$USER_HOME/notafolder"
type_hotkey "Alt+F8"
xdotool windowactivate --sync "$PROGRAM_WINDOW" key --clearmodifiers alt+c
# The hotkey boxes' caption.
hotkey_box() { xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name '^Description$' 2>/dev/null | head -1 | grep .; }
check "Close with an edit that cannot be saved: a box" e2e_wait_for 30 hotkey_box
box=$(hotkey_box)
# (Its words, the file and the reason, are checked by the window's own tests.)
xdotool windowactivate --sync "$box" key Return
check "once the box is closed, the program ends with status 0" program_exits_0
# Unedited, the same start and Close say nothing.
run_as_user "$USER_HOME/notafolder"
xdotool windowactivate --sync "$PROGRAM_WINDOW" key --clearmodifiers alt+c
check "Close with no edit: the program ends" program_exits_0
check "and showed no box" sh -c "! grep -q 'cannot be saved' '$E2E_DIR/program.log'"

# The X server ends after an edit: the edit is in the file at the next start.
printf 'CTRL+SHIFT+F12\r\n' >"$UNPACKED/hotkey.txt"
run_as_user "$USER_HOME/config2"
type_hotkey "Ctrl+F6"
edit_hotkey_box
e2e_wait_for 10 sh -c "[ \"\$(xdotool key --clearmodifiers ctrl+a ctrl+c; sleep 0.2; xclip -o -selection clipboard)\" = Ctrl+F6 ]"
kill -KILL "${E2E_PIDS[0]}"  # Xvfb, the first process started
e2e_wait_for 30 sh -c "! kill -0 $PROGRAM_PID 2>/dev/null"
check "the program ends when the X server goes" sh -c "! kill -0 $PROGRAM_PID 2>/dev/null"
check "the edit was saved" [ "$(hex <"$USER_HOME/config2/quorvel/hotkey.txt" 2>/dev/null)" = "$(printf 'Ctrl+F6\r\n' | hex)" ]
check "the socket was removed" sh -c "! ls '$E2E_DIR'/tmp/quorvel-*/quorvel-_${DISPLAY#:} 2>/dev/null | grep -q ."
check "(it had been there: its lock file is)" sh -c "ls '$E2E_DIR'/tmp/quorvel-*/quorvel-_${DISPLAY#:}.lock"
e2e_finish
