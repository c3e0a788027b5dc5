#!/usr/bin/env bash
# A finished page is kept as a picture: the built game on a 1280x720 virtual
# display, driven with real X input, finishes a page coloured all but one
# region with one last click, and the picture lands in the pictures folder
# that the test's user-dirs.dirs names. Then Ctrl+S keeps a second one
# beside it.
#   keep_finished_picture_test.sh BUILD_DIR        (on a 1280x720 display)
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/x_input.sh"

home=$(mktemp -d)
trap 'kill -9 "$game" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
export SDL_AUDIODRIVER=dummy
game=

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# A pictures folder with a space in its name, set through $HOME as the
# desktop's own tool writes it, after a comment and another folder.
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
cat >"$XDG_CONFIG_HOME/user-dirs.dirs" <<'DIRS'
# This file is written by xdg-user-dirs-update
XDG_DESKTOP_DIR="$HOME/Desktop"
XDG_PICTURES_DIR="$HOME/My Pictures"
DIRS
kept="$home/My Pictures/nimbletint"

# Page 2 (sunflowers) by numbers, all but its sky (paint 7).
"$build/tools/progress_nearly_done" "$XDG_DATA_HOME/quillmark-nimbletint-cfg" 2 color7el1

# Places on the 1280x720 screen.
paint_tube_7="330 465"
the_sky="905 235"

# Places in the kept picture (1496x1600) where the page prints a number, and
# the paint each region there was filled with.
checks=(
    "747 417 111 97 0"     # the big sunflower's heart, paint 6
    "612 1158 0 85 53"     # a leaf, paint 5
    "1315 184 249 251 62"  # the sun, paint 2
)

keptPictures() { find "$kept" -maxdepth 1 -name '*.png' 2>/dev/null | sort; }

waitForPictures() {
    for _ in $(seq 40); do
        [ "$(keptPictures | wc -l)" -ge "$1" ] && return 0
        sleep 0.5
    done
    fail "expected $1 kept pictures in $kept; found: $(keptPictures)"
}

# Every pixel of a 31x31 patch about the place is the paint (within the
# rounding of 8-bit colour): a digit's ink or rim there would break it.
expectPaint() {
    local file=$1 x=$2 y=$3 red=$4 green=$5 blue=$6 range
    range=$(convert "$file" -crop "31x31+$((x - 15))+$((y - 15))" +repage -format \
        '%[fx:round(minima.r*255)] %[fx:round(minima.g*255)] %[fx:round(minima.b*255)] %[fx:round(maxima.r*255)] %[fx:round(maxima.g*255)] %[fx:round(maxima.b*255)]' info:)
    read -r r0 g0 b0 r1 g1 b1 <<<"$range"
    for pair in "$r0 $red" "$g0 $green" "$b0 $blue" "$r1 $red" "$g1 $green" "$b1 $blue"; do
        read -r seen wanted <<<"$pair"
        if [ $((seen - wanted)) -gt 2 ] || [ $((wanted - seen)) -gt 2 ]; then
            fail "at $x,$y of $file: channels from $r0,$g0,$b0 to $r1,$g1,$b1, not the paint $red,$green,$blue"
        fi
    done
}

expectLongSide() {
    local size
    size=$(identify -format '%w %h' "$1") || fail "$1 is not a picture"
    read -r width height <<<"$size"
    [ "$width" -ge 1600 ] || [ "$height" -ge 1600 ] || fail "$1 is only ${width}x$height"
}

(cd "$build/data" && exec "$build/nimbletint") &
game=$!
for _ in $(seq 60); do
    xdotool search --name '^nimbletint$' >/dev/null 2>&1 && break
    sleep 0.5
done
sleep 2

echo "--- the last region, filled with its paint"
[ -z "$(keptPictures)" ] || fail "a picture was kept before the page was finished"
# shellcheck disable=SC2086
{
    click $paint_tube_7
    click $the_sky
}
waitForPictures 1
first=$(keptPictures)
[[ "$(basename "$first")" =~ ^sunflowers-standard-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.png$ ]] ||
    fail "the picture's name: $first"
expectLongSide "$first"
for check in "${checks[@]}"; do
    # shellcheck disable=SC2086
    expectPaint "$first" $check
done
first_sum=$(md5sum <"$first")

echo "--- Ctrl+S"
xdotool key ctrl+s
waitForPictures 2
second=$(keptPictures | grep -vxF "$first")
[ "$(md5sum <"$first")" = "$first_sum" ] || fail "the first picture was changed"
expectLongSide "$second"
# shellcheck disable=SC2086
expectPaint "$second" ${checks[0]}
echo "Kept: $(keptPictures | xargs -d '\n' -n1 basename | tr '\n' ' ')"
