#!/usr/bin/env bash
# Runs the game's tests again against sdl12-compat, the SDL 1.2 API over SDL 2.
# Debian's libsdl1.2-compat keeps its libSDL-1.2.so.0 in a folder of its own
# beside the real SDL 1.2 (only libsdl1.2-compat-shim replaces it), so the
# tests reach it through LD_LIBRARY_PATH; SDL_image 1.2, which links
# libSDL-1.2.so.0 too, then uses it as well. Checks first that the compat
# library is the one that loads. Needs a finished build in build/ (test.sh
# runs it after the normal suite).
set -euo pipefail
ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR="$ROOT_DIR/build"

echo "=== The tests again against sdl12-compat (SDL 1.2 over SDL 2) ==="
compat_library=$(dpkg-query -L libsdl1.2-compat 2>/dev/null | grep '/libSDL-1\.2\.so\.0$' || true)
if [ -z "$compat_library" ]; then
    echo "libsdl1.2-compat is not installed (scripts/setup-install.sh lists it)" >&2
    exit 1
fi
compat_dir=$(dirname "$compat_library")
export LD_LIBRARY_PATH="$compat_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

# Every libSDL-1.2.so.0 the test programs link (their own and SDL_image's)
# resolves to the compat library...
for program in "$BUILD_DIR/tests/gl_tests" "$BUILD_DIR/tests/unit_tests" "$BUILD_DIR/nimbletint"; do
    resolved=$(ldd "$program" | awk '$1 == "libSDL-1.2.so.0" { print $3 }')
    if [ "$resolved" != "$compat_library" ]; then
        echo "$program links libSDL-1.2.so.0 from '$resolved', not $compat_library" >&2
        exit 1
    fi
done
# ...and at run time only it is initialised, and it brings SDL 2 in.
debug_log=$(mktemp)
trap 'rm -f "$debug_log"' EXIT
(cd "$BUILD_DIR/tests" && SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 LD_DEBUG=libs \
    LD_DEBUG_OUTPUT="$debug_log" "$ROOT_DIR/scripts/virtual-display.sh" ./gl_tests \
    --gtest_filter='DisplayTest.WindowHasTheDesktopSizeAndTheGameCaption' >/dev/null 2>&1)
loaded=$(cat "$debug_log".* | sed -n 's/.*calling init: \(.*libSDL.*\)$/\1/p' | sort -u)
rm -f "$debug_log".*
echo "SDL libraries loaded: $(echo "$loaded" | tr "\n" " ")"
if [ "$(echo "$loaded" | grep -c 'libSDL-1\.2\.so')" -ne 1 ] ||
    ! echo "$loaded" | grep -qxF "$compat_library" ||
    ! echo "$loaded" | grep -q 'libSDL2-2\.0\.so\.0'; then
    echo "the compat library did not load alone, over SDL 2" >&2
    exit 1
fi

# The unit and GL tests, on a virtual display of their own (the install
# check does not use SDL and is not repeated).
cd "$BUILD_DIR"
"$ROOT_DIR/scripts/virtual-display.sh" ctest --output-on-failure -j "$(nproc)" -L 'unit|gl'
