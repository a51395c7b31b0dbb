#!/usr/bin/env bash
# Runs the program on the bundled demo data: installs what is missing, configures,
# builds, then starts the window from the build tree, where the data sits beside it.
# Without a display the program says so and exits.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/build.sh
exec "$build_dir/bin/karvelin" "$@"
