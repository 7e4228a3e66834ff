#!/usr/bin/env bash
# Times a whole create-and-verify through the engine's flow (`nuvra-bench create --verify inline`) against
# 7-Zip's AES-256 ZIP followed by its test of the result (`7zz a -tzip -mem=AES256 -mx=1`, then `7zz t`), in
# alternating rounds on the same corpus, and prints the medians and their ratio; then a batch of 50 tiny roots
# under each Argon2id mode, whose per-vault time is bound by the key derivations (one to write, one to verify).
#
#   bench/create_vs_7zz.sh [build-dir] [work-dir]
#
# The corpus (bench/make_corpus.py "mixed", about 313 MB) is generated once into <work-dir> and reused.
#   NUVRA_BENCH_RUNS=3              alternating rounds (medians are quoted)
#   NUVRA_BENCH_COMPRESSION=Hızlı   the vault's compression (Hızlı is the level 7-Zip's -mx=1 stands beside)
#   NUVRA_BENCH_BATCH_MODES="standard high maximum"
set -euo pipefail

here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build}")
work=$(realpath -m "${2:-${TMPDIR:-/tmp}/nuvra-create-bench}")
bench=$build/bench/nuvra-bench/nuvra-bench
password='correct horse battery staple'
runs=${NUVRA_BENCH_RUNS:-3}
compression=${NUVRA_BENCH_COMPRESSION:-Hızlı}
modes=${NUVRA_BENCH_BATCH_MODES-standard high maximum}  # set empty to skip the batches
[ -x "$bench" ] || { echo "build nuvra-bench first ($bench)"; exit 1; }
command -v 7zz >/dev/null || { echo "7zz is missing (scripts/setup.sh installs it)"; exit 1; }
mkdir -p "$work/out"
export NUVRA_TEMP_BASE=$work/temporary
corpus=$work/corpus-mixed
if [ ! -f "$corpus/.complete" ]; then
    rm -rf "$corpus"
    python3 "$here/make_corpus.py" "$corpus" mixed
    touch "$corpus/.complete"
fi

seconds() { python3 -c 'import sys,time; print(f"{time.monotonic():.4f}")'; }
median() { python3 -c 'import statistics,sys; print(f"{statistics.median(float(x) for x in sys.argv[1:]):.3f}")' "$@"; }

nuvra=() sevenzip=() test7=()
for round in $(seq "$runs"); do
    rm -f "$work/out/"*
    start=$(seconds)
    printf '%s\n' "$password" | "$bench" create "$corpus" --out "$work/out/corpus.nv" --verify inline \
        --compression "$compression" > "$work/out/create.json" 2>/dev/null
    end=$(seconds)
    nuvra+=("$(python3 -c "print($end - $start)")")
    start=$(seconds)
    7zz a -tzip -mem=AES256 -mx=1 "-p$password" "$work/out/corpus.zip" "$corpus" > /dev/null
    middle=$(seconds)
    7zz t "-p$password" "$work/out/corpus.zip" > /dev/null
    end=$(seconds)
    sevenzip+=("$(python3 -c "print($end - $start)")")
    test7+=("$(python3 -c "print($end - $middle)")")
    echo "round $round: nuvra ${nuvra[-1]} s, 7zz a+t ${sevenzip[-1]} s ($(cat "$work/out/create.json" | python3 -c 'import json,sys; d=json.load(sys.stdin); print(d["bytesIn"], "->", d["bytesOut"], "bytes")'), zip $(stat -c %s "$work/out/corpus.zip") bytes)"
done
if [ "$runs" -gt 0 ]; then
n=$(median "${nuvra[@]}"); z=$(median "${sevenzip[@]}"); t=$(median "${test7[@]}")
echo "create+verify inline ($compression): median $n s; 7zz a -mx=1 + 7zz t: median $z s (of which t $t s); ratio $(python3 -c "print(f'{$n/$z:.2f}')")"
fi

# 50 tiny roots: one vault each, written and verified inline.
tiny=$work/tiny
if [ ! -d "$tiny" ]; then
    mkdir -p "$tiny"
    for i in $(seq -w 1 50); do printf 'kök %s\n' "$i" > "$tiny/root-$i.txt"; done
fi
for mode in $modes; do
    rm -rf "$work/batch" && mkdir -p "$work/batch"
    printf '%s\n' "$password" | "$bench" create "$tiny"/root-*.txt --batch "$work/batch" --verify inline \
        --argon2 "$mode" 2>/dev/null |
        python3 -c 'import json,sys; d=json.load(sys.stdin); s=d["seconds"]; v, m = d["vaults"], d["argon2"]
print("batch of %d tiny roots, %s: %.2f s, %.0f ms per vault" % (v, m, s["total"], s["perVault"] * 1000))'
done
