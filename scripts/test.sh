#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors), the benchmark programs
# too (built, not run: scripts/bench.sh runs them), and runs every test. Then
# (unless VEVORO_TEST_TSAN=0) it builds the libraries below the widget kit (core,
# storage, devices with the control core, the media engine), their tests and
# the fuzz replays with ThreadSanitizer in a tree of their own and runs those
# too. Fails when either run fails. At the end it prints the wall time of each
# phase.
#
# scripts/test.sh --tsan-gui runs the ThreadSanitizer check of the rest
# instead: the widget kit, the pages and the application (the console
# program too, which the application's tests start) are built with
# ThreadSanitizer in a tree of their own (VEVORO_TSAN_GUI_BUILD, default
# build-tsan-gui) with the tests of those folders, which it then runs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
status=0

tsan_gui=0
case "${1:-}" in
    "") ;;
    --tsan-gui) tsan_gui=1 ;;
    *)
        echo "usage: $0 [--tsan-gui]" >&2
        exit 2
        ;;
esac

script_start=$(date +%s)
phases=()
phase_start=0
begin_phase() {
    phase_start=$(date +%s)
}
end_phase() {
    local seconds=$(( $(date +%s) - phase_start ))
    phases+=("$(printf '%-22s %3d min %02d s' "$1" $((seconds / 60)) $((seconds % 60)))")
}
print_phases() {
    echo "== Time per phase ($(nproc) cores)"
    local line
    for line in "${phases[@]}"; do
        echo "   $line"
    done
    phase_start=$script_start
    end_phase "total"
    echo "   ${phases[-1]}"
}
trap print_phases EXIT

begin_phase
"$here/scripts/install-deps.sh"
end_phase "install"

# Tests that mostly wait for frames, timers and child processes share the
# cores, so more of them run at once than there are cores.
jobs=$(( $(nproc) * 2 ))

# The test trees compile with clang when it is installed (install-deps.sh
# installs it): it compiles the same sources two to three times faster than
# GCC, and loads a precompiled header only as far as a source uses it.
# VEVORO_TEST_COMPILER=gcc has them compile with GCC.
compiler=()
case "${VEVORO_TEST_COMPILER:-clang}" in
    clang)
        if command -v clang >/dev/null && command -v clang++ >/dev/null; then
            compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
        fi
        ;;
    gcc) compiler=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++) ;;
    *)
        echo "VEVORO_TEST_COMPILER must be clang or gcc" >&2
        exit 2
        ;;
esac

if [ "$tsan_gui" = 1 ]; then
    # The tests of the libraries below the widget kit run in the other trees.
    tsan_gui_dir=${VEVORO_TSAN_GUI_BUILD:-$here/build-tsan-gui}
    begin_phase
    "$here/scripts/build.sh" "$tsan_gui_dir" "${compiler[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVEVORO_TSAN=ON \
        -DVEVORO_WERROR=ON "-DVEVORO_TEST_AREAS=widgets;eq;strips;channels;buses;effects;mixview;media;routing;setup;app"
    end_phase "ThreadSanitizer build"
    begin_phase
    (cd "$tsan_gui_dir" && ctest --output-on-failure --parallel "$jobs" --timeout 1800) || status=1
    end_phase "ThreadSanitizer tests"
    exit $status
fi

# Line tables are all a sanitizer's report needs, and keep both builds short.
# The benchmark programs are built here as well, so one that no longer
# compiles fails the run; they compile without the tests' precompiled
# header, as the Release tree of scripts/bench.sh compiles them.
build_dir=${VEVORO_TEST_BUILD:-$here/build-tests}
begin_phase
"$here/scripts/build.sh" "$build_dir" "${compiler[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVEVORO_SANITIZE=ON \
    -DVEVORO_WERROR=ON -DVEVORO_BENCH=ON
end_phase "build"
begin_phase
(cd "$build_dir" && ctest --output-on-failure --parallel "$jobs" --timeout 1800) || status=1
end_phase "tests"

if [ "${VEVORO_TEST_TSAN:-1}" = 1 ]; then
    tsan_dir=${VEVORO_TSAN_BUILD:-$here/build-tsan}
    begin_phase
    "$here/scripts/build.sh" "$tsan_dir" "${compiler[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVEVORO_TSAN=ON \
        -DVEVORO_GUI=OFF -DVEVORO_WERROR=ON
    end_phase "ThreadSanitizer build"
    begin_phase
    (cd "$tsan_dir" && ctest --output-on-failure --parallel "$jobs" --timeout 1800) || status=1
    end_phase "ThreadSanitizer tests"
fi

exit $status
