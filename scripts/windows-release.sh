#!/usr/bin/env bash
# Builds the window for Windows and packs it: build-windows-release/karvelin-windows-x86_64.zip.
#
# Qt for Windows is in no Debian package, so the first run builds qtbase for MinGW-w64
# from Debian's own source package (about 50 minutes on two cores, some 3 GB while it
# builds) into $KARVELIN_QT_MINGW (default ~/.cache/karvelin-qt-mingw), using the
# installed Linux Qt as its host tools; later runs reuse it. Then it cross-builds
# karvelin.exe, runs the window's tests under Wine and Xvfb, and packs the program
# with the Qt DLLs it loads, the demo data and a short guide in Chinese.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$(pwd)"

cache="${KARVELIN_QT_MINGW:-$HOME/.cache/karvelin-qt-mingw}"
qt_prefix="$cache/qt"
build_dir="$source_dir/build-windows-release"
jobs="${KARVELIN_JOBS:-$(nproc)}"
host_cmake_dir="/usr/lib/$(gcc -dumpmachine)/cmake"
toolchain="$source_dir/cmake/mingw-w64-x86_64.cmake"

bash scripts/setup-deps.sh g++-mingw-w64-x86-64-posix wine64 dpkg-dev ninja-build \
    icoutils zip xvfb xauth x11-apps netpbm

enable_debian_sources() {
    # deb-src entries for the same archive as the binary packages, so the source
    # matches the installed host Qt exactly.
    local list=/etc/apt/sources.list.d/karvelin-deb-src.sources
    [ -f "$list" ] && return
    if [ "$(id -u)" -ne 0 ]; then
        echo "Run as root once: Debian's source packages must be enabled for apt-get source." >&2
        exit 1
    fi
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
    else
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
            >/etc/apt/sources.list.d/karvelin-deb-src.list
        touch "$list"
    fi
    apt-get update -qq
}

build_qt() {
    [ -f "$qt_prefix/.complete" ] && return
    local version
    version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
    echo "== Building qtbase $version for MinGW-w64 into $qt_prefix (once; about 50 minutes)"
    enable_debian_sources
    mkdir -p "$cache"
    if [ ! -d "$cache/src" ]; then
        rm -rf "$cache/download"
        mkdir -p "$cache/download"
        (cd "$cache/download" && apt-get source -qq "qt6-base=$version" >/dev/null)
        mv "$cache/download"/qt6-base-*/ "$cache/src"
        rm -rf "$cache/download"
    fi
    # Without OpenGL, qwindowswindow.cpp still names the OpenGL context's class in
    # one place that no feature check covers.
    # Debian's source drops wintab, hence no tablet events.
    cmake -S "$cache/src" -B "$cache/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_CROSSCOMPILING_EMULATOR= \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DBUILD_WITH_PCH=OFF \
        -DFEATURE_tabletevent=OFF \
        -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_icu=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_doubleconversion=OFF -DFEATURE_zstd=OFF \
        >"$cache/configure.log"
    nice -n 19 cmake --build "$cache/build" --parallel "$jobs" >"$cache/build.log"
    cmake --install "$cache/build" >/dev/null
    touch "$qt_prefix/.complete"
}

SECONDS=0
build_qt
echo "qtbase ready in $qt_prefix (${SECONDS} s this run)"
