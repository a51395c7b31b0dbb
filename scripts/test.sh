#!/usr/bin/env bash
# Runs every test: installs what is missing, configures, builds, runs ctest; then
# builds everything again with AddressSanitizer and UndefinedBehaviorSanitizer
# (CMake preset "sanitize", folder build-sanitize) and runs every test there too;
# then builds the core as WebAssembly (scripts/web.sh), runs the core's tests under
# node and the web page's tests in headless chromium; then cross-builds the core, its
# tests and karvelin-cli.exe for Windows (preset "windows", folder build-windows) and
# runs them under Wine.
# KARVELIN_SANITIZE=0 skips the sanitizer run, KARVELIN_WEB=0 the web one,
# KARVELIN_WINDOWS=0 the Windows one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir="${KARVELIN_BUILD_DIR:-build}"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"

if [ "${KARVELIN_SANITIZE:-1}" != "0" ]; then
    werror=OFF
    [ "${CI:-}" = "true" ] && werror=ON
    echo "== The same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    cmake --preset sanitize -DKARVELIN_WERROR="$werror" >/dev/null
    cmake --build --preset sanitize --parallel "$(nproc)" -- --no-print-directory >/dev/null \
        || cmake --build --preset sanitize --parallel 1
    ctest --preset sanitize --parallel "$(nproc)"
fi

if [ "${KARVELIN_WEB:-1}" != "0" ]; then
    echo "== The core as WebAssembly under node, and the web page in chromium"
    bash scripts/web.sh
    for folder in /usr/share/nodejs /usr/lib/nodejs; do
        [ -d "$folder/acorn" ] && export NODE_PATH="$folder${NODE_PATH:+:$NODE_PATH}" && break
    done
    ctest --preset web
    if [ ! -f web/node_modules/.package-lock.json ] \
        || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
        (cd web && npm ci --no-audit --no-fund --loglevel=error)
    fi
    KARVELIN_CLI="$PWD/$build_dir/bin/karvelin-cli" node --test web/tests/
fi

if [ "${KARVELIN_WINDOWS:-1}" != "0" ]; then
    echo "== The core and karvelin-cli built for Windows, under Wine"
    bash scripts/setup-deps.sh g++-mingw-w64-x86-64-posix wine64 googletest
    # The tool's output is compared byte for byte with the Linux build's above.
    cmake --preset windows -DKARVELIN_NATIVE_CLI="$(pwd)/$build_dir/bin/karvelin-cli" >/dev/null
    cmake --build --preset windows --parallel "$(nproc)" -- --no-print-directory >/dev/null \
        || cmake --build --preset windows --parallel 1
    # scripts/wine-run.sh keeps a Wine server for the tests; it need not outlive them.
    stop_wine_server() {
        local server
        for server in wineserver /usr/lib/wine/wineserver; do
            if command -v "$server" >/dev/null 2>&1; then
                WINEPREFIX="$PWD/build-windows/wineprefix" "$server" -k 2>/dev/null || true
                return
            fi
        done
    }
    trap stop_wine_server EXIT
    ctest --preset windows --parallel "$(nproc)"
fi
