#!/usr/bin/env bash
# Sets up, builds and starts Nuvra.
set -euo pipefail
cd "$(dirname "$0")/.."
# setup.sh also puts the PAM service where PAM reads it, /etc/pam.d (`cmake --install --prefix P` keeps
# it in P/etc/pam.d, for a package to install from).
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
# The launcher entry, icons and MIME type for this user, so that the file manager opens .nv files with
# this build.
scripts/install-desktop-entry.sh "${NUVRA_BUILD_DIR:-build}" || echo "run: the launcher entry could not be installed"
exec "${NUVRA_BUILD_DIR:-build}/zelvo_software/nuvra" "$@"
