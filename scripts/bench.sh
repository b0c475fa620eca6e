#!/usr/bin/env bash
# Installs what is missing, builds a Release tree with the benchmarks and runs
# every benchmark program under tests/bench/. Each program measures its own
# references in the same run and ends with one "@figure" line per figure
# (tests/bench/figures.h); the run ends with all of them in one table: figure,
# value, reference, ratio, goal, met or missed. Arguments are passed to every
# program (for example --benchmark_filter=Reader). Fails when a program fails;
# a missed goal is shown in the table, not a failure.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
build_dir=${VEVORO_BENCH_BUILD:-$here/build-bench}
"$here/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVEVORO_BENCH=ON

export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
shopt -s nullglob
programs=("$build_dir"/tests/bench_*)
if [ ${#programs[@]} -eq 0 ]; then
    echo "No benchmark programs under tests/bench/."
    exit 0
fi
# The programs only: their code generators' folders share the prefix.
failed=()
figures=$(mktemp)
output=$(mktemp)
trap 'rm -f "$figures" "$output"' EXIT
for program in "${programs[@]}"; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    name=$(basename "$program")
    echo "== $name"
    status=0
    "$program" "$@" | tee "$output" || status=$?
    [ "$status" -eq 0 ] || failed+=("$name")
    grep '^@figure' "$output" | sed "s/^@figure\t/${name#bench_}\t/" >> "$figures" || true
done

echo
echo "== every figure"
{
    printf 'program\tfigure\tvalue\treference (same run)\tratio\tgoal\t\n'
    cat "$figures"
} | awk -F '\t' '
    { for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) } fields[NR] = NF }
    END {
        for (r = 1; r <= NR; r++) {
            line = ""
            for (i = 1; i <= fields[r]; i++)
                line = line sprintf("%" (i == 5 ? "" : "-") width[i] "s  ", cell[r, i])
            sub(/ +$/, "", line)
            print line
        }
    }'
awk -F '\t' '$7 == "met" { met++ } $7 == "MISSED" { missed++ }
    END { printf "%d figures: %d met, %d missed, %d without a goal\n", NR, met, missed, NR - met - missed }' "$figures"
if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed: ${failed[*]}" >&2
    exit 1
fi
