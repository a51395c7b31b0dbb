#!/usr/bin/env bash
# Regenerates the demo data set from scripts/demodata: data/karvelin.dat, its
# GB18030 and UTF-16LE copies in tests/data, the pictures in data/data and the
# application icons in packaging/icons. The output is committed; run this only
# after changing the generator, and commit what it changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/setup-deps.sh
tool_dir="$build_dir/demodata"
cmake -S scripts/demodata -B "$tool_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$tool_dir" -j2 >/dev/null
"$tool_dir/karvelin-demodata" .
