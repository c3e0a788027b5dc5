#!/usr/bin/env bash
# The whole test suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (the content tools run under them
# too while the build makes the archives). Any report fails the run.
#
# Leaks are checked in the unit tests and in everything the build runs. The GL
# tests run with leak detection off: the GL driver is unloaded before the leak
# check runs at exit, so its blocks cannot be told from the game's there.
# scripts/leak-check.sh checks a whole play session with valgrind instead.
set -euo pipefail
ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR="$ROOT_DIR/build-asan"
SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

echo "=== The tests again with AddressSanitizer and UndefinedBehaviorSanitizer ==="
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export LSAN_OPTIONS="suppressions=$ROOT_DIR/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIMBLETINT_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=$SANITIZE" "-DCMAKE_C_FLAGS=$SANITIZE" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
cmake --build "$BUILD_DIR" -j "$(nproc)"

cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" -L unit
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
    "$ROOT_DIR/scripts/virtual-display.sh" ctest --output-on-failure -j "$(nproc)" -L gl
