#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Nuvra needs.
# Quick when everything is already there; safe to run again.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git ccache
    qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-tools-dev-tools libgl-dev
    qcoro-qt6-dev nlohmann-json3-dev
    libssl-dev libargon2-dev zlib1g-dev libisal-dev libdeflate-dev libicu-dev libsecret-1-dev
    gnome-keyring dbus dbus-bin dbus-daemon python3-dbusmock
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev lld
    argon2 zip unzip 7zip libarchive-tools python3
    libavformat-dev libavcodec-dev libavutil-dev ffmpeg libimage-exiftool-perl strace
    libqpdf-dev
    # the system-call filter of the children that read files from outside
    libseccomp-dev
    # independent readers that the metadata tests check the scrubbed copies with
    qpdf
    libexiv2-dev libturbojpeg0-dev libjpeg-dev libpng-dev libtiff-dev libheif-dev liblcms2-dev
    imagemagick libheif-examples
    # the windows: bundled symbols, the PDF preview, the fixed font of the screenshots, a display for the
    # clipboard, drag and end-to-end tests
    qt6-svg-dev qt6-pdf-dev libwebp-dev fonts-dejavu-core xvfb xdotool xauth
    # a window manager for the end-to-end test of which window takes the keys
    openbox
    # the XEmbed tray's tests host a tray of their own on the X display
    libxcb1-dev
    # the launcher entry, MIME type and their databases for the user, and the install test's validator;
    # xdg-open with the MIME lookup it uses outside the big desktops, which the install test opens a vault by
    desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl
    # Qt's own texts (file panels, text menus) in the interface's language
    qt6-translations-l10n
    # the account password where no polkit agent runs, checked as screen lockers do
    libpam0g-dev libpam-modules
    # the test account that the account-password run creates and runs as (useradd, chpasswd, setpriv)
    passwd util-linux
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
    # Another installer (an unattended upgrade) may hold the lock for a while: wait for it.
    $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
    $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
fi

# The PAM service that checks the account password where no polkit agent runs (a package or
# `cmake --install --prefix /usr` puts it there too).
pam_service=zelvo_software/Resources/pam/nuvra
if [ -d /etc/pam.d ] && ! cmp -s "$pam_service" /etc/pam.d/nuvra; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO install -m 644 "$pam_service" /etc/pam.d/nuvra || echo "setup: the PAM service could not be installed"
fi
