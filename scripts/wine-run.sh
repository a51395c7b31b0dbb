#!/usr/bin/env bash
# Runs a Windows program under Wine for the cross build's tests: CMake's
# CMAKE_CROSSCOMPILING_EMULATOR. The Wine prefix lives in the build folder (or
# $WINEPREFIX) and is created on first use, under a lock so parallel tests wait for it.
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if ! find_wine; then
    echo "wine-run.sh: Wine is not installed (Debian package wine64)" >&2
    exit 127
fi

program="$1"
shift
if [ -z "${WINEPREFIX:-}" ]; then
    # The program sits somewhere below the build folder; its CMakeCache.txt marks it.
    folder="$(cd "$(dirname "$program")" && pwd)"
    while [ "$folder" != "/" ] && [ ! -f "$folder/CMakeCache.txt" ]; do
        folder="$(dirname "$folder")"
    done
    [ "$folder" = "/" ] && folder="$(pwd)"
    export WINEPREFIX="$folder/wineprefix"
fi
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

mkdir -p "$WINEPREFIX"
(
    flock 9
    if [ ! -f "$WINEPREFIX/.karvelin-ready" ]; then
        "$wine" wineboot --init >/dev/null 2>&1 || true
        "$wineserver" -w || true
        touch "$WINEPREFIX/.karvelin-ready"
    fi
    # By default the server quits three seconds after its last program ends; a test
    # that starts in that moment loses its connection ("wine client error: recvmsg:
    # Connection reset by peer") and fails for no fault of its own. A server that
    # outlives its programs by a minute is there for the next test. When one already
    # runs this returns at once. The server must not hold the lock.
    if "$wineserver" -p60 >/dev/null 2>&1 9>&-; then
        # The prefix's services live as long as the server. Started by a test, they
        # would keep its output open, and ctest would wait that minute for its end.
        "$wine" wineboot >/dev/null 2>&1 9>&- || true
    fi
) 9>"$WINEPREFIX.lock"

exec "$wine" "$program" "$@"
