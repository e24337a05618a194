#!/usr/bin/env bash
# Cross-builds Tavimo for 64-bit Windows with MinGW-w64. The converter, tavimo-sprite.exe (one
# static program), and its Qt-free tests go into build-windows/; the picture libraries and
# googletest are built from Debian's own sources (apt-get source, the versions the Linux build
# links) into a cache under ~/.cache/tavimo, which later runs reuse. Then Qt, once into the
# same cache (about 20 minutes), the window program tavimo.exe with Qt's DLLs beside it
# (build-windows-window/), and dist/tavimo-VERSION-windows-x64.zip and the NSIS installer
# dist/tavimo-VERSION-setup.exe.
# Usage: scripts/windows.sh [--converter] [--test [JUNIT_FILE]]
#   --converter  builds the converter and its tests only (what CI runs);
#   --test       runs the converter's tests under Wine (their JUnit results into JUNIT_FILE);
#                without --converter also the window's tests on Qt's offscreen platform
#                (into JUNIT_FILE's name with -window before .xml) and the smoke test of
#                tavimo.exe under Wine on Xvfb (tests/robustness/e2e_windows.py).
# Installs what is missing with apt-get, a deb-src entry for the sources among it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
if (( jobs > 4 )); then jobs=4; fi
run_tests=0
converter_only=0
junit=()
while [[ $# -gt 0 ]]; do
    case $1 in
    --converter) converter_only=1 ;;
    --test)
        run_tests=1
        if [[ $# -gt 1 && $2 != --* ]]; then
            junit=(--output-junit "$(cd "$(dirname "$2")" && pwd)/$(basename "$2")")
            shift
        fi
        ;;
    *)
        echo "usage: scripts/windows.sh [--converter] [--test [JUNIT_FILE]]" >&2
        exit 2
        ;;
    esac
    shift
done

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
    # GMP's build for Windows.
    m4
    python3
    # Qt's host tools of the same version, for the window's cross-build, and the CMake files
    # that find them (Qt6HostInfo, the Core, Gui, Widgets and Linguist tools); the zip.
    qt6-base-dev
    qt6-base-dev-tools
    qt6-tools-dev
    qt6-l10n-tools
    qt6-tools-dev-tools
    zip
    # The smoke test of tavimo.exe under Wine: an X server, a window manager, keys, a screenshot.
    xvfb
    openbox
    xdotool
    imagemagick
    # The fonts Qt's offscreen platform draws the window's tests with under Wine, and Qt's own
    # texts in German for them and for the zip (the same version's, which the Windows build of
    # Qt has none of).
    fonts-dejavu-core
    qt6-translations-l10n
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
# GMP: the tests' slow reference of the conversion works in big whole numbers.
gmp_src=$(source_folder gmp)

# One prefix per set of library versions, so that a new version builds afresh.
key=$(printf '%s\n' "$png_src" "$jpeg_src" "$gif_src" "$gtest_src" "$gmp_src" "$(x86_64-w64-mingw32-gcc-posix -dumpversion)" |
    sha256sum | cut -c1-12)
prefix=$cache/windows-x64-$key
toolchain=$root/cmake/mingw-w64.cmake
mingw_cmake=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DTAVIMO_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_PREFIX_PATH="$prefix"
    # Debian's MinGW zlib comes as a DLL and a static library: the programs take the static
    # one, as Windows has no zlib1.dll of its own.
    -DZLIB_LIBRARY_RELEASE=/usr/x86_64-w64-mingw32/lib/libz.a
    -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include)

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
if [[ ! -e $prefix/.built-gmp ]]; then
    echo "windows: building GMP for Windows"
    work=$prefix/.work/gmp
    rm -rf "$work" && mkdir -p "$work"
    # Debian's source leaves out the manual, which configure still asks for.
    if [[ ! -e $gmp_src/doc/Makefile.in ]]; then
        mkdir -p "$gmp_src/doc"
        printf 'all:\n.DEFAULT:\n\t@:\n' >"$gmp_src/doc/Makefile.in"
    fi
    (cd "$work" && "$gmp_src/configure" --host=x86_64-w64-mingw32 \
        CC=x86_64-w64-mingw32-gcc-posix --enable-static --disable-shared --prefix="$prefix" &&
        make -j"$jobs" && make install) >"$work.log" 2>&1 || { tail -n 40 "$work.log"; exit 1; }
    rm -rf "$work"
    touch "$prefix/.built-gmp"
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

# A build folder made with other libraries (another cache, other versions) starts afresh.
fresh_build() { # FOLDER
    if [[ -d $1 && "$(cat "$1/.tavimo-libraries" 2>/dev/null)" != "$prefix" ]]; then
        rm -rf "$1"
    fi
    mkdir -p "$1"
    echo "$prefix" >"$1/.tavimo-libraries"
}
fresh_build "$root/build-windows"
echo "windows: building the converter and its tests (build-windows/)"
cmake -S "$root" -B "$root/build-windows" "${mingw_cmake[@]}" -DTAVIMO_WERROR=ON \
    -DTAVIMO_CONVERTER_ONLY=ON -DTAVIMO_BUILD_BENCH=OFF \
    -DTAVIMO_REFERENCE_CONVERTER="$reference_build/cli/tavimo-sprite"
# The tests are listed at build time by running them under Wine.
wine_home=$(mktemp -d)
trap 'WINEPREFIX=$wine_home/prefix wineserver -k 2>/dev/null || true; rm -rf "$wine_home"' EXIT
export WINEPREFIX=$wine_home/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns Windows names into Unix ones in the locale's character set; without a UTF-8
# locale (a bare CI machine or chroot sets none) no name outside ASCII can be made.
if [[ $(locale charmap 2>/dev/null) != UTF-8 ]]; then
    export LC_ALL=C.UTF-8
fi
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

if (( converter_only )); then
    exit 0
fi

# Qt 6 from Debian's source, its bundled libraries inside, with what the window does not use
# left out. Without wintab.h in the source the tablet events cannot be built; without OpenGL
# the Windows platform plugin does not compile.
qt_src=$(source_folder qt6-base)
qt_prefix=$cache/qt6-windows-x64-$(basename "$qt_src" | sed 's/^qt6-base_//')
if [[ ! -e $qt_prefix/.built ]]; then
    echo "windows: building Qt for Windows (niced, about 20 minutes at -j6)"
    qt_work=$cache/qt6-build
    nice -n 10 cmake -S "$qt_src" -B "$qt_work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(gcc -dumpmachine)/cmake \
        -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF \
        -DINPUT_opengl=desktop >"$cache/qt6-build.log" 2>&1 ||
        { tail -n 40 "$cache/qt6-build.log"; exit 1; }
    nice -n 10 cmake --build "$qt_work" --parallel 6 >>"$cache/qt6-build.log" 2>&1 ||
        { tail -n 40 "$cache/qt6-build.log"; exit 1; }
    cmake --install "$qt_work" >>"$cache/qt6-build.log" 2>&1
    rm -rf "$qt_work"
    touch "$qt_prefix/.built"
fi

fresh_build "$root/build-windows-window"
window_tests=OFF
if (( run_tests )); then window_tests=ON; fi
echo "windows: building the window program (build-windows-window/), its tests $window_tests"
cmake -S "$root" -B "$root/build-windows-window" "${mingw_cmake[@]}" -DTAVIMO_WERROR=ON \
    -DTAVIMO_BUILD_TESTS=$window_tests -DTAVIMO_BUILD_BENCH=OFF \
    -DTAVIMO_WINDOWS_QT="$qt_prefix" -DCMAKE_PREFIX_PATH="$prefix;$qt_prefix" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(gcc -dumpmachine)/cmake >/dev/null
cmake --build "$root/build-windows-window" --parallel "$jobs"

# A folder of this machine as Wine's programs see it, on drive Z:.
as_windows() { local path=${1//\//\\}; echo "Z:$path"; }
# The MinGW runtime that Qt was built with, which its DLLs need beside them.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
if (( run_tests )); then
    # The window's tests on Qt's offscreen platform, Qt's DLLs and plugins found where they
    # were built.
    echo "windows: running the window's tests under Wine"
    # Wine keeps the QT_ variables of this machine from its programs; one set in the prefix's
    # own environment reaches them. Qt's offscreen platform on Windows reads its fonts from a
    # folder, which the Windows build has none of.
    wine64 reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d "$(as_windows /usr/share/fonts/truetype/dejavu)" \
        /f </dev/null >/dev/null
    window_junit=()
    if ((${#junit[@]})); then
        window_junit=(--output-junit "${junit[1]%.xml}-window.xml")
    fi
    WINEPATH="$(as_windows "$qt_prefix/bin");$(as_windows "$gcc_dir");$(as_windows /usr/x86_64-w64-mingw32/lib)" \
        QT_PLUGIN_PATH=$(as_windows "$qt_prefix/plugins") \
        ctest --test-dir "$root/build-windows-window" --output-on-failure --parallel "$jobs" \
        --no-tests=error "${window_junit[@]}"
fi

# The zip: both programs, Qt as DLLs beside the window's (so that anyone may put another Qt in
# their place, as the LGPL asks), the MinGW runtime Qt was built with, the licences.
version=$(sed -n 's/^project(Tavimo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
stage=$root/build-windows-window/stage/tavimo-$version
rm -rf "$stage" && mkdir -p "$stage/platforms" "$stage/styles" "$stage/licences" \
    "$stage/translations"
cp "$root/build-windows-window/tavimo.exe" "$root/build-windows/cli/tavimo-sprite.exe" \
    "$stage/"
for dll in Qt6Core Qt6Gui Qt6Widgets; do cp "$qt_prefix/bin/$dll.dll" "$stage/"; done
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt_prefix"/plugins/styles/*.dll "$stage/styles/" 2>/dev/null || rmdir "$stage/styles"
# Qt's own texts in German (its dialogs' labels and buttons), which the window takes from
# translations\ beside it, as its own are German.
cp /usr/share/qt6/translations/qtbase_de.qm "$stage/translations/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do cp "$gcc_dir/$dll" "$stage/"; done
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
# Without their symbols the programs and DLLs are a third of the size.
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
cp "$root/LICENSE" "$stage/LICENSE.txt"
cp "$qt_src/LICENSES/LGPL-3.0-only.txt" "$stage/licences/Qt-LGPL-3.0.txt"
cp "$qt_src/LICENSES/GPL-3.0-only.txt" "$stage/licences/Qt-GPL-3.0.txt"
cp "$png_src/LICENSE" "$stage/licences/libpng.txt"
cp "$jpeg_src/LICENSE.md" "$stage/licences/libjpeg-turbo.md"
cp "$gif_src/COPYING" "$stage/licences/giflib.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$stage/licences/zlib.txt"
cat >"$stage/README.txt" <<README
Tavimo $version for 64-bit Windows 10 (1903 or later) and 11

tavimo.exe         the window: open a picture, place the frame, save the sprite file
tavimo-sprite.exe  the converter, for a command prompt (tavimo-sprite --help)

Both run from this folder as they are; nothing needs installing. The DLLs beside tavimo.exe
are Qt $(basename "$qt_src" | sed 's/^qt6-base_\([0-9.]*\).*/\1/') and the MinGW-w64 runtime,
under the licences in licences\; any build of the same Qt version may take their place.
translations\ holds Qt's own texts in German, for its dialogs, under the same licences.
Tavimo itself is under the MIT licence, LICENSE.txt.
README
if (( run_tests )); then
    # The program as the zip holds it, driven on an X server: a picture named outside ASCII
    # loaded, Ctrl+S, the converter's very file.
    echo "windows: driving tavimo.exe under Wine on Xvfb"
    python3 "$root/tests/robustness/e2e_windows.py" "$stage" \
        "$root/build-windows-window/e2e-windows.png"
fi

mkdir -p "$root/dist"
zip_file=$root/dist/tavimo-$version-windows-x64.zip
rm -f "$zip_file"
(cd "$(dirname "$stage")" && zip -qr "$zip_file" "$(basename "$stage")")
echo "windows: wrote dist/$(basename "$zip_file")"

# The installer: what the zip holds, installed with a Start-menu entry, "Open with" for the
# pictures, the .Sprite file type and an uninstaller that removes only what was installed.
remove_list=$root/build-windows-window/stage/remove.nsh
(
    cd "$stage"
    find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) >"$remove_list"
setup_file=$root/dist/tavimo-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DREMOVE="$remove_list" \
    -DOUTFILE="$setup_file" "$root/cmake/windows/installer.nsi"
echo "windows: wrote dist/$(basename "$setup_file")"

# The installer under Wine: a silent install to a folder, a run, and an uninstall that leaves
# nothing behind (Wine quotes an argument with a space, which /D= does not take: no space).
echo "windows: installing, running and uninstalling the installer under Wine"
install_dir='C:\TavimoInstallTest'
install_unix=$WINEPREFIX/drive_c/TavimoInstallTest
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tavimo.lnk"
rm -rf "$install_unix"
wine64 "$setup_file" /S "/D=$install_dir" </dev/null
for file in tavimo.exe tavimo-sprite.exe Qt6Widgets.dll platforms/qwindows.dll \
    translations/qtbase_de.qm uninstall.exe; do
    [[ -f $install_unix/$file ]] || { echo "windows: the installer left out $file" >&2; exit 1; }
done
[[ -f $start_menu ]] || { echo "windows: no Start-menu entry" >&2; exit 1; }
ran=$(wine64 "$install_dir\\tavimo-sprite.exe" --version </dev/null | tr -d '\r' | head -n 1)
[[ $ran == "tavimo-sprite $version" ]] || { echo "windows: the installed converter said '$ran'" >&2; exit 1; }
wine64 reg query 'HKLM\Software\Classes\.Sprite' </dev/null | grep -q Tavimo.Sprite ||
    { echo "windows: the .Sprite file type is missing" >&2; exit 1; }
wine64 "$install_dir\\uninstall.exe" /S "_?=$install_dir" </dev/null
# Run in place (_?=), the uninstaller cannot remove itself; all else must be gone.
rm -f "$install_unix/uninstall.exe"
rmdir "$install_unix" || { echo "windows: the uninstaller left files behind:" >&2; find "$install_unix" >&2; exit 1; }
[[ ! -e $start_menu ]] || { echo "windows: the Start-menu entry was left" >&2; exit 1; }
for key in 'HKLM\Software\Classes\Tavimo.Sprite' 'HKLM\Software\Classes\Tavimo.Picture' \
    'HKLM\Software\Classes\Applications\tavimo.exe' 'HKLM\Software\Tavimo' \
    'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavimo'; do
    if wine64 reg query "$key" </dev/null >/dev/null 2>&1; then
        echo "windows: the uninstaller left $key" >&2
        exit 1
    fi
done
if wine64 reg query 'HKLM\Software\Classes\.png\OpenWithProgids' </dev/null 2>/dev/null |
    grep -q Tavimo; then
    echo "windows: the uninstaller left Tavimo in the pictures' Open with" >&2
    exit 1
fi
echo "windows: the installer installs, runs and uninstalls cleanly"
