#!/usr/bin/env bash
# The Windows build's checks under Wine, after scripts/windows.sh: the unit
# and GL tests, then the installer end to end (a silent install, a region
# coloured in the installed game with real X input, quit with Escape and
# Return, the settings file read back by the Linux build, a finished page
# kept in My Pictures), the about dialog's
# link through a stand-in browser, and a silent uninstall.
set -euo pipefail
ROOT_DIR=$(cd "$(dirname "$0")/.." && pwd)
WINDOWS_BUILD_DIR="$ROOT_DIR/build-windows"
version=$(sed -n 's/^project(nimbletint VERSION \([0-9.]*\).*/\1/p' "$ROOT_DIR/CMakeLists.txt")

export WINEPREFIX="$WINDOWS_BUILD_DIR/wine" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer prompts: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# SDL writes stdout.txt and stderr.txt unless told to leave the streams be.
export SDL_STDIO_REDIRECT=0
# A null ALSA device, so that DirectSound opens on a machine without a sound card.
mkdir -p "$WINDOWS_BUILD_DIR/alsa"
{
    cat /usr/share/alsa/alsa.conf
    echo 'pcm.!default { type null }'
} >"$WINDOWS_BUILD_DIR/alsa/alsa.conf"
export ALSA_CONFIG_PATH="$WINDOWS_BUILD_DIR/alsa/alsa.conf"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "=== A Wine prefix for the tests ==="
    "$ROOT_DIR/scripts/virtual-display.sh" bash -c 'wineboot -i && wineserver -w'
fi

echo "=== The Windows unit and GL tests under Wine ==="
# Wine gives this locale the ANSI code page 1252, as most Windows machines
# have one that is not UTF-8, so that a path outside the code page tells
# whether the wide calls are used; its file names on Linux stay UTF-8 (under
# plain C Wine could not name such a folder at all).
(cd "$WINDOWS_BUILD_DIR/game" && LC_ALL=C.UTF-8 \
    "$ROOT_DIR/scripts/virtual-display.sh" ctest --output-on-failure -L windows)

echo "=== The installer and the installed game under Wine ==="
"$ROOT_DIR/scripts/virtual-display.sh" -s 1280x720 \
    bash "$ROOT_DIR/tests/windows/installed_game_test.sh" \
    "$WINDOWS_BUILD_DIR/nimbletint-$version-setup.exe" \
    "$WINDOWS_BUILD_DIR/game/tests/windows/record_command_line.exe" \
    "$WINDOWS_BUILD_DIR/game/tests/windows/hold_file.exe" \
    "$ROOT_DIR/build/tools/progress_report" \
    "$ROOT_DIR/build/tools/progress_nearly_done"
