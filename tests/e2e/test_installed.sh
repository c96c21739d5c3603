#!/usr/bin/env bash
# The installed program, run by an ordinary user to whom the installed tree is
# read-only: the installed default hotkey is shown and works, and an edit,
# ended by SIGTERM, goes to the user's own hotkey.txt.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

PREFIX="$E2E_DIR/prefix"
cmake --install "$QUORVEL_DIR" --prefix "$PREFIX" >"$E2E_DIR/install.log" 2>&1 || { cat "$E2E_DIR/install.log"; exit 1; }
DEFAULT_FILE="$PREFIX/share/quorvel/hotkey.txt"
default_sum=$(sha256sum <"$DEFAULT_FILE")
default_text=$(head -1 "$DEFAULT_FILE" | tr -d '\r')
prefix_listing() { (cd "$PREFIX" && find . | sort); }
prefix_before=$(prefix_listing)

check "the executable is bin/quorvel" test -x "$PREFIX/bin/quorvel"
check "nothing else in bin" [ "$(ls "$PREFIX/bin")" = quorvel ]
check "the web-view module in a private library folder" \
  sh -c "ls '$PREFIX'/lib/*/quorvel/quorvel_webview.so '$PREFIX'/lib/quorvel/quorvel_webview.so 2>/dev/null | grep -q ."

# The program is started through exec alone (setpriv, env), so that the PID
# the test holds is the program's. An ordinary user of its own when the test runs as root; otherwise the
# tester, with the installed tree made read-only.
USER_HOME="$E2E_DIR/home"
mkdir -p "$USER_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
if [ "$(id -u)" -eq 0 ]; then
  TEST_USER="qvt$$"
  useradd --no-create-home --home-dir "$USER_HOME" --shell /usr/sbin/nologin --user-group "$TEST_USER" || exit 1
  trap 'e2e_cleanup; userdel -f "$TEST_USER" 2>/dev/null' EXIT
  chown "$TEST_USER:" "$USER_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  chmod 711 "$E2E_DIR"
  AS_USER=(setpriv --reuid="$TEST_USER" --regid="$TEST_USER" --init-groups)
else
  chmod -R a-w "$PREFIX"
  trap 'chmod -R u+w "$PREFIX"; e2e_cleanup' EXIT
  AS_USER=()
fi
check "the installed tree is read-only to the user" "${AS_USER[@]}" sh -c "! test -w '$PREFIX/bin'"

e2e_start_display
e2e_start_tray
e2e_start_server
flags="--host-resolver-rules=\"MAP * 127.0.0.1:$SERVER_PORT\" --ignore-certificate-errors"
e2e_spawn program "${AS_USER[@]}" env HOME="$USER_HOME" DISPLAY="$DISPLAY" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" \
  XDG_DATA_HOME="$XDG_DATA_HOME" XDG_CACHE_HOME="$XDG_CACHE_HOME" XDG_CONFIG_DIRS="$XDG_CONFIG_DIRS" \
  QTWEBENGINE_CHROMIUM_FLAGS="$flags" "$PREFIX/bin/quorvel"
PROGRAM_PID=$LAST_PID
e2e_wait_for 30 program_window || { echo "the program's window did not appear"; cat "$E2E_DIR/program.log"; exit 1; }
PROGRAM_WINDOW=$(program_window)

# edt1, by its place in the window.
edit_hotkey_box() { xdotool windowactivate --sync "$PROGRAM_WINDOW" mousemove --window "$PROGRAM_WINDOW" 430 114 click 1; }
edit_hotkey_box
check "no file of the user's yet: the installed default is shown" [ "$(focused_edit_text)" = "$default_text" ]

# The default hotkey as xdotool names it: modifier words in lower case, key names as X calls them.
hotkey_keys() {
  local item key out="" items
  IFS='+' read -ra items <<<"$1"
  for item in "${items[@]}"; do
    item=$(echo "$item" | xargs)
    [ -n "$item" ] || continue
    case "${item,,}" in
      ctrl) key=ctrl ;; alt) key=alt ;; shift) key=shift ;; win) key=super ;;
      *) if [ ${#item} -eq 1 ]; then key=${item,,}; else key=${item// /_}; fi ;;
    esac
    out+="${out:++}$key"
  done
  echo "$out"
}
# The focused program is the user's own, as on a desktop: the program reads
# another user's process not at all, and sends such a program no key.
e2e_spawn source "${AS_USER[@]}" env HOME="$USER_HOME" DISPLAY="$DISPLAY" "$QUORVEL_DIR/tests/selection_source" "Haus"
e2e_wait_for 10 sh -c "xdotool search --all --onlyvisible --pid $LAST_PID --name 'selection source'"
xdotool windowactivate --sync "$(xdotool search --all --onlyvisible --pid "$LAST_PID" --name 'selection source' | head -1)"
xdotool key --clearmodifiers "$(hotkey_keys "$default_text")"
check "the default hotkey ($default_text) looks up the selected word" \
  wait_for_request $'GET /?search=Haus HTTP/1.1\tdict.leo.org' 30

edit_hotkey_box
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 'Shift+F7'
kill -TERM "$PROGRAM_PID"
check "SIGTERM ends the program, with exit status 0" program_exits_0
hex() { od -An -tx1 | tr -d ' \n'; }
check "the user's hotkey.txt holds the new text with CR LF" \
  [ "$(hex <"$XDG_CONFIG_HOME/quorvel/hotkey.txt")" = "$(printf 'Shift+F7\r\n' | hex)" ]
check "the installed default is unchanged" [ "$(sha256sum <"$DEFAULT_FILE")" = "$default_sum" ]
check "nothing was added to the installed tree" [ "$(prefix_listing)" = "$prefix_before" ]
check "the web session is kept in the user's data folder" test -d "$XDG_DATA_HOME/quorvel/web"
check "and its cache in the user's cache folder" test -d "$XDG_CACHE_HOME/quorvel/web"
check "the tray icon is gone" e2e_wait_for 5 sh -c '[ "$(xwininfo -root -tree | grep -c "\"quorvel\": (\"quorvel\" \"quorvel\")")" -eq 0 ]'
e2e_finish
