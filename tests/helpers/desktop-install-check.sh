#!/usr/bin/env bash
# What the desktop is given: `cmake --install --prefix P` writes only below P and its launcher entry passes
# desktop-file-validate; the user install of scripts/run.sh puts a valid entry running this build, the
# icons and the vault's MIME type under the data folder, with both databases updated.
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
grep -qx "Exec=\"$build/zelvo_software/nuvra\" %F" "$entry" || fail "the user's entry does not open with this build"
grep -qx "Exec=\"$build/zelvo_software/nuvra\" --stage %F" "$entry" || fail "the user's entry does not stage with this build"
grep -q '^StartupWMClass=Nuvra$' "$entry" || fail "the entry names no window class"
grep -qx '[0-9]*:application/x-nuvra-vault:\*\.nv' "$data/mime/globs2" || fail "the MIME database does not know .nv files"
grep -q '^application/x-nuvra-vault=com.zelvosoftware.Nuvra.desktop;' "$data/applications/mimeinfo.cache" ||
    fail "the desktop database does not open vaults with Nuvra"
[ -f "$data/icons/hicolor/256x256/apps/com.zelvosoftware.Nuvra.png" ] || fail "no icon in the user's theme"
# Installing again changes nothing and fails nothing.
"$source/scripts/install-desktop-entry.sh" "$build" "$data" >"$work/user.log" 2>&1 || { cat "$work/user.log"; fail "a second user install failed"; }

[ "$failed" -eq 0 ] || exit 1
echo "desktop install: passed"
