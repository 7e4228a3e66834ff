#!/usr/bin/env bash
# Sets up, builds and starts Nuvra.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Only what runs and what is installed: the application and its icon drawn at the theme's sizes, not the
# tests and benchmarks of the same tree (scripts/build.sh with no targets builds those too).
NUVRA_TARGETS="nuvra nuvra_icons" scripts/build.sh
# The device-owner confirmation needs its polkit action where polkit reads actions (a package or
# `cmake --install --prefix /usr` puts it there too).
policy=zelvo_software/Resources/polkit/com.zelvosoftware.nuvra.policy
actions=/usr/share/polkit-1/actions
if [ -d "$actions" ] && ! cmp -s "$policy" "$actions/$(basename "$policy")"; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO install -m 644 "$policy" "$actions/" || echo "run: the polkit action could not be installed"
fi
exec "${NUVRA_BUILD_DIR:-build}/zelvo_software/nuvra" "$@"
