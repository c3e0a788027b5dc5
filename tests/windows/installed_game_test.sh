#!/usr/bin/env bash
# The installed Windows game under Wine, on a 1280x720 virtual display, driven
# with real X input:
#   installed_game_test.sh SETUP_EXE STAND_IN_BROWSER_EXE PROGRESS_REPORT
# WINEPREFIX and the Wine settings come from scripts/windows-tests.sh.
set -euo pipefail
setup=$1 stand_in=$2 progress_report=$3

drive_c="$WINEPREFIX/drive_c"
install_dir="$drive_c/Program Files/nimbletint"
settings_file="$drive_c/ProgramData/quillmark-nimbletint-cfg"
shortcut="$drive_c/users/Public/Desktop/nimbletint.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\nimbletint'

fail() {
    echo "FAILED: $*" >&2
    wineserver -k 2>/dev/null || true
    exit 1
}

gameRunning() { pgrep -f 'nimbletint\.exe' >/dev/null; }

# Starts the game through its desktop shortcut, whose working directory must
# be the install folder: the game reads its archives from there.
startGame() {
    (cd / && wine start /unix "$shortcut")
    for _ in $(seq 120); do
        xdotool search --name '^nimbletint$' >/dev/null 2>&1 && break
        sleep 0.5
    done
    xdotool search --name '^nimbletint$' >/dev/null 2>&1 || fail "the game's window did not open"
    sleep 6 # the help screen's pop-in
}

# The game hides the pointer and SDL grabs it in full screen: after every
# move SDL warps it back to the screen's centre and keeps its own position
# from the moves. So a move goes first to the top-left corner, where that
# position stops, and then by steps from there.
step() {
    xdotool mousemove $((640 + $1)) $((360 + $2))
    sleep 0.3
}
moveTo() {
    for _ in 1 2 3; do step -640 -360; done
    local x=$1 y=$2 dx dy
    while [ "$x" -gt 0 ] || [ "$y" -gt 0 ]; do
        dx=$((x > 500 ? 500 : x))
        dy=$((y > 300 ? 300 : y))
        step "$dx" "$dy"
        x=$((x - dx))
        y=$((y - dy))
    done
    sleep 1
}
screenSum() { import -window root -depth 8 rgb:- | md5sum; }
pressAndRelease() {
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
}
# Every click here changes the screen. Under Wine a busy machine can lose a
# pointer step, so a click that changed nothing after five seconds is made
# once more from the corner, and the log says so.
click() {
    local before
    for attempt in 1 2; do
        moveTo "$1" "$2"
        before=$(screenSum)
        pressAndRelease
        for _ in $(seq 10); do
            sleep 0.5
            [ "$(screenSum)" != "$before" ] && return 0
        done
        echo "the click at $1,$2 changed nothing on screen (attempt $attempt)"
    done
}

gameEndsWithin30Seconds() {
    for _ in $(seq 60); do
        gameRunning || return 0
        sleep 0.5
    done
    return 1
}
waitForTheGameToEnd() { gameEndsWithin30Seconds || fail "$1"; }

# Places on the 1280x720 screen.
free_colouring_card="865 330"
red_paint_tube="258 228"
picture_middle="680 450"
settings_button="22 20"
about_button="746 394"
about_community_link="538 372"

echo "--- a silent install"
wine "$setup" /S || fail "the installer did not finish"
for file in nimbletint.exe lang.ini page01.pak hpage15.pak uninstall.exe; do
    [ -f "$install_dir/$file" ] || fail "the installer put no $file in Program Files\\nimbletint"
done
[ -f "$shortcut" ] || fail "no desktop shortcut"
[ -f "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/nimbletint/nimbletint.lnk" ] ||
    fail "no Start-menu shortcut"
wine reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 ||
    fail "no uninstaller registered under the Uninstall key"

echo "--- colour a region in the installed game, quit, read the progress back"
rm -f "$settings_file"
startGame
# The help screen opens at a first start; its free-colouring card chooses
# that mode, where any region takes any paint.
# shellcheck disable=SC2086
{
    click $free_colouring_card
    click $red_paint_tube
    click $picture_middle
}
import -window root "$WINEPREFIX/../installed-game.png"
xdotool key Escape
sleep 1.5
xdotool key Return
waitForTheGameToEnd "Escape then Return did not quit the game"
[ -f "$settings_file" ] || fail "the game wrote no settings file in ProgramData"
report=$("$progress_report" "$settings_file") || fail "the Linux build cannot read the file: $report"
echo "$report"
grep -q '^page 1: numbers 0, numbers hard 0, free 1, free hard 0$' <<<"$report" ||
    fail "the settings file does not hold the one region coloured on page 1"

echo "--- the about dialog's link starts the registered browser and quits"
browser_dir="$drive_c/nimbletint-test"
mkdir -p "$browser_dir"
cp "$stand_in" "$browser_dir/record_command_line.exe"
rm -f "$browser_dir/command-line.txt"
wine reg add 'HKCR\http\shell\open\command' /ve /f \
    /d '"C:\nimbletint-test\record_command_line.exe" -osint -url "%1"' >/dev/null
startGame
# shellcheck disable=SC2086
{
    click $free_colouring_card
    click $settings_button
    click $about_button
    click $about_community_link
}
if ! gameEndsWithin30Seconds; then
    [ -f "$browser_dir/command-line.txt" ] &&
        fail "the link click started the browser but did not quit the game"
    fail "the link click neither started the browser nor quit the game"
fi
for _ in $(seq 20); do
    [ -f "$browser_dir/command-line.txt" ] && break
    sleep 0.5
done
[ -f "$browser_dir/command-line.txt" ] || fail "the registered browser was not started"
command_line=$(cat "$browser_dir/command-line.txt")
echo "the browser's command line: $command_line"
expected='^"C:\\nimbletint-test\\record_command_line\.exe" http://[^ ]+$'
[[ "$command_line" =~ $expected ]] ||
    fail "the browser's command line is not the quoted program and the address"
[[ "$command_line" == *utm_* ]] || fail "the address carries no campaign parameters"

echo "--- a silent uninstall keeps the progress"
wine "$install_dir/uninstall.exe" /S || fail "the uninstaller did not finish"
for _ in $(seq 40); do
    [ -f "$install_dir/nimbletint.exe" ] || break
    sleep 0.5
done
[ ! -f "$install_dir/nimbletint.exe" ] || fail "the uninstaller left nimbletint.exe"
[ ! -f "$shortcut" ] || fail "the uninstaller left the desktop shortcut"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left its registry key"
[ -f "$settings_file" ] || fail "the uninstaller removed the player's progress"
wineserver -k 2>/dev/null || true
echo "The installed game passed."
