#!/usr/bin/env bash
# Runs a libFuzzer target (or every target, one after the other) for a while.
#
#   bash scripts/fuzz.sh TARGET|all [SECONDS]
#
# The targets are those fuzz/CMakeLists.txt lists (inireader, record, cli, roster,
# sharecode, rosterfile); `all` runs each. Installs clang 14 and its fuzzing runtime when
# missing, builds the preset "fuzz" into build-fuzz/, fuzzes a scratch copy of the
# target's seed corpus (the committed corpus never grows by itself), with its dictionary
# where it has one, and prints the executions, coverage and findings. Findings land in
# build-fuzz/findings/TARGET/; minimize one with the fuzzer's -minimize_crash=1 and commit
# it under fuzz/regressions/TARGET/ with its fix.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"

# clang 14 and its fuzzing runtime are needed here only, not by the build and tests.
bash "$root/scripts/setup-deps.sh" clang-14 libclang-rt-14-dev

cd "$root"
cmake --preset fuzz >/dev/null
# name, corpus, regressions, dictionary: one line a target, written by fuzz/CMakeLists.txt.
declare -A corpusOf regressionsOf dictionaryOf
targets=()
while read -r name corpus regressions dictionary; do
    targets+=("$name")
    corpusOf[$name]="$corpus"
    regressionsOf[$name]="$regressions"
    dictionaryOf[$name]="${dictionary:-}"
done <build-fuzz/fuzz/targets.txt

usage()
{
    local IFS='|'
    echo "usage: $0 {${targets[*]}|all} [SECONDS]" >&2
    exit 2
}

[ $# -ge 1 ] && [ $# -le 2 ] || usage
if [ "$1" = all ]; then
    selected=("${targets[@]}")
else
    [[ " ${targets[*]} " == *" $1 "* ]] || usage
    selected=("$1")
fi
seconds="${2:-60}"
[[ "$seconds" =~ ^[0-9]+$ ]] || usage

cmake --build --preset fuzz --parallel 2

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

status=0
for target in "${selected[@]}"; do
    corpus="$scratch/$target"
    findings="$root/build-fuzz/findings/$target"
    log="$root/build-fuzz/findings/$target.log"
    mkdir -p "$corpus" "$findings"
    cp "${corpusOf[$target]}"/* "$corpus"/
    if [ -d "${regressionsOf[$target]}" ]; then cp "${regressionsOf[$target]}"/* "$corpus"/; fi
    dictionary=()
    [ -n "${dictionaryOf[$target]}" ] && dictionary=(-dict="${dictionaryOf[$target]}")
    started="$scratch/$target.started"
    touch "$started"

    echo "== $target: $seconds s (log: $log)"
    # Timeouts, memory blow-ups and sanitizer reports all count as findings; nice keeps
    # the machine usable for others. The CPU time gives a rate that does not depend on
    # what else the machine runs.
    /usr/bin/time -f "%U %S" -o "$scratch/$target.cpu" \
        nice -n 10 "build-fuzz/fuzz/${target}_fuzzer" "$corpus" "${dictionary[@]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
        -max_len=16384 -print_final_stats=1 -artifact_prefix="$findings/" \
        >"$log" 2>&1 || status=1

    grep -E '^Done [0-9]+ runs|^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
    awk 'NR == FNR && /^stat::number_of_executed_units/ { runs = $2 }
         NR != FNR { cpu = $1 + $2 }
         END { if (cpu > 0) printf "inputs per CPU second: %.0f\n", runs / cpu }' \
        "$log" "$scratch/$target.cpu"
    grep -E '^#[0-9]+.* cov: ' "$log" | tail -1 | sed 's/^/last: /' || true
    echo "corpus: $(find "$corpus" -type f | wc -l) inputs, $(du -sh "$corpus" | cut -f1)"
    found="$(find "$findings" -type f -newer "$started")"
    if [ -n "$found" ]; then
        echo "FINDINGS:"
        echo "$found" | sed 's/^/  /'
        grep -E 'ERROR: |SUMMARY: |runtime error' "$log" | head -5 | sed 's/^/  /'
        status=1
    else
        echo "findings: none"
    fi
done
exit $status
