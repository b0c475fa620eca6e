#!/usr/bin/env bash
# Installs what is missing, builds the console application and starts it.
#
# On a desktop the console keeps its state in a private folder (build/desktop-root
# stands in for the console's "/"), its own shared-memory key, and it only logs
# the programs that would act on the machine (reboot, network script, updater).
#
# With --boards first, the simulated boards (tests/tools/vevoro_boards.cpp)
# start in the same root before the console: its serial lines, keys, encoders,
# LEDs, the DSP's meter stream, a USB disk with a short tone on it and the
# player's sound card are then there, and the boards stop when the console
# exits. Their frame log goes to <root>/boards.log.
#
# Any other argument is passed on: one argument selects the quick start.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
with_boards=0
if [ "${1:-}" = "--boards" ]; then
    with_boards=1
    shift
fi
"$here/scripts/install-deps.sh"
# Only the program and the factory-data tool it seeds a new root with (and
# the boards when asked for).
targets="vevoro make_factory_data"
[ "$with_boards" = 1 ] && targets="$targets vevoro_boards"
VEVORO_BUILD_TARGETS="$targets" \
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

if [ "$with_boards" = 1 ]; then
    # The boards write the meter stream's capture definition once everything
    # is up; one left by boards that were killed does not count.
    meter_definition="$VEVORO_ROOT/dev/meter_capture.conf"
    rm -f "$meter_definition"
    "$here/build/tests/vevoro_boards" --log "$VEVORO_ROOT/boards.log" "$VEVORO_ROOT" &
    boards_pid=$!
    trap 'kill -TERM "$boards_pid" 2>/dev/null || true; wait "$boards_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 100); do
        [ -e "$meter_definition" ] && break
        kill -0 "$boards_pid" 2>/dev/null || { echo "The boards did not start." >&2; exit 1; }
        sleep 0.1
    done
    [ -e "$meter_definition" ] || { echo "The boards did not come up in time." >&2; exit 1; }
    export VEVORO_ALSA_CAPTURE=vevoro_meter_capture
    export VEVORO_ALSA_MEDIA=vevoro_media_card
    export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$meter_definition:$VEVORO_ROOT/dev/media_card.conf"
    echo "Simulated boards running; frame log in $VEVORO_ROOT/boards.log."
fi

# Without the boards the console runs in place of this script; with them it
# runs as a child, so the boards stop when it exits.
run() {
    if [ "$with_boards" = 1 ]; then
        "$@"
    else
        exec "$@"
    fi
}

app="$here/build/app/vevoro"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    run "$app" "$@"
elif command -v xvfb-run >/dev/null; then
    echo "No display found: running under Xvfb (virtual screen 1280x800)."
    run xvfb-run -a -s "-screen 0 1280x800x24" "$app" "$@"
else
    echo "No display found: running with the offscreen platform."
    QT_QPA_PLATFORM=offscreen run "$app" "$@"
fi
