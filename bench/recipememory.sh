#!/usr/bin/env bash
# Peak resident memory of each recipe benchmark, run alone in a process of its own (a
# process's peak stays at its highest, so one run of them all would only show the largest).
# Prints a Markdown table. Usage: bench/recipememory.sh BIN_DIR
set -euo pipefail
bin_dir="$1"
echo "| Recipe benchmark | Peak resident memory |"
echo "|---|---:|"
for name in $("$bin_dir/karvelin-bench" --benchmark_list_tests=true --benchmark_filter='^Recipe/' \
    | sed 's|/iterations:1$||' | sort -u); do
    peak_kib=$( { /usr/bin/time -f '%M' "$bin_dir/karvelin-bench" \
        --benchmark_filter="^$name(/|\$)" >/dev/null; } 2>&1 | tail -n 1)
    awk -v name="$name" -v peak="$peak_kib" 'BEGIN { printf "| %s | %.1f MiB |\n", name, peak / 1024 }'
done
