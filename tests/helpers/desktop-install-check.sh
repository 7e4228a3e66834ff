#!/usr/bin/env bash
# What the desktop is given: `cmake --install --prefix P` writes only below P and its launcher entry passes
# desktop-file-validate; the user install of scripts/run.sh puts a valid entry running this build, the
# icons and the vault's MIME type under the data folder, with both databases updated; xdg-open's own
# parser (the road of every desktop it does not know) opens a vault through that entry.
# Usage: desktop-install-check.sh <build folder>
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$(dirname "$0")/../..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "desktop install: $*" >&2
    failed=1
}

prefix=$work/prefix
# The manifest then lists only what this install wrote.
rm -f "$build/install_manifest.txt"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "the install failed"
    exit 1
fi
while IFS= read -r file; do
    case $file in "$prefix"/*) ;; *) fail "installed outside the prefix: $file" ;; esac
done <"$build/install_manifest.txt"
grep -q "$prefix/etc/pam.d/nuvra" "$build/install_manifest.txt" || fail "no PAM service under the prefix"
desktop-file-validate "$prefix/share/applications/com.zelvosoftware.Nuvra.desktop" || fail "the installed entry is not valid"
for icon in scalable/apps/com.zelvosoftware.Nuvra.svg 256x256/apps/com.zelvosoftware.Nuvra.png; do
    [ -f "$prefix/share/icons/hicolor/$icon" ] || fail "no icon $icon under the prefix"
done

data=$work/data
"$source/scripts/install-desktop-entry.sh" "$build" "$data" >"$work/user.log" 2>&1 || { cat "$work/user.log"; fail "the user install failed"; }
entry=$data/applications/com.zelvosoftware.Nuvra.desktop
desktop-file-validate "$entry" || fail "the user's entry is not valid"
# A plain path goes in as it is: xdg-utils' own parser does not take quotes off.
grep -qx "Exec=$build/zelvo_software/nuvra %F" "$entry" || fail "the user's entry does not open with this build"
grep -qx "Exec=$build/zelvo_software/nuvra --stage %F" "$entry" || fail "the user's entry does not stage with this build"
grep -q '^StartupWMClass=Nuvra$' "$entry" || fail "the entry names no window class"
grep -qx '[0-9]*:application/x-nuvra-vault:\*\.nv' "$data/mime/globs2" || fail "the MIME database does not know .nv files"
grep -q '^application/x-nuvra-vault=com.zelvosoftware.Nuvra.desktop;' "$data/applications/mimeinfo.cache" ||
    fail "the desktop database does not open vaults with Nuvra"
[ -f "$data/icons/hicolor/256x256/apps/com.zelvosoftware.Nuvra.png" ] || fail "no icon in the user's theme"
# Installing again changes nothing and fails nothing.
"$source/scripts/install-desktop-entry.sh" "$build" "$data" >"$work/user.log" 2>&1 || { cat "$work/user.log"; fail "a second user install failed"; }

# Stand-ins for a build, each a program that writes down what it was given.
standIn() {
    mkdir -p "$1/zelvo_software/icons"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s"\n' "$2" >"$1/zelvo_software/nuvra"
    chmod +x "$1/zelvo_software/nuvra"
}

# xdg-open on a desktop it does not know (openbox, i3, sway...) reads the entry itself.
standIn "$work/plain" "$work/opened.txt"
home=$work/home
mkdir -p "$home/config"
"$source/scripts/install-desktop-entry.sh" "$work/plain" "$home/data" >"$work/user.log" 2>&1 ||
    { cat "$work/user.log"; fail "the stand-in's install failed"; }
vault="$work/tatil fotoğrafları.nv"
printf 'NVAR' >"$vault"
if env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u GNOME_DESKTOP_SESSION_ID -u KDE_FULL_SESSION \
    -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_CONFIG_HOME="$home/config" XDG_DATA_DIRS=/usr/share BROWSER=false \
    xvfb-run -a xdg-open "$vault" >"$work/xdg-open.log" 2>&1; then
    [ "$(cat "$work/opened.txt" 2>/dev/null)" = "$vault" ] || fail "xdg-open did not hand the vault to the entry's program"
else
    cat "$work/xdg-open.log"
    fail "xdg-open could not open a vault through the entry"
fi

# A path with a character the entry reserves is quoted, and the entry stays valid.
standIn "$work/bir klasör" "$work/quoted.txt"
"$source/scripts/install-desktop-entry.sh" "$work/bir klasör" "$work/quoted" >"$work/user.log" 2>&1 ||
    { cat "$work/user.log"; fail "the install from a folder with a space failed"; }
quotedEntry=$work/quoted/applications/com.zelvosoftware.Nuvra.desktop
desktop-file-validate "$quotedEntry" || fail "the entry of a folder with a space is not valid"
grep -qx "Exec=\"$work/bir klasör/zelvo_software/nuvra\" %F" "$quotedEntry" || fail "a path with a space is not quoted"

[ "$failed" -eq 0 ] || exit 1
echo "desktop install: passed"
