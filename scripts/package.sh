#!/usr/bin/env bash
# Builds the Debian package build/karvelin_<version>_<arch>.deb: installs what is
# missing, makes a release build of the programs in build/package, and packs it.
# Install it with: apt-get install ./build/karvelin_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
out_dir="${KARVELIN_BUILD_DIR:-build}"
build_dir="$out_dir/package"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
    -DKARVELIN_BUILD_TESTS=OFF -DKARVELIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" -- --no-print-directory >/dev/null \
    || cmake --build "$build_dir" --parallel 1
(cd "$build_dir" && cpack -G DEB -B "$PWD/..")
rm -rf "$out_dir/_CPack_Packages"
ls "$out_dir"/karvelin_*.deb
