#!/usr/bin/env bash
# Installs for this user what the desktop needs to offer Nuvra: the launcher entry (running this build's
# binary through a link under ~/.local/lib/nuvra), the hicolor icons and the vault's MIME type, then updates
# the MIME and desktop databases, so that a double click on a .nv file opens it with Nuvra.
# Usage: install-desktop-entry.sh <build folder> [data folder, default ${XDG_DATA_HOME:-~/.local/share}]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
data=${2:-${XDG_DATA_HOME:-$HOME/.local/share}}
resources=zelvo_software/Resources/linux
entry=com.zelvosoftware.Nuvra.desktop
binary=$build/zelvo_software/nuvra
[ -x "$binary" ] || { echo "install-desktop-entry: no binary at $binary" >&2; exit 1; }
# The entry runs the build through a link beside the data folder (~/.local/lib/nuvra/nuvra for the default
# ~/.local/share): a build folder may hold any character, and launchers differ in how they read a quoted or
# escaped Exec path (xdg-open on desktops it does not know takes quotes as part of the name, and gio reads a
# percent sign as a field code), so the path in the entry is one that needs neither.
links=$(dirname "$data")/lib/nuvra
mkdir -p "$links"
ln -sfn "$binary" "$links/nuvra"
link=$links/nuvra
# Inside a quoted Exec argument these four would need escaping twice, and a line break or tab is written as
# an escape in an entry; the link's own path normally has none of them.
case $link in *'"'* | *'`'* | *'$'* | *'\'* | *$'\n'* | *$'\t'*)
    echo "install-desktop-entry: the data folder's path has a character a launcher entry cannot quote: $link" >&2
    exit 1 ;;
esac
# Quoted only when a reserved character needs it (a home folder with a space); a literal percent sign is
# doubled, or it would read as a field code.
program=${link//%/%%}
case $link in *[[:space:]\'\>\<\~\|\&\;\*\?\#\(\)]*) program="\"$program\"" ;; esac

mkdir -p "$data/applications" "$data/mime/packages" "$data/icons/hicolor"
# The entry runs this build's binary (through the link), not one on the PATH.
while IFS= read -r line; do
    case $line in
        'Exec=nuvra '*) line="Exec=$program ${line#Exec=nuvra }" ;;
    esac
    printf '%s\n' "$line"
done <"$resources/$entry" >"$data/applications/$entry.new"
mv "$data/applications/$entry.new" "$data/applications/$entry"
install -m 644 "$resources/com.zelvosoftware.Nuvra.xml" "$data/mime/packages/"
install -D -m 644 "$resources/icons/com.zelvosoftware.Nuvra.svg" "$data/icons/hicolor/scalable/apps/com.zelvosoftware.Nuvra.svg"
cp -r "$build/zelvo_software/icons/." "$data/icons/hicolor/"

update-mime-database "$data/mime"
update-desktop-database "$data/applications"
# The icon cache is a speed-up only; without the tool the theme is read file by file.
if command -v gtk-update-icon-cache >/dev/null && [ -f "$data/icons/hicolor/index.theme" ]; then
    gtk-update-icon-cache -q "$data/icons/hicolor" || true
fi
