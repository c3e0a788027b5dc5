#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) into build-fuzz/, writes their seed corpora
# with the game's own writers, replays every corpus and fuzzes each target.
#   scripts/fuzz.sh [SECONDS [TARGET...]]
# SECONDS per target (default 60; 0 replays the corpora only). Targets:
# pak_archive model settings_file texture_spec picture sound (default: all).
# What a run finds goes to build-fuzz/corpus/TARGET and is replayed by the
# next run; crashes, leaks, timeouts and out-of-memory inputs go to
# build-fuzz/findings/. Prints a line per target and fails on any finding.
set -euo pipefail
ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
FUZZ_DIR="$ROOT_DIR/build-fuzz"
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(pak_archive model settings_file texture_spec picture sound)

source "$ROOT_DIR/scripts/setup.sh"  # install_packages (clang and its sanitizer runtimes)
install_packages

CC=clang CXX=clang++ cmake -S "$ROOT_DIR" -B "$FUZZ_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNIMBLETINT_FUZZ=ON >/dev/null
cmake --build "$FUZZ_DIR" -j "$(nproc)"
target_dir="$FUZZ_DIR/tests/fuzz"
"$target_dir/fuzz_seeds" "$FUZZ_DIR/seeds"
mkdir -p "$FUZZ_DIR/findings" "$FUZZ_DIR/logs"

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The sound target runs the mixer without a device; no other target opens one.
export SDL_AUDIODRIVER=dummy

printf '%-14s %12s %8s %8s %9s  %s\n' target executions seconds corpus "rss (MB)" findings
failed=0
for target in "${targets[@]}"; do
    corpus="$FUZZ_DIR/corpus/$target"
    log="$FUZZ_DIR/logs/$target.log"
    mkdir -p "$corpus"
    rm -f "$FUZZ_DIR/findings/$target-"*
    limit=(-max_total_time="$seconds")
    [ "$seconds" -gt 0 ] || limit=(-runs=0)
    started=$(date +%s)
    status=0
    # Each input must finish within 10 s and 2 GB, as the game would need.
    "$target_dir/fuzz_$target" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$FUZZ_DIR/findings/$target-" "$corpus" "$FUZZ_DIR/seeds/$target" \
        >"$log" 2>&1 || status=$?
    elapsed=$(($(date +%s) - started))
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
    findings=$(find "$FUZZ_DIR/findings" -name "$target-*" | wc -l)
    reports=$(grep -cE '^==[0-9]+==ERROR|runtime error:|^SUMMARY: ' "$log" || true)
    verdict="none"
    if [ "$status" -ne 0 ] || [ "$findings" -gt 0 ] || [ "$reports" -gt 0 ]; then
        verdict="$findings input(s), exit status $status: see $log"
        failed=1
    fi
    printf '%-14s %12s %8s %8s %9s  %s\n' "$target" "${executions:-?}" "$elapsed" \
        "$(find "$corpus" -type f | wc -l)" "${peak:-?}" "$verdict"
done
exit "$failed"
