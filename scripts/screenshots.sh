#!/usr/bin/env bash
# Shows the classic window and each page of the assistant on the demo data under a
# virtual X server, with a search, outcomes, reverse lists and a plan filled in, and
# writes one PNG per window or page into build/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
if [ ! -x "$build_dir/bin/karvelin-screenshots" ]; then
    echo "$build_dir/bin/karvelin-screenshots is missing: build the project first (scripts/build.sh)" >&2
    exit 1
fi
output="$build_dir/screenshots"
mkdir -p "$output"
# Anything else that writes settings goes to a scratch folder too.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
XDG_CONFIG_HOME="$scratch" xvfb-run -a -s "-screen 0 1280x900x24 -nolisten tcp" \
    "$build_dir/bin/karvelin-screenshots" "$build_dir/bin/karvelin.dat" "$build_dir/bin/data" "$output"
