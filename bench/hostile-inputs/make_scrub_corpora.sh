#!/usr/bin/env bash
# Makes the four metadata corpora whose audit and pack time the cost of reading files in a child process:
# 10 JPEG photos of 12 MP with Exif and GPS, 2,000 small PNG pictures with text chunks, one movie of about
# 600 MB with tags, and 30 PDF documents with an information dictionary and an XMP packet. Each goes into a
# folder of its own under <work-dir>, made once and kept for later runs.
#
#   bench/hostile-inputs/make_scrub_corpora.sh <work-dir>
set -euo pipefail

work=$(realpath -m "${1:?usage: make_scrub_corpora.sh <work-dir>}")
for tool in convert exiftool ffmpeg python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
mkdir -p "$work"

photos=$work/photos
if [ ! -f "$photos/.complete" ]; then
    rm -rf "$photos" && mkdir -p "$photos"
    for i in 1 2 3 4 5 6 7 8 9 10; do
        convert -seed "$i" -size 800x600 plasma:fractal -resize '4000x3000!' -attenuate 0.5 +noise Gaussian \
            -quality 88 -sampling-factor 2x2 "$photos/IMG_$(printf %04d "$i").jpg"
    done
    exiftool -q -overwrite_original -Make=Nuvra -Model='Bench One' -Software='bench 1.0' \
        -DateTimeOriginal='2026:06:01 12:00:00' -ExposureTime=1/125 -FNumber=2.8 -ISO=200 -FocalLength=35 \
        -GPSLatitude=41.0082 -GPSLatitudeRef=N -GPSLongitude=28.9784 -GPSLongitudeRef=E -GPSAltitude=40 \
        -XMP:Creator='Someone' "$photos"/IMG_*.jpg
    touch "$photos/.complete"
fi

# The small pictures and the documents are written here: thousands of tool runs would take minutes.
python3 - "$work" "$(dirname "$0")/.." <<'PY'
import os, struct, sys, zlib
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from pdf_objects import pdf_document

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

def png(n):
    width, height = 96, 64
    rows = b"".join(b"\0" + bytes((x * 3 + y + n) & 0xFF for x in range(width * 3)) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"tEXt", b"Author\0Ay\xfee Y\xfdlmaz") + chunk(b"tEXt", b"Comment\0picture %d" % n) +
            chunk(b"tIME", struct.pack(">HBBBBB", 2026, 6, 1, 12, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))

def pdf(n):
    xmp = (b'<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?><x:xmpmeta xmlns:x="adobe:ns:meta/">'
           b'<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description '
           b'xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:creator>Someone</dc:creator></rdf:Description>'
           b'</rdf:RDF></x:xmpmeta><?xpacket end="w"?>')
    pages = 20
    objects = [b"<< /Type /Catalog /Pages 2 0 R /Metadata 3 0 R >>",
               b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(b"%d 0 R" % (6 + 2 * p) for p in range(pages)), pages),
               b"<< /Type /Metadata /Subtype /XML /Length %d >>\nstream\n%s\nendstream" % (len(xmp), xmp),
               b"<< /Title (Rapor %d) /Author (Ay\\376e) /Producer (Yazici) /CreationDate (D:20260601120000) >>" % n,
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    for p in range(pages):
        text = b"BT /F1 11 Tf 72 720 Td 14 TL " + b"".join(
            b"(Line %d of page %d in document %d, with words to fill it out.) '\n" % (line, p, n) for line in range(48)) + b"ET"
        data = zlib.compress(text)
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R "
                       b"/Resources << /Font << /F1 5 0 R >> >> >>" % (7 + 2 * p))
        objects.append(b"<< /Length %d /Filter /FlateDecode >>\nstream\n%s\nendstream" % (len(data), data))
    return pdf_document(objects, b" /Info 4 0 R")

for name, count, make, extension in (("pngs", 2000, png, "png"), ("pdfs", 30, pdf, "pdf")):
    folder = os.path.join(work, name)
    if os.path.exists(os.path.join(folder, ".complete")):
        continue
    os.makedirs(folder, exist_ok=True)
    for n in range(count):
        with open(os.path.join(folder, "%s_%04d.%s" % (name[:-1], n, extension)), "wb") as f:
            f.write(make(n))
    open(os.path.join(folder, ".complete"), "w").close()
PY

# Ten seconds of noisy 1080p at about 50 MB, then twelve of them in one file by stream copy.
movie=$work/movie
if [ ! -f "$movie/.complete" ]; then
    rm -rf "$movie" && mkdir -p "$movie"
    ffmpeg -v error -f lavfi -i 'testsrc2=size=1920x1080:rate=25,noise=alls=40:allf=t' \
        -f lavfi -i 'sine=frequency=440:sample_rate=48000' -t 10 -c:v libx264 -preset ultrafast -b:v 40M \
        -c:a aac -b:a 128k "$movie/clip.mp4"
    ffmpeg -v error -stream_loop 11 -i "$movie/clip.mp4" -c copy -metadata title='Tatil' \
        -metadata artist='Ayşe Yılmaz' -metadata comment='a bench movie' -metadata location='+41.0082+028.9784/' \
        -metadata creation_time='2026-06-01T12:00:00Z' "$movie/holiday.mp4"
    rm "$movie/clip.mp4"
    touch "$movie/.complete"
fi
du -sh "$photos" "$work/pngs" "$movie" "$work/pdfs"
