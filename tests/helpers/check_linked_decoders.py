#!/usr/bin/env python3
"""Fails when a program that holds a password or a key needs a library that decodes files from outside.

    check_linked_decoders.py --holding PROGRAM... --readers PROGRAM...

The libraries a program needs are its ELF dynamic section's DT_NEEDED entries, read here without any tool.
The holding programs (the application, nuvra-bench) may need none of the decoders; each reading program
must need at least one of them, so that a check that finds nothing is seen to look at all.
"""
import struct
import sys

DECODERS = ("libqpdf", "libexiv2", "libtiff", "libheif", "libavformat", "libavcodec", "libavutil", "libswresample",
            "libswscale", "libQt6Pdf", "libwebp", "libturbojpeg", "libjpeg", "libpng", "liblcms2")
DT_NEEDED, DT_STRTAB = 1, 5
SHT_DYNAMIC = 6


def needed(path):
    """The DT_NEEDED names of a 64-bit little-endian ELF file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        raise ValueError(f"{path}: not a 64-bit little-endian ELF file")
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum = struct.unpack_from("<HH", data, 0x3A)
    sections = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize) for i in range(shnum)]
    for _name, kind, _flags, _addr, offset, size, link, _info, _align, entsize in sections:
        if kind != SHT_DYNAMIC:
            continue
        strings_offset = sections[link][4]
        names = []
        for at in range(offset, offset + size, entsize or 16):
            tag, value = struct.unpack_from("<qQ", data, at)
            if tag == 0:
                break
            if tag == DT_NEEDED:
                end = data.index(b"\0", strings_offset + value)
                names.append(data[strings_offset + value:end].decode())
        return names
    return []


def decoders_in(names):
    return [n for n in names if n.startswith(DECODERS)]


def main(argv):
    if "--holding" not in argv or "--readers" not in argv:
        print(__doc__)
        return 2
    holding = argv[argv.index("--holding") + 1:argv.index("--readers")]
    readers = argv[argv.index("--readers") + 1:]
    failures = []
    for program in holding:
        found = decoders_in(needed(program))
        if found:
            failures.append(f"{program} holds a password or a key and needs {', '.join(found)}")
    for program in readers:
        if not decoders_in(needed(program)):
            failures.append(f"{program} reads files from outside but needs no decoder: is the check blind?")
    for failure in failures:
        print(failure)
    if not failures:
        print(f"no decoder in {', '.join(holding)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
