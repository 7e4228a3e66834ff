#!/usr/bin/env bash
# The installed binary itself on a real X display (run under xvfb-run): it starts with a fresh home,
# shows its window and the first launch's onboarding, takes Escape there (skip), hands a second launch's
# file over to the running instance, and quits on Ctrl+Q with status 0, having stored that the
# onboarding is done and left nothing in its temporary root.
set -euo pipefail
app=$1
home=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run
export NUVRA_TEMP_BASE=$home/tmp
export QT_QPA_PLATFORM=xcb
# No desktop session: notifications, sleep and the keyring are simply absent.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$home/no-bus
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$NUVRA_TEMP_BASE"

fail() {
    echo "launch smoke: $*" >&2
    exit 1
}

"$app" >"$home/app.log" 2>&1 &
pid=$!
# A minute for each step: a sanitized build on a loaded machine takes far longer than on a quiet one.
windows() { xdotool search --onlyvisible --name '^Nuvra$' | wc -l; }
two_windows() { [ "$(windows)" -ge 2 ]; }
one_window() { [ "$(windows)" -le 1 ]; }
wait_until() {
    for _ in $(seq 600); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
main=$(timeout 60 xdotool search --sync --onlyvisible --name '^Nuvra$' | head -1) || fail "no window"
# The onboarding comes 0.3 s after the window; it is a second top-level window of the same title.
wait_until two_windows || fail "no onboarding"
sheet=$(xdotool search --onlyvisible --name '^Nuvra$' | grep -v "^$main$" | head -1) || fail "no onboarding"
xdotool windowfocus --sync "$sheet"
xdotool key --clearmodifiers Escape
wait_until one_window || fail "the onboarding stayed after Escape"

# A second launch hands its file over and ends at once.
echo "bir not" >"$home/not.txt"
timeout 60 "$app" --stage "$home/not.txt" || fail "the second launch did not hand over"

xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers ctrl+q
status=0
timeout 60 tail --pid="$pid" -f /dev/null || fail "did not quit"
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || { cat "$home/app.log"; fail "quit with status $status"; }
settings=$(find "$XDG_CONFIG_HOME" -name settings.json | head -1)
[ -n "$settings" ] || fail "no settings were stored"
grep -q '"hasCompletedOnboarding":{"bool":true}' "$settings" || { cat "$settings"; fail "the onboarding was not recorded as done"; }
# The base keeps only its lock file between runs.
leftovers=$(find "$NUVRA_TEMP_BASE" -type f ! -name "*.lock" | wc -l)
[ "$leftovers" -eq 0 ] || { find "$NUVRA_TEMP_BASE" -type f -ls; fail "$leftovers files left in the temporary root"; }
echo "launch smoke: 1 passed, 0 failed"
