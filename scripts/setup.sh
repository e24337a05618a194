#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tavimo needs. When all of them are
# installed already it changes nothing and does not touch apt at all.
# Usage: scripts/setup.sh [--run]
# With --run, only what building and running the two programs needs (scripts/run.sh), so
# that a first start does not wait for the test tools; without, everything (scripts/test.sh).
set -euo pipefail

# qt6-base-dev brings Qt Core, Gui, Widgets and Test. Pictures are read with libpng,
# libjpeg-turbo and giflib (BMP with a reader of the program's own) and the converter's PNG
# renderings written with libpng.
packages=(
    cmake
    ninja-build
    g++
    qt6-base-dev
    libpng-dev
    libjpeg62-turbo-dev
    libgif-dev
    # lrelease and lupdate for the window's translations.
    qt6-l10n-tools
    qt6-tools-dev
    # Qt's own German texts (the file dialogs'), which the window loads beside its own.
    qt6-translations-l10n
    libgl-dev
    # Recipes are TOML, read by toml++ in its header-only form.
    libtomlplusplus-dev
    # The window's text.
    fonts-dejavu-core
)
if [[ "${1:-}" != "--run" ]]; then
    packages+=(
        # zlib, with which the reader tests build their PNGs byte by byte.
        zlib1g-dev
        libgtest-dev
        # The tests' slow reference of the conversion works out gamma in exact big numbers.
        libgmp-dev
        libgmock-dev
        libbenchmark-dev
        # The tests' slow reference of the conversion works out gamma in exact big numbers.
        libgmp-dev
        # The end-to-end test on a real X server: Xvfb, xdotool, and ImageMagick's import, which
        # reads the screen there and takes scripts/screenshot.sh's pictures.
        xvfb
        xdotool
        imagemagick
        python3
        # The memory checker run over the damaged pictures (ctest -L memcheck).
        valgrind
        # chattr: the write-failure test makes a folder immutable, which stops root too.
        e2fsprogs
        # The Debian package (cmake --build build --target package) and its test: dpkg-shlibdeps
        # and file find the libraries the programs need, dpkg-buildflags gives the hardening
        # flags and dpkg-parsechangelog reads the changelog back; readelf (binutils) checks the
        # programs' hardening; groff and man check the manual pages as lintian does;
        # desktop-file-validate, appstreamcli and update-mime-database check the desktop entry,
        # the AppStream metadata and the sprite file type; lintian checks the whole package.
        dpkg-dev
        file
        binutils
        groff-base
        man-db
        desktop-file-utils
        appstream
        shared-mime-info
        lintian
        # The Debian source package (scripts/debian.sh): dh, and autopkgtest to run its test.
        debhelper
        autopkgtest
    )
fi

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
