#!/usr/bin/env bash
# Regenerates the Unicode tables of the core from ICU: simple case folding
# (src/petdata/casefoldingtable.inc), the pinyin of the CJK ideographs
# (src/search/pinyintable.inc) and the Simplified form of Traditional characters
# (src/search/simplifiedtable.inc). The output is committed, so that the program builds
# without ICU; run this only to move to another ICU, and commit what it changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/setup-deps.sh libicu-dev
tool_dir="$build_dir/unicodetables"
mkdir -p "$tool_dir"
# shellcheck disable=SC2046 # pkg-config prints several flags
g++ -std=c++20 -O2 -Wall -Wextra scripts/unicodetables/main.cpp \
    $(pkg-config --cflags --libs icu-uc icu-i18n) -o "$tool_dir/karvelin-unicodetables"
"$tool_dir/karvelin-unicodetables" .
