#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tavimo needs. When all of them are
# installed already it changes nothing and does not touch apt at all.
set -euo pipefail

# qt6-base-dev brings Qt Core, Gui, Widgets and Test; the BMP reader is built into Qt Gui and
# the JPEG and GIF readers come as plugins with libqt6gui6, so no further Qt package is needed.
packages=(
    cmake
    ninja-build
    g++
    qt6-base-dev
    # lrelease and lupdate for the window's translations.
    qt6-l10n-tools
    qt6-tools-dev
    libgl-dev
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    # The window's text, and the end-to-end test on a real X server.
    fonts-dejavu-core
    xvfb
    xdotool
    # import, which takes the screenshots and reads the screen in the end-to-end test.
    imagemagick
    python3
    # The Debian package (cmake --build build --target package) and its test: dpkg-shlibdeps
    # and file find the libraries the programs need, groff checks the manual pages.
    dpkg-dev
    file
    binutils
    groff-base
    desktop-file-utils
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$package")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    echo "setup: every package is installed"
    exit 0
fi

echo "setup: installing ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
