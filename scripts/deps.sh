#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

packages=(
  g++ make cmake pkg-config
  qt6-base-dev libgl-dev libxss-dev libjpeg-dev libsystemd-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick time x11-utils xdg-utils file openbox
  x11-xserver-utils xserver-xorg-core xserver-xorg-video-dummy weston qt6-wayland
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  fonts-liberation fonts-dejavu-core
  dbus-daemon at-spi2-core python3-pyatspi python3-dbus python3-gi libxfixes-dev orca
  clang libclang-rt-14-dev
  rsync feh libxcb1-dev libxcb-damage0-dev libxcb-xtest0-dev
  dpkg-dev lintian desktop-file-utils appstream man-db groff-base
  locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
