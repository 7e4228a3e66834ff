#!/usr/bin/env bash
# Audits the metadata of one generated tree of 10,000 files (100 folders of 90 text files, 5 PDFs and 5 office
# documents, half of each with document properties) with `nuvra-bench audit` in both active modes, and reads
# the same tree with `exiftool -r -fast2 -j`; prints the times (best of five for the audit) and the ratio.
#
#   bench/audit_vs_exiftool.sh [build-dir] [work-dir]
set -euo pipefail

build=$(realpath "${1:-build}")
work=$(realpath -m "${2:-${TMPDIR:-/tmp}/nuvra-audit-bench}")
bench=$build/bench/nuvra-bench/nuvra-bench
tree=$work/tree
[ -x "$bench" ] || { echo "build nuvra-bench first ($bench)"; exit 1; }
command -v exiftool >/dev/null || { echo "exiftool is missing (scripts/setup.sh installs it)"; exit 1; }
mkdir -p "$work"
export NUVRA_TEMP_BASE=$work/temporary

if [ ! -f "$tree/.complete" ]; then
    rm -rf "$tree"
    /usr/bin/python3 - "$tree" "$(dirname "$0")" <<'PY'
import io, os, sys, zipfile
root = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from pdf_objects import pdf_document

def pdf(with_info):
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << >> >>"]
    if with_info:
        objects.append(b"<< /Title (Rapor) /Producer (Yazici) >>")
    return pdf_document(objects, b" /Info 4 0 R" if with_info else b"")

def docx(with_core):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as package:
        package.writestr("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/'
                         'content-types"><Override PartName="/docProps/core.xml" ContentType="x"/></Types>')
        package.writestr("_rels/.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                         'relationships"><Relationship Id="1" Type="t" Target="word/document.xml"/></Relationships>')
        package.writestr("word/document.xml", '<w:document xmlns:w="w">' + "x" * 2000 + "</w:document>")
        if with_core:
            package.writestr("docProps/core.xml", '<cp:coreProperties xmlns:cp="c"/>')
    return data.getvalue()

pdfs, documents = [pdf(True), pdf(False)], [docx(True), docx(False)]
for f in range(100):
    folder = os.path.join(root, f"folder{f:03}")
    os.makedirs(folder)
    for i in range(100):
        if i < 5:
            name, data = f"doc{i}.pdf", pdfs[i % 2]
        elif i < 10:
            name, data = f"doc{i}.docx", documents[i % 2]
        else:
            name, data = f"note{i}.txt", b"x" * 1000
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
PY
    touch "$tree/.complete"
fi

best() {  # best of five audit times in seconds, from the tool's own report
    local mode=$1 best=
    for _ in 1 2 3 4 5; do
        local t
        t=$("$bench" audit "$tree" --metadata-protection "$mode" |
            /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["seconds"])')
        best=$(/usr/bin/python3 -c "print(min(float('$t'), float('${best:-inf}')))")
    done
    echo "$best"
}
standard=$(best Dengeli)
aggressive=$(best Maksimum)
start=$(date +%s.%N)
exiftool -r -q -fast2 -j "$tree" >/dev/null || true
exif=$(/usr/bin/python3 -c "print($(date +%s.%N) - $start)")
/usr/bin/python3 - "$standard" "$aggressive" "$exif" <<'PY'
import sys
standard, aggressive, exif = map(float, sys.argv[1:])
print(f"nuvra-bench audit, Dengeli:  {standard:.3f} s")
print(f"nuvra-bench audit, Maksimum: {aggressive:.3f} s")
print(f"exiftool -r -fast2 -j:       {exif:.3f} s  ({exif / standard:.0f} x the audit)")
PY
