#!/usr/bin/env bash
# Installs the Debian 12 packages the console software needs to build, run and
# test. Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    # The test trees and the fuzzers compile with clang (its sanitizer
    # runtimes are a package of their own) and link with lld.
    clang lld libclang-rt-14-dev
    qtbase5-dev qtdeclarative5-dev qtmultimedia5-dev libqt5svg5-dev
    qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-layouts
    qml-module-qtquick-controls2 qml-module-qtquick-virtualkeyboard
    qtvirtualkeyboard-plugin qml-module-qt-labs-folderlistmodel
    libasound2-dev libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
    libfftw3-dev zlib1g-dev fonts-noto-cjk xvfb xauth sox libsox-fmt-mp3
    # The text test holds the traditional Chinese texts against this converter.
    opencc
    # The benchmark programs (scripts/bench.sh), which the test tree builds too.
    libbenchmark-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "All build and test packages are installed."
    exit 0
fi

"$(dirname "$0")/apt-install.sh" "${missing[@]}"
