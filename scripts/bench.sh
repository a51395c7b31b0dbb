#!/usr/bin/env bash
# Measures the program on generated data files of 1,000, 10,000 and 100,000 pets: each
# action against the naive design (one run of karvelin-bench), then the peak memory of a
# reverse search and of each recipe search. Prints the README's "Performance" tables;
# extra arguments go to karvelin-bench (e.g. --benchmark_filter=FindMain).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/setup-deps.sh
cmake --preset default -B "$build_dir" -DKARVELIN_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" --parallel 2 --target karvelin-bench karvelin-gendata karvelin-cli \
    >/dev/null

results="$build_dir/bench-results"
export KARVELIN_BENCH_DATA_DIR="$results/data"
mkdir -p "$KARVELIN_BENCH_DATA_DIR"
# Three runs of each benchmark, reported by their median: the machine may be shared.
"$build_dir/bin/karvelin-bench" --benchmark_out="$results/benchmarks.csv" \
    --benchmark_out_format=csv --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true "$@" >&2

echo "Machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1);" \
    "CPU time per action, $(date -u +%Y-%m-%d)."
echo
awk -f bench/report.awk "$results/benchmarks.csv"
echo
bash bench/memory.sh "$build_dir/bin" "$KARVELIN_BENCH_DATA_DIR"
echo
bash bench/recipememory.sh "$build_dir/bin"
