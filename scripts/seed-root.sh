#!/usr/bin/env bash
# Seeds a desktop root with what a console comes with: its factory state (the
# factory archive, from which the console unpacks its factory copies on first
# use, and the two pictures) and the network settings a board comes with,
# which the system page shows and writes. Each part is made aside and moved
# in whole, so an interrupted seeding is redone next time, and only where the
# root lacks it: once removed, the network settings stay removed.
# Usage: seed-root.sh <root> <build dir holding storage/make_factory_data>
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=$1
build_dir=$2

mkdir -p "$root"
if [ ! -e "$root/Data" ]; then
    seed=$(mktemp -d "$root/.Data.XXXXXX")
    chmod 755 "$seed"
    "$build_dir/storage/make_factory_data" "$seed/Data.tar.gz"
    cp "$here/resources/data/Logo.jpg" "$here/resources/data/MenuLogo.png" "$seed/"
    mv "$seed" "$root/Data"
fi
if [ ! -e "$root/etc" ]; then
    seed=$(mktemp -d "$root/.etc.XXXXXX")
    chmod 755 "$seed"
    printf 'IP=192.168.1.10\nMask=255.255.255.0\nGateway=192.168.1.1\n' >"$seed/eth0-setting"
    chmod 644 "$seed/eth0-setting"
    mv "$seed" "$root/etc"
fi
