#!/usr/bin/env bash
# A whole play session under valgrind's leak checker: the game test
# PlaySession.ColoursOpensEveryDialogAndQuits starts the game, colours a page
# to its celebration, opens every dialog, switches language and mode, and
# quits through the exit dialog; then shutdown frees what start-up made.
# Fails on any block the game itself lost; what the system's window and GL
# libraries lose is listed in tests/sanitizers/valgrind.supp. Blocks still
# reachable at exit (caches the design keeps to the end) are counted, not
# failed. Slow (25 minutes or so): run it by hand after a build in build/.
set -euo pipefail
ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR="$ROOT_DIR/build"
report="$BUILD_DIR/leak-check.txt"

cd "$BUILD_DIR/tests"
status=0
SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 "$ROOT_DIR/scripts/virtual-display.sh" -s 800x600 \
    valgrind --leak-check=full --show-leak-kinds=definite,indirect \
    --errors-for-leak-kinds=definite,indirect --keep-debuginfo=yes --num-callers=40 \
    --suppressions="$ROOT_DIR/tests/sanitizers/valgrind.supp" --error-exitcode=3 \
    ./gl_tests --gtest_filter='PlaySession.*' >"$report" 2>&1 || status=$?
grep -E '^\[ *(OK|FAILED) *\]|definitely lost:|indirectly lost:|possibly lost:|still reachable:|suppressed:|ERROR SUMMARY' "$report"
echo "full report: $report"
exit "$status"
