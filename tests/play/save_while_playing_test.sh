#!/usr/bin/env bash
# Progress survives the game being killed as a crash, an out-of-memory kill
# or a power cut would end it (SIGKILL), about two seconds after the player's
# last change: the built game on a 1280x720 virtual display, driven with real
# X input, after a fill, after an undo and after a paint's new colour.
#   save_while_playing_test.sh BUILD_DIR        (on a 1280x720 display)
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/x_input.sh"

home=$(mktemp -d)
trap 'kill -9 "$game" 2>/dev/null || true; rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home" SDL_AUDIODRIVER=dummy
settings_file="$home/quillmark-nimbletint-cfg"
game=

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

startGame() {
    (cd "$build/data" && exec "$build/nimbletint") &
    game=$!
    for _ in $(seq 60); do
        xdotool search --name '^nimbletint$' >/dev/null 2>&1 && break
        sleep 0.5
    done
    sleep 3 # the help screen's pop-in
}

# Still for two seconds, then killed with no chance to save at quit.
killAfterTwoStillSeconds() {
    sleep 2
    kill -9 "$game"
    wait "$game" 2>/dev/null || true
}

expectReport() {
    local report
    report=$("$build/tools/progress_report" "$settings_file" 2>&1) || fail "no whole settings file: $report"
    grep -qx "$1" <<<"$report" || fail "$2; the file holds: $report"
}

# Places on the 1280x720 screen.
free_colouring_card="865 330"
red_paint_tube="258 228"
picture_middle="680 450"
picture_upper_left="560 300"
undo_button="735 20"
colour_button="473 20"
navy_swatch="885 510"

echo "--- a fill"
startGame
# shellcheck disable=SC2086
{
    click $free_colouring_card
    click $red_paint_tube
    click $picture_middle
}
killAfterTwoStillSeconds
expectReport 'page 1: numbers 0, numbers hard 0, free 1, free hard 0' "the fill was not saved"

echo "--- a second fill, then an undo"
startGame
# shellcheck disable=SC2086
{
    click $free_colouring_card
    click $red_paint_tube
    click $picture_upper_left
    sleep 2
    expectReport 'page 1: numbers 0, numbers hard 0, free 2, free hard 0' "the second fill was not saved"
    click $undo_button
}
killAfterTwoStillSeconds
expectReport 'page 1: numbers 0, numbers hard 0, free 1, free hard 0' "the undo was not saved"

echo "--- a paint's new colour"
startGame
# shellcheck disable=SC2086
{
    click $free_colouring_card
    click $red_paint_tube
    click $colour_button
    click $navy_swatch
}
killAfterTwoStillSeconds
expectReport 'free colouring paints changed: 1' "the paint's new colour was not saved"
echo "Progress survived every kill."
