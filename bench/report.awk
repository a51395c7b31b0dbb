# Turns karvelin-bench's CSV output (--benchmark_out_format=csv) into Markdown: per
# operation and size our CPU time, the naive design's and how many times faster we
# are, then the performance targets with the figures they are judged by. With
# --benchmark_repetitions, the medians are used.
BEGIN {
    FS = ","
    split("OpenAndListSeries ListPetsOfSeries NameChange PredictFusedPet FindMain FindSub Candidates Pairs Search SearchSyllable SearchIndex Egg Hatch Reparse", operations, " ")
    split("1000 10000 100000", sizes, " ")
    scale["ns"] = 0.001; scale["us"] = 1; scale["ms"] = 1000; scale["s"] = 1000000
}

function duration(us) {
    if (us < 1000) return sprintf("%.3g µs", us)
    if (us < 1000000) return sprintf("%.3g ms", us / 1000)
    return sprintf("%.3g s", us / 1000000)
}

function grouped(n,    text) {
    text = sprintf("%.0f", n)
    while (text ~ /[0-9][0-9][0-9][0-9]$/ || text ~ /[0-9][0-9][0-9][0-9],/)
        sub(/[0-9][0-9][0-9](,|$)/, ",&", text)
    return text
}

function ratio(slow, fast) {
    if (fast <= 0) return "—"
    if (slow / fast >= 100) return grouped(slow / fast) " ×"
    return sprintf("%.3g ×", slow / fast)
}

function verdict(ok) { return ok ? "met" : "**missed**" }

/^name,/ {
    for (i = 1; i <= NF; ++i) { key = $i; gsub(/"/, "", key); column[key] = i }
    next
}
!/^"/ { next }
{
    name = $1; gsub(/"/, "", name)
    # With repetitions, only the median of each benchmark counts.
    if (name ~ /_(mean|stddev|cv)$/) next
    sub(/_median$/, "", name)
    if ($9 == "true") { failed[name] = 1; next }
    cpu[name] = $4 * scale[$5]
    if (name ~ /^Recipe\//) {
        sub(/\/iterations:1$/, "", name)
        if (!(name in wall)) recipeNames[++recipeCount] = name
        wall[name] = $3 * scale[$5]
        found[name] = $column["recipes"]
        gap[name] = $column["gap_ms"]
        shareLow[name] = $column["share_low"]
        shareHigh[name] = $column["share_high"]
    }
}

END {
    print "| Operation | Pets | Ours | Naive | Naive ÷ ours |"
    print "|---|---:|---:|---:|---:|"
    for (o = 1; o in operations; ++o) {
        for (s = 1; s in sizes; ++s) {
            ours = operations[o] "/" sizes[s]
            naive = "Naive" ours
            if (!(ours in cpu) && !(naive in cpu)) continue
            printf "| %s | %s | %s | %s | %s |\n", operations[o], grouped(sizes[s]),
                (ours in cpu) ? duration(cpu[ours]) : (ours in failed ? "failed" : "—"),
                (naive in cpu) ? duration(cpu[naive]) : (naive in failed ? "failed" : "not run"),
                (ours in cpu && naive in cpu) ? ratio(cpu[naive], cpu[ours]) : "—"
        }
    }

    print ""
    print "| Target | Measured | |"
    print "|---|---:|---|"
    if (("FindMain/1000" in cpu) && ("NaiveFindMain/1000" in cpu) \
        && ("FindSub/1000" in cpu) && ("NaiveFindSub/1000" in cpu))
        printf "| Reverse search ≥ 1,000 × faster than naive at 1,000 pets | %s (main), %s (sub) | %s |\n",
            ratio(cpu["NaiveFindMain/1000"], cpu["FindMain/1000"]),
            ratio(cpu["NaiveFindSub/1000"], cpu["FindSub/1000"]),
            verdict(cpu["NaiveFindMain/1000"] >= 1000 * cpu["FindMain/1000"] \
                    && cpu["NaiveFindSub/1000"] >= 1000 * cpu["FindSub/1000"])
    if (("FindMain/10000" in cpu) && ("FindSub/10000" in cpu))
        printf "| Reverse search ≤ 5 ms at 10,000 pets | %s (main), %s (sub) | %s |\n",
            duration(cpu["FindMain/10000"]), duration(cpu["FindSub/10000"]),
            verdict(cpu["FindMain/10000"] <= 5000 && cpu["FindSub/10000"] <= 5000)
    if (("FindMain/100000" in cpu) && ("FindSub/100000" in cpu))
        printf "| Reverse search ≤ 50 ms at 100,000 pets | %s (main), %s (sub) | %s |\n",
            duration(cpu["FindMain/100000"]), duration(cpu["FindSub/100000"]),
            verdict(cpu["FindMain/100000"] <= 50000 && cpu["FindSub/100000"] <= 50000)
    if (("FindMain/100000" in cpu) && ("FindSub/100000" in cpu))
        printf "| Reverse search ≤ 3 ms at 100,000 pets | %s (main), %s (sub) | %s |\n",
            duration(cpu["FindMain/100000"]), duration(cpu["FindSub/100000"]),
            verdict(cpu["FindMain/100000"] <= 3000 && cpu["FindSub/100000"] <= 3000)
    if ("Candidates/100000" in cpu)
        printf "| Every candidate ≤ 3 ms at 100,000 pets | %s | %s |\n",
            duration(cpu["Candidates/100000"]), verdict(cpu["Candidates/100000"] <= 3000)
    if ("Pairs/100000" in cpu)
        printf "| Every pair counted, 1,000 listed, ≤ 20 ms at 100,000 pets | %s | %s |\n",
            duration(cpu["Pairs/100000"]), verdict(cpu["Pairs/100000"] <= 20000)
    if ("Search/100000" in cpu)
        printf "| Name search ≤ 2 ms a query at 100,000 pets | %s | %s |\n",
            duration(cpu["Search/100000"]), verdict(cpu["Search/100000"] <= 2000)
    if ("SearchIndex/100000" in cpu)
        printf "| Search index ≤ 1 s at 100,000 pets | %s | %s |\n",
            duration(cpu["SearchIndex/100000"]), verdict(cpu["SearchIndex/100000"] <= 1000000)
    if ("Plan/Unlimited" in cpu && "Plan/Inventory" in cpu)
        printf "| Best medicine plan ≤ 100 ms | %s (unlimited), %s (inventory) | %s |\n",
            duration(cpu["Plan/Unlimited"]), duration(cpu["Plan/Inventory"]),
            verdict(cpu["Plan/Unlimited"] <= 100000 && cpu["Plan/Inventory"] <= 100000)
    if ("NameChange/100000" in cpu)
        printf "| Name change < 50 µs at 100,000 pets | %s | %s |\n",
            duration(cpu["NameChange/100000"]), verdict(cpu["NameChange/100000"] < 50)
    if ("ListPetsOfSeries/100000" in cpu)
        printf "| `ListPetsOfSeries` < 10 ms at 100,000 pets | %s | %s |\n",
            duration(cpu["ListPetsOfSeries/100000"]), verdict(cpu["ListPetsOfSeries/100000"] < 10000)
    if (("Reparse/100000" in cpu) && ("ReadAndDecode/100000" in cpu))
        printf "| Parse ≤ 3 × reading and decoding the bytes, 100,000 pets | %s vs %s (%s) | %s |\n",
            duration(cpu["Reparse/100000"]), duration(cpu["ReadAndDecode/100000"]),
            ratio(cpu["Reparse/100000"], cpu["ReadAndDecode/100000"]),
            verdict(cpu["Reparse/100000"] <= 3 * cpu["ReadAndDecode/100000"])

    if (recipeCount > 0) {
        print ""
        print "| Recipe benchmark | Time | Recipes | Longest wait for progress | Share ÷ elapsed share |"
        print "|---|---:|---:|---:|---:|"
        for (i = 1; i <= recipeCount; ++i) {
            name = recipeNames[i]
            printf "| %s | %s | %s | %.0f ms | %.2f–%.2f |\n", name, duration(wall[name]),
                found[name] < 0 ? "over budget" : found[name], gap[name], shareLow[name], shareHigh[name]
        }
    }
}
