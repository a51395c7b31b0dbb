#!/usr/bin/env bash
# Peak resident memory of karvelin-cli answering a reverse search for the main pet on
# each generated data file, against the limit of 4 times the file's size plus 30 MiB.
# Prints a Markdown table. Usage: bench/memory.sh BIN_DIR DATA_DIR
set -euo pipefail
bin_dir="$1"
data_dir="$2"
mkdir -p "$data_dir"

if [ ! -x "$bin_dir/karvelin-cli" ]; then
    echo "karvelin-cli is not built in $bin_dir." >&2
    exit 1
fi

echo "| Pets | File | Peak resident memory | Limit (4 × file + 30 MiB) | |"
echo "|---:|---:|---:|---:|---|"
for pets in 1000 10000 100000; do
    file="$data_dir/pets-$pets.dat"
    [ -f "$file" ] || "$bin_dir/karvelin-gendata" "$pets" "$file"
    mapfile -t sample < <("$bin_dir/karvelin-gendata" --sample "$pets")
    # main, sub, fused: search the main pet from the sub pet and the fused pet.
    peak_kib=$( { /usr/bin/time -f '%M' "$bin_dir/karvelin-cli" --data "$file" --json \
        find-main "${sample[1]}" "${sample[2]}" >/dev/null; } 2>&1 | tail -n 1)
    size=$(stat -c %s "$file")
    awk -v pets="$pets" -v size="$size" -v peak="$peak_kib" 'BEGIN {
        limit = 4 * size + 30 * 1048576
        printf "| %d | %.2f MiB | %.1f MiB | %.1f MiB | %s |\n", pets, size / 1048576,
            peak * 1024 / 1048576, limit / 1048576, (peak * 1024 <= limit) ? "met" : "**missed**"
    }'
done
