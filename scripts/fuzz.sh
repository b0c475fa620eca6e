#!/usr/bin/env bash
# Fuzzes one harness of tests/fuzz/ with libFuzzer, starting from its seed
# corpus and using its dictionary. Usage: fuzz.sh <harness> [seconds]
# (default 300). New interesting inputs go to build-fuzz/corpus/<harness>/;
# copy the ones worth keeping into tests/fuzz/corpus/<harness>/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
name=${1:-}
seconds=${2:-300}
if [[ ! "$name" =~ ^[a-z_]+$ || ! -f "$here/tests/fuzz/$name.cpp" ]]; then
    echo "usage: fuzz.sh <harness> [seconds]; harnesses:" $(cd "$here/tests/fuzz" && ls *.cpp | sed 's/\.cpp$//') >&2
    exit 2
fi
if [[ ! "$seconds" =~ ^[0-9]+$ ]]; then
    echo "fuzz.sh: seconds must be a number" >&2
    exit 2
fi
build_dir=${VEVORO_FUZZ_BUILD:-$here/build-fuzz}
VEVORO_BUILD_TARGETS="fuzz_$name" "$here/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVEVORO_SANITIZE=ON -DVEVORO_FUZZ=ON
dictionary=()
if [[ -f "$here/tests/fuzz/$name.dict" ]]; then
    dictionary=(-dict="$here/tests/fuzz/$name.dict")
fi
mkdir -p "$build_dir/corpus/$name"
cd "$build_dir"
# Harnesses that load files keep them in a private temporary root: in memory
# it runs several times faster than on disk.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi
# The harnesses switch the console's log lines off themselves (tests/support/quiet_logs.h).
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "./tests/fuzz_$name" "${dictionary[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    "$build_dir/corpus/$name" "$here/tests/fuzz/corpus/$name"
