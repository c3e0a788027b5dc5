#!/usr/bin/env bash
# The installed Windows game under Wine, on a 1280x720 virtual display, driven
# with real X input:
#   installed_game_test.sh SETUP_EXE STAND_IN_BROWSER_EXE HOLD_FILE_EXE PROGRESS_REPORT \
#       PROGRESS_NEARLY_DONE
# WINEPREFIX and the Wine settings come from scripts/windows-tests.sh.
set -euo pipefail
setup=$1 stand_in=$2 hold_file=$3 progress_report=$4 progress_nearly_done=$5

drive_c="$WINEPREFIX/drive_c"
install_dir="$drive_c/Program Files/nimbletint"
settings_file="$drive_c/ProgramData/quillmark-nimbletint-cfg"
saving_file="$settings_file.saving"
shortcut="$drive_c/users/Public/Desktop/nimbletint.lnk"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/nimbletint"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\nimbletint'

fail() {
    echo "FAILED: $*" >&2
    wineserver -k 2>/dev/null || true
    exit 1
}

gameRunning() { pgrep -f 'nimbletint\.exe' >/dev/null; }

waitForTheWindow() {
    for _ in $(seq 120); do
        xdotool search --name '^nimbletint$' >/dev/null 2>&1 && break
        sleep 0.5
    done
    xdotool search --name '^nimbletint$' >/dev/null 2>&1 || fail "the game's window did not open"
    sleep 6 # the help screen's pop-in
}
# Starts the game through its desktop shortcut, whose working directory must
# be the install folder: the game reads its archives from there.
startGame() {
    (cd / && wine start /unix "$shortcut")
    waitForTheWindow
}
# The game started in its folder as another Wine user, whose profile folder
# Wine makes at once. (Through the shortcut, start.exe waits on the new
# profile.)
startGameAs() {
    (cd "$install_dir" && USER=$1 wine nimbletint.exe >/dev/null 2>&1 &)
    waitForTheWindow
}

source "$(dirname "$0")/../support/x_input.sh"

gameEndsWithin30Seconds() {
    for _ in $(seq 60); do
        gameRunning || return 0
        sleep 0.5
    done
    return 1
}
waitForTheGameToEnd() { gameEndsWithin30Seconds || fail "$1"; }
quitWithEscapeAndReturn() {
    xdotool key Escape
    sleep 1.5
    xdotool key Return
    waitForTheGameToEnd "Escape then Return did not quit the game"
}

# The progress a settings file holds, as the Linux build reads it.
expectProgress() {
    local file=$1 line=$2 why=$3 report
    [ -f "$file" ] || fail "$why: there is no file $file"
    report=$("$progress_report" "$file") || fail "the Linux build cannot read $file: $report"
    grep -qx "$line" <<<"$report" || fail "$why; the file holds: $report"
}

# Holds a file as a virus scanner may, so that nothing can replace it.
holder=
holdFile() {
    wine "$hold_file" "$(winepath -w "$1")" &
    holder=$!
    sleep 2
}
letGo() {
    kill "$holder" 2>/dev/null || true
    wait "$holder" 2>/dev/null || true
    sleep 1
}

# Places on the 1280x720 screen.
free_colouring_card="865 330"
red_paint_tube="258 228"
picture_middle="680 450"
picture_upper_left="560 300"
colour_button="473 20"
navy_swatch="885 510"
settings_button="22 20"
about_button="746 394"
about_community_link="538 372"

echo "--- a silent install"
wine "$setup" /S || fail "the installer did not finish"
for file in nimbletint.exe lang.ini page01.pak hpage15.pak nimbletint-colouring-pages.pdf \
    uninstall.exe; do
    [ -f "$install_dir/$file" ] || fail "the installer put no $file in Program Files\\nimbletint"
done
[ "$(head -c 5 "$install_dir/nimbletint-colouring-pages.pdf")" = "%PDF-" ] ||
    fail "the installed colouring pages are not a PDF"
[ -f "$shortcut" ] || fail "no desktop shortcut"
[ -f "$start_menu/nimbletint.lnk" ] || fail "no Start-menu shortcut"
# A shortcut holds its target's path (in the code page) and its arguments (in
# UTF-16). (grep reads to the end: with -q it would stop at the first match,
# and strings, cut off, would fail the pipe.)
shortcutHolds() {
    { strings -a "$1" && strings -a -e l "$1"; } | grep -F -e "$2" >/dev/null
}
window_shortcut="$start_menu/Play in a window.lnk"
pages_shortcut="$start_menu/Printable colouring pages.lnk"
[ -f "$window_shortcut" ] || fail "no Start-menu shortcut to play in a window"
if ! shortcutHolds "$window_shortcut" 'nimbletint\nimbletint.exe' ||
    ! shortcutHolds "$window_shortcut" --windowed; then
    fail "the shortcut to play in a window does not start nimbletint.exe --windowed"
fi
[ -f "$pages_shortcut" ] || fail "no Start-menu shortcut to the printable colouring pages"
shortcutHolds "$pages_shortcut" 'nimbletint\nimbletint-colouring-pages.pdf' ||
    fail "the printable colouring pages shortcut does not open the installed PDF"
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
quitWithEscapeAndReturn
expectProgress "$settings_file" 'page 1: numbers 0, numbers hard 0, free 1, free hard 0' \
    "the settings file in ProgramData does not hold the one region coloured on page 1"

echo "--- in a window: --windowed, F11 to the whole screen and back, a region coloured there"
rm -f "$settings_file"
(cd "$install_dir" && wine nimbletint.exe --windowed >/dev/null 2>&1 &)
waitForTheWindow
window=$(xdotool search --name '^nimbletint$' | head -n 1)
windowSize() { xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p'; }
# The largest 16:9 window that leaves room for its frame on a 1280x720 desktop.
[ "$(windowSize)" = 1056x594 ] || fail "the window is $(windowSize), not 1056x594"
# Places of the 1280x720 screen, in the window's scale.
inWindow() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo $((X + $1 * 1056 / 1280)) $((Y + $2 * 1056 / 1280))
}
# The first click also gives the window the keyboard: no window manager does.
# shellcheck disable=SC2046
click $(inWindow $free_colouring_card)
xdotool key F11
sleep 3
[ "$(windowSize)" = 1280x720 ] || fail "after F11 the window is $(windowSize), not the whole screen"
xdotool key F11
sleep 3
[ "$(windowSize)" = 1056x594 ] || fail "after F11 twice the window is $(windowSize), not 1056x594"
# shellcheck disable=SC2046
{
    click $(inWindow $red_paint_tube)
    click $(inWindow $picture_middle)
}
import -window root "$WINEPREFIX/../installed-game-window.png"
quitWithEscapeAndReturn
expectProgress "$settings_file" 'page 1: numbers 0, numbers hard 0, free 1, free hard 0' \
    "the region coloured in the window after F11 both ways was not saved"

echo "--- a jump of the pointer, a tap that comes with its move, a tap on the palette"
rm -f "$settings_file"
startGame
# shellcheck disable=SC2086
{
    click $free_colouring_card
    click $red_paint_tube
}
# A pen lifted at the screen's right edge comes down on the picture.
xdotool mousemove 1279 360
sleep 1
xdotool mousemove $picture_middle
sleep 1
xdotool click 1
sleep 1
# A touch screen's tap: the move, the press and the release at once.
xdotool mousemove $picture_upper_left click 1
sleep 1
click $colour_button
sleep 1
xdotool mousemove $navy_swatch
sleep 1
xdotool click 1
sleep 2
quitWithEscapeAndReturn
expectProgress "$settings_file" 'page 1: numbers 0, numbers hard 0, free 2, free hard 0' \
    "the jump or the tap did not fill its region"
expectProgress "$settings_file" 'free colouring paints changed: 1' \
    "the tap on the palette picked no colour"

echo "--- the end of the Windows session saves what was just coloured"
rm -f "$settings_file"
startGame
# shellcheck disable=SC2086
{
    click $free_colouring_card
    click $red_paint_tube
    click $picture_middle
}
# WM_QUERYENDSESSION and WM_ENDSESSION to every window, as a log-off sends them.
wineboot --end-session
waitForTheGameToEnd "the session's end did not end the game"
expectProgress "$settings_file" 'page 1: numbers 0, numbers hard 0, free 1, free hard 0' \
    "the region coloured just before the session ended was not saved"

echo "--- a replace that a holder of the file refuses keeps the new bytes for the next start"
startGame
click $free_colouring_card
holdFile "$settings_file"
# shellcheck disable=SC2086
{
    click $red_paint_tube
    click $picture_upper_left
}
quitWithEscapeAndReturn
letGo
expectProgress "$settings_file" 'page 1: numbers 0, numbers hard 0, free 1, free hard 0' \
    "the held settings file changed"
expectProgress "$saving_file" 'page 1: numbers 0, numbers hard 0, free 2, free hard 0' \
    "the save that could not replace the held file was not kept"
startGame
click $free_colouring_card
quitWithEscapeAndReturn
[ ! -f "$saving_file" ] || fail "the kept save was not put in the settings file's place"
expectProgress "$settings_file" 'page 1: numbers 0, numbers hard 0, free 2, free hard 0' \
    "the next start did not read the kept save"

echo "--- of a file in each folder, the newer is read and saved in the shared one"
wine_user=${USER:-$(id -un)}
own_file="$drive_c/users/$wine_user/AppData/Roaming/quillmark-nimbletint-cfg"
# A player's own file, newer: Russian, the help screen off, no pages.
printf '\2\0\0\0\0\1\1\3\0\0\0\1\0\0\0\0\0\0\0\0\0\377\377\377\377\0\0\0\0' >"$own_file"
touch -d '1 minute ago' "$settings_file"
startGame
quitWithEscapeAndReturn
expectProgress "$settings_file" 'language: 3, page on screen: 1' \
    "the newer file of the user's own folder was not read"
rm -f "$own_file"

echo "--- a user whose profile folder is named outside the code page"
# The shared file held from the start, so that saves go to the user's own folder.
holdFile "$settings_file"
unicode_user="Дарья"
startGameAs "$unicode_user"
quitWithEscapeAndReturn
letGo
expectProgress "$drive_c/users/$unicode_user/AppData/Roaming/quillmark-nimbletint-cfg" \
    'language: 3, page on screen: 1' \
    "no settings file in the profile folder named outside the code page"
rm -f "$settings_file"

echo "--- a page finished in the installed game is kept in My Pictures"
# Page 2 (sunflowers) by numbers, all but its sky (paint 7); the help screen off.
"$progress_nearly_done" "$settings_file" 2 color7el1
# My Pictures moved into the prefix, where Windows lets a user move it, so
# that the game must ask the system where it is. The folder is made first:
# Wine would make a missing one a link to the Linux home folder.
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
wine reg add "$shell_folders" /v 'My Pictures' /t REG_EXPAND_SZ \
    /d 'C:\nimbletint-test\My Pictures' /f >/dev/null
my_pictures="$drive_c/nimbletint-test/My Pictures"
rm -rf "$my_pictures" # a link Wine made, not what it points to
mkdir -p "$my_pictures"
kept="$my_pictures/nimbletint"
startGame
# shellcheck disable=SC2086
{
    click 330 465 # paint tube 7
    click 905 235 # the sky
}
for _ in $(seq 40); do
    compgen -G "$kept/sunflowers-standard-*.png" >/dev/null && break
    sleep 0.5
done
picture=$(compgen -G "$kept/sunflowers-standard-*.png" | head -n 1) ||
    fail "no picture in $kept after the page was finished"
size=$(identify -format '%w %h' "$picture") || fail "$picture is not a picture"
read -r width height <<<"$size"
[ "$width" -ge 1600 ] || [ "$height" -ge 1600 ] || fail "$picture is only ${width}x$height"
echo "kept: $picture (${width}x$height)"
quitWithEscapeAndReturn
wine reg delete "$shell_folders" /v 'My Pictures' /f >/dev/null
rm -f "$settings_file"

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
[ ! -e "$start_menu" ] || fail "the uninstaller left the Start-menu shortcuts"
[ ! -f "$install_dir/nimbletint-colouring-pages.pdf" ] ||
    fail "the uninstaller left the printable colouring pages"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left its registry key"
[ -f "$settings_file" ] || fail "the uninstaller removed the player's progress"
wineserver -k 2>/dev/null || true
echo "The installed game passed."
