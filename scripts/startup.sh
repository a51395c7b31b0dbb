#!/usr/bin/env bash
# Start-up time of the window against an empty Qt window of the same size and title,
# both under one virtual X server: 7 interleaved runs each, from just before the
# program is started to its window's first paint. Prints both medians and their ratio
# (the aim is at most 1.15).
# Usage: scripts/startup.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
runs="${1:-7}"
for program in karvelin karvelin-emptywindow; do
    if [ ! -x "$build_dir/bin/$program" ]; then
        echo "$build_dir/bin/$program is missing: build the project first (scripts/build.sh)" >&2
        exit 1
    fi
done

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    DISPLAY="$display" xwd -root -silent >/dev/null 2>&1 && break
    sleep 0.1
done

# One run: "wall cpu", the milliseconds from start to the first paint and the CPU time
# the program had used by then. On a machine busy with other work the wall clock swings
# with the load; the CPU time does not, so both are reported.
measure() {
    local output
    output=$(DISPLAY="$display" KARVELIN_EXIT_AFTER_SHOW=1 KARVELIN_START_NS="$(date +%s%N)" \
        timeout 30 "$build_dir/bin/$1" 2>/dev/null)
    sed -n 's/^shown_ms=\([0-9.-]*\) cpu_ms=\([0-9.-]*\)$/\1 \2/p' <<<"$output"
}

median() {
    sort -n | awk '{ value[NR] = $1 } END { print (NR % 2) ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}

# A first run of each warms the file cache and the font cache.
measure karvelin >/dev/null
measure karvelin-emptywindow >/dev/null
window=()
empty=()
for _ in $(seq "$runs"); do
    window+=("$(measure karvelin)")
    empty+=("$(measure karvelin-emptywindow)")
done
column() { printf '%s\n' "${@:2}" | awk -v c="$1" '{ print $c }'; }
window_wall=$(column 1 "${window[@]}" | median)
empty_wall=$(column 1 "${empty[@]}" | median)
window_cpu=$(column 2 "${window[@]}" | median)
empty_cpu=$(column 2 "${empty[@]}" | median)
echo "karvelin runs (wall ms):     $(column 1 "${window[@]}" | tr '\n' ' ')"
echo "empty window runs (wall ms): $(column 1 "${empty[@]}" | tr '\n' ' ')"
awk -v w="$window_wall" -v e="$empty_wall" -v wc="$window_cpu" -v ec="$empty_cpu" 'BEGIN {
    printf "median to first paint: karvelin %.1f ms, empty window %.1f ms, ratio %.3f\n", w, e, w / e
    printf "median CPU time by then: karvelin %.1f ms, empty window %.1f ms, ratio %.3f\n", wc, ec, wc / ec }'
