#!/usr/bin/env bash
# Times the engine's health check of a vault of the ~300 MB mixed corpus (bench/make_corpus.py) with
# `nuvra-bench health`, against `7zz t` of the equivalent AES-256 ZIP (7zz a -tzip -mem=AES256 -mx=1), in
# the same run. The health command opens the vault through its catalog (key derivation and the MAC pass),
# then the check decrypts the volume into a working copy (a second key derivation) and verifies every
# file's size, CRC-32 and SHA-256 against the manifest; its JSON splits the two.
#
#   bench/health_vs_7zz.sh [build-dir] [work-dir]
set -euo pipefail

here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build}")
work=$(realpath -m "${2:-${TMPDIR:-/tmp}/nuvra-health-bench}")
bench=$build/bench/nuvra-bench/nuvra-bench
corpus=$work/corpus-mixed
out=$work/health
password='correct horse battery staple'
runs=${NUVRA_BENCH_RUNS:-3}
[ -x "$bench" ] || { echo "build nuvra-bench first ($bench)"; exit 1; }
command -v 7zz >/dev/null || { echo "7zz is missing (scripts/setup.sh installs it)"; exit 1; }
mkdir -p "$work" "$out"
export NUVRA_TEMP_BASE=$work/temporary

if [ ! -f "$corpus/.complete" ]; then
    rm -rf "$corpus"
    python3 "$here/make_corpus.py" "$corpus" mixed
fi
corpus_bytes=$(du -sb --exclude=.complete "$corpus" | cut -f1)
file_count=$(find "$corpus" -type f ! -name .complete | wc -l)

rm -f "$out/v.nv" "$out/v.zip"
printf '%s\n' "$password" | "$bench" pack "$corpus" --out "$out/v.nv" --compression fast --argon2 standard > "$out/pack.json"
(cd "$corpus" && 7zz a -tzip -mem=AES256 -mx=1 -p"$password" "$out/v.zip" . -x!.complete > /dev/null)
cat "$out/v.nv" "$out/v.zip" > /dev/null  # warm the page cache alike

now() { date +%s.%N; }
median() { python3 -c 'import statistics, sys; print(statistics.median(float(x) for x in sys.argv[1:]))' "$@"; }
health=() open=() check=() sevenzip=()
for i in $(seq "$runs"); do
    start=$(now)
    printf '%s\n' "$password" | "$bench" health "$out/v.nv" > "$out/health.txt"
    end=$(now)
    health+=("$(python3 -c "print($end - $start)")")
    open+=("$(tail -1 "$out/health.txt" | python3 -c 'import json, sys; print(json.load(sys.stdin)["seconds"]["open"])')")
    check+=("$(tail -1 "$out/health.txt" | python3 -c 'import json, sys; print(json.load(sys.stdin)["seconds"]["check"])')")
    start=$(now)
    7zz t -p"$password" "$out/v.zip" > /dev/null
    end=$(now)
    sevenzip+=("$(python3 -c "print($end - $start)")")
done
tail -1 "$out/health.txt"
t_health=$(median "${health[@]}") t_open=$(median "${open[@]}") t_check=$(median "${check[@]}")
t_7zz=$(median "${sevenzip[@]}")
echo "corpus: $file_count files, $corpus_bytes bytes; $(nproc) cores; vault $(stat -c %s "$out/v.nv") bytes, zip $(stat -c %s "$out/v.zip") bytes"
echo "median wall-clock seconds of $runs runs:"
printf '  nuvra-bench health (whole process)  %8.3f\n' "$t_health"
printf '    opening (catalog road)            %8.3f\n' "$t_open"
printf '    health check (decrypt + verify)   %8.3f\n' "$t_check"
printf '  7zz t                               %8.3f\n' "$t_7zz"
python3 -c "print(f'ratio health / 7zz t: {$t_health / $t_7zz:.2f}; check alone / 7zz t: {$t_check / $t_7zz:.2f}')"
