#!/usr/bin/env bash
# Sets up, builds and runs every check: the string table, the fuzz targets (bounded), then the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

python3 scripts/strings.py check

# Fuzz targets: clang with libFuzzer and AddressSanitizer, each for a bounded time.
fuzz_seconds=${NUVRA_FUZZ_SECONDS:-30}
if [ "$fuzz_seconds" != "0" ] && ls fuzz/*.cpp >/dev/null 2>&1; then
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DNUVRA_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j "$(nproc)"
    for target in build-fuzz/fuzz/fuzz_*; do
        [ -f "$target" ] && [ -x "$target" ] || continue
        name=$(basename "$target")
        name=${name#fuzz_}
        corpus=$(mktemp -d)
        seeds=()
        [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
        echo "fuzz: $name for ${fuzz_seconds}s"
        "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
            "$corpus" "${seeds[@]}" >"build-fuzz/fuzz-$name.log" 2>&1 || {
            tail -50 "build-fuzz/fuzz-$name.log"
            echo "fuzz: $name found a fault"
            exit 1
        }
        rm -rf "$corpus"
    done
fi

ctest --test-dir "${NUVRA_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
