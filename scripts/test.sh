#!/usr/bin/env bash
# Runs every test: installs what is missing, configures, builds, runs ctest; then
# builds everything again with AddressSanitizer and UndefinedBehaviorSanitizer
# (CMake preset "sanitize", folder build-sanitize) and runs every test there too;
# then builds the core as WebAssembly (scripts/web.sh), runs the core's tests under
# node, lints the page's JavaScript (eslint) and runs the page's tests in headless
# chromium; then cross-builds the core, its tests and karvelin-cli.exe for Windows
# (preset "windows", folder build-windows) and runs them under Wine.
# KARVELIN_SANITIZE=0 skips the sanitizer run, KARVELIN_WEB=0 the web one,
# KARVELIN_WINDOWS=0 the Windows one.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/build.sh
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"

if [ "${KARVELIN_SANITIZE:-1}" != "0" ]; then
    echo "== The same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    cmake --preset sanitize -DKARVELIN_WERROR="$(werror_setting)" >/dev/null
    build_quietly --preset sanitize
    ctest --preset sanitize --parallel "$(nproc)"
fi

if [ "${KARVELIN_WEB:-1}" != "0" ]; then
    echo "== The core as WebAssembly under node, and the web page in chromium"
    bash scripts/web.sh
    use_debian_node_modules
    ctest --preset web
    if [ ! -f web/node_modules/.package-lock.json ] \
        || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
        (cd web && npm ci --no-audit --no-fund --loglevel=error)
    fi
    # The page's and its tests' JavaScript, HTML setters refused (web/eslint.config.js).
    (cd web && npm run --silent lint)
    KARVELIN_CLI="$PWD/$build_dir/bin/karvelin-cli" node --test web/tests/
fi

if [ "${KARVELIN_WINDOWS:-1}" != "0" ]; then
    echo "== The core and karvelin-cli built for Windows, under Wine"
    bash scripts/setup-deps.sh g++-mingw-w64-x86-64-posix wine64 googletest
    # The tool's output is compared byte for byte with the Linux build's above.
    cmake --preset windows -DKARVELIN_NATIVE_CLI="$(pwd)/$build_dir/bin/karvelin-cli" >/dev/null
    build_quietly --preset windows
    # scripts/wine-run.sh keeps a Wine server for the tests; it need not outlive them.
    stop_wine_server() {
        if find_wine; then
            WINEPREFIX="$PWD/build-windows/wineprefix" "$wineserver" -k 2>/dev/null || true
        fi
    }
    trap stop_wine_server EXIT
    ctest --preset windows --parallel "$(nproc)"
fi
