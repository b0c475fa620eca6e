#!/usr/bin/env bash
# Photographs the running console: every page and the sub-pages worth a look,
# in its three languages, into docs/pages/ (<page>_<view>_<language>.png),
# and the home overview in English as docs/console.png.
#
# The console runs on an Xvfb screen of 1280x800 against the simulated boards
# (meters and spectrum moving, a tone on the USB disk) and two peer apps, in
# a private root of its own. It is driven as an operator drives it: taps on
# the screen (xdotool), swipes along the top of the overview, and the DCA and
# matrix keys of the surface (key codes into the key device). Each language
# is one start of the console (VEVORO_LANGUAGE).
#
# Uses the Release tree of scripts/bench.sh (build-bench, or
# $VEVORO_BENCH_BUILD); any tree with the program, the factory-data tool and
# the boards will do.
# Usage: screenshot.sh [output folder] [seconds to let each page settle]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# --- On the virtual screen: one language's tour ------------------------------
if [ "${1:-}" = "--tour" ]; then
    out=$2 suffix=$3 settle=$4 console_log=$5
    key_device="$VEVORO_ROOT/dev/DEV_SOUND_KEY"

    tap() { xdotool mousemove "$1" "$2" click 1; sleep "$settle"; }
    # A finger dragged along the top of the overview turns its page selector
    # one page on (left) or back (right).
    swipe() {
        local step x
        [ "$1" = left ] && step=-20 || step=20
        xdotool mousemove 600 100 mousedown 1
        for x in $(seq 1 10); do
            xdotool mousemove $((600 + x * step)) 100
            sleep 0.1
        done
        sleep 0.3
        xdotool mouseup 1
        sleep "$settle"
    }
    # A key of the surface, as its key board reports it: one little-endian word.
    key() {
        printf "\\x$(printf %02x "$1")\\x00\\x00\\x00" > "$key_device"
        sleep "$settle"
    }
    shoot() {
        xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$out/$1_$suffix.png"
    }

    # Title buttons, and the sections of a strip in the overview's column n
    # (0..7) or of the channel page's strip on the left.
    home() { tap 638 40; }
    column() { echo $((73 + 149 * $1)); }
    setup_y=250 gate_y=330 eq_y=400 comp_y=475 send_y=600

    # The start is done once the home page has been painted.
    for _ in $(seq 600); do
        grep -q "home page painted" "$console_log" && break
        sleep 0.5
    done
    grep -q "home page painted" "$console_log" || { echo "The console did not start." >&2; exit 1; }
    sleep $((settle * 2))

    home
    shoot overview_inputs
    # Input 1 and its sub-pages; the EQ shows the spectrum.
    x=$(column 0)
    tap "$x" $setup_y; shoot input_setup
    tap "$x" $gate_y; shoot input_gate
    tap "$x" $eq_y; shoot input_eq
    tap "$x" $comp_y; shoot input_comp
    tap "$x" $send_y; shoot input_send
    home

    # The AUX buses.
    swipe left
    swipe left
    shoot overview_aux
    tap "$x" $setup_y; shoot aux_setup
    tap "$x" $eq_y; shoot aux_eq
    tap "$x" $comp_y; shoot aux_comp
    tap "$x" $send_y; shoot aux_sources
    home

    # The main bus, the digital input and the stereo inputs.
    swipe left
    shoot overview_main_digital_stereo
    x=$(column 4)
    tap "$x" $setup_y; shoot main_setup
    tap "$x" $eq_y; shoot main_eq
    tap "$x" $comp_y; shoot main_comp
    tap "$x" $send_y; shoot main_sends
    home
    x=$(column 5)
    tap "$x" $setup_y; shoot digital_setup
    tap "$x" $eq_y; shoot digital_eq
    tap "$x" $comp_y; shoot digital_comp
    tap "$x" $send_y; shoot digital_send
    home
    x=$(column 6)
    tap "$x" $setup_y; shoot stereo_setup
    tap "$x" $gate_y; shoot stereo_gate
    tap "$x" $eq_y; shoot stereo_eq
    tap "$x" $comp_y; shoot stereo_comp
    tap "$x" $send_y; shoot stereo_send
    home

    # The effect returns.
    swipe left
    shoot overview_effects
    x=$(column 0)
    tap "$x" $setup_y; shoot effects_setup
    tap "$x" $gate_y; shoot effects_effect
    tap "$x" $eq_y; shoot effects_eq
    tap "$x" $comp_y; shoot effects_comp
    tap "$x" $send_y; shoot effects_sends
    home

    # The expansion units' layers.
    tap 515 40; shoot overview_expansion_a
    tap 392 40; shoot overview_expansion_b
    home

    # The DCA and matrix layers, by their keys; the same key leaves them.
    key 115; shoot dca
    key 115
    key 114; shoot matrix
    key 114

    tap 760 40; shoot meter_bridge

    # The player: its list of the USB disk, then playing the tone.
    tap 884 40; shoot player_songs
    tap 165 755; shoot player_playing
    tap 90 199; shoot player_record_config
    tap 90 251; shoot player_play_config
    tap 90 147

    # The scenes: the console's own modes, then the USB disk's files.
    tap 1007 40; shoot scenes
    tap 90 761; shoot scenes_usb_disk
    tap 90 761

    # The system page's views, top to bottom ("Network" and "About" show the
    # same view: the settings).
    tap 1130 40
    y=164
    for view in generator custom_layer user_keys analyser talkback auto_mix settings; do
        tap 99 $y; shoot "system_$view"
        y=$((y + 74))
    done
    tap 99 756; shoot system_audio_card
    home
    exit 0
fi

# --- Set-up: tools, root, boards, one console per language -------------------
out=${1:-$here/docs/pages}
settle=${2:-3}
build_dir=${VEVORO_BENCH_BUILD:-$here/build-bench}

missing=()
for tool in xvfb-run:xvfb xwd:x11-apps xwdtopnm:netpbm xdotool:xdotool optipng:optipng; do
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
    # The parameter image outlives the program; it is this run's own.
    ipcrm -M "$VEVORO_SHM_KEY" 2>/dev/null || true
    rm -rf "$root"
}

export VEVORO_ROOT=$root
export VEVORO_SHM_KEY=$(( 0x56570000 + $$ % 65536 ))
export VEVORO_UDP_PORT=$(( 20000 + $$ % 20000 ))
export VEVORO_BROADCAST=127.0.0.254
export VEVORO_DRY_COMMANDS=1
# Only the line that says the home page is painted.
export QT_LOGGING_RULES="vevoro.*.debug=false;vevoro.*.info=false;vevoro.app.debug=true"
trap cleanup EXIT

mkdir -p "$root/Data"
QT_LOGGING_RULES="vevoro.*=false" "$build_dir/storage/make_factory_data" "$root/Data/Data.tar.gz" >/dev/null
cp "$here/resources/data/Logo.jpg" "$here/resources/data/MenuLogo.png" "$root/Data/"

"$build_dir/tests/vevoro_boards" --peers 2 --log "$root/boards.log" "$root" 2>/dev/null &
boards_pid=$!
for _ in $(seq 100); do
    [ -e "$root/dev/meter_capture.conf" ] && break
    sleep 0.1
done
[ -e "$root/dev/meter_capture.conf" ] || { echo "The boards did not come up." >&2; exit 1; }
export VEVORO_ALSA_CAPTURE=vevoro_meter_capture
export VEVORO_ALSA_MEDIA=vevoro_media_card
export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$root/dev/meter_capture.conf:$root/dev/media_card.conf"

mkdir -p "$out"
languages=(english simplified traditional)
for language in 0 1 2; do
    suffix=${languages[$language]}
    log="$root/console_$suffix.log"
    VEVORO_LANGUAGE=$language xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
        "$1" > "$2" 2>&1 &
        console=$!
        status=0
        "$3" --tour "$4" "$5" "$6" "$2" || status=$?
        kill -TERM "$console"
        wait "$console" || true
        exit $status
    ' screenshot "$build_dir/app/vevoro" "$log" "$here/scripts/screenshot.sh" "$out" "$suffix" "$settle"
    ipcrm -M "$VEVORO_SHM_KEY" 2>/dev/null || true
    echo "Photographed the console in $suffix."
done

cp "$out/overview_inputs_english.png" "$here/docs/console.png"
optipng -quiet -o2 "$out"/*.png "$here/docs/console.png"
echo "Wrote $(ls "$out"/*.png | wc -l) pictures into $out ($(du -sh "$out" | cut -f1)) and docs/console.png."
