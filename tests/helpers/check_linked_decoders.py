#!/usr/bin/env python3
"""Fails when a program that holds a password or a key needs a library that decodes files from outside.

    check_linked_decoders.py --holding PROGRAM... --readers PROGRAM...
    check_linked_decoders.py --movie-code ARCHIVE --movie-readers PROGRAM... --no-movies PROGRAM...

The libraries a program needs are its ELF dynamic section's DT_NEEDED entries, read here without any tool.
The holding programs (the application, nuvra-bench) may need none of the decoders; each reading program
must need at least one of them, so that a check that finds nothing is seen to look at all.

The movie code (the static library ARCHIVE) and FFmpeg's libraries go only into the programs that read
movies: the others need no FFmpeg library and define none of the archive's global symbols, not even a
stand-in of them; each movie reader needs FFmpeg's libraries and defines some of them (so that a check that
finds nothing is seen to look).
"""
import argparse
import struct
import sys

DECODERS = ("libqpdf", "libexiv2", "libtiff", "libheif", "libavformat", "libavcodec", "libavutil", "libswresample",
            "libswscale", "libQt6Pdf", "libwebp", "libturbojpeg", "libjpeg", "libpng", "liblcms2")
FFMPEG = ("libavformat", "libavcodec", "libavutil", "libswresample", "libswscale")
DT_NEEDED, DT_STRTAB = 1, 5
SHT_SYMTAB, SHT_DYNAMIC = 2, 6
SHN_UNDEF, STB_GLOBAL = 0, 1


def needed(path):
    """The DT_NEEDED names of a 64-bit little-endian ELF file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        raise ValueError(f"{path}: not a 64-bit little-endian ELF file")
    sections = sections_of(data)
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


def sections_of(data):
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum = struct.unpack_from("<HH", data, 0x3A)
    return [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize) for i in range(shnum)]


def defined_globals(path):
    """The names of a 64-bit little-endian ELF program's defined global (not weak) symbols: what its own
    code provides, not the inline and template code that many libraries carry."""
    with open(path, "rb") as f:
        data = f.read()
    names = set()
    sections = sections_of(data)
    for _name, kind, _flags, _addr, offset, size, link, _info, _align, entsize in sections:
        if kind != SHT_SYMTAB:
            continue
        strings_offset = sections[link][4]
        for at in range(offset, offset + size, entsize or 24):
            name, info, _other, shndx, _value, _size = struct.unpack_from("<IBBHQQ", data, at)
            if shndx != SHN_UNDEF and info >> 4 == STB_GLOBAL and name:
                end = data.index(b"\0", strings_offset + name)
                names.add(data[strings_offset + name:end].decode())
    if not names:
        raise ValueError(f"{path}: no symbol table (stripped?)")
    return names


def archive_symbols(path):
    """The names a static library's symbol index says its members define (GNU format, 32 or 64-bit)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"!<arch>\n":
        raise ValueError(f"{path}: not an archive")
    name = data[8:24].rstrip()
    size = int(data[56:66])
    index = data[68:68 + size]
    width = {b"/": 4, b"/SYM64/": 8}.get(name)
    if width is None:
        raise ValueError(f"{path}: no symbol index")
    count = int.from_bytes(index[:width], "big")
    names = index[width * (count + 1):].split(b"\0")[:count]
    return {n.decode() for n in names}


def movie_failures(archive, movie_readers, others):
    movie_code = archive_symbols(archive)
    failures = []
    for program in others:
        ffmpeg = [n for n in needed(program) if n.startswith(FFMPEG)]
        if ffmpeg:
            failures.append(f"{program} reads no movie and needs {', '.join(ffmpeg)}")
        carried = sorted(movie_code & defined_globals(program))
        if carried:
            failures.append(f"{program} reads no movie and defines the movie code's {', '.join(carried)}")
    for program in movie_readers:
        if not any(n.startswith(FFMPEG) for n in needed(program)):
            failures.append(f"{program} reads movies but needs no FFmpeg library")
        missing = sorted(movie_code - defined_globals(program))
        if len(missing) == len(movie_code):
            failures.append(f"{program} reads movies but defines nothing of the movie code: is the check blind?")
    return failures


def main(argv):
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--holding", nargs="+", default=[])
    parser.add_argument("--readers", nargs="+", default=[])
    parser.add_argument("--movie-code")
    parser.add_argument("--movie-readers", nargs="+", default=[])
    parser.add_argument("--no-movies", nargs="+", default=[])
    arguments = parser.parse_args(argv)
    checks_movies = bool(arguments.movie_code and arguments.movie_readers and arguments.no_movies)
    if not checks_movies and not (arguments.holding and arguments.readers):
        parser.print_usage()
        return 2
    failures = []
    for program in arguments.holding:
        found = decoders_in(needed(program))
        if found:
            failures.append(f"{program} holds a password or a key and needs {', '.join(found)}")
    for program in arguments.readers:
        if not decoders_in(needed(program)):
            failures.append(f"{program} reads files from outside but needs no decoder: is the check blind?")
    if checks_movies:
        failures += movie_failures(arguments.movie_code, arguments.movie_readers, arguments.no_movies)
    for failure in failures:
        print(failure)
    if not failures and arguments.holding:
        print(f"no decoder in {', '.join(arguments.holding)}")
    if not failures and checks_movies:
        print(f"no movie code in {', '.join(arguments.no_movies)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
