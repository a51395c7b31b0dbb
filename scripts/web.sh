#!/usr/bin/env bash
# Builds the web page into build-web (CMake preset "web"): the core as WebAssembly
# (site/karvelin.js, site/karvelin.wasm), the page and the demo data in build-web/site,
# ready for any static server, and the core's tests for node.
# `scripts/web.sh serve` then serves the site on http://127.0.0.1:8080.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

extra=(emscripten googletest chromium)
command -v node >/dev/null 2>&1 || extra+=(nodejs)
command -v npm >/dev/null 2>&1 || extra+=(npm)
bash scripts/setup-deps.sh "${extra[@]}"

use_debian_node_modules
cmake --preset web >/dev/null
build_quietly --preset web

if [ "${1:-}" = "serve" ]; then
    echo "http://127.0.0.1:8080"
    exec python3 -m http.server --bind 127.0.0.1 8080 --directory build-web/site
fi
