#!/usr/bin/env bash
# Scrubs the same JPEG photos (about 3 MB each, with Exif, GPS and XMP) losslessly with our picture scrubber
# and with `exiftool -all= -overwrite_original` on copies of them, in the same run, and prints both times
# and their ratio as JSON.
#
#   bench/picture_scrub_vs_exiftool.sh [build-dir] [work-dir] [count]
#
# The photos (default 500) are generated once into <work-dir>/photos from a few noisy 12-megapixel bases
# and reused by later runs. Both sides read warm files and write into the same file system; dirty pages are
# written back before each side starts, so neither pays for the other's writes.
set -euo pipefail

build=$(realpath "${1:-build}")
work=$(realpath -m "${2:-${TMPDIR:-/tmp}/nuvra-picture-bench}")
count=${3:-500}
scrub=$build/bench/picture-scrub/picture-scrub
photos=$work/photos
[ -x "$scrub" ] || { echo "build picture-scrub first ($scrub)"; exit 1; }
command -v exiftool >/dev/null || { echo "exiftool is missing (scripts/setup.sh installs it)"; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick is missing (scripts/setup.sh installs it)"; exit 1; }
mkdir -p "$work"

if [ ! -f "$photos/.complete-$count" ]; then
    rm -rf "$photos" && mkdir -p "$photos/bases"
    for i in 1 2 3 4; do
        convert -seed "$i" -size 800x600 plasma:fractal -resize '4000x3000!' -attenuate 0.5 +noise Gaussian \
            -quality 88 -sampling-factor 2x2 "$photos/bases/base$i.jpg" &
    done
    wait
    for ((n = 1; n <= count; n++)); do
        cp "$photos/bases/base$(( (n - 1) % 4 + 1 )).jpg" "$photos/IMG_$(printf %04d "$n").jpg"
    done
    exiftool -q -overwrite_original -Make=Nuvra -Model='Bench One' -Software='bench 1.0' \
        -DateTimeOriginal='2026:06:01 12:00:00' -ExposureTime=1/125 -FNumber=2.8 -ISO=200 -FocalLength=35 \
        -LensModel='Bench 35mm' -GPSLatitude=41.0082 -GPSLatitudeRef=N -GPSLongitude=28.9784 \
        -GPSLongitudeRef=E -GPSAltitude=40 -XMP:Creator='Someone' -XMP:Rating=4 -XMP:Subject='holiday' \
        -XMP:Description='a photo taken on a trip' "$photos"/IMG_*.jpg
    rm -rf "$photos/bases"
    touch "$photos/.complete-$count"
fi

ours=$work/ours
theirs=$work/exiftool
rm -rf "$ours" "$theirs" && mkdir -p "$ours" "$theirs"
cp "$photos"/IMG_*.jpg "$theirs/"
cat "$photos"/IMG_*.jpg "$theirs"/IMG_*.jpg >/dev/null  # both sides start from warm files
sync  # and neither pays for writing back what the other (or the copy) left dirty
total_bytes=$(du -cb "$photos"/IMG_*.jpg | tail -1 | cut -f1)

ours_json=$("$scrub" "$ours" "$photos"/IMG_*.jpg)
ours_seconds=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["seconds"])' "$ours_json")
sync

start=$(date +%s.%N)
exiftool -q -all= -overwrite_original "$theirs"/IMG_*.jpg
end=$(date +%s.%N)
theirs_seconds=$(python3 -c "print(round($end - $start, 3))")

# Both outputs must be free of the metadata that went in.
left=$( (exiftool -q -q -if '$GPSLatitude or $Make or $XMP:Creator' -p '$FileName' "$ours" "$theirs" || true) | wc -l)

python3 - "$count" "$total_bytes" "$ours_seconds" "$theirs_seconds" "$left" <<'PY'
import json, sys
count, total, ours, theirs, left = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
print(json.dumps({
    "photos": count,
    "megabytes": round(total / 1e6, 1),
    "nuvra_seconds": ours,
    "exiftool_seconds": theirs,
    "exiftool_over_nuvra": round(theirs / ours, 2) if ours > 0 else None,
    "nuvra_megabytes_per_second": round(total / 1e6 / ours, 1) if ours > 0 else None,
    "files_with_metadata_left": left,
}, indent=2))
PY
