#!/usr/bin/env bash
# Runs a command inside a private D-Bus session bus with a throwaway gnome-keyring whose login keyring
# is unlocked, so tests of the keyring store never touch the user's own keyring or session bus.
# The bus, the keyring daemon and the temporary home all end with the command; every wait is bounded.
# Usage: scripts/with-private-keyring.sh <command> [arguments...]
set -euo pipefail

limit=${NUVRA_KEYRING_TIMEOUT:-300}

if [ "${1:-}" != "--inside-private-bus" ]; then
    for tool in dbus-run-session dbus-send gnome-keyring-daemon timeout; do
        command -v "$tool" >/dev/null || { echo "with-private-keyring: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
    done
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    mkdir -m 0700 "$home/data" "$home/config" "$home/cache" "$home/run"
    # No display: the keyring can never show a prompt, so nothing waits on one.
    env -u DISPLAY -u WAYLAND_DISPLAY -u GNOME_KEYRING_CONTROL -u SSH_AUTH_SOCK \
        HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        XDG_RUNTIME_DIR="$home/run" \
        timeout --kill-after=10 "$limit" dbus-run-session -- "$0" --inside-private-bus "$@" </dev/null
    exit $?
fi
shift

password=nuvra-throwaway-keyring
# Creates the login keyring with this password (or unlocks it) and starts the secrets component.
printf '%s' "$password" | timeout 30 gnome-keyring-daemon --unlock --components=secrets >/dev/null

owned=false
for _ in $(seq 100); do
    if timeout 5 dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
        owned=true
        break
    fi
    sleep 0.1
done
if [ "$owned" != true ]; then
    echo "with-private-keyring: the keyring daemon did not appear on the private bus" >&2
    exit 1
fi

export NUVRA_PRIVATE_KEYRING=1 NUVRA_PRIVATE_KEYRING_PASSWORD="$password"
"$@"
