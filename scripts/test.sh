#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors) and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
build_dir=${VEVORO_TEST_BUILD:-$here/build-tests}
"$here/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DVEVORO_SANITIZE=ON -DVEVORO_WERROR=ON
cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
