#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, where missing,
# and any more named as arguments.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
    libcanberra-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-freefont-ttf fonts-wqy-microhei fonts-dejavu-core
    xvfb xauth x11-utils x11-xkb-utils xclip imagemagick weston qt6-wayland
    qt6-gtk-platformtheme adwaita-qt6
    clang libclang-rt-14-dev clang-format
    dbus at-spi2-core python3 python3-gi gir1.2-atspi-2.0
    scdoc dpkg-dev lintian appstream desktop-file-utils man-db
    stress-ng
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
