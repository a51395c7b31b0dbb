#!/usr/bin/env bash
# Installs what is missing, configures (CMake preset "default") and builds into ./build
# (or $KARVELIN_BUILD_DIR). Under CI (CI=true) a compiler warning fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/setup-deps.sh
cmake --preset default -B "$build_dir" -DKARVELIN_WERROR="$(werror_setting)" >/dev/null
build_quietly "$build_dir"
