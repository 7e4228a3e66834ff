#!/usr/bin/env bash
# Opens, verifies and extracts a vault of the ~300 MB mixed corpus of bench/pack_vs_7zz.sh with nuvra-bench and
# compares with 7-Zip on the equivalent AES-256 ZIP (7zz a -tzip -mem=AES256 -mx=1): opening through the
# catalog against `7zz t`, and decrypt + verify + extract against `7zz t` and `7zz x`. Prints the ratios and
# where nuvra-bench's time goes (its phase timings, and perf samples by stage when perf is there).
#
#   bench/extract_vs_7zz.sh [build-dir] [work-dir]
#
# NUVRA_BASELINE_BUILD=<other build-dir> also times that build's extract in the same runs, for a before/after.
set -euo pipefail

here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build}")
work=$(realpath -m "${2:-${TMPDIR:-/tmp}/nuvra-pack-bench}")
bench=$build/bench/nuvra-bench/nuvra-bench
corpus=$work/corpus-mixed
out=$work/extract
password='correct horse battery staple'
runs=${NUVRA_BENCH_RUNS:-3}
[ -x "$bench" ] || { echo "build nuvra-bench first ($bench)"; exit 1; }
baseline=${NUVRA_BASELINE_BUILD:+$(realpath "$NUVRA_BASELINE_BUILD")/bench/nuvra-bench/nuvra-bench}
command -v 7zz >/dev/null || { echo "7zz is missing (scripts/setup.sh installs it)"; exit 1; }
mkdir -p "$work" "$out"
export NUVRA_TEMP_BASE=$work/temporary

# The packing benchmark's mixed corpus, so both measure the same files.
if [ ! -f "$corpus/.complete" ]; then
    rm -rf "$corpus"
    python3 "$here/make_corpus.py" "$corpus" mixed
fi
corpus_bytes=$(du -sb --exclude=.complete "$corpus" | cut -f1)
file_count=$(find "$corpus" -type f ! -name .complete | wc -l)

rm -f "$out/v.nv" "$out/v.zip"
printf '%s\n' "$password" | "$bench" pack "$corpus" --out "$out/v.nv" --compression fast --argon2 standard > "$out/pack.json"
(cd "$corpus" && 7zz a -tzip -mem=AES256 -mx=1 -p"$password" "$out/v.zip" . -x!.complete > /dev/null)
cat "$out/v.nv" "$out/v.zip" $(find "$corpus" -type f) > /dev/null  # warm the page cache alike

now() { date +%s.%N; }
elapsed() { python3 -c "print($2 - $1)"; }
median() { python3 -c 'import statistics, sys; print(statistics.median(float(x) for x in sys.argv[1:]))' "$@"; }
field() { python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); print(eval("d" + sys.argv[2]))' "$@"; }

declare -A samples
measure() {  # key command...
    local key=$1; shift
    local start end
    start=$(now)
    "$@"
    end=$(now)
    samples[$key]="${samples[$key]:-} $(elapsed "$start" "$end")"
}
for i in $(seq "$runs"); do
    rm -rf "$out/x-nuvra" "$out/x-7zz"
    measure open sh -c "printf '%s\n' '$password' | '$bench' open '$out/v.nv' > '$out/open.json'"
    measure verify sh -c "printf '%s\n' '$password' | '$bench' verify '$out/v.nv' > '$out/verify.json'"
    measure extract sh -c "printf '%s\n' '$password' | '$bench' extract '$out/v.nv' '$out/x-nuvra' > '$out/extract.json'"
    if [ -n "$baseline" ]; then
        rm -rf "$out/x-base"
        measure extract-base sh -c "printf '%s\n' '$password' | '$baseline' extract '$out/v.nv' '$out/x-base' > '$out/extract-base.json'"
    fi
    measure 7zz-t 7zz t -p"$password" "$out/v.zip" > /dev/null
    measure 7zz-x 7zz x -p"$password" -o"$out/x-7zz" "$out/v.zip" > /dev/null
done
diff -r -x .complete "$corpus" "$out/x-nuvra/corpus" > /dev/null && echo "nuvra extract: equal to the corpus"
diff -r -x .complete "$corpus" "$out/x-7zz" > /dev/null && echo "7zz x: equal to the corpus"

declare -A t
keys="open verify extract ${baseline:+extract-base }7zz-t 7zz-x"
for key in $keys; do t[$key]=$(median ${samples[$key]}); done
ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }
echo "corpus: $file_count files, $corpus_bytes bytes; $(nproc) cores; vault $(stat -c %s "$out/v.nv") bytes, zip $(stat -c %s "$out/v.zip") bytes"
echo "median wall-clock seconds of $runs runs (whole process, key derivation included):"
for key in $keys; do printf '  %-8s %8.3f\n' "$key" "${t[$key]}"; done
echo "time ratios (nuvra / 7zz; below 1 means nuvra is faster):"
echo "  open (catalog)           vs 7zz t: $(ratio "${t[open]}" "${t[7zz-t]}")"
echo "  verify (decrypt+verify)  vs 7zz t: $(ratio "${t[verify]}" "${t[7zz-t]}")"
echo "  extract (decrypt+verify+extract) vs 7zz x: $(ratio "${t[extract]}" "${t[7zz-x]}")"
if [ -n "$baseline" ]; then
    echo "  baseline extract         vs 7zz x: $(ratio "${t[extract-base]}" "${t[7zz-x]}")"
    echo "  extract / baseline extract:        $(ratio "${t[extract]}" "${t[extract-base]}")"
    echo "baseline extract phases (last run):  $(field "$out/extract-base.json" '["seconds"]')"
fi
echo "nuvra-bench extract phases (last run): $(field "$out/extract.json" '["seconds"]')"
echo "nuvra-bench open phases (last run):    $(field "$out/open.json" '["seconds"]')"
python3 - "$out/extract.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))["seconds"]
total = s["total"]
print("share of extract's wall-clock time by phase (verify and extract are one pass: the same seconds):")
for name, key in [("key derivation (Argon2id)", "keyDerivation"), ("MAC walk (catalog road)", "mac"),
                  ("decryption (AES-GCM + MAC)", "decryption"), ("writing the decrypted ZIP", "writing"),
                  ("extract (inflate, CRC-32, SHA-256, write)", "extract")]:
    print("  %-36s %6.3f s %5.1f %%" % (name, s[key], 100 * s[key] / total))
PY

# Where the CPU goes inside the phases, from perf samples of one more extract (inclusive shares).
if command -v perf >/dev/null && [ "${NUVRA_BENCH_PERF:-1}" = 1 ]; then
    rm -rf "$out/x-perf"
    printf '%s\n' "$password" | perf record -q -F 250 --call-graph dwarf,16384 -o "$out/perf.data" -- \
        "$bench" extract "$out/v.nv" "$out/x-perf" > /dev/null 2>&1
    rm -rf "$out/x-perf"
    {
        perf report -i "$out/perf.data" --stdio --children -g none --sort symbol 2>/dev/null
        echo "=== by library"
        perf report -i "$out/perf.data" --stdio --no-children --sort dso 2>/dev/null
    } | python3 -c '
import re, sys
stages = [
    ("MAC (HMAC-SHA-512)", [r"nuvra::ArchiveMessageAuthenticator::update$"]),
    ("decryption (AES-256-GCM open)", [r"nuvra::AesGcmCipher::open$"]),
    ("inflate (zlib)", [r"^inflate$"]),
    ("hashing (SHA-256 of files)", [r"SHA256_Update$", r"nuvra::Sha256Hasher::update$"]),
    ("hashing (CRC-32)", [r"crc32_z$", r"^crc32$"]),
    ("file reads", [r"nuvra::FileHandle::read$"]),
    ("file writes", [r"nuvra::FileHandle::write$", r"nuvra::FileService::writeAll$"]),
]
shares = {name: 0.0 for name, _ in stages}
argon2 = 0.0
by_library = False
for line in sys.stdin:
    if line.startswith("=== by library"):
        by_library = True
        continue
    if by_library:
        m = re.match(r"\s*([\d.]+)%\s+(\S+)", line)
        if m and m.group(2).startswith("libargon2"):
            argon2 += float(m.group(1))
        continue
    m = re.match(r"\s*([\d.]+)%\s+[\d.]+%\s+\[[.k]\]\s+(\S+)", line)
    if not m:
        continue
    for name, patterns in stages:
        if any(re.search(p, m.group(2)) for p in patterns):
            shares[name] = max(shares[name], float(m.group(1)))
print("share of CPU samples by stage (extract):")
print("  %-32s %5.1f %%" % ("key derivation (Argon2id)", argon2))
for name, _ in stages:
    print("  %-32s %5.1f %%" % (name, shares[name]))
'
fi
