#!/usr/bin/env bash
# Packs one generated corpus of about 300 MB (text, binaries, incompressible data, many small files) with
# nuvra-bench at "Hızlı" and "Normal", and with 7-Zip's AES-256 ZIP at -mx=1 and -mx=5, each with and
# without -mmt=1; prints the times as ratios, then where nuvra-bench's time goes (perf samples by stage).
#
#   bench/pack_vs_7zz.sh [build-dir] [work-dir]
#
# The corpus is generated once into <work-dir>/corpus (deterministic apart from the binaries, which are
# copied from this machine's /usr/lib and /usr/bin) and reused by later runs.
set -euo pipefail

build=$(realpath "${1:-build}")
work=$(realpath -m "${2:-${TMPDIR:-/tmp}/nuvra-pack-bench}")
bench=$build/bench/nuvra-bench/nuvra-bench
corpus=$work/corpus
out=$work/out
password='correct horse battery staple'
[ -x "$bench" ] || { echo "build nuvra-bench first ($bench)"; exit 1; }
command -v 7zz >/dev/null || { echo "7zz is missing (scripts/setup.sh installs it)"; exit 1; }
mkdir -p "$work" "$out"
export NUVRA_TEMP_BASE=$work/temporary

if [ ! -f "$corpus/.complete" ]; then
    rm -rf "$corpus"
    python3 - "$corpus" <<'PY'
import os, random, shutil, sys
root = sys.argv[1]
rng = random.Random(20261214)
MB = 1024 * 1024

# Text: words drawn with a Zipf-like law from a synthetic vocabulary compress about like prose.
syllables = ["ka", "sa", "ne", "ri", "to", "lu", "me", "da", "vo", "ze", "pi", "gu", "la", "ter", "ost", "an"]
vocabulary = ["".join(rng.choice(syllables) for _ in range(rng.randint(1, 4))) for _ in range(20000)]
weights = [1.0 / (i + 1) for i in range(len(vocabulary))]
def text(size):
    words = rng.choices(vocabulary, weights, k=size // 5 + 16)
    lines, line = [], []
    for w in words:
        line.append(w)
        if len(line) > rng.randint(8, 16):
            lines.append(" ".join(line).capitalize() + ".")
            line = []
    return ("\n".join(lines).encode() * 1)[:size]

os.makedirs(f"{root}/text/large")
for i in range(40):
    with open(f"{root}/text/large/doc{i:03}.txt", "wb") as f:
        f.write(text(2 * MB))
os.makedirs(f"{root}/text/small")
for i in range(3000):
    with open(f"{root}/text/small/note{i:04}.txt", "wb") as f:
        f.write(text(rng.randint(1000, 12000)))

# Binaries: real executables and libraries of this machine, up to 100 MB.
os.makedirs(f"{root}/binaries")
total = 0
for folder in ["/usr/lib/x86_64-linux-gnu", "/usr/bin", "/usr/lib"]:
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if total >= 100 * MB or not os.path.isfile(path) or os.path.islink(path):
            continue
        size = os.path.getsize(path)
        if 64 * 1024 <= size <= 16 * MB:
            shutil.copyfile(path, f"{root}/binaries/{name}")
            total += size

# Incompressible: random bytes, as in photos, videos and archives.
os.makedirs(f"{root}/random")
for i in range(10):
    with open(f"{root}/random/blob{i:02}.bin", "wb") as f:
        f.write(rng.randbytes(10 * MB))
open(f"{root}/.complete", "w").close()
PY
fi
rm -f "$corpus/.complete.size"
corpus_bytes=$(du -sb --exclude=.complete "$corpus" | cut -f1)
file_count=$(find "$corpus" -type f ! -name .complete | wc -l)
cat $(find "$corpus" -type f) > /dev/null  # warm the page cache for every run alike

seconds_of() { python3 -c 'import sys, time; print(f"{float(sys.argv[1]):.3f}")' "$1"; }
now() { date +%s.%N; }

declare -A time size
run_nuvra() {  # key level [deflate threads]
    rm -f "$out/$1.nv"
    local json
    json=$(printf '%s\n' "$password" | NUVRA_DEFLATE_THREADS=${3:-} "$bench" pack "$corpus" --out "$out/$1.nv" \
        --compression "$2" --argon2 standard)
    echo "$json" > "$out/$1.json"
    time[$1]=$(python3 -c 'import json, sys; print(json.load(sys.stdin)["seconds"]["total"])' <<< "$json")
    size[$1]=$(stat -c %s "$out/$1.nv")
}
run_7zz() {  # key -mx... [-mmt=1]
    local key=$1; shift
    rm -f "$out/$key.zip"
    local start end
    start=$(now)
    (cd "$corpus" && 7zz a -tzip -mem=AES256 -p"$password" "$@" "$out/$key.zip" . -x!.complete > /dev/null)
    end=$(now)
    time[$key]=$(python3 -c "print($end - $start)")
    size[$key]=$(stat -c %s "$out/$key.zip")
}

run_nuvra nuvra-fast fast
run_nuvra nuvra-normal normal
run_nuvra nuvra-fast-st fast 1
run_nuvra nuvra-normal-st normal 1
run_7zz 7zz-mx1-mt1 -mx=1 -mmt=1
run_7zz 7zz-mx5-mt1 -mx=5 -mmt=1
run_7zz 7zz-mx1 -mx=1
run_7zz 7zz-mx5 -mx=5

echo "corpus: $file_count files, $corpus_bytes bytes; $(nproc) cores"
printf '%-14s %9s %9s %12s\n' run seconds MB/s bytes
for key in nuvra-fast nuvra-fast-st 7zz-mx1-mt1 7zz-mx1 nuvra-normal nuvra-normal-st 7zz-mx5-mt1 7zz-mx5; do
    printf '%-14s %9.3f %9.1f %12s\n' "$key" "${time[$key]}" \
        "$(python3 -c "print($corpus_bytes / ${time[$key]} / 1e6)")" "${size[$key]}"
done
ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }
echo "time ratios (nuvra / 7zz; below 1 means nuvra is faster):"
echo "  single-threaded (NUVRA_DEFLATE_THREADS=1):"
echo "    Hızlı  vs -mx=1 -mmt=1: $(ratio "${time[nuvra-fast-st]}" "${time[7zz-mx1-mt1]}")"
echo "    Normal vs -mx=5 -mmt=1: $(ratio "${time[nuvra-normal-st]}" "${time[7zz-mx5-mt1]}")"
echo "  default (deflate on every core):"
echo "    Hızlı  vs -mx=1 -mmt=1: $(ratio "${time[nuvra-fast]}" "${time[7zz-mx1-mt1]}")   vs -mx=1: $(ratio "${time[nuvra-fast]}" "${time[7zz-mx1]}")"
echo "    Normal vs -mx=5 -mmt=1: $(ratio "${time[nuvra-normal]}" "${time[7zz-mx5-mt1]}")   vs -mx=5: $(ratio "${time[nuvra-normal]}" "${time[7zz-mx5]}")"
echo "size ratios (nuvra / 7zz):"
echo "  Hızlı  vs -mx=1: $(ratio "${size[nuvra-fast]}" "${size[7zz-mx1]}")   Normal vs -mx=5: $(ratio "${size[nuvra-normal]}" "${size[7zz-mx5]}")"
echo "nuvra-bench phases:"
for key in nuvra-fast nuvra-normal nuvra-fast-st nuvra-normal-st; do echo "  $key $(cat "$out/$key.json")"; done

# Where the time goes, by stage, from perf samples of one more "Normal" run. zlib, ISA-L and libcrypto carry no
# symbols for their inner loops, so samples are attributed through DWARF call chains to the entry points
# that our stages call (inclusive shares); Argon2id runs on its own lane threads and is counted by library.
if command -v perf >/dev/null && [ "${NUVRA_BENCH_PERF:-1}" = 1 ]; then
    rm -f "$out/perf.nv"
    printf '%s\n' "$password" | NUVRA_DEFLATE_THREADS=1 perf record -q -F 250 --call-graph dwarf,16384 -o "$out/perf.data" -- \
        "$bench" pack "$corpus" --out "$out/perf.nv" --compression normal --argon2 standard > /dev/null 2>&1
    rm -f "$out/perf.nv"
    {
        perf report -i "$out/perf.data" --stdio --children -g none --sort symbol 2>/dev/null
        echo "=== by library"
        perf report -i "$out/perf.data" --stdio --no-children --sort dso 2>/dev/null
    } | python3 -c '
import re, sys
stages = [
    ("compression (deflate)", [r"deflate$", r"^isal_deflate"]),
    ("hashing (SHA-256 of files)", [r"SHA256_Update$"]),
    ("hashing (CRC-32)", [r"crc32_z$", r"^crc32_gzip_refl"]),
    ("encryption (AES-256-GCM seal)", [r"nuvra::AesGcmCipher::seal$"]),
    ("MAC read-back (HMAC-SHA-512)", [r"nuvra::ContainerFileWriter::appendMAC$"]),
    ("file reads", [r"nuvra::FileHandle::read$"]),
    ("file writes", [r"nuvra::FileHandle::write$"]),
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
print("share of CPU samples by stage (Normal):")
print("  %-32s %5.1f %%" % ("key derivation (Argon2id)", argon2))
for name, _ in stages:
    print("  %-32s %5.1f %%" % (name, shares[name]))
'
fi
