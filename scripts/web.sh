#!/usr/bin/env bash
# Builds the web page into build-web (CMake preset "web"): the core as WebAssembly
# (site/karvelin.js, site/karvelin.wasm), the page and the demo data in build-web/site,
# ready for any static server, and the core's tests for node.
# `scripts/web.sh serve` then serves the site on http://127.0.0.1:8080.
set -euo pipefail
cd "$(dirname "$0")/.."

extra=(emscripten googletest chromium)
command -v node >/dev/null 2>&1 || extra+=(nodejs)
command -v npm >/dev/null 2>&1 || extra+=(npm)
bash scripts/setup-deps.sh "${extra[@]}"

# Debian's emscripten runs its JavaScript tools with the node on the PATH, which may
# not be Debian's; they need Debian's acorn and friends all the same.
for folder in /usr/share/nodejs /usr/lib/nodejs; do
    if [ -d "$folder/acorn" ]; then
        export NODE_PATH="$folder${NODE_PATH:+:$NODE_PATH}"
        break
    fi
done

cmake --preset web >/dev/null
cmake --build --preset web --parallel "$(nproc)" -- --no-print-directory >/dev/null \
    || cmake --build --preset web --parallel 1

if [ "${1:-}" = "serve" ]; then
    echo "http://127.0.0.1:8080"
    exec python3 -m http.server --bind 127.0.0.1 8080 --directory build-web/site
fi
