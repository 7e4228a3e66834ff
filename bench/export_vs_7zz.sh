#!/usr/bin/env bash
# The engine's whole-vault export of a 10,000-file vault (open, decrypt, extract, verify every file against
# the manifest by size and SHA-256) against `7zz x` of the equivalent AES-256 ZIP, and the engine's in-memory
# preview of a 16 MiB item of a large vault (time to the bytes in memory) against `7zz e -so` of that item
# from the equivalent AES-256 ZIP, all in the same run.
#
#   bench/export_vs_7zz.sh [build-dir] [work-dir]
#
# NUVRA_LARGE_GIB sizes the large vault (default 2); NUVRA_BENCH_RUNS the runs per measure (default 3).
set -euo pipefail

build=$(realpath "${1:-build}")
work=$(realpath -m "${2:-${TMPDIR:-/tmp}/nuvra-export-bench}")
bench=$build/bench/nuvra-bench/nuvra-bench
password='correct horse battery staple'
runs=${NUVRA_BENCH_RUNS:-3}
large_gib=${NUVRA_LARGE_GIB:-2}
[ -x "$bench" ] || { echo "build nuvra-bench first ($bench)"; exit 1; }
command -v 7zz >/dev/null || { echo "7zz is missing (scripts/setup.sh installs it)"; exit 1; }
mkdir -p "$work"
export NUVRA_TEMP_BASE=$work/temporary

now() { date +%s.%N; }
elapsed() { python3 -c "print($2 - $1)"; }
median() { python3 -c 'import statistics, sys; print(statistics.median(float(x) for x in sys.argv[1:]))' "$@"; }
field() { python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); print(eval("d" + sys.argv[2]))' "$@"; }
ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }
declare -A samples
note() { samples[$1]="${samples[$1]:-} $2"; }
measure() {  # key command...
    local key=$1 start end
    shift
    start=$(now)
    "$@"
    end=$(now)
    note "$key" "$(elapsed "$start" "$end")"
}

# --- 10,000 files in 100 folders: text, some incompressible data, 1 to 24 KiB each (deterministic).
small=$work/corpus-10k
if [ ! -f "$small/.complete" ]; then
    rm -rf "$small"
    python3 - "$small" <<'PY'
import os, random, sys
root = sys.argv[1]
rng = random.Random(17)
words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9))) for _ in range(3000)]
for folder in range(100):
    path = os.path.join(root, "d%03d" % folder, "alt" if folder % 3 == 0 else "")
    os.makedirs(path, exist_ok=True)
    for n in range(100):
        size = rng.randint(1024, 24 * 1024)
        if n % 4 == 0:
            data = rng.randbytes(size)
        else:
            data = b" ".join(rng.choices(words, k=size // 5))[:size]
        with open(os.path.join(path, "f%03d.txt" % n), "wb") as f:
            f.write(data)
open(os.path.join(root, ".complete"), "w").close()
PY
fi
out=$work/export
rm -rf "$out"
mkdir -p "$out"
printf '%s\n' "$password" | "$bench" pack "$small" --out "$out/v.nv" --compression fast --argon2 standard > /dev/null
(cd "$small" && 7zz a -tzip -mem=AES256 -mx=1 -p"$password" "$out/v.zip" . -x!.complete > /dev/null)
file_count=$(find "$small" -type f ! -name .complete | wc -l)
small_bytes=$(du -sb --exclude=.complete "$small" | cut -f1)
cat "$out/v.nv" "$out/v.zip" > /dev/null

for i in $(seq "$runs"); do
    rm -rf "$out/x-nuvra" "$out/x-7zz"
    printf '%s\n' "$password" | "$bench" export "$out/v.nv" "$out/x-nuvra" > "$out/export.json"
    note open "$(field "$out/export.json" '["openSeconds"]')"
    note export "$(field "$out/export.json" '["first"]["seconds"]')"
    note export-again "$(field "$out/export.json" '["again"]["seconds"]')"
    measure 7zz-x 7zz x -p"$password" -o"$out/x-7zz" "$out/v.zip" > /dev/null
done
exported=$(field "$out/export.json" '["first"]["folder"]')
diff -r -x .complete "$small" "$exported/corpus-10k" > /dev/null && echo "nuvra export: equal to the corpus"
diff -r -x .complete "$small" "$out/x-7zz" > /dev/null && echo "7zz x: equal to the corpus"
rm -rf "$out/x-nuvra" "$out/x-7zz"

# --- A large vault of incompressible data with one 16 MiB item among its files.
large=$work/corpus-large
rm -rf "$large"
mkdir -p "$large/big" "$large/Resimler"
head -c 16777216 /dev/urandom > "$large/Resimler/foto.bin"
pieces=$((large_gib * 8))
for n in $(seq "$pieces"); do head -c 134217728 /dev/urandom > "$large/big/part$n.bin"; done
printf '%s\n' "$password" | "$bench" pack "$large" --out "$out/large.nv" --compression fast --argon2 standard > /dev/null
(cd "$large" && 7zz a -tzip -mem=AES256 -mx=0 -p"$password" "$out/large.zip" . > /dev/null)
large_bytes=$(stat -c %s "$out/large.nv")
rm -rf "$large"
cat "$out/large.nv" > /dev/null
for i in $(seq "$runs"); do
    printf '%s\n' "$password" | "$bench" preview "$out/large.nv" corpus-large/Resimler/foto.bin > "$out/preview.json"
    note preview "$(field "$out/preview.json" '["seconds"]')"
    note preview-open "$(field "$out/preview.json" '["openSeconds"]')"
    measure 7zz-e 7zz e -so -p"$password" "$out/large.zip" Resimler/foto.bin > /dev/null
done

declare -A t
keys="open export export-again 7zz-x preview-open preview 7zz-e"
for key in $keys; do t[$key]=$(median ${samples[$key]}); done
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
echo "10k vault: $file_count files, $small_bytes bytes; vault $(stat -c %s "$out/v.nv") bytes, zip $(stat -c %s "$out/v.zip") bytes"
echo "large vault: $large_bytes bytes, item 16,777,216 bytes"
echo "median seconds of $runs runs:"
for key in $keys; do printf '  %-13s %8.3f\n' "$key" "${t[$key]}"; done
echo "ratios (nuvra / 7zz; below 1 means nuvra is faster):"
echo "  open + export (decrypt, extract, SHA-256 verify) vs 7zz x:  $(ratio "$(python3 -c "print(${t[open]} + ${t[export]})")" "${t[7zz-x]}")"
echo "  export alone (after opening)                     vs 7zz x:  $(ratio "${t[export]}" "${t[7zz-x]}")"
echo "  export from the working archive                  vs 7zz x:  $(ratio "${t[export-again]}" "${t[7zz-x]}")"
echo "  open + preview of 16 MiB                         vs 7zz e:  $(ratio "$(python3 -c "print(${t[preview-open]} + ${t[preview]})")" "${t[7zz-e]}")"
echo "  preview alone (after opening)                    vs 7zz e:  $(ratio "${t[preview]}" "${t[7zz-e]}")"
rm -f "$out/large.nv" "$out/large.zip"
