#!/usr/bin/env bash
# Runs a Windows program under Wine for the cross build's tests: CMake's
# CMAKE_CROSSCOMPILING_EMULATOR. The Wine prefix lives in the build folder (or
# $WINEPREFIX) and is created on first use, under a lock so parallel tests wait for it.
set -euo pipefail

wine=""
for candidate in wine64 /usr/lib/wine/wine64 wine; do
    if command -v "$candidate" >/dev/null 2>&1; then
        wine="$candidate"
        break
    fi
done
if [ -z "$wine" ]; then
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
        wineserver="$(dirname "$(command -v "$wine")")/wineserver"
        [ -x "$wineserver" ] || wineserver=wineserver
        "$wineserver" -w || true
        touch "$WINEPREFIX/.karvelin-ready"
    fi
) 9>"$WINEPREFIX.lock"

exec "$wine" "$program" "$@"
