#!/usr/bin/env bash
# Installs what is missing, builds the console application and starts it.
#
# On a desktop the console keeps its state in a private folder (build/desktop-root
# stands in for the console's "/"), its own shared-memory key, and it only logs
# the programs that would act on the machine (reboot, network script, updater).
#
# With --boards, the simulated boards (tests/tools/vevoro_boards.cpp)
# start in the same root before the console: its serial lines, keys, encoders,
# LEDs, the DSP's meter stream, a USB disk with a short tone on it and the
# player's sound card are then there, and the boards stop when the console
# exits. Their frame log goes to <root>/boards.log.
#
# Every other argument is passed on to the console, in order: any argument
# at all selects its quick start. --boards counts wherever it stands before a
# lone --, which ends the script's own options: what follows it goes to the
# console as it is (--boards too).
#
# The console runs as a child of this script, which waits for it: SIGTERM,
# Ctrl-C (SIGINT) or a hang-up to the script is passed on to the console,
# which ends cleanly; then the boards are stopped, and the script exits with
# the console's status.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
with_boards=0
console_arguments=()
while [ $# -gt 0 ]; do
    case "$1" in
        --boards) with_boards=1 ;;
        --)
            shift
            console_arguments+=("$@")
            break
            ;;
        *) console_arguments+=("$1") ;;
    esac
    shift
done
"$here/scripts/install-deps.sh"
# Only the program and the factory-data tool it seeds a new root with (and
# the boards when asked for).
targets="vevoro make_factory_data"
[ "$with_boards" = 1 ] && targets="$targets vevoro_boards"
VEVORO_BUILD_TARGETS="$targets" \
    "$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

export VEVORO_ROOT=${VEVORO_ROOT:-$here/build/desktop-root}
# The desktop's image key, one per user (the console's own is the board's);
# the boards print the same for a console started by hand.
export VEVORO_SHM_KEY=${VEVORO_SHM_KEY:-$(( 0x56560000 + $(id -u) ))}
export VEVORO_DRY_COMMANDS=1
mkdir -p "$VEVORO_ROOT"

# A new desktop root starts from the console's factory state and the
# network settings a board comes with.
"$here/scripts/seed-root.sh" "$VEVORO_ROOT" "$here/build"

# Every child in a process group of its own: a Ctrl-C at the terminal reaches
# this script alone, which ends the console first and the boards after it.
set -m
boards_pid=
console_pid_file=
clean_up() {
    if [ -n "$boards_pid" ]; then
        kill -TERM "$boards_pid" 2>/dev/null || true
        wait "$boards_pid" 2>/dev/null || true
    fi
    [ -z "$console_pid_file" ] || rm -f "$console_pid_file"
}
trap clean_up EXIT

if [ "$with_boards" = 1 ]; then
    # The boards write the meter stream's capture definition once everything
    # is up; one left by boards that were killed does not count.
    meter_definition="$VEVORO_ROOT/dev/meter_capture.conf"
    rm -f "$meter_definition"
    "$here/build/tests/vevoro_boards" --log "$VEVORO_ROOT/boards.log" "$VEVORO_ROOT" &
    boards_pid=$!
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

app="$here/build/app/vevoro"
console_pid=
stop_signal=

# Sends a signal to the console itself. Under xvfb-run the console is
# xvfb-run's child, started once the virtual screen is up, and writes its
# own pid first; xvfb-run ends the screen after the console has ended.
signal_console() {
    local target=$console_pid
    if [ -n "$console_pid_file" ]; then
        for _ in $(seq 100); do
            [ -s "$console_pid_file" ] && break
            kill -0 "$console_pid" 2>/dev/null || return 0
            sleep 0.1
        done
        [ -s "$console_pid_file" ] && target=$(cat "$console_pid_file")
    fi
    kill -"$1" "$target" 2>/dev/null || true
}

pass_on_stop() {
    stop_signal=$1
    [ -z "$console_pid" ] || signal_console "$1"
}
trap 'pass_on_stop TERM' TERM
trap 'pass_on_stop INT' INT
trap 'pass_on_stop TERM' HUP

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$app" "${console_arguments[@]}" &
elif command -v xvfb-run >/dev/null; then
    echo "No display found: running under Xvfb (virtual screen 1280x800)."
    console_pid_file=$(mktemp)
    xvfb-run -a -s "-screen 0 1280x800x24" \
        sh -c 'echo $$ >"$0" && exec "$@"' "$console_pid_file" "$app" "${console_arguments[@]}" &
else
    echo "No display found: running with the offscreen platform."
    QT_QPA_PLATFORM=offscreen "$app" "${console_arguments[@]}" &
fi
console_pid=$!
# A stop that came while the console was being started.
[ -z "$stop_signal" ] || signal_console "$stop_signal"

# A stop signal interrupts the wait; the console is waited for until it has
# ended (the EXIT trap then stops the boards).
while :; do
    console_status=0
    wait "$console_pid" || console_status=$?
    kill -0 "$console_pid" 2>/dev/null || break
done
exit "$console_status"
