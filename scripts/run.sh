#!/usr/bin/env bash
# Sets up, builds and starts Nuvra.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec "${NUVRA_BUILD_DIR:-build}/zelvo_software/nuvra" "$@"
