#!/usr/bin/env bash
# Builds the 64-bit Windows game on Debian 12 with MinGW-w64: the exe, its
# tests, the portable folder zipped, and the installer, all in build-windows/.
# The archives come from the Linux build (build/), which this builds first.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
WINDOWS_BUILD_DIR="$ROOT_DIR/build-windows"
source "$(dirname "$0")/windows-deps.sh"

# What each package is for is written in the README.
WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev mingw-w64-tools
    nsis wine wine64 xdotool dpkg-dev zip
)
PACKAGES+=("${WINDOWS_PACKAGES[@]}")

install_packages
build_all
build_windows_libraries

echo "=== The Windows build ==="
cmake -S "$ROOT_DIR" -B "$WINDOWS_BUILD_DIR/game" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT_DIR/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DNIMBLETINT_WINDOWS_PREFIX="$WINDOWS_PREFIX" \
    -DNIMBLETINT_LINUX_BUILD="$BUILD_DIR"
cmake --build "$WINDOWS_BUILD_DIR/game" -j "$(nproc)"

# The exe may import nothing but Windows' own DLLs.
imports=$(x86_64-w64-mingw32-objdump -p "$WINDOWS_BUILD_DIR/game/nimbletint.exe" |
    sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort)
for dll in $imports; do
    case "$dll" in
    kernel32.dll | user32.dll | gdi32.dll | winmm.dll | opengl32.dll | glu32.dll | \
        shell32.dll | advapi32.dll | msvcrt.dll | ole32.dll | api-ms-win-*) ;;
    *)
        echo "nimbletint.exe imports $dll, which Windows does not ship" >&2
        exit 1
        ;;
    esac
done

portable="$WINDOWS_BUILD_DIR/game/portable"
rm -rf "$portable"
cmake --install "$WINDOWS_BUILD_DIR/game" --prefix "$portable" --strip
version=$(sed -n 's/^project(nimbletint VERSION \([0-9.]*\).*/\1/p' "$ROOT_DIR/CMakeLists.txt")
zip_file="$WINDOWS_BUILD_DIR/nimbletint-$version-windows-x64.zip"
rm -f "$zip_file"
(cd "$portable/.." && cp -r portable nimbletint && zip -q -r "$zip_file" nimbletint && rm -r nimbletint)
makensis -V2 "$WINDOWS_BUILD_DIR/game/nimbletint.nsi"
mv "$WINDOWS_BUILD_DIR/game/nimbletint-$version-setup.exe" "$WINDOWS_BUILD_DIR/"
echo "Built $WINDOWS_BUILD_DIR/nimbletint-$version-setup.exe and $zip_file"
