#!/usr/bin/env bash
# Photographs the running console: every page and the sub-pages worth a look,
# in its three languages, into docs/pages/ (<page>_<view>_<language>.png) or
# the folder given, and, when the folder is docs/pages/, the home overview in
# English as docs/console.png.
#
# The console runs on an Xvfb screen of 1280x800 against the simulated boards
# (meters and spectrum moving, a tone on the USB disk) and two peer apps, in
# a private root of its own. It is driven as an operator drives it: taps on
# the screen (xdotool), swipes along the top of the overview, and the DCA and
# matrix keys of the surface (key codes into the key device). Each language
# is one start of the console (VEVORO_LANGUAGE).
#
# Every picture is checked before it is saved: the console says in its log
# which page, sub-page, view and layer it shows ("page shown: Fx page_SOURCE
# tab_ToAux1 layer 0", a debug line of vevoro.app), the tour waits for the
# one the picture's name stands for, lets it settle, and stops with an error
# when the console shows anything else. The pictures replace the folder's
# only once all three languages are through: a tour that stops leaves the
# folder as it was.
#
# Uses the Release tree of scripts/bench.sh (build-bench, or
# $VEVORO_BENCH_BUILD); any tree with the program, the factory-data tool and
# the boards will do. Installs what it runs when missing: xvfb, x11-apps
# (xwd), netpbm, xdotool and optipng.
# Usage: screenshot.sh [output folder] [seconds to let each page settle]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# --- On the virtual screen: one language's tour ------------------------------
if [ "${1:-}" = "--tour" ]; then
    out=$2 suffix=$3 settle=$4 console_log=$5
    key_device="$VEVORO_ROOT/dev/DEV_SOUND_KEY"

    # What the console shows, as its last "page shown" line says: the page,
    # the sub-page in front on it ("-" for none), the view in front there (a
    # tab, the overview's page, the system menu's entry; "-" for none) and the
    # layer mode, e.g. "Fx page_SOURCE tab_ToAux1 layer 0".
    shown() { grep -a "page shown: " "$console_log" | tail -n 1 | sed 's/.*page shown: //'; }
    # Waits, at most $2 seconds (default 30), until the console shows $1;
    # the tour stops when it does not.
    await() {
        local tries
        for tries in $(seq $((${2:-30} * 5))); do
            [ "$(shown)" = "$1" ] && return 0
            sleep 0.2
        done
        echo "The console shows \"$(shown)\" where the tour expected \"$1\"." >&2
        exit 1
    }
    # The same for any of the lines given, at most 30 seconds.
    await_any() {
        local tries line
        for tries in $(seq 150); do
            for line in "$@"; do
                [ "$(shown)" = "$line" ] && return 0
            done
            sleep 0.2
        done
        echo "The console shows \"$(shown)\" where the tour expected one of: $*." >&2
        exit 1
    }
    # The picture $1 of what the console shows once it shows $2 and has
    # settled; a picture of anything else stops the tour.
    shoot() {
        await "$2"
        sleep "$settle"
        if [ "$(shown)" != "$2" ]; then
            echo "$1: the console shows \"$(shown)\", not \"$2\"." >&2
            exit 1
        fi
        xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$out/$1_$suffix.png"
    }

    tap() { xdotool mousemove "$1" "$2" click 1; }
    # A finger dragged along the top of the overview turns its page selector
    # one page on (left) or back (right); the selector hides again after it.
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
    key() { printf "\\x$(printf %02x "$1")\\x00\\x00\\x00" > "$key_device"; }

    # The title buttons.
    home() { tap 638 40; }
    # The sections of a strip, top to bottom, and the strips' x: the
    # overview's column n (0..7) holds one, and a channel page has its own
    # strip on its left, where the overview's column 0 is.
    setup_y=250 gate_y=330 eq_y=400 comp_y=475 send_y=600
    column() { echo $((73 + 149 * $1)); }
    page_strip=$(column 0)
    # From the overview: the strip in column $1 opens its channel's page on
    # the set-up ($3, "Input" ...), photographed as $2_setup; then the
    # other sections of the page's own strip, by their y and their sub-page
    # with its view: "name:y:sub-page view" each.
    photograph_channel() {
        local x prefix=$2 page=$3 section name y sub_page
        x=$(column "$1")
        shift 3
        tap "$x" $setup_y
        shoot "${prefix}_setup" "$page page_CH - layer 0"
        for section in "$@"; do
            IFS=: read -r name y sub_page <<< "$section"
            tap "$page_strip" "$y"
            shoot "${prefix}_$name" "$page $sub_page layer 0"
        done
    }

    # The start is done once the home page has been painted and the start's
    # selection of input 1 has opened its page, on the EQ.
    for _ in $(seq 600); do
        grep -q "home page painted" "$console_log" && break
        sleep 0.5
    done
    grep -q "home page painted" "$console_log" || { echo "The console did not start." >&2; exit 1; }
    await "Input page_PEQ - layer 0" 120

    # Home on a channel page opens the overview, on the page of input 1. The
    # expansion units' notice of the start (shown for 5 s once they report)
    # takes the taps while it is up, so Home is tapped until it lands.
    for _ in $(seq 12); do
        home
        for _ in $(seq 25); do
            [ "$(shown)" = "Overview page_Input page1 layer 0" ] && break 2
            sleep 0.2
        done
    done
    shoot overview_inputs_1_8 "Overview page_Input page1 layer 0"
    swipe left
    shoot overview_inputs_9_16 "Overview page_Input page2 layer 0"
    swipe right
    await "Overview page_Input page1 layer 0"
    # Input 1 and its sub-pages; the EQ shows the spectrum.
    photograph_channel 0 input Input gate:$gate_y:"page_GATE -" eq:$eq_y:"page_PEQ -" comp:$comp_y:"page_COMP -" \
        send:$send_y:"page_SEND tab_ToAux"
    home
    await "Overview page_Input page1 layer 0"

    # The AUX buses.
    swipe left
    swipe left
    shoot overview_aux "Overview page_AUX page3 layer 0"
    photograph_channel 0 aux Aux eq:$eq_y:"page_PEQ -" comp:$comp_y:"page_COMP -" sources:$send_y:"page_SEND tab_main"
    home
    await "Overview page_AUX page3 layer 0"

    # The main bus, the digital input and the stereo inputs.
    swipe left
    shoot overview_main_digital_stereo "Overview page_MAIN_DIG_ST page4 layer 0"
    photograph_channel 4 main Main eq:$eq_y:"page_PEQ -" comp:$comp_y:"page_COMP -" sends:$send_y:"page_SEND tab_Matrix"
    home
    await "Overview page_MAIN_DIG_ST page4 layer 0"
    photograph_channel 5 digital Digital eq:$eq_y:"page_PEQ -" comp:$comp_y:"page_COMP -" send:$send_y:"page_SEND tab_ToAux"
    home
    await "Overview page_MAIN_DIG_ST page4 layer 0"
    photograph_channel 6 stereo Stereo gate:$gate_y:"page_GATE -" eq:$eq_y:"page_PEQ -" comp:$comp_y:"page_COMP -" \
        send:$send_y:"page_SEND tab_ToAux"
    home
    await "Overview page_MAIN_DIG_ST page4 layer 0"

    # The effect returns: the sends area opens the view the faders follow;
    # its SOURCE and SEND buttons turn the other.
    swipe left
    shoot overview_effects "Overview page_FX page5 layer 0"
    photograph_channel 0 effects Fx effect:$gate_y:"page_FX -" eq:$eq_y:"page_PEQ -" comp:$comp_y:"page_COMP -"
    tap "$page_strip" $send_y
    await_any "Fx page_SOURCE tab_main layer 0" "Fx page_SOURCE tab_ToAux1 layer 0"
    [ "$(shown)" = "Fx page_SOURCE tab_main layer 0" ] || tap 594 123
    shoot effects_sources "Fx page_SOURCE tab_main layer 0"
    tap 744 123
    shoot effects_sends "Fx page_SOURCE tab_ToAux1 layer 0"
    home
    await "Overview page_FX page5 layer 0"

    # The expansion units' layers, each on its first inputs.
    tap 515 40; shoot overview_expansion_a "Overview page_Input page6 layer 1"
    tap 392 40; shoot overview_expansion_b "Overview page_Input page9 layer 2"
    home
    await "Overview page_Input page1 layer 0"

    # The DCA and matrix layers, by their keys; the same key leaves them for
    # the page of the channel selected before, input 1. The DCA page has a
    # tab for each expansion unit.
    key 115; shoot dca_main "Dca - tab_Main layer 0"
    tap 235 367; shoot dca_expansion_a "Dca - tab_ExA layer 0"
    tap 385 367; shoot dca_expansion_b "Dca - tab_ExB layer 0"
    tap 85 367; await "Dca - tab_Main layer 0"
    key 115; await "Input page_PEQ - layer 0"
    key 114; shoot matrix_configuration "Matrix - - layer 0"
    key 114; await "Input page_PEQ - layer 0"

    tap 760 40; shoot meter_bridge "Level - - layer 0"

    # The player: its list of the USB disk, then playing the tone.
    tap 884 40; shoot player_songs "Player page_List - layer 0"
    tap 165 755; shoot player_playing "Player page_List - layer 0"
    tap 90 199; shoot player_record_config "Player page_ToSend_Rec - layer 0"
    tap 90 251; shoot player_play_config "Player page_ToSend_Play - layer 0"
    tap 90 147; await "Player page_List - layer 0"

    # The scenes: the console's own modes, then the USB disk's files.
    tap 1007 40; shoot scenes_modes "Scenes page_table - layer 0"
    tap 90 761; shoot scenes_usb_disk "Scenes page_tree - layer 0"
    tap 90 761; await "Scenes page_table - layer 0"

    # The system page opens on About; then its menu, top to bottom.
    tap 1130 40
    shoot system_about "System page_About toolButton_About layer 0"
    y=164
    for view in generator:page_Signal:toolButton_Signal custom_layer:page_custom:toolButton_custom \
                user_keys:page_CutomKey:toolButton_customKey analyser:page_spectrum:toolButton_Spectrum \
                talkback:page_Talkback:toolButton_Talkback auto_mix:page_RecordCtl:toolButton_AutoMix \
                network:page_About:toolButton_Network; do
        IFS=: read -r name sub_page entry <<< "$view"
        tap 99 $y; shoot "system_$name" "System $sub_page $entry layer 0"
        y=$((y + 74))
    done
    tap 99 756; shoot system_audio_card "System page_Dante toolButton_Dante layer 0"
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
[ ${#missing[@]} -eq 0 ] || "$here/scripts/apt-install.sh" "${missing[@]}"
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
# The app's debug lines only: the home page painted, the page shown.
export QT_LOGGING_RULES="vevoro.*.debug=false;vevoro.*.info=false;vevoro.app.debug=true"
trap cleanup EXIT

"$here/scripts/seed-root.sh" "$root" "$build_dir"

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

shots="$root/pages"
mkdir -p "$out" "$shots"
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
    ' screenshot "$build_dir/app/vevoro" "$log" "$here/scripts/screenshot.sh" "$shots" "$suffix" "$settle"
    ipcrm -M "$VEVORO_SHM_KEY" 2>/dev/null || true
    echo "Photographed the console in $suffix."
done

optipng -quiet -o2 "$shots"/*.png
# Only the tour's own pictures are replaced: another picture in the folder
# stays.
rm -f "$out"/*_english.png "$out"/*_simplified.png "$out"/*_traditional.png
mv "$shots"/*.png "$out/"
echo "Wrote $(ls "$out"/*.png | wc -l) pictures into $out ($(du -sh "$out" | cut -f1))."
# The README's picture belongs to the pictures of docs/pages: another folder
# leaves it as it is.
if [ "$(realpath -m "$out")" = "$(realpath -m "$here/docs/pages")" ]; then
    cp "$out/overview_inputs_1_8_english.png" "$here/docs/console.png"
    echo "Wrote docs/console.png."
fi
