#!/usr/bin/env bash
# Configures and builds the project. Usage: build.sh <build dir> [cmake options...]
# VEVORO_BUILD_TARGETS, when set, names the targets to build (default: all);
# VEVORO_BUILD_JOBS the parallel jobs (default: one per core).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$1
shift
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Two checkouts of the same sources (worktrees, fresh clones) share cached
# objects: paths are relative to the checkout, and the folder a compiler ran
# in, which debug builds would add to the key, is left out of it.
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# Sources compiled with a precompiled header are cached only when ccache may
# trust the header's definitions and times.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
cmake -S "$here" -B "$build_dir" -G Ninja "$@"
targets=()
for target in ${VEVORO_BUILD_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$build_dir" --parallel "${VEVORO_BUILD_JOBS:-$(nproc)}" "${targets[@]}"
