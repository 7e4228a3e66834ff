#!/usr/bin/env bash
# Runs a test program as a throwaway account with a password known to this run, the way the application
# runs as its user: PAM checks only the running account's own password (pam_unix through its setuid
# helper), so the account-password prompt can be tested only as such an account. Each GoogleTest filter
# runs in a process of its own, with a private home, XDG folders, session bus and Xvfb display.
#   as-test-account.sh <test program> <filter>...
# Needs root to create the account (the test command runs as root); otherwise it reports a skip (77).
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
account=nuvra-owner-e2e
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

if [ "$(id -u)" -ne 0 ]; then
    echo "as-test-account: skipped: creating the test account needs root (the test command runs as root)"
    exit 77
fi
if ! cmp -s "$source_dir/zelvo_software/Resources/pam/nuvra" /etc/pam.d/nuvra; then
    echo "as-test-account: /etc/pam.d/nuvra is missing or not the application's: run scripts/setup.sh" >&2
    exit 1
fi

# One run at a time on this machine: each sets the account's password.
exec 9>/run/lock/nuvra-owner-e2e.lock
flock 9

getent passwd "$account" >/dev/null ||
    useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$account"
password="Nv-$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
echo "$account:$password" | chpasswd
uid=$(id -u "$account")
gid=$(id -g "$account")

home=$(mktemp -d /tmp/nuvra-owner-e2e.XXXXXX)
cleanup() {
    # The account keeps no usable password between runs.
    usermod --lock "$account" >/dev/null 2>&1 || true
    rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home"/{config,data,cache,tmp,run}
chown -R "$uid:$gid" "$home"
chmod 700 "$home" "$home/run"
# A display server started by an ordinary account cannot make the socket folder itself.
mkdir -p /tmp/.X11-unix
chmod 1777 /tmp/.X11-unix
# The account must reach the program and the sanitizer's suppressions. A checkout in a folder only its
# owner may enter (root's home, a mktemp -d folder) holds them out of its reach: then they run from copies
# in the run's own folder, or the test is skipped when no copy can be made.
as_account() { setpriv --reuid="$uid" --regid="$gid" --clear-groups -- "$@"; }
suppressions=$source_dir/tests/lsan-qt.supp
if ! as_account test -x "$program" -a -r "$program" -a -r "$suppressions"; then
    mkdir -p "$home/reach"
    if ! cp "$program" "$suppressions" "$home/reach/" 2>"$home/reach.log"; then
        echo "as-test-account: skipped: $account cannot reach $program, and no copy could be made" \
            "in $home: $(head -1 "$home/reach.log")"
        exit 77
    fi
    chown -R "$uid:$gid" "$home/reach"
    program=$home/reach/$(basename "$program")
    suppressions=$home/reach/$(basename "$suppressions")
fi
screenshots=${NUVRA_TEST_SCREENSHOTS:-}
[ -n "$screenshots" ] && mkdir -p "$screenshots" && chown "$uid:$gid" "$screenshots"

status=0
# From a folder of its own: the caller's may be out of the account's reach too.
cd "$home"
for filter in "$@"; do
    as_account env -i \
        PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin LANG=C.UTF-8 \
        HOME="$home" USER="$account" LOGNAME="$account" TMPDIR="$home/tmp" \
        XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
        XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb \
        ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" LSAN_OPTIONS="suppressions=$suppressions" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
        NUVRA_TEST_ACCOUNT_PASSWORD="$password" NUVRA_TEST_SCREENSHOTS="$screenshots" \
        dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24" \
        "$program" --gtest_filter="$filter" || status=$?
    [ "$status" -eq 0 ] || break
done
exit "$status"
