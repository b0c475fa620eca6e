#!/usr/bin/env bash
# Fuzzes one harness of tests/fuzz/ with libFuzzer, starting from its seed
# corpus and using its dictionary. Usage: fuzz.sh <harness> [seconds]
# (default 300). New interesting inputs go to build-fuzz/corpus/<harness>/;
# copy the ones worth keeping into tests/fuzz/corpus/<harness>/.
# fuzz.sh <harness> minimise keeps only the files of
# tests/fuzz/corpus/<harness>/ that add coverage (libFuzzer's -merge=1), under
# their own names: run it after adding seeds or found inputs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
name=${1:-}
seconds=${2:-300}
if [[ ! "$name" =~ ^[a-z_]+$ || ! -f "$here/tests/fuzz/$name.cpp" ]]; then
    echo "usage: fuzz.sh <harness> [seconds | minimise]; harnesses:" $(cd "$here/tests/fuzz" && ls *.cpp | sed 's/\.cpp$//') >&2
    exit 2
fi
if [[ ! "$seconds" =~ ^([0-9]+|minimise)$ ]]; then
    echo "fuzz.sh: seconds must be a number, or minimise" >&2
    exit 2
fi
build_dir=${VEVORO_FUZZ_BUILD:-$here/build-fuzz}
VEVORO_BUILD_TARGETS="fuzz_$name" "$here/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVEVORO_SANITIZE=ON -DVEVORO_FUZZ=ON
dictionary=()
if [[ -f "$here/tests/fuzz/$name.dict" ]]; then
    dictionary=(-dict="$here/tests/fuzz/$name.dict")
fi
cd "$build_dir"
# Harnesses that load files keep them in a private temporary root: in memory
# it runs several times faster than on disk.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi
if [[ "$seconds" == minimise ]]; then
    merged=$(mktemp -d)
    trap 'rm -rf -- "$merged"' EXIT
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "./tests/fuzz_$name" -merge=1 "$merged" "$here/tests/fuzz/corpus/$name"
    # libFuzzer names the inputs it keeps by the SHA-1 of their content.
    for input in "$here/tests/fuzz/corpus/$name"/*; do
        [[ -e "$merged/$(sha1sum < "$input" | cut -d' ' -f1)" ]] || rm -- "$input"
    done
    echo "fuzz.sh: $(ls "$here/tests/fuzz/corpus/$name" | wc -l) inputs kept in tests/fuzz/corpus/$name"
    exit 0
fi
mkdir -p "$build_dir/corpus/$name"
# The seeds are single records and frames and small files: inputs kept that
# small run tens of times faster than whole files, whose longer seeds are
# fuzzed by their first part. The settings files' loaders cost the most per
# byte, so their inputs stay shorter still.
longest=2048
if [[ "$name" == settings_files ]]; then
    longest=1024
fi
# Each input frees what it allocated before the next one starts: a small
# quarantine still catches a use after free within an input, and spares the
# fresh pages a large one costs for every file read. Value profiles keep
# inputs whose numbers come closer to what a reader compares them with, so
# counts and lengths climb toward the readers' limits. The harnesses switch
# the console's log lines off themselves (tests/support/quiet_logs.h).
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=16 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "./tests/fuzz_$name" "${dictionary[@]}" -max_len="$longest" -use_value_profile=1 -max_total_time="$seconds" \
    -print_final_stats=1 "$build_dir/corpus/$name" "$here/tests/fuzz/corpus/$name"
