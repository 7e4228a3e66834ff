#!/usr/bin/env bash
# Configures and builds into build/ (or $NUVRA_BUILD_DIR). With NUVRA_SANITIZE=1 it builds with
# AddressSanitizer and UndefinedBehaviorSanitizer instead, into build-asan/ by default (the tests' build).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${NUVRA_SANITIZE:-0}" = "1" ]; then
    build=${NUVRA_BUILD_DIR:-build-asan}
    sanitize=ON
else
    build=${NUVRA_BUILD_DIR:-build}
    sanitize=OFF
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUVRA_SANITIZE=$sanitize >/dev/null
cmake --build "$build" -j "$(nproc)"
