#!/usr/bin/env bash
# Takes docs/console.png: the console running on an Xvfb screen of 1280x800
# against the simulated boards (meters moving) and two peer apps, its Home key
# tapped once the start is done (the overview), photographed from the screen. Uses the Release tree of scripts/bench.sh
# (build-bench, or $VEVORO_BENCH_BUILD) and a private root of its own.
# Usage: screenshot.sh [output.png] [seconds to wait before the picture]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/docs/console.png}
wait_s=${2:-15}
build_dir=${VEVORO_BENCH_BUILD:-$here/build-bench}

missing=()
for tool in xvfb-run:xvfb xwd:x11-apps xwdtopnm:netpbm xdotool:xdotool; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool##*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
for program in app/vevoro storage/make_factory_data tests/vevoro_boards; do
    [ -x "$build_dir/$program" ] || { echo "No $build_dir/$program: run scripts/bench.sh first." >&2; exit 1; }
done

root=$(mktemp -d)
boards_pid=
cleanup() {
    [ -n "$boards_pid" ] && kill -TERM "$boards_pid" 2>/dev/null && wait "$boards_pid" 2>/dev/null
    rm -rf "$root"
}
trap cleanup EXIT

mkdir -p "$root/Data"
QT_LOGGING_RULES="vevoro.*=false" "$build_dir/storage/make_factory_data" "$root/Data/Data.tar.gz" >/dev/null
cp "$here/resources/data/Logo.jpg" "$here/resources/data/MenuLogo.png" "$root/Data/"

export VEVORO_ROOT=$root
export VEVORO_SHM_KEY=$(( 0x56570000 + $$ % 65536 ))
export VEVORO_UDP_PORT=$(( 20000 + $$ % 20000 ))
export VEVORO_BROADCAST=127.0.0.254
export VEVORO_DRY_COMMANDS=1
export QT_LOGGING_RULES="vevoro.*.debug=false;vevoro.*.info=false"

"$build_dir/tests/vevoro_boards" --peers 2 --log "$root/boards.log" "$root" 2>/dev/null &
boards_pid=$!
for _ in $(seq 100); do
    [ -e "$root/dev/meter_capture.conf" ] && break
    sleep 0.1
done
[ -e "$root/dev/meter_capture.conf" ] || { echo "The boards did not come up." >&2; exit 1; }
export VEVORO_ALSA_CAPTURE=vevoro_meter_capture
export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$root/dev/meter_capture.conf"

mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$1" 2>/dev/null &
    console=$!
    sleep "$2"
    xdotool mousemove 638 40 click 1
    sleep 3
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$3"
    kill -TERM "$console"
    wait "$console" || true
' screenshot "$build_dir/app/vevoro" "$wait_s" "$out"
# The parameter image outlives the program; it is this run's own.
ipcrm -M "$VEVORO_SHM_KEY" 2>/dev/null || true
echo "Wrote $out"
