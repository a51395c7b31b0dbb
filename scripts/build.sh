#!/usr/bin/env bash
# Installs what is missing, configures and builds into ./build (or $KARVELIN_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
build_dir="${KARVELIN_BUILD_DIR:-build}"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVELIN_WERROR="$werror" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" -- --no-print-directory >/dev/null \
    || cmake --build "$build_dir" --parallel 1
