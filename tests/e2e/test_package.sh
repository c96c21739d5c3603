#!/usr/bin/env bash
# The installed files pass the desktop's validators; the Debian package is
# accepted by lintian, installs, runs a lookup end to end, and leaves nothing
# behind when removed. Installing into the machine's own /usr happens only
# where that is wanted (QUORVEL_SYSTEM_PACKAGE_TEST=1, as root: CI); otherwise
# the package's dependencies are resolved by apt without installing, and its
# files are unpacked into a folder of the test and run from there.
E2E_SOURCE=$(cd "$(dirname "$0")" && pwd)
source "$E2E_SOURCE/desktop.sh"

PREFIX="$E2E_DIR/prefix"
cmake --install "$QUORVEL_DIR" --prefix "$PREFIX" >"$E2E_DIR/install.log" 2>&1 || { cat "$E2E_DIR/install.log"; exit 1; }
for desktop in "$PREFIX"/share/applications/*.desktop; do
  check "desktop-file-validate $(basename "$desktop")" desktop-file-validate "$desktop"
  check "the entry's window class is the program's" grep -qx 'StartupWMClass=quorvel' "$desktop"
done
for metainfo in "$PREFIX"/share/metainfo/*.xml; do
  check "appstreamcli validate $(basename "$metainfo")" appstreamcli validate --no-net "$metainfo"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$PREFIX/share/icons/hicolor/${size}x$size/apps/org.quorvel.Quorvel.png"
  check "icon at $size x $size" python3 -c "import struct, sys; d = open(sys.argv[1], 'rb').read(24)
sys.exit(not (d[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', d[16:24]) == ($size, $size)))" "$icon"
done
check "the default hotkey.txt is installed" test -s "$PREFIX/share/quorvel/hotkey.txt"

mkdir -p "$E2E_DIR/package"
(cd "$QUORVEL_DIR" && cpack -G DEB -B "$E2E_DIR/package") >"$E2E_DIR/cpack.log" 2>&1 || { cat "$E2E_DIR/cpack.log"; exit 1; }
DEB=$(ls "$E2E_DIR"/package/quorvel_*.deb)
check "dependencies computed from the binaries" \
  sh -c "dpkg-deb -f '$DEB' Depends | grep -q libqt6webenginewidgets6 && dpkg-deb -f '$DEB' Depends | grep -q libqt6widgets6"
check "and what it runs or loads on Wayland" sh -c "dpkg-deb -f '$DEB' Depends | grep -q 'qt6-wayland, wl-clipboard'"
lintian --fail-on error --tag-display-limit 0 "$DEB" >"$E2E_DIR/lintian.log" 2>&1
check "lintian finds no errors" [ $? -eq 0 ]
grep -E '^[EW]:' "$E2E_DIR/lintian.log"

apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=300 "$@" >>"$E2E_DIR/apt.log" 2>&1; }
mapfile -t FILES < <(dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
if [ "${QUORVEL_SYSTEM_PACKAGE_TEST:-0}" = 1 ] && [ "$(id -u)" -eq 0 ]; then
  ROOT=""
  check "apt-get installs the package" apt_get install -y "$DEB"
else
  ROOT="$E2E_DIR/root"
  check "apt resolves the package's dependencies" apt_get install -s "$DEB"
  dpkg-deb -x "$DEB" "$ROOT"
fi

e2e_start_display
e2e_start_server
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
QTWEBENGINE_CHROMIUM_FLAGS="--host-resolver-rules=\"MAP * 127.0.0.1:$SERVER_PORT\" --ignore-certificate-errors" \
  e2e_spawn program "$ROOT/usr/bin/quorvel"
PROGRAM_PID=$LAST_PID
e2e_wait_for 30 program_window || { echo "the program's window did not appear"; cat "$E2E_DIR/program.log"; exit 1; }
PROGRAM_WINDOW=$(program_window)
xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+e
xdotool type --delay 30 'Haus'
xdotool key Return
check "the packaged program looks a word up" wait_for_request $'GET /?search=Haus HTTP/1.1\tdict.leo.org' 30
xdotool windowactivate --sync "$PROGRAM_WINDOW" key alt+c
check "and ends on Alt+C" e2e_wait_for 20 sh -c "! kill -0 $PROGRAM_PID 2>/dev/null"
own_folders() {
  { ls -d "$ROOT/usr/bin/quorvel" "$ROOT/usr/bin/hotkey.txt" 2>/dev/null
    find "$ROOT"/usr/lib/*/quorvel "$ROOT/usr/share/quorvel" -type f; } | sed "s|^$ROOT||" | sort
}
check "nothing beside the executable, nothing added to its folders" \
  [ "$(own_folders)" = "$(printf '%s\n' "${FILES[@]}" | grep -E '^/usr/(bin/|lib/[^/]*/quorvel/|share/quorvel/)' | sort)" ]

if [ -z "$ROOT" ]; then
  check "apt-get removes the package" apt_get purge -y quorvel
  left=()
  for file in "${FILES[@]}" /usr/lib/*/quorvel /usr/share/quorvel /usr/share/doc/quorvel; do
    [ -e "$file" ] && left+=("$file")
  done
  check "nothing of it is left (${left[*]:-})" [ ${#left[@]} -eq 0 ]
fi
e2e_finish
