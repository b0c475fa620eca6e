#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors) and runs every test. Then
# (unless VEVORO_TEST_TSAN=0) it builds the libraries below the widget kit (core,
# storage, devices with the control core, the media engine), their tests and
# the fuzz replays with ThreadSanitizer in a tree of their own and runs those
# too. Fails when either run fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
status=0

build_dir=${VEVORO_TEST_BUILD:-$here/build-tests}
"$here/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DVEVORO_SANITIZE=ON -DVEVORO_WERROR=ON
(cd "$build_dir" && ctest --output-on-failure --parallel "$(nproc)" --timeout 900) || status=1

if [ "${VEVORO_TEST_TSAN:-1}" = 1 ]; then
    # Line tables are all a race report needs, and keep this build short.
    tsan_dir=${VEVORO_TSAN_BUILD:-$here/build-tsan}
    "$here/scripts/build.sh" "$tsan_dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVEVORO_TSAN=ON \
        -DVEVORO_GUI=OFF -DVEVORO_WERROR=ON
    (cd "$tsan_dir" && ctest --output-on-failure --parallel "$(nproc)" --timeout 900) || status=1
fi

exit $status
