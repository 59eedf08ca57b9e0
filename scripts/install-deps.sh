#!/usr/bin/env bash
# Installs the Debian 12 packages Brimwell needs, by purpose:
#   build  what building, running and packaging it need (scripts/run.sh, scripts/package.sh)
#   test   what its tests, fuzz targets, benchmarks and pictures need, on top of that
# Without an argument it installs both. A quick no-op when everything is already present.
#
#   bash scripts/install-deps.sh [build] [test]
set -euo pipefail

build_packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git lld
  # core libraries
  libsimdjson-dev libboost-json1.81-dev libssl-dev libicu-dev libxxhash-dev libzstd-dev
  # interface, and what the program loads at run time: its QML modules and its font
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev
  libgl-dev libvulkan-dev libxcb1-dev libwayland-dev wayland-protocols
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtquick-controls
  qml6-module-qtquick-layouts qml6-module-qtquick-shapes qml6-module-qtquick-window
  qml6-module-qtquick-templates qml6-module-qtqml-workerscript qml6-module-qtquick-dialogs
  qml6-module-qt-labs-folderlistmodel fonts-inter
  # the Debian package (dpkg-shlibdeps comes with dpkg-dev)
  dpkg-dev binutils
)

test_packages=(
  # format check and fuzz targets
  clang-format clang-14 libclang-rt-14-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev hyperfine time linux-perf
  # interface tests and pictures; the desktop end-to-end test's window manager and panels
  qml6-module-qttest
  xvfb xauth trayer xdotool imagemagick dbus-daemon dbus-bin libgl1-mesa-dri libegl-mesa0
  x11-utils openbox xfce4-panel xfconf xfce4-notifyd tzdata python3-pil
  # the Wayland desktops of the end-to-end test: GNOME Shell with its AppIndicator extension,
  # sway with waybar; Xwayland, input and screenshots for each
  gnome-shell gnome-shell-extension-appindicator gnome-screenshot gjs xwayland
  sway waybar grim wayvnc
  # installation and package checks
  desktop-file-utils appstream lintian
)

purposes=("$@")
[ ${#purposes[@]} -gt 0 ] || purposes=(build test)
packages=()
for purpose in "${purposes[@]}"; do
  case "$purpose" in
    build) packages+=("${build_packages[@]}") ;;
    test) packages+=("${build_packages[@]}" "${test_packages[@]}") ;;
    *)
      echo "usage: $0 [build] [test]" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
