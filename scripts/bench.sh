#!/usr/bin/env bash
# Installs what is missing, builds a Release tree with the benchmarks and runs
# every benchmark program under tests/bench/. Each program measures its own
# reference in the same run and prints its figures as ratios to it, beside the
# goal. Arguments are passed to every program (for example
# --benchmark_filter=Reader).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
if ! dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q "install ok installed"; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends libbenchmark-dev
fi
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
for program in "${programs[@]}"; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    echo "== $(basename "$program")"
    "$program" "$@" || failed+=("$(basename "$program")")
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed: ${failed[*]}" >&2
    exit 1
fi
