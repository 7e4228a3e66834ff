#!/usr/bin/env bash
# Sets up, builds and runs every check: the layers' includes, the string table, the fuzz targets (bounded),
# then the tests.
# One build serves both: clang with AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan/, or
# $NUVRA_TEST_BUILD_DIR), so a memory error or undefined behaviour fails its test. The application's own
# build stays build/.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each phase's time, so a slow one shows in CI's log (the whole command must stay well inside CI's limit).
phase_name="" phase_start=$SECONDS
phase() {
    [ -n "$phase_name" ] && echo "time: $phase_name took $((SECONDS - phase_start)) s"
    phase_name=$1 phase_start=$SECONDS
}
trap 'phase ""; echo "time: the test command took $SECONDS s"' EXIT
phase set-up
scripts/setup.sh
# The builds take about 7 GiB and the suite's vaults and exports a few more at once; below that, packing
# refuses with "not enough free disk space" and many tests fail for it. Say so first, so the cause is plain.
needed_kib=$((12 * 1024 * 1024))
for folder in . "${TMPDIR:-/tmp}"; do
    free_kib=$(df -Pk "$folder" | awk 'NR == 2 { print $4 }')
    if [ "${free_kib:-0}" -lt "$needed_kib" ]; then
        echo "warning: $(cd "$folder" && pwd) has $((free_kib / 1024)) MiB free; the tests need about 12 GiB" >&2
    fi
done
# No include points upward, and no window writes engine state by name.
python3 scripts/boundaries.py
test_build=${NUVRA_TEST_BUILD_DIR:-build-asan}
# The zip64 interop checks pass gigabytes through our deflate and reader: their program alone (the file
# service and below), without sanitizers. Smaller archives take the same roads in the sanitized tests. The
# compression itself is in the deflate libraries, so a light optimisation level keeps this build small.
interop_build=${NUVRA_INTEROP_BUILD_DIR:-build-interop}
# Both builds stop at a warning in our own files: a new one fails the command as it appears.
phase "interop build"
NUVRA_BUILD_DIR="$interop_build" NUVRA_TARGETS=nuvra_interop_tests \
    NUVRA_CMAKE_OPTIONS="-DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_CXX_COMPILER=clang++ -DNUVRA_BENCH=OFF -DNUVRA_WARNINGS_AS_ERRORS=ON" \
    scripts/build.sh
interop_program=$(cd "$interop_build" && pwd)/tests/nuvra_interop_tests
phase "sanitized build"
# Each test program runs as a few shards rather than one process per test case (see tests/CMakeLists.txt).
NUVRA_SANITIZE=1 NUVRA_BUILD_DIR="$test_build" \
    NUVRA_CMAKE_OPTIONS="-DNUVRA_TEST_SHARDS=${NUVRA_TEST_SHARDS:-4} -DNUVRA_INTEROP_PROGRAM=$interop_program -DNUVRA_WARNINGS_AS_ERRORS=ON" \
    scripts/build.sh

phase strings
python3 scripts/strings.py check

# Fuzz targets (libFuzzer, built in the same sanitized tree), one per core at a time. The phase keeps to a
# budget of wall time (NUVRA_FUZZ_BUDGET seconds): on a large machine each target gets NUVRA_FUZZ_SECONDS,
# on a small one the targets share the budget, each still fuzzed for at least NUVRA_FUZZ_MIN_SECONDS
# (from its seeds, the targets' coverage grows little after the first ten seconds).
fuzz_seconds=${NUVRA_FUZZ_SECONDS:-30}
phase fuzzing
if [ "$fuzz_seconds" != "0" ] && ls fuzz/*.cpp >/dev/null 2>&1; then
    targets=()
    for target in "$test_build"/fuzz/fuzz_*; do
        [ -f "$target" ] && [ -x "$target" ] && targets+=("$target")
    done
    cores=$(nproc)
    rounds=$(((${#targets[@]} + cores - 1) / cores))
    each=$((${NUVRA_FUZZ_BUDGET:-75} / (rounds > 0 ? rounds : 1)))
    ((each > fuzz_seconds)) && each=$fuzz_seconds
    ((each < ${NUVRA_FUZZ_MIN_SECONDS:-10})) && each=${NUVRA_FUZZ_MIN_SECONDS:-10}
    fuzz_one() {
        local target=$1 name corpus seeds=()
        name=$(basename "$target")
        name=${name#fuzz_}
        corpus=$(mktemp -d)
        [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
        echo "fuzz: $name for ${each}s"
        if ! "$target" -max_total_time="$each" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
            "$corpus" "${seeds[@]}" >"$test_build/fuzz-$name.log" 2>&1; then
            tail -50 "$test_build/fuzz-$name.log"
            echo "fuzz: $name found a fault"
            rm -rf "$corpus"
            return 1
        fi
        rm -rf "$corpus"
    }
    for ((first = 0; first < ${#targets[@]}; first += cores)); do
        pids=()
        for target in "${targets[@]:first:cores}"; do
            fuzz_one "$target" &
            pids+=($!)
        done
        for pid in "${pids[@]}"; do
            wait "$pid" || exit 1
        done
    done
fi

# The builds compile in unity batches, where a file may lean on its neighbours' includes: every source file
# (the benchmarks' too) must also compile on its own. A syntax-only pass of each file with its batch's own
# command, which leaves out the files the sanitized build just compiled alone (the first of each batch). It
# runs beside the suite, whose tests wait on children, windows and clocks for about a seventh of their time:
# on a small machine the compiles fill that time instead of coming after it.
standalone_log="$test_build/standalone.log"
python3 scripts/standalone_check.py --batched "$test_build" >"$standalone_log" 2>&1 &
standalone_pid=$!
trap 'kill "$standalone_pid" 2>/dev/null || true; phase ""; echo "time: the test command took $SECONDS s"' EXIT

# Findings stop the test program (undefined behaviour is built not to recover), with a stack.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:strict_init_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan-qt.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
phase "suite, beside the standalone pass"
suite=0
ctest --test-dir "$test_build" --output-on-failure -j "$(nproc)" || suite=$?
phase "the rest of the standalone pass"
standalone=0
wait "$standalone_pid" || standalone=$?
cat "$standalone_log"
[ "$suite" = 0 ] && [ "$standalone" = 0 ]
