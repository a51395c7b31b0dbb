#!/usr/bin/env bash
# Runs the program on the bundled demo data: installs what is missing, configures,
# builds, then starts the window from the build tree, where the data sits beside it.
# Without a display the program says so and exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir="${KARVELIN_BUILD_DIR:-build}"
exec "$build_dir/bin/karvelin" "$@"
