#!/usr/bin/env bash
# Scrubs a 1 GiB MPEG-4 movie with Nuvra (bench/movie_scrub_bench) and copies it with
# `ffmpeg -i in.mp4 -map 0 -map_metadata -1 -c copy out.mp4`, alternately, three times each, in the same
# run; prints each time and the ratio of the medians (goal: Nuvra within 1.2x of ffmpeg).
#
#   bench/movie_scrub_vs_ffmpeg.sh [build-dir] [work-dir]
#
# The movie (a 720p test pattern with a tone, title and location, looped to 1 GiB) is made once into
# <work-dir>/in.mp4 and reused by later runs.
set -euo pipefail

build=$(realpath "${1:-build}")
work=$(realpath -m "${2:-${TMPDIR:-/tmp}/nuvra-movie-bench}")
bench=$build/bench/movie_scrub_bench
[ -x "$bench" ] || { echo "build movie_scrub_bench first ($bench)"; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is missing (scripts/setup.sh installs it)"; exit 1; }
mkdir -p "$work"
input=$work/in.mp4

if [ ! -f "$work/.complete" ]; then
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=30 \
        -f lavfi -i sine=frequency=440:sample_rate=48000 -t 20 -c:v mpeg4 -q:v 1 -c:a aac -b:a 192k \
        "$work/clip.mp4"
    ffmpeg -hide_banner -loglevel error -y -stream_loop -1 -i "$work/clip.mp4" -map 0 -c copy \
        -metadata title="Holiday" -metadata location="+48.8577+002.2950/" -fs 1073741824 "$input"
    rm -f "$work/clip.mp4"
    touch "$work/.complete"
fi
echo "input: $(stat -c %s "$input") bytes"

# Wall-clock seconds of one command; its output goes to <work-dir>/last.log.
seconds() { local start end; start=$(date +%s.%N); "$@" >"$work/last.log" 2>&1; end=$(date +%s.%N); echo "$end - $start" | bc; }

nuvra_times=() ffmpeg_times=()
for round in 1 2 3; do
    rm -f "$work/ffmpeg.mp4" "$work/nuvra.mp4"
    t=$(seconds ffmpeg -hide_banner -loglevel error -y -i "$input" -map 0 -map_metadata -1 -c copy "$work/ffmpeg.mp4")
    ffmpeg_times+=("$t")
    rm -f "$work/ffmpeg.mp4"
    t=$(seconds env NUVRA_MOVIE_BENCH_INPUT="$input" NUVRA_MOVIE_BENCH_OUTPUT="$work/nuvra.mp4" "$bench")
    nuvra_times+=("$t")
    echo "round $round: ffmpeg ${ffmpeg_times[-1]} s, nuvra ${nuvra_times[-1]} s"
done
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
f=$(median "${ffmpeg_times[@]}")
n=$(median "${nuvra_times[@]}")
echo "median: ffmpeg $f s, nuvra $n s, ratio $(echo "scale=3; $n / $f" | bc)"
rm -f "$work/nuvra.mp4"
