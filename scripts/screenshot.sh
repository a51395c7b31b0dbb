#!/usr/bin/env bash
# Starts the window under a virtual X server on the bundled demo data and saves a
# screenshot of the screen as a PNG (default: build/screenshot.png).
# Usage: scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/build.sh
output="${1:-$build_dir/screenshot.png}"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

for _ in $(seq 50); do
    DISPLAY="$display" xwd -root -silent >/dev/null 2>&1 && break
    sleep 0.1
done

DISPLAY="$display" "$build_dir/bin/karvelin" &
app_pid=$!
sleep "${KARVELIN_SCREENSHOT_DELAY:-2}"
if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "karvelin ended before the screenshot was taken" >&2
    exit 1
fi
DISPLAY="$display" xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$output"
echo "Saved $output"
