#!/usr/bin/env bash
# Packs and extracts corpora with nuvra-bench and with 7-Zip's AES-256 ZIP, in alternating rounds, and prints
# the medians as ratios: pack "Hızlı" / `7zz -mx=1`, pack "Normal" / `7zz -mx=5`, pack "Maksimum" / `7zz -mx=9`,
# extract / `7zz x`, with output sizes and their ratios, peak RSS (nuvra-bench's own report, 7-Zip's from
# getrusage) and each nuvra run's floor (the MAC pass, plus the final sync, plus the longer of key derivation
# and the sealing pass, as the tool reports them; the sealing pass is one AES-GCM pass over the same bytes,
# which the MAC pass stands in for); then a small vault with a hidden volume against its main volume alone
# (the three keys derive side by side), one single-threaded run of each level against `7zz -mmt=1`, and where
# nuvra-bench's time goes (perf samples by stage).
#
#   bench/pack_vs_7zz.sh [build-dir] [work-dir]
#
# The corpora (bench/make_corpus.py: "mixed", about 313 MB, "incompressible", about 200 MB, three quarters
# random bytes, and "real", about 660 MB of this system's headers, package documentation and largest shared
# libraries) are generated once into <work-dir> and reused. Settings:
#   NUVRA_BENCH_RUNS=3         alternating rounds per corpus (medians are quoted)
#   NUVRA_BENCH_CORPORA="mixed incompressible real"
#   NUVRA_BENCH_SINGLE=1       the single-threaded runs (0 skips them: 7-Zip's -mx=9 -mmt=1 alone takes minutes)
#   NUVRA_BENCH_HIDDEN=1       the hidden-volume runs
#   NUVRA_BENCH_PERF=1         the perf profile of one more "Hızlı" pack, by thread and stage
#   NUVRA_BASELINE_BUILD=dir   also times that build's pack and extract in the same rounds, for a before/after
set -euo pipefail

here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build}")
work=$(realpath -m "${2:-${TMPDIR:-/tmp}/nuvra-pack-bench}")
bench=$build/bench/nuvra-bench/nuvra-bench
baseline=${NUVRA_BASELINE_BUILD:+$(realpath "$NUVRA_BASELINE_BUILD")/bench/nuvra-bench/nuvra-bench}
out=$work/out
password='correct horse battery staple'
runs=${NUVRA_BENCH_RUNS:-3}
corpora=${NUVRA_BENCH_CORPORA:-mixed incompressible real}
[ -x "$bench" ] || { echo "build nuvra-bench first ($bench)"; exit 1; }
command -v 7zz >/dev/null || { echo "7zz is missing (scripts/setup.sh installs it)"; exit 1; }
mkdir -p "$work" "$out"
export NUVRA_TEMP_BASE=$work/temporary

corpus_of() { echo "$work/corpus-$1"; }
for kind in $corpora; do
    corpus=$(corpus_of "$kind")
    [ "$kind" = mixed ] && [ -f "$work/corpus/.complete" ] && [ ! -e "$corpus" ] && mv "$work/corpus" "$corpus"
    if [ ! -f "$corpus/.complete" ]; then
        rm -rf "$corpus"
        python3 "$here/make_corpus.py" "$corpus" "$kind"
    fi
done

# Runs a command with the password on standard input; prints "wall-seconds peak-RSS-KiB".
timed() {
    python3 - "$password" "$@" <<'PY'
import resource, subprocess, sys, time
password, command = sys.argv[1], sys.argv[2:]
start = time.monotonic()
# Twice the password: the second line is a hidden volume's, where there is one.
result = subprocess.run(command, input=(password + "\n" + password + " hidden\n").encode(), stdout=subprocess.PIPE)
wall = time.monotonic() - start
if result.returncode != 0:
    sys.exit(f"{command[0]} failed: {result.returncode}")
sys.stdout.buffer.write(result.stdout)
sys.stderr.write(f"{wall:.4f} {resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}\n")
PY
}

declare -A samples rss size floors
record() {  # key command... (the command's output goes to $out/<key>.json)
    local key=$1; shift
    local figures
    figures=$( { timed "$@" > "$out/$key.json"; } 2>&1 | tail -1)
    samples[$key]="${samples[$key]:-} ${figures% *}"
    rss[$key]=$(( ${figures#* } > ${rss[$key]:-0} ? ${figures#* } : ${rss[$key]:-0} ))
}
# The floor of a nuvra run from its phases: the MAC pass, the final sync and the longer of key derivation
# and the sealing pass (one pass over the same bytes as the MAC's); and its own peak RSS.
record_floor() {  # key
    local floor
    floor=$(python3 -c '
import json, sys
s = json.load(open(sys.argv[1]))["seconds"]
sync = s.get("sync", s.get("finishing", 0.0))
print(s["mac"] + sync + max(s["keyDerivation"], s["mac"]))' "$out/$1.json")
    floors[$1]="${floors[$1]:-} $floor"
    local own
    own=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1])).get("peakRSSKiB", 0))' "$out/$1.json")
    rss[$1]=$(( own > ${rss[$1]:-0} ? own : ${rss[$1]:-0} ))
}
pack() {  # key build-binary corpus level [threads [pack options...]]
    local key=$1 binary=$2 corpus=$3 level=$4 threads=${5:-}
    shift $(( $# < 5 ? $# : 5 ))
    rm -f "$out/$key.nv"
    NUVRA_DEFLATE_THREADS=$threads record "$key" "$binary" pack "$corpus" --out "$out/$key.nv" --compression "$level" \
        --argon2 standard "$@"
    record_floor "$key"
    size[$key]=$(stat -c %s "$out/$key.nv")
}
extract() {  # key build-binary vault
    local key=$1 binary=$2 vault=$3
    rm -rf "$out/$key.d"
    record "$key" "$binary" extract "$vault" "$out/$key.d"
    record_floor "$key"
}
zip7() {  # key corpus -mx... [-mmt=1]
    local key=$1 corpus=$2; shift 2
    rm -f "$out/$key.zip"
    cd "$corpus"
    record "$key" 7zz a -tzip -mem=AES256 -p"$password" "$@" "$out/$key.zip" . -x!.complete
    cd - > /dev/null
    size[$key]=$(stat -c %s "$out/$key.zip")
}
unzip7() {  # key zip
    rm -rf "$out/$1.d"
    record "$1" 7zz x -p"$password" -o"$out/$1.d" "$2"
}

median() { python3 -c 'import statistics, sys; print(statistics.median(float(x) for x in sys.argv[1:]))' "$@"; }
ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }
ratio3() { python3 -c "print(f'{$1 / $2:.3f}')"; }

echo "$(nproc) cores; median of $runs alternating rounds per corpus (the machine is shared: expect noise)"
echo "load average (1, 5, 15 min) at the start: $(cut -d" " -f1-3 /proc/loadavg)"
for kind in $corpora; do
    corpus=$(corpus_of "$kind")
    find "$corpus" -type f -exec cat {} + > /dev/null  # warm the page cache for every run alike
    for i in $(seq "$runs"); do
        pack "$kind-fast" "$bench" "$corpus" fast
        zip7 "$kind-7zz-mx1" "$corpus" -mx=1
        pack "$kind-normal" "$bench" "$corpus" normal
        zip7 "$kind-7zz-mx5" "$corpus" -mx=5
        pack "$kind-max" "$bench" "$corpus" max
        zip7 "$kind-7zz-mx9" "$corpus" -mx=9
        extract "$kind-extract" "$bench" "$out/$kind-fast.nv"
        unzip7 "$kind-7zz-x" "$out/$kind-7zz-mx1.zip"
        if [ -n "$baseline" ]; then
            pack "$kind-base-fast" "$baseline" "$corpus" fast
            pack "$kind-base-normal" "$baseline" "$corpus" normal
            extract "$kind-base-extract" "$baseline" "$out/$kind-base-fast.nv"
        fi
    done
    # Contents, not names: names that differ only in letter case are packed as "name (2).ext" beside each
    # other, as every vault does, where the corpus holds both (the real one has such headers).
    contents() { (cd "$1" && find . -type f ! -name .complete -exec sha256sum {} + | cut -d" " -f1 | sort); }
    cmp -s <(contents "$corpus") <(contents "$out/$kind-extract.d/$(basename "$corpus")") ||
        { echo "nuvra extract of $kind differs from the corpus"; exit 1; }

    declare -A t f
    keys="fast 7zz-mx1 normal 7zz-mx5 max 7zz-mx9 extract 7zz-x${baseline:+ base-fast base-normal base-extract}"
    for key in $keys; do
        t[$key]=$(median ${samples[$kind-$key]})
        [ -n "${floors[$kind-$key]:-}" ] && f[$key]=$(median ${floors[$kind-$key]}) || f[$key]=
    done
    echo
    echo "$kind: $(find "$corpus" -type f ! -name .complete | wc -l) files, $(du -sb --exclude=.complete "$corpus" | cut -f1) bytes"
    printf '  %-15s %8s %8s %7s %10s %12s\n' run seconds floor /floor "RSS MiB" bytes
    for key in $keys; do
        printf '  %-15s %8.3f %8s %7s %10d %12s\n' "$key" "${t[$key]}" \
            "${f[$key]:+$(printf %.3f "${f[$key]}")}" "${f[$key]:+$(ratio "${t[$key]}" "${f[$key]}")}" \
            $(( ${rss[$kind-$key]} / 1024 )) "${size[$kind-$key]:-}"
    done
    echo "  time ratios (below 1: nuvra is faster):"
    echo "    pack Hızlı  / 7zz -mx=1: $(ratio "${t[fast]}" "${t[7zz-mx1]}")"
    echo "    pack Normal / 7zz -mx=5: $(ratio "${t[normal]}" "${t[7zz-mx5]}")"
    echo "    pack Maksimum / 7zz -mx=9: $(ratio "${t[max]}" "${t[7zz-mx9]}")"
    echo "    extract     / 7zz x:     $(ratio "${t[extract]}" "${t[7zz-x]}")"
    if [ -n "$baseline" ]; then
        echo "    baseline: pack Hızlı / 7zz -mx=1 $(ratio "${t[base-fast]}" "${t[7zz-mx1]}"), pack Normal / 7zz -mx=5" \
            "$(ratio "${t[base-normal]}" "${t[7zz-mx5]}"), extract / 7zz x $(ratio "${t[base-extract]}" "${t[7zz-x]}")"
    fi
    echo "  size ratios (below 1: nuvra is smaller): Hızlı / -mx=1 $(ratio3 "${size[$kind-fast]}" "${size[$kind-7zz-mx1]}")," \
        "Normal / -mx=5 $(ratio3 "${size[$kind-normal]}" "${size[$kind-7zz-mx5]}")," \
        "Maksimum / -mx=9 $(ratio3 "${size[$kind-max]}" "${size[$kind-7zz-mx9]}")"
    echo "  phases of the last runs:"
    for key in fast normal max extract; do echo "    $key $(python3 -c 'import json, sys; print(json.dumps(json.load(open(sys.argv[1]))["seconds"]))' "$out/$kind-$key.json")"; done
    unset t f
done

echo
echo "load average (1, 5, 15 min) after the rounds: $(cut -d" " -f1-3 /proc/loadavg)"

# A small vault, so that key derivation weighs: with a hidden volume it derives three keys (outer, hidden,
# descriptor), alone one; side by side the three should cost about one.
if [ "${NUVRA_BENCH_HIDDEN:-1}" = 1 ]; then
    small=$work/hidden-main hidden=$work/hidden-volume
    if [ ! -f "$small/.complete" ]; then
        rm -rf "$small" "$hidden"
        mkdir -p "$small" "$hidden"
        cp -r "$here/../zelvo_software/Vault" "$small/"
        cp -r "$here/../zelvo_software/Models" "$hidden/"
        touch "$small/.complete"
    fi
    for i in $(seq "$runs"); do
        pack hv-alone "$bench" "$small" fast
        pack hv-hidden "$bench" "$small" fast "" --hidden "$hidden"
    done
    echo
    echo "hidden volume: $(du -sb "$small" | cut -f1) bytes main, $(du -sb "$hidden" | cut -f1) bytes hidden, Hızlı," \
        "median of $runs alternating runs:"
    for key in hv-alone hv-hidden; do
        printf '  %-10s %8.3f s, key derivation %s s\n' "$key" "$(median ${samples[$key]})" \
            "$(python3 -c 'import json, sys; print(round(json.load(open(sys.argv[1]))["seconds"]["keyDerivation"], 3))' "$out/$key.json")"
    done
    echo "  with hidden / alone: $(ratio "$(median ${samples[hv-hidden]})" "$(median ${samples[hv-alone]})")"
fi

if [ "${NUVRA_BENCH_SINGLE:-1}" = 1 ]; then
    corpus=$(corpus_of mixed)
    pack st-fast "$bench" "$corpus" fast 1
    zip7 st-7zz-mx1 "$corpus" -mx=1 -mmt=1
    pack st-normal "$bench" "$corpus" normal 1
    zip7 st-7zz-mx5 "$corpus" -mx=5 -mmt=1
    pack st-max "$bench" "$corpus" max 1
    zip7 st-7zz-mx9 "$corpus" -mx=9 -mmt=1
    echo
    echo "single-threaded on mixed, one run each (NUVRA_DEFLATE_THREADS=1 against 7zz -mmt=1):"
    for key in fast 7zz-mx1 normal 7zz-mx5 max 7zz-mx9; do printf '  %-10s %8.3f\n' "$key" ${samples[st-$key]}; done
    echo "  Hızlı / -mx=1 -mmt=1: $(ratio ${samples[st-fast]} ${samples[st-7zz-mx1]})," \
        "Normal / -mx=5 -mmt=1: $(ratio ${samples[st-normal]} ${samples[st-7zz-mx5]})," \
        "Maksimum / -mx=9 -mmt=1: $(ratio ${samples[st-max]} ${samples[st-7zz-mx9]})"
fi

# Where the time goes, by thread and stage, from perf samples of one more "Hızlı" run (bench/perf_stages.py
# names every sample: the libraries' inner loops carry no symbols, so DWARF call chains lead to our callers).
if command -v perf >/dev/null && [ "${NUVRA_BENCH_PERF:-1}" = 1 ]; then
    corpus=$(corpus_of mixed)
    rm -f "$out/perf.nv"
    printf '%s\n' "$password" | perf record -q -F 250 --call-graph dwarf,16384 -o "$out/perf.data" -- \
        "$bench" pack "$corpus" --out "$out/perf.nv" --compression fast --argon2 standard > /dev/null 2>&1
    rm -f "$out/perf.nv"
    echo
    echo "perf profile of one more pack Hızlı of mixed:"
    perf script -i "$out/perf.data" -F comm,tid,ip,sym,dso 2>/dev/null | python3 "$here/perf_stages.py"
fi
