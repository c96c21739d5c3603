#!/usr/bin/env bash
# Installs, from Debian's packages, what this machine lacks of one set:
#   program  what building and running the program needs (scripts/run.sh)
#   tests    the program's set and what the tests and benchmarks need on top
#            (scripts/test.sh; the default)
# Run as root (or with sudo available).
#   install-deps.sh [program|tests] [--list]   --list prints the set and installs nothing
set -euo pipefail

# What building and running the program needs. Only what the program itself
# uses goes here: a package only tests use belongs to the list below.
program_packages=(
  # build
  cmake g++ make pkg-config qt6-base-dev qt6-webengine-dev libx11-dev libxtst-dev libxcb1-dev libxcb-res0-dev libxcb-xkb-dev libgl-dev
  libglib2.0-dev
  # the Wayland layer's own protocol clients: data-control and the primary selection
  qt6-base-private-dev libwayland-dev libwayland-bin wayland-protocols
  # the icons drawn at build time
  python3
  # the program on Wayland: Qt's platform plugin, and reading the selection without focus
  qt6-wayland wl-clipboard
  # the layout's font metrics
  fonts-liberation2
  # a display when there is none (scripts/run.sh)
  xvfb xauth
)

# What only the tests and benchmarks need.
test_packages=(
  # the desktop the tests drive
  openbox trayer xterm xdotool xclip x11-xkb-utils x11-xserver-utils x11-utils openssl procps
  # a VTE terminal, to try the hotkey on a terminal the program knows nothing of
  sakura
  # pictures of the program for docs/ (scripts/screenshots.sh) and of failed tests
  imagemagick
  # the Wayland desktops the tests drive: sway, and KWin with the desktop portal
  sway wtype kwin-wayland xdg-desktop-portal xdg-desktop-portal-kde qtwayland5 dbus
  # GNOME Shell headless, its custom shortcuts, a GTK program to select in, keys
  # through Mutter's remote desktop API, and the AppIndicator tray
  mutter gnome-shell gnome-settings-daemon gir1.2-gtk-3.0 python3-dbus gnome-shell-extension-appindicator
  # the tests' own key presses on KWin, through its fake-input protocol
  plasma-wayland-protocols
  # the package and its checks: dependencies from the binaries, the validators
  dpkg-dev desktop-file-utils appstream lintian
  # a busy machine beside the suite (tests/under_load.sh) and the benchmarks
  stress-ng
)

set_name=tests
list=0
for argument in "$@"; do
  case $argument in
    program | tests) set_name=$argument ;;
    tests-only) set_name=$argument ;;  # the tests' own list alone, for checking the lists
    --list) list=1 ;;
    *) echo "usage: install-deps.sh [program|tests] [--list]" >&2; exit 2 ;;
  esac
done
case $set_name in
  program) packages=("${program_packages[@]}") ;;
  tests) packages=("${program_packages[@]}" "${test_packages[@]}") ;;
  tests-only) packages=("${test_packages[@]}") ;;
esac
if [ "$list" -eq 1 ]; then printf '%s\n' "${packages[@]}"; exit 0; fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
