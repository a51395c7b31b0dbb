#!/usr/bin/env bash
# Builds the window for Windows and packs it: build-windows-release/karvelin-windows-x86_64.zip.
#
# Qt for Windows is in no Debian package, so the first run builds qtbase for MinGW-w64
# from Debian's own source package (about 50 minutes on two cores, 0.6 GB with its
# sources and build folder) into $KARVELIN_QT_MINGW (default ~/.cache/karvelin-qt-mingw), using the
# installed Linux Qt as its host tools; later runs reuse it. Then it cross-builds
# karvelin.exe and karvelin-cli.exe, runs the classic window's test (tst_form2) and the
# 实测 page's (tst_observationpage: settings in a file, not the registry; the other window
# tests run on Linux only) under Wine and Xvfb, and packs both programs with the Qt DLLs
# the window loads, the demo data and a short guide in Chinese that names every file;
# karvelin-cli.exe from the unpacked zip must print what the Linux build prints.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source_dir="$(pwd)"

cache="${KARVELIN_QT_MINGW:-$HOME/.cache/karvelin-qt-mingw}"
qt_prefix="$cache/qt"
build_dir="$source_dir/build-windows-release"
jobs="${KARVELIN_JOBS:-$(nproc)}"
host_cmake_dir="/usr/lib/$(gcc -dumpmachine)/cmake"
toolchain="$source_dir/cmake/mingw-w64-x86_64.cmake"
zip="$build_dir/karvelin-windows-x86_64.zip"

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

# Only what the window needs: Core, Gui, Widgets, Test and Concurrent (the assistant
# builds its search index off the window's thread), no OpenGL (Qt's raster painting
# serves the window; without dynamic OpenGL nothing of it is left). Debian's source
# drops wintab, hence no tablet events.
qt_features=(
    -DFEATURE_tabletevent=OFF
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=ON
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_icu=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_zstd=OFF
)

build_qt() {
    # The marker holds the features the cached Qt was built with: other ones build again
    # (in the same build folder, so only what they change).
    [ "$(cat "$qt_prefix/.complete" 2>/dev/null)" = "${qt_features[*]}" ] && return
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
    cmake -S "$cache/src" -B "$cache/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_CROSSCOMPILING_EMULATOR= \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DBUILD_WITH_PCH=OFF \
        "${qt_features[@]}" \
        >"$cache/configure.log"
    nice -n 19 cmake --build "$cache/build" --parallel "$jobs" >"$cache/build.log"
    cmake --install "$cache/build" >/dev/null
    printf '%s' "${qt_features[*]}" >"$qt_prefix/.complete"
}

# The MinGW runtime DLLs Qt's DLLs link to.
runtime_dlls() {
    local name
    for name in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
        x86_64-w64-mingw32-g++-posix -print-file-name="$name"
    done
}

# Windows paths for WINEPATH: Wine's drive Z: is the Linux root.
wine_path() {
    local folder result=""
    for folder in "$@"; do
        result="$result;Z:${folder//\//\\}"
    done
    echo "${result#;}"
}

build_window() {
    echo "== Building karvelin.exe, karvelin-cli.exe, tst_form2 and tst_observationpage"
    cmake -S "$source_dir" -B "$build_dir" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_FIND_ROOT_PATH="$qt_prefix" -DCMAKE_PREFIX_PATH="$qt_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        -DKARVELIN_STATIC_RUNTIME=OFF -DKARVELIN_BUILD_BENCH=OFF >"$build_dir.configure.log"
    cmake --build "$build_dir" --parallel "$jobs" \
        --target karvelin karvelin-cli tst_form2 tst_observationpage \
        >"$build_dir.build.log"
}

# Qt Test under Wine writes nothing to the terminal, so the results go to a file; the
# windows platform plugin needs an X server behind Wine even for a hidden window.
# tst_observationpage holds the assistant's settings to assistant.conf beside the roster,
# never the registry.
test_window() {
    local test results
    for test in tst_form2 tst_observationpage; do
        echo "== $test under Wine and Xvfb"
        results="$build_dir/$test-results.txt"
        rm -f "$results"
        WINEPATH="$(wine_path "$qt_prefix/bin" $(dirname $(runtime_dlls) | sort -u))" \
            QT_PLUGIN_PATH="$qt_prefix/plugins" QT_QPA_PLATFORM=windows \
            xvfb-run -a -s "-screen 0 1024x768x24" \
            "$source_dir/scripts/wine-run.sh" "$build_dir/tests/$test.exe" -o "$results,txt" \
            || true
        if [ ! -f "$results" ]; then
            echo "$test wrote no results" >&2
            exit 1
        fi
        grep -E "^(FAIL|XPASS)|^Totals" "$results"
        grep -q "^Totals: [0-9]* passed, 0 failed" "$results"
    done
}

package() {
    echo "== Packing"
    local stage="$build_dir/package/karvelin"
    rm -rf "$build_dir/package"
    mkdir -p "$stage/platforms" "$stage/imageformats" "$stage/styles" "$stage/data" \
        "$stage/translations"
    cp "$build_dir/bin/karvelin.exe" "$build_dir/bin/karvelin-cli.exe" "$stage/"
    cp "$qt_prefix"/bin/Qt6{Core,Gui,Widgets,Concurrent}.dll "$stage/"
    cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
    cp "$qt_prefix/plugins/imageformats/qgif.dll" "$stage/imageformats/"
    cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
    cp $(runtime_dlls) "$stage/"
    # Qt's buttons and menus in Chinese: Debian's translations of this Qt version serve the
    # Windows build of it as well (the window loads translations/ beside itself).
    cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$stage/translations/"
    x86_64-w64-mingw32-strip "$stage"/*.dll "$stage"/*/*.dll "$stage"/*.exe
    cp data/karvelin.dat "$stage/"
    cp data/data/*.gif "$stage/data/"
    # Notepad on older Windows wants CRLF and a byte-order mark to read UTF-8.
    printf '\xEF\xBB\xBF' >"$stage/使用说明.txt"
    sed 's/$/\r/' packaging/windows/使用说明.txt >>"$stage/使用说明.txt"
    rm -f "$zip"
    # Info-ZIP marks names as UTF-8 when the locale is, so Explorer shows 使用说明.txt.
    (cd "$build_dir/package" && LC_ALL=C.UTF-8 zip -q -r -9 "$zip" karvelin)
    check_guide "$stage"
}

# 使用说明.txt names every file the zip carries, top level and folders.
check_guide() {
    local stage="$1" entry missing=0
    for entry in "$stage"/*; do
        entry="$(basename "$entry")"
        case "$entry" in
        Qt6*.dll | lib*.dll) continue ;; # named together
        esac
        [ -d "$stage/$entry" ] && entry="$entry\\"
        if ! grep -qF -- "$entry" packaging/windows/使用说明.txt; then
            echo "使用说明.txt does not name $entry" >&2
            missing=1
        fi
    done
    return "$missing"
}

# karvelin-cli.exe from the unpacked zip under Wine prints what the Linux build prints.
check_unpacked() {
    local folder="$build_dir/unpacked/karvelin" native="$source_dir/build/bin/karvelin-cli"
    if [ ! -x "$native" ]; then
        echo "No Linux karvelin-cli at $native: build the Linux tree first." >&2
        exit 1
    fi
    local args=(observe --main 岚尾狐 --sub1 赤甲龟:35,9,5,15:低 --got 澜鸣凤 --egg 20,10,20,26)
    # The Windows program finds karvelin.dat beside itself, as a player's would.
    "$source_dir/scripts/wine-run.sh" "$folder/karvelin-cli.exe" "${args[@]}" \
        >"$build_dir/observe.wine.out" 2>&1 || true
    "$native" --data "$folder/karvelin.dat" "${args[@]}" >"$build_dir/observe.linux.out" 2>&1 || true
    cmp "$build_dir/observe.wine.out" "$build_dir/observe.linux.out"
    echo "karvelin-cli.exe observe: the same bytes as on Linux"
}

# The window on the demo data, from the unpacked archive, as a PNG.
screenshot() {
    local folder="$build_dir/unpacked" display
    rm -rf "$folder"
    mkdir -p "$folder"
    (cd "$folder" && LC_ALL=C.UTF-8 unzip -q "$zip")
    display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    local xvfb_pid=$!
    sleep 2
    DISPLAY="$display" "$source_dir/scripts/wine-run.sh" "$folder/karvelin/karvelin.exe" &
    local app_pid=$!
    sleep "${KARVELIN_SCREENSHOT_DELAY:-15}"
    DISPLAY="$display" xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng \
        >"$build_dir/karvelin-wine.png" || true
    kill "$app_pid" 2>/dev/null || true
    if find_wine; then
        WINEPREFIX="$build_dir/wineprefix" "$wineserver" -k 2>/dev/null || true
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    echo "Screenshot: $build_dir/karvelin-wine.png"
}

main() {
    mkdir -p "$cache" "$build_dir"
    # One build of Qt at a time in the cache.
    exec 8>"$cache/.lock"
    flock 8
    SECONDS=0
    build_qt
    echo "qtbase ready in $qt_prefix (${SECONDS} s this run)"
    build_window
    test_window
    package
    screenshot
    check_unpacked
    echo "$zip: $(du -k "$zip" | cut -f1) KiB, ${SECONDS} s in all"
}

# Read to the end before running, so that editing this file cannot change a run.
main "$@"
exit
