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
# The entry runs this build through a link beside the data folder, a path that needs no quoting.
link=$work/lib/nuvra/nuvra
[ "$(readlink "$link")" = "$build/zelvo_software/nuvra" ] || fail "the link does not lead to this build"
grep -qx "Exec=$link %F" "$entry" || fail "the user's entry does not open with this build"
grep -qx "Exec=$link --stage %F" "$entry" || fail "the user's entry does not stage with this build"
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

# xdg-open on a desktop it does not know (openbox, i3, sway...) reads the entry itself, and gio reads it as
# GLib does; either hands the vault to the entry's program, whatever the build folder's name holds (a space,
# a percent sign, a semicolon, a quote).
vault="$work/tatil fotoğrafları.nv"
printf 'NVAR' >"$vault"
for folder in plain "a b 100%;'x"; do
    standIn "$work/$folder" "$work/opened.txt"
    home=$work/home-${#folder}
    mkdir -p "$home/config"
    "$source/scripts/install-desktop-entry.sh" "$work/$folder" "$home/data" >"$work/user.log" 2>&1 ||
        { cat "$work/user.log"; fail "the install from the folder \"$folder\" failed"; continue; }
    desktop-file-validate "$home/data/applications/com.zelvosoftware.Nuvra.desktop" ||
        fail "the entry of the folder \"$folder\" is not valid"
    grep -qx "Exec=$home/lib/nuvra/nuvra %F" "$home/data/applications/com.zelvosoftware.Nuvra.desktop" ||
        fail "the entry of the folder \"$folder\" does not run its link"
    openers=(xdg-open)
    command -v gio >/dev/null && openers+=("gio open")
    for opener in "${openers[@]}"; do
        rm -f "$work/opened.txt"
        if env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u GNOME_DESKTOP_SESSION_ID -u KDE_FULL_SESSION \
            -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME="$home/data" \
            XDG_CONFIG_HOME="$home/config" XDG_DATA_DIRS=/usr/share BROWSER=false \
            xvfb-run -a $opener "$vault" >"$work/open.log" 2>&1; then
            for _ in $(seq 50); do [ -s "$work/opened.txt" ] && break; sleep 0.1; done
            [ "$(cat "$work/opened.txt" 2>/dev/null)" = "$vault" ] ||
                fail "$opener did not hand the vault to the program of the folder \"$folder\""
        else
            cat "$work/open.log"
            fail "$opener could not open a vault through the entry of the folder \"$folder\""
        fi
    done
done

[ "$failed" -eq 0 ] || exit 1
echo "desktop install: passed"
