"""The bytes of a PDF document made of numbered objects, for the benchmarks' generated corpora."""


def pdf_document(objects, trailer=b""):
    """`objects` in order as objects 1, 2, ..., then their cross-reference table and a trailer naming object
    1 as the catalog, with `trailer` added to it (b" /Info 4 0 R")."""
    out, offsets = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n"), []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R%s >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, trailer, xref)
    return bytes(out)
