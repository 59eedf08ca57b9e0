#!/usr/bin/env bash
# Installs every Debian 12 package Brimwell needs to build, test, fuzz, benchmark and package.
# A quick no-op when everything is already present.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang-format clang-14 libclang-rt-14-dev
  # core libraries
  libsimdjson-dev libboost-json1.81-dev libssl-dev libicu-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev hyperfine time linux-perf
  # interface
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev
  libgl-dev libvulkan-dev
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtquick-controls
  qml6-module-qtquick-layouts qml6-module-qtquick-shapes qml6-module-qtquick-window
  qml6-module-qtquick-templates qml6-module-qtqml-workerscript qml6-module-qtquick-dialogs
  qml6-module-qt-labs-folderlistmodel qml6-module-qttest
  # interface tests and pictures; the desktop end-to-end test's window manager and panels
  xvfb xauth trayer xdotool imagemagick dbus-daemon dbus-bin libgl1-mesa-dri libegl-mesa0
  x11-utils openbox xfce4-panel xfconf tzdata fonts-inter python3-pil
  # the Wayland desktops of the end-to-end test: GNOME Shell with its AppIndicator extension,
  # sway with waybar; Xwayland, input and screenshots for each
  gnome-shell gnome-shell-extension-appindicator gnome-screenshot gjs xwayland
  sway waybar grim wayvnc
  # installation and package checks (dpkg-shlibdeps comes with dpkg-dev)
  desktop-file-utils appstream dpkg-dev binutils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
