# shellcheck shell=bash
# What the scripts beside this one share. Source it, do not run it:
#   source scripts/common.sh     (after cd to the source tree)
# It changes no folder and runs nothing; it sets build_dir and defines the functions below.

# The main build's folder (the CMake preset "default"), relative to the source tree.
# shellcheck disable=SC2034 # used by the scripts that source this file
build_dir="${KARVELIN_BUILD_DIR:-build}"

# ON under CI (CI=true), where a compiler warning fails the build; OFF elsewhere, so a
# newer compiler's new warning does not stop a player's build.
werror_setting()
{
    if [ "${CI:-}" = "true" ]; then
        echo ON
    else
        echo OFF
    fi
}

# cmake --build with the given folder or preset (and targets), on every core and
# without its chatter; when that fails, once more on one core, so the first error is
# the last thing printed rather than buried in the other jobs' output.
#   build_quietly "$build_dir"    build_quietly --preset sanitize
build_quietly()
{
    cmake --build "$@" --parallel "$(nproc)" -- --no-print-directory >/dev/null \
        || cmake --build "$@" --parallel 1
}

# Debian's emscripten runs its JavaScript tools with the node on the PATH, which may not
# be Debian's; they need Debian's acorn and friends all the same.
use_debian_node_modules()
{
    local folder
    for folder in /usr/share/nodejs /usr/lib/nodejs; do
        if [ -d "$folder/acorn" ]; then
            case ":${NODE_PATH:-}:" in
            *":$folder:"*) ;;
            *) export NODE_PATH="$folder${NODE_PATH:+:$NODE_PATH}" ;;
            esac
            return
        fi
    done
}

# Sets wine and wineserver to the programs to run, or returns 1 without Wine. Debian's
# wine64 package keeps both in /usr/lib/wine, off the PATH; the package wine adds
# /usr/bin/wine.
find_wine()
{
    local candidate
    wine=""
    for candidate in wine64 /usr/lib/wine/wine64 wine; do
        if command -v "$candidate" >/dev/null 2>&1; then
            wine="$(command -v "$candidate")"
            break
        fi
    done
    [ -n "$wine" ] || return 1
    wineserver="$(dirname "$wine")/wineserver"
    [ -x "$wineserver" ] || wineserver=wineserver
}
