#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test.
# The tests that open the game's window run on a virtual display of their own.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
source "$(dirname "$0")/setup-install.sh"

install_packages
build_all
cd "$BUILD_DIR"
"$ROOT_DIR/scripts/virtual-display.sh" ctest --output-on-failure -j "$(nproc)"

# The unit and GL tests once more, against SDL 1.2 over SDL 2 (sdl12-compat).
"$ROOT_DIR/scripts/sdl12-compat-tests.sh"

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
"$ROOT_DIR/scripts/sanitizer-tests.sh"

# The Windows build, cross-built with MinGW-w64: its tests, its installer and
# the installed game under Wine.
"$ROOT_DIR/scripts/windows.sh"
"$ROOT_DIR/scripts/windows-tests.sh"

# Every fuzz target replays its corpus and is fuzzed briefly.
echo "=== Fuzzing each decoder for 15 seconds ==="
"$ROOT_DIR/scripts/fuzz.sh" 15
