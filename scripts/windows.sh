#!/usr/bin/env bash
# Cross-builds the converter for 64-bit Windows with MinGW-w64 into build-windows/:
# tavimo-sprite.exe (one static program) and its Qt-free tests. The picture libraries and
# googletest are built from Debian's own sources (apt-get source, the versions the Linux build
# links) into a cache under ~/.cache/tavimo, which later runs reuse.
# Usage: scripts/windows.sh [--test [JUNIT_FILE]]
#   --test  runs the tests under Wine (ctest's JUnit results into JUNIT_FILE when named).
# Installs what is missing with apt-get, a deb-src entry for the sources among it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
if (( jobs > 4 )); then jobs=4; fi
run_tests=0
junit=()
if [[ ${1:-} == --test ]]; then
    run_tests=1
    if [[ $# -gt 1 ]]; then
        junit=(--output-junit "$(cd "$(dirname "$2")" && pwd)/$(basename "$2")")
    fi
elif [[ $# -gt 0 ]]; then
    echo "usage: scripts/windows.sh [--test [JUNIT_FILE]]" >&2
    exit 2
fi

cache=${XDG_CACHE_HOME:-$HOME/.cache}/tavimo
packages=(
    g++-mingw-w64-x86-64-posix
    gcc-mingw-w64-x86-64-posix
    libz-mingw-w64-dev
    wine64
    nsis
    nasm
    dpkg-dev
    cmake
    ninja-build
    # toml++'s headers, which the converter's recipes are read with on every system.
    libtomlplusplus-dev
    # The Linux converter that the Windows one is compared with over the picture corpus.
    g++
    libpng-dev
    libjpeg62-turbo-dev
    libgif-dev
    xz-utils
    python3
)

have_deb_src() {
    grep -Eqs '^[[:space:]]*(deb-src|Types:.*deb-src)' /etc/apt/sources.list \
        /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}

apt_updated=0
apt_update() {
    if (( ! apt_updated )); then
        apt-get -o DPkg::Lock::Timeout=600 update
        apt_updated=1
    fi
}

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if ((${#missing[@]})); then
    echo "windows: installing ${missing[*]}"
    apt_update
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
        --no-install-recommends "${missing[@]}"
fi

# The sources of each library, as Debian builds it (its patches applied by dpkg-source).
sources=$cache/sources
mkdir -p "$sources"
source_folder() { # PACKAGE -> the unpacked source folder, fetched when missing
    local package=$1 dsc
    dsc=$(ls "$sources"/"${package}"_*.dsc 2>/dev/null | head -n 1 || true)
    if [[ -z $dsc ]]; then
        if ! have_deb_src; then
            echo "windows: adding a deb-src entry beside the system's sources" >&2
            local suites
            suites=$(. /etc/os-release && echo "$VERSION_CODENAME $VERSION_CODENAME-updates")
            printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' \
                "Suites: $suites" 'Components: main' \
                'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' \
                >/etc/apt/sources.list.d/tavimo-deb-src.sources
            apt_updated=0
        fi
        apt_update >&2
        (cd "$sources" && apt-get source --download-only "$package" >&2)
        dsc=$(ls "$sources"/"${package}"_*.dsc | head -n 1)
    fi
    local folder=$sources/$(basename "$dsc" .dsc)
    if [[ ! -d $folder ]]; then
        dpkg-source --no-check -x "$dsc" "$folder.part" >&2
        mv "$folder.part" "$folder"
    fi
    echo "$folder"
}

png_src=$(source_folder libpng1.6)
jpeg_src=$(source_folder libjpeg-turbo)
gif_src=$(source_folder giflib)
gtest_src=$(source_folder googletest)

# One prefix per set of library versions, so that a new version builds afresh.
key=$(printf '%s\n' "$png_src" "$jpeg_src" "$gif_src" "$gtest_src" "$(x86_64-w64-mingw32-gcc-posix -dumpversion)" |
    sha256sum | cut -c1-12)
prefix=$cache/windows-x64-$key
toolchain=$root/cmake/mingw-w64.cmake
mingw_cmake=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DTAVIMO_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_PREFIX_PATH="$prefix")

build_library() { # NAME SOURCE CMAKE_ARGS...
    local name=$1 source=$2
    shift 2
    [[ -e $prefix/.built-$name ]] && return 0
    echo "windows: building $name for Windows"
    local work=$prefix/.work/$name
    rm -rf "$work"
    cmake -S "$source" -B "$work" "${mingw_cmake[@]}" "$@" >"$work.log" 2>&1 ||
        { tail -n 40 "$work.log"; return 1; }
    cmake --build "$work" --parallel "$jobs" >>"$work.log" 2>&1 ||
        { tail -n 40 "$work.log"; return 1; }
    cmake --install "$work" >>"$work.log" 2>&1 || { tail -n 40 "$work.log"; return 1; }
    rm -rf "$work"
    touch "$prefix/.built-$name"
}

mkdir -p "$prefix/.work" "$prefix/include" "$prefix/lib"
# zlib comes as Debian's MinGW package; libpng is linked with it.
build_library libpng "$png_src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_ROOT=/usr/x86_64-w64-mingw32
build_library libjpeg-turbo "$jpeg_src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
build_library googletest "$gtest_src" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF
# giflib builds with a plain Makefile for Unix; its library is a handful of C files.
if [[ ! -e $prefix/.built-giflib ]]; then
    echo "windows: building giflib for Windows"
    work=$prefix/.work/giflib
    rm -rf "$work" && mkdir -p "$work"
    for file in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray \
        quantize; do
        x86_64-w64-mingw32-gcc-posix -O2 -c "$gif_src/$file.c" -o "$work/$file.o"
    done
    x86_64-w64-mingw32-ar rcs "$prefix/lib/libgif.a" "$work"/*.o
    cp "$gif_src/gif_lib.h" "$prefix/include/"
    rm -rf "$work"
    touch "$prefix/.built-giflib"
fi
# toml++ is header-only: its headers are the same on every system.
if [[ ! -d $prefix/include/toml++ ]]; then
    cp -r /usr/include/toml++ "$prefix/include/"
fi

# The Linux converter of the same sources, for the comparison over the corpus: the plain
# build's when there is one (test.sh has just built it), else one of its own.
if [[ -f $root/build/build.ninja ]]; then
    reference_build=$root/build
else
    reference_build=$root/build-windows-reference
    cmake -S "$root" -B "$reference_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTAVIMO_CONVERTER_ONLY=ON -DTAVIMO_BUILD_TESTS=OFF -DTAVIMO_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$reference_build" --parallel "$jobs" --target tavimo-sprite >/dev/null

echo "windows: building the converter and its tests (build-windows/)"
cmake -S "$root" -B "$root/build-windows" "${mingw_cmake[@]}" -DTAVIMO_WERROR=ON \
    -DTAVIMO_CONVERTER_ONLY=ON -DTAVIMO_BUILD_BENCH=OFF \
    -DTAVIMO_REFERENCE_CONVERTER="$reference_build/cli/tavimo-sprite"
# The tests are listed at build time by running them under Wine.
wine_home=$(mktemp -d)
trap 'WINEPREFIX=$wine_home/prefix wineserver -k 2>/dev/null || true; rm -rf "$wine_home"' EXIT
export WINEPREFIX=$wine_home/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
PATH=$PATH:/usr/lib/wine
# One Wine server for the whole run (it stays while the run lasts), so that each test starts
# quickly.
wineserver -p >/dev/null 2>&1 || true
wine64 wineboot -i >/dev/null 2>&1 || true
cmake --build "$root/build-windows" --parallel "$jobs"

if (( run_tests )); then
    echo "windows: running the tests under Wine"
    ctest --test-dir "$root/build-windows" --output-on-failure --parallel "$jobs" \
        --no-tests=error "${junit[@]}"
fi
