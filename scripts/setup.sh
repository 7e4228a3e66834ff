#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Nuvra needs.
# Quick when everything is already there; safe to run again.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-tools-dev-tools libgl-dev
    qcoro-qt6-dev nlohmann-json3-dev
    libssl-dev libargon2-dev zlib1g-dev libisal-dev libicu-dev libsecret-1-dev
    gnome-keyring dbus dbus-bin dbus-daemon python3-dbusmock
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    argon2 zip unzip 7zip libarchive-tools python3
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
