#!/usr/bin/env bash
# Configures and builds into build/ (or $NUVRA_BUILD_DIR). With NUVRA_SANITIZE=1 it builds with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer instead, into build-asan/ by default: the tests' build,
# which also holds the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${NUVRA_SANITIZE:-0}" = "1" ]; then
    build=${NUVRA_BUILD_DIR:-build-asan}
    options=(-DNUVRA_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++)
else
    build=${NUVRA_BUILD_DIR:-build}
    options=(-DNUVRA_SANITIZE=OFF)
fi
# ccache, where installed, keeps rebuilds and fresh clones on this machine quick.
if command -v ccache >/dev/null 2>&1; then
    options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
    # Every program compiles with a precompiled header, which ccache caches only when told that the header's
    # own defines and time stamps need no checking (the header is rebuilt just before its users); the
    # sanitized tree alone takes several gigabytes.
    export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
    export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-30G}
fi
# Each program's files compile in batches of eight, one translation unit a batch: the headers are parsed
# and the shared inline code is generated once per batch instead of once per file, which halves the build,
# the longest step of the run and test commands on a small machine. NUVRA_UNITY_BATCH sets the size.
options+=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE="${NUVRA_UNITY_BATCH:-8}")
# NUVRA_CMAKE_OPTIONS adds options of the caller's (the test command's shards); NUVRA_JOBS and NUVRA_TARGETS
# narrow the build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" ${NUVRA_CMAKE_OPTIONS:-} >/dev/null
cmake --build "$build" -j "${NUVRA_JOBS:-$(nproc)}" ${NUVRA_TARGETS:+--target $NUVRA_TARGETS}
