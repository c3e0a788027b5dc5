#!/usr/bin/env bash
# The command line and the window, with the built game on a 1920x1080 virtual
# display driven with real X input: --help, --version and an unknown option;
# --windowed opens a 1280x720 window in which a click fills a region and
# Escape and Return quit and save; F11 trades it for the whole screen and back.
#   window_test.sh BUILD_DIR        (on a 1920x1080 display)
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

echo "--- the command line"
out=$("$build/nimbletint" --help) || fail "--help ended with status $?"
grep -q -- '--windowed' <<<"$out" || fail "--help does not name --windowed: $out"
out=$("$build/nimbletint" --version) || fail "--version ended with status $?"
grep -qx 'nimbletint [0-9][0-9.]*' <<<"$out" || fail "--version printed: $out"
status=0
"$build/nimbletint" --windowd >"$home/out" 2>"$home/err" || status=$?
[ "$status" = 2 ] || fail "an unknown option ended with status $status, not 2"
[ ! -s "$home/out" ] || fail "an unknown option printed on standard output"
grep -q "Usage: nimbletint" "$home/err" || fail "an unknown option printed no usage: $(cat "$home/err")"

windowSize() { xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p'; }

echo "--- a window"
(cd "$build/data" && exec "$build/nimbletint" --windowed) &
game=$!
window=
for _ in $(seq 60); do
    window=$(xdotool search --name '^nimbletint$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || fail "no window"
sleep 3 # the help screen's pop-in
[ "$(windowSize)" = 1280x720 ] || fail "the window is $(windowSize), not 1280x720"
eval "$(xdotool getwindowgeometry --shell "$window")"
# Places in the 1280x720 window.
at() { echo $((X + $1)) $((Y + $2)); }
# shellcheck disable=SC2046
{
    click $(at 865 330) # free colouring, on the help screen
    click $(at 258 228) # the red paint tube
    click $(at 680 450) # the middle of the picture
}

echo "--- F11 and back"
xdotool key F11
sleep 2
[ "$(windowSize)" = 1920x1080 ] || fail "after F11 the window is $(windowSize), not the whole screen"
xdotool key F11
sleep 2
[ "$(windowSize)" = 1280x720 ] || fail "after F11 twice the window is $(windowSize), not 1280x720"

echo "--- Escape and Return quit and save"
xdotool key Escape
sleep 1.5
xdotool key Return
for _ in $(seq 30); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.5
done
kill -0 "$game" 2>/dev/null && fail "the game did not quit"
wait "$game" || fail "the game ended with status $?"
report=$("$build/tools/progress_report" "$settings_file" 2>&1) || fail "no whole settings file: $report"
grep -qx 'page 1: numbers 0, numbers hard 0, free 1, free hard 0' <<<"$report" ||
    fail "the fill in the window was not saved; the file holds: $report"
echo "The window played and saved."
