#!/usr/bin/env bash
# The program on GNOME Shell (headless, Wayland), which offers no global
# shortcuts portal: the program sets the hotkey of hotkey.txt up as a custom
# shortcut of GNOME's settings at its first start, and says so once; a word
# selected in a GTK program is looked up by it with one move of the focus;
# boxes over the shown window belong to it; the tray of the AppIndicator
# extension shows the icon and toggles the window.
E2E_SOURCE=$(cd "$(dirname "$0")/../e2e" && pwd)
source "$E2E_SOURCE/desktop.sh"
source "$(dirname "$0")/compositor.sh"

# Linux key codes (US layout).
CTRL=29 SHIFT=42 F12=88 HOME=102 RETURN=28
tap() { local k; for k in "$@"; do printf '%s+ %s- ' "$k" "$k"; done; }
shifted() { printf '%s+ %s%s- ' "$SHIFT" "$(tap "$@")" "$SHIFT"; }
WORD_HAUS="$(shifted 35) $(tap 30 22 31)"  # Haus
SELECT_TO_START="$(shifted "$HOME")"
HOTKEY="$CTRL+ $SHIFT+ $F12+ $F12- $SHIFT- $CTRL-"  # CTRL+SHIFT+F12

SHORTCUT=org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/quorvel/
shortcut_key() { wl_env gsettings get "$SHORTCUT" "$1"; }
binding_is() { [ "$(shortcut_key binding)" = "'$1'" ]; }
custom_list() { wl_env gsettings get org.gnome.settings-daemon.plugins.media-keys custom-keybindings; }

# Windows of the program, found through the shell.
window_js() { printf 'global.get_window_actors().map(a => a.meta_window).find(w => w.get_pid() == %s && %s)' "$PROGRAM_PID" "$1"; }
MAIN='w.get_title().startsWith("Quorvel Translator")'
BOX='w.get_title() == "Description"'
box_shown() { [ "$(gnome_eval "$(window_js "$BOX") ? 1 : 0")" = 1 ]; }
main_shown() { [ "$(gnome_eval "let w = $(window_js "$MAIN"); w && w.showing_on_its_workspace() ? 1 : 0")" = 1 ]; }
box_belongs_to_window() {
  [ "$(gnome_eval "let b = $(window_js "$BOX"); let m = $(window_js "$MAIN"); b && m && b.get_transient_for() === m ? 1 : 0")" = 1 ]
}
focused_is() { [ "$(gnome_focused_pid)" = "$1" ]; }

wl_prepare
e2e_start_server
wl_start_bus
GNOME_EXTENSIONS=ubuntu-appindicators@ubuntu.com wl_start_gnome
gnome_trace_start
# A shortcut of the user's own, which the program leaves as it is.
USER_SHORTCUT=org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/
wl_env gsettings set "$USER_SHORTCUT" binding "'<Super>t'"
wl_env gsettings set "$USER_SHORTCUT" command "'true'"
wl_env gsettings set org.gnome.settings-daemon.plugins.media-keys custom-keybindings \
  "['/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/']"

# The first start: the shortcut is set up, and a box over the window says so.
HOTKEY_FILE_TEXT="CTRL+SHIFT+F12" wl_start_program
check "the first start says in a box that the shortcut was set up" e2e_wait_for 30 box_shown
check "the shortcut runs the program's own executable" \
  [ "$(shortcut_key command)" = "'$PROGRAM_DIR/quorvel --lookup-selection'" ]
check "on the key of hotkey.txt" binding_is '<Control><Shift>F12'
check "beside the user's own shortcut" [ "$(custom_list)" = \
  "['/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/', '/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/quorvel/']" ]
check "the box over the shown window is its transient child" e2e_wait_for 30 box_belongs_to_window
box_focused() { [ "$(gnome_eval 'let w = global.display.focus_window; w ? w.get_pid() + " " + w.get_title() : ""')" = "$PROGRAM_PID Description" ]; }
box_gone() { ! box_shown; }
# A key sent at the moment a Qt window takes the focus can be lost: sent
# again while the box stays.
return_until_closed() {
  local attempt
  for attempt in 1 2 3; do
    e2e_wait_for 30 box_focused
    gnome_keys $(tap $RETURN)
    e2e_wait_for 5 box_gone && return 0
  done
  return 1
}
check "Return closes the box" return_until_closed ||
  { echo "--- the focus went to:"; gnome_trace; echo "--- windows:"; gnome_eval "global.get_window_actors().map(a => a.meta_window).map(w => w.get_pid() + ' ' + w.get_title() + (w.has_focus() ? ' (focused)' : '')).join(String.fromCharCode(10))"; }

# The tray of the AppIndicator extension: the icon is there, and its
# activation (a click as the extension passes it on) hides and shows the window.
ICON_KEY='Object.keys(Main.panel.statusArea).find(k => k.startsWith("appindicator-") && Main.panel.statusArea[k])'
INDICATOR="Main.panel.statusArea[$ICON_KEY]"
# The icon's item is on the program's connection to the bus ("appindicator-:1.26@/StatusNotifierItem").
icon_owner_pid() {
  local key name
  key=$(gnome_eval "let k = $ICON_KEY; k && Main.panel.statusArea[k].visible ? k : ''")
  name=${key#appindicator-}
  name=${name%%@*}
  [ -n "$name" ] && wl_env dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" | awk '/uint32/ {print $2}'
}
icon_shown() { [ "$(icon_owner_pid)" = "$PROGRAM_PID" ]; }
icon_click() { gnome_eval "let i = $INDICATOR; i._indicator.open(0, 0, global.get_current_time()); 1" >/dev/null; }
check "the icon is in the panel" e2e_wait_for 30 icon_shown
e2e_wait_for 30 main_shown
icon_click
check "a click hides the window" e2e_wait_for 30 eval '! main_shown'
icon_click
check "a second click shows it, with the focus" e2e_wait_for 30 focused_is "$PROGRAM_PID"

# A word selected in a GTK program, then the hotkey: GNOME runs the shortcut.
wl_spawn source python3 "$WL_SOURCE/gtk_source.py"
SOURCE_PID=$LAST_PID
e2e_wait_for 30 focused_is "$SOURCE_PID"
# Typed again over all of it (Ctrl+A) while the word is not selected: a key
# at the moment the entry takes the focus can be lost.
for attempt in 1 2 3; do
  gnome_keys $CTRL+ $(tap 30) $CTRL- $WORD_HAUS $SELECT_TO_START
  e2e_wait_for 10 grep -qx "selected Haus" "$E2E_DIR/source.log" && break
done
gnome_trace_clear
gnome_keys $HOTKEY
check "the hotkey looks the selected word up" wait_for_request $'GET /?search=Haus HTTP/1.1\tdict.leo.org'
check "the window has the focus afterwards" e2e_wait_for 30 focused_is "$PROGRAM_PID"
others_focused() { gnome_trace | awk -v a="$PROGRAM_PID" -v b="$SOURCE_PID" '$1 != a && $1 != b && $1 != 0'; }
check "no other window took the focus meanwhile" [ -z "$(others_focused)" ]
check "the shortcut started no second program" [ "$(pgrep -c -f "^$PROGRAM_DIR/quorvel")" -eq 1 ]
[ -z "$(others_focused)" ] || { echo "--- the focus went to:"; gnome_trace; }

# A later start with another combination: the program's shortcut follows, silently.
wl_stop "$PROGRAM_PID"
HOTKEY_FILE_TEXT="CTRL+SHIFT+F11" wl_start_program
check "a later start moves the shortcut to the new combination" e2e_wait_for 30 binding_is '<Control><Shift>F11'
e2e_wait_for 30 main_shown
check "and says nothing" eval '! box_shown'

# A combination GNOME uses itself (Alt+F4 closes a window): said taken, not bound.
wl_stop "$PROGRAM_PID"
HOTKEY_FILE_TEXT="ALT+F4" wl_start_program
check "a combination GNOME uses is said to be taken" e2e_wait_for 30 box_shown
check "and the shortcut keeps its key" binding_is '<Control><Shift>F11'
e2e_finish
