#!/usr/bin/env bash
# Installs what is missing, builds the console application and starts it.
#
# On a desktop the console keeps its state in a private folder (build/desktop-root
# stands in for the console's "/"), its own shared-memory key, and it only logs
# the programs that would act on the machine (reboot, network script, updater).
# Any argument is passed on: one argument selects the quick start.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
# Only the program and the factory-data tool it seeds a new root with.
VEVORO_BUILD_TARGETS="vevoro make_factory_data" \
    "$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

export VEVORO_ROOT=${VEVORO_ROOT:-$here/build/desktop-root}
export VEVORO_SHM_KEY=${VEVORO_SHM_KEY:-$(( 0x56560000 + $(id -u) ))}
export VEVORO_DRY_COMMANDS=1
mkdir -p "$VEVORO_ROOT"

# A new desktop root starts from the console's factory state: the factory
# archive (the console unpacks its factory copies from it on first use) and
# the two pictures. Made aside and moved in whole, so an interrupted seeding
# is redone next time.
data="$VEVORO_ROOT/Data"
if [ ! -e "$data" ]; then
    seed=$(mktemp -d "$VEVORO_ROOT/.Data.XXXXXX")
    chmod 755 "$seed"
    "$here/build/storage/make_factory_data" "$seed/Data.tar.gz"
    cp "$here/resources/data/Logo.jpg" "$here/resources/data/MenuLogo.png" "$seed/"
    mv "$seed" "$data"
fi

app="$here/build/app/vevoro"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$app" "$@"
elif command -v xvfb-run >/dev/null; then
    echo "No display found: running under Xvfb (virtual screen 1280x800)."
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$app" "$@"
else
    echo "No display found: running with the offscreen platform."
    QT_QPA_PLATFORM=offscreen exec "$app" "$@"
fi
