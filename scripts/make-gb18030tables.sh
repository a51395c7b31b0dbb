#!/usr/bin/env bash
# Regenerates the GB18030 tables of the core (src/petdata/gb18030table.inc) from the C
# library's iconv. The output is committed, so that the program decodes GB18030 where
# there is no iconv; run this only to follow another C library, and commit what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/setup-deps.sh
tool_dir="$build_dir/gb18030tables"
mkdir -p "$tool_dir"
g++ -std=c++20 -O2 -Wall -Wextra scripts/gb18030tables/main.cpp -o "$tool_dir/karvelin-gb18030tables"
"$tool_dir/karvelin-gb18030tables" .
