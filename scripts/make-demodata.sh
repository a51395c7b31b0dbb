#!/usr/bin/env bash
# Regenerates the demo data set from scripts/demodata: data/karvelin.dat, its
# GB18030 and UTF-16LE copies in tests/data, the pictures in data/data and the
# application icons in packaging/icons. The output is committed; run this only
# after changing the generator, and commit what it changed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
build_dir="${KARVELIN_BUILD_DIR:-build}/demodata"
cmake -S scripts/demodata -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" -j2 >/dev/null
"$build_dir/karvelin-demodata" .
