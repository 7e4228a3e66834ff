#!/usr/bin/env bash
# as-test-account.sh run from a checkout in a folder only root may enter, as a clone in root's home or in a
# mktemp -d folder lies: the account still runs the program, with the sanitizer's suppressions readable.
# A stand-in program says what it could do. Skips (77) where as-test-account.sh skips.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
chmod 700 "$private"
checkout=$private/checkout
mkdir -p "$checkout/tests/helpers" "$checkout/zelvo_software/Resources/pam" "$checkout/build/tests"
cp "$here/as-test-account.sh" "$checkout/tests/helpers/"
cp "$source_dir/tests/lsan-qt.supp" "$checkout/tests/"
cp "$source_dir/zelvo_software/Resources/pam/nuvra" "$checkout/zelvo_software/Resources/pam/"
cat >"$checkout/build/tests/probe" <<'PROBE'
#!/bin/sh
suppressions=${LSAN_OPTIONS#suppressions=}
[ -r "$suppressions" ] || { echo "probe: cannot read $suppressions"; exit 3; }
echo "probe ran as $(id -un) with $*"
PROBE
chmod 755 "$checkout/build/tests/probe"

status=0
output=$("$checkout/tests/helpers/as-test-account.sh" "$checkout/build/tests/probe" Probe.One 2>&1) || status=$?
echo "$output"
[ "$status" -eq 77 ] && exit 77
[ "$status" -eq 0 ] || { echo "test-account-reach: as-test-account.sh failed with $status"; exit 1; }
grep -q "^probe ran as nuvra-owner-e2e with --gtest_filter=Probe.One$" <<<"$output" ||
    { echo "test-account-reach: the program did not run as the test account"; exit 1; }
echo "test-account-reach: passed"
