#!/usr/bin/env bash
# The hand-over channel of `quorvel --lookup-selection`: many at once start one
# program; a second copy takes the channel over when the first ends; a long
# line leaves the program's memory as it was; another local user can neither
# take nor block the channel; with no display, one line and status 1.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

# No runtime folder: the channel lives in a folder of the user's own under
# the temporary folder, where another user can put things first.
unset XDG_RUNTIME_DIR
export TMPDIR="$E2E_DIR/tmp"
mkdir -p "$TMPDIR"
chmod 1777 "$TMPDIR"

e2e_start_display
e2e_start_server
HOTKEY_FILE_TEXT="CTRL+SHIFT+F12" e2e_start_program  # its folder made once, for all the copies below
kill "$PROGRAM_PID"; wait "$PROGRAM_PID" 2>/dev/null
FLAGS="--host-resolver-rules=\"MAP * 127.0.0.1:$SERVER_PORT\" --ignore-certificate-errors"

start_source() {  # start_source TEXT: another program, focused, with TEXT selected
  e2e_spawn source "$QUORVEL_DIR/tests/selection_source" "$1"
  local pid=$LAST_PID
  e2e_wait_for 30 sh -c "xdotool search --all --onlyvisible --pid $pid --name 'selection source'" || return 1
  xdotool windowactivate --sync "$(xdotool search --all --onlyvisible --pid "$pid" --name 'selection source' | head -1)"
  SOURCE_PID=$pid
}
programs() { pgrep -f "^$E2E_DIR/[a-z]*/quorvel" | while read -r p; do kill -0 "$p" 2>/dev/null && echo "$p"; done; }
program_count() { programs | grep -c .; }
requests_for() { grep -cF -- "GET /?search=$1 HTTP/1.1" "$SERVER_LOG"; }
# handover LOG [ARGS]: one `--lookup-selection` in the background, its PID in LAST_PID.
handover() { QTWEBENGINE_CHROMIUM_FLAGS="$FLAGS" e2e_spawn "$1" "$PROGRAM_DIR/quorvel" --lookup-selection; }
all_ended() { local p; for p in "$@"; do kill -0 "$p" 2>/dev/null && return 1; done; return 0; }
channel_folder="$TMPDIR/quorvel-$(id -u)"

# Ten at once with none running.
start_source "Haus"
pids=()
for i in $(seq 1 10); do handover "handover$i"; pids+=("$LAST_PID"); done
check "ten hand-overs at once: the lookup reaches the server" wait_for_request $'GET /?search=Haus HTTP/1.1\tdict.leo.org' 60
check "nine of them hand over and end" e2e_wait_for 60 sh -c "[ \$(for p in ${pids[*]}; do kill -0 \$p 2>/dev/null && echo \$p; done | wc -l) -eq 1 ]"
check "one program runs" [ "$(program_count)" -eq 1 ]
PROGRAM_PID=$(programs | head -1)
check "the channel is in a private folder under the temporary folder" \
  sh -c "[ \"\$(stat -c '%a %u' '$channel_folder')\" = '700 $(id -u)' ] && [ -S '$channel_folder/quorvel-_${DISPLAY#:}' ]"
statuses=""
for p in "${pids[@]}"; do [ "$p" = "$PROGRAM_PID" ] || { wait "$p"; statuses+="$? "; }; done
check "the nine ended with status 0" [ "$statuses" = "0 0 0 0 0 0 0 0 0 " ]
kill "$SOURCE_PID"

# A request line far beyond the cap: dropped, the program's memory as it was.
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$PROGRAM_PID/status"; }
before=$(rss)
python3 - "$channel_folder/quorvel-_${DISPLAY#:}" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
chunk = b"x" * (1 << 20)
try:
    for _ in range(64):
        s.sendall(chunk)
except OSError:
    pass  # hung up on: the line was dropped
PY
after=$(rss)
echo "resident memory before and after a 64 MiB line: ${before} kB, ${after} kB"
check "a 64 MiB line leaves the memory as it was (within 8 MB)" [ $((after - before)) -lt 8192 ]
start_source "Maus"
"$PROGRAM_DIR/quorvel" --lookup-selection
check "the channel still takes requests" wait_for_request $'GET /?search=Maus HTTP/1.1\tdict.leo.org'
# Every request of the ten came before this one.
echo "requests for Haus after ten hand-overs: $(requests_for Haus)"
check "the ten hand-overs gave one lookup" [ "$(requests_for Haus)" -eq 1 ]
kill "$SOURCE_PID"

# A second copy beside it takes the channel over when the first ends. (A
# folder of its own with no hotkey.txt: the first holds the hotkey.)
first=$PROGRAM_PID
mkdir -p "$E2E_DIR/second"
e2e_copy_program "$QUORVEL_DIR" "$E2E_DIR/second"
QTWEBENGINE_CHROMIUM_FLAGS="$FLAGS" e2e_spawn second "$E2E_DIR/second/quorvel"
second=$LAST_PID
check "a second copy runs beside the first" e2e_wait_for 30 sh -c "xdotool search --all --onlyvisible --pid $second --name 'Quorvel Translator'"
kill "$first"; wait "$first" 2>/dev/null
start_source "Tisch"
check "after the first ends, the second takes the request" \
  e2e_wait_for 30 "$PROGRAM_DIR/quorvel" --lookup-selection
check "which looks the selection up" wait_for_request $'GET /?search=Tisch HTTP/1.1\tdict.leo.org'
check "and no third program starts" [ "$(program_count)" -eq 1 ]
kill "$SOURCE_PID"
kill "$second"; wait "$second" 2>/dev/null

# Another local user's socket, file or link at the place the channel would take.
if [ "$(id -u)" -eq 0 ]; then
  OTHER="qvo$$"
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$OTHER" || exit 1
  trap 'e2e_cleanup; userdel -f "$OTHER" 2>/dev/null' EXIT
  AS_OTHER=(setpriv --reuid="$OTHER" --regid="$OTHER" --init-groups)
  # The test's user is root here: the channel is run as an ordinary user of its own.
  ME="qvm$$"
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$ME" || exit 1
  trap 'e2e_cleanup; userdel -f "$OTHER" 2>/dev/null; userdel -f "$ME" 2>/dev/null' EXIT
  AS_ME=(setpriv --reuid="$ME" --regid="$ME" --init-groups)
  me_id=$(id -u "$ME")
  chmod 755 "$E2E_DIR" "$PROGRAM_DIR"
  xhost +si:localuser:"$ME" >/dev/null
  mkdir -p "$E2E_DIR/me"; chown "$ME:" "$E2E_DIR/me"
  # as_me_exec: run by e2e_spawn in a subshell, the PID remembered is the program's own.
  as_me_exec() { exec "${AS_ME[@]}" env -i PATH="$PATH" HOME="$E2E_DIR/me" DISPLAY="$DISPLAY" TMPDIR="$TMPDIR" \
    XDG_CONFIG_HOME="$E2E_DIR/me/config" XDG_CACHE_HOME="$E2E_DIR/me/cache" XDG_DATA_HOME="$E2E_DIR/me/data" \
    QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="$FLAGS" "$@"; }
  as_me() { "${AS_ME[@]}" env -i PATH="$PATH" HOME="$E2E_DIR/me" DISPLAY="$DISPLAY" TMPDIR="$TMPDIR" \
    XDG_CONFIG_HOME="$E2E_DIR/me/config" XDG_CACHE_HOME="$E2E_DIR/me/cache" XDG_DATA_HOME="$E2E_DIR/me/data" \
    QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="$FLAGS" "$@"; }
  place="$TMPDIR/quorvel-$me_id"
  for kind in socket file link; do
    "${AS_OTHER[@]}" rm -rf "$place" 2>/dev/null; rm -rf "$place" "$place"-*
    case $kind in
      socket)
        "${AS_OTHER[@]}" mkdir -m 777 "$place"
        e2e_spawn other_listener "${AS_OTHER[@]}" python3 -c "
import socket, sys
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8)
open(sys.argv[2], 'w').close()
while True:
    c, _ = s.accept(); data = c.recv(64); open(sys.argv[2], 'a').write(repr(data) + '\n'); c.sendall(b'taken\n'); c.close()
" "$place/quorvel-_${DISPLAY#:}" "$E2E_DIR/other_heard"
        other=$LAST_PID
        e2e_wait_for 20 test -S "$place/quorvel-_${DISPLAY#:}" ;;
      file) "${AS_OTHER[@]}" touch "$place" ;;
      link) "${AS_OTHER[@]}" ln -s /tmp "$place" ;;
    esac
    e2e_spawn "me_$kind" as_me_exec "$PROGRAM_DIR/quorvel"
    mine=$LAST_PID
    check "another user's $kind at the place: the program starts" \
      e2e_wait_for 30 sh -c "xdotool search --all --onlyvisible --pid $mine --name 'Quorvel Translator'"
    check "another user's $kind: no box" sh -c "! xdotool search --all --onlyvisible --pid $mine --name '^quorvel\$'"
    check "another user's $kind: the channel goes to another folder of the user's own" \
      e2e_wait_for 20 test -S "$place-1/quorvel-_${DISPLAY#:}"
    check "another user's $kind: a hand-over reaches the program" as_me "$PROGRAM_DIR/quorvel" --lookup-selection
    check "another user's $kind is left as it was" sh -c "[ \"\$(stat -c %U '$place')\" = '$OTHER' ]"
    if [ "$kind" = socket ]; then
      check "the other user's listener heard nothing" sh -c "[ ! -s '$E2E_DIR/other_heard' ]"
      kill "$other" 2>/dev/null
    fi
    kill "$mine"; wait "$mine" 2>/dev/null
  done
  "${AS_OTHER[@]}" rm -rf "$place"
fi

# A box at start: the channel listens before it, so a hand-over meanwhile
# starts no second program.
printf 'Ctrl+Foo\r\n' >"$PROGRAM_DIR/hotkey.txt"
QTWEBENGINE_CHROMIUM_FLAGS="$FLAGS" e2e_spawn boxed "$PROGRAM_DIR/quorvel"
boxed=$LAST_PID
check "a program whose start shows a box" \
  e2e_wait_for 30 sh -c "xdotool search --all --onlyvisible --pid $boxed --name '^Description\$'"
check "takes a hand-over while the box is open" "$PROGRAM_DIR/quorvel" --lookup-selection
check "and no second program starts" [ "$(program_count)" -eq 1 ]
kill "$boxed"; wait "$boxed" 2>/dev/null

# No display at all: one line naming what was tried, status 1, for the program and the hand-over.
for args in "" "--lookup-selection"; do
  out=$(env -u QT_QPA_PLATFORM DISPLAY=:999 WAYLAND_DISPLAY=wayland-999 XDG_RUNTIME_DIR="$E2E_DIR" \
        "$PROGRAM_DIR/quorvel" $args 2>&1)
  status=$?
  check "no display ($args): status 1" [ "$status" -eq 1 ]
  check "no display ($args): one line naming DISPLAY and WAYLAND_DISPLAY" \
    sh -c "[ \$(printf '%s\n' \"\$1\" | wc -l) -eq 1 ] && printf '%s' \"\$1\" | grep -q 'DISPLAY=:999' && printf '%s' \"\$1\" | grep -q 'WAYLAND_DISPLAY=wayland-999'" _ "$out"
done
e2e_finish
