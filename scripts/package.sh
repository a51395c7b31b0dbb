#!/usr/bin/env bash
# Builds the Debian package build/karvelin_<version>_<arch>.deb: installs what is
# missing, makes a release build of the programs in build/package, and packs it.
# Install it with: apt-get install ./build/karvelin_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/setup-deps.sh
package_dir="$build_dir/package"
cmake -S . -B "$package_dir" -DCMAKE_BUILD_TYPE=Release \
    -DKARVELIN_BUILD_TESTS=OFF -DKARVELIN_BUILD_BENCH=OFF >/dev/null
build_quietly "$package_dir"
(cd "$package_dir" && cpack -G DEB -B "$PWD/..")
rm -rf "$build_dir/_CPack_Packages"
ls "$build_dir"/karvelin_*.deb
