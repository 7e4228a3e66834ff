"""Generates a benchmark corpus into a folder: `mixed` (about 313 MB: text, this machine's binaries,
incompressible data, many small files) or `incompressible` (about 190 MB, three quarters random bytes as in
photos and videos). Deterministic apart from the binaries, which are copied from /usr/lib and /usr/bin.

    python3 bench/make_corpus.py <folder> mixed|incompressible
"""
import os
import random
import shutil
import sys

MB = 1024 * 1024


def text_maker(rng):
    # Words drawn with a Zipf-like law from a synthetic vocabulary compress about like prose.
    syllables = ["ka", "sa", "ne", "ri", "to", "lu", "me", "da", "vo", "ze", "pi", "gu", "la", "ter", "ost", "an"]
    vocabulary = ["".join(rng.choice(syllables) for _ in range(rng.randint(1, 4))) for _ in range(20000)]
    weights = [1.0 / (i + 1) for i in range(len(vocabulary))]

    def text(size):
        words = rng.choices(vocabulary, weights, k=size // 5 + 16)
        lines, line = [], []
        for w in words:
            line.append(w)
            if len(line) > rng.randint(8, 16):
                lines.append(" ".join(line).capitalize() + ".")
                line = []
        return ("\n".join(lines).encode() * 1)[:size]

    return text


def copy_binaries(folder, limit):
    os.makedirs(folder)
    total = 0
    for source in ["/usr/lib/x86_64-linux-gnu", "/usr/bin", "/usr/lib"]:
        for name in sorted(os.listdir(source)):
            path = os.path.join(source, name)
            if total >= limit or not os.path.isfile(path) or os.path.islink(path):
                continue
            size = os.path.getsize(path)
            if 64 * 1024 <= size <= 16 * MB:
                shutil.copyfile(path, f"{folder}/{name}")
                total += size


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def mixed(root):
    rng = random.Random(20261214)
    text = text_maker(rng)
    os.makedirs(f"{root}/text/large")
    for i in range(40):
        write(f"{root}/text/large/doc{i:03}.txt", text(2 * MB))
    os.makedirs(f"{root}/text/small")
    for i in range(3000):
        write(f"{root}/text/small/note{i:04}.txt", text(rng.randint(1000, 12000)))
    copy_binaries(f"{root}/binaries", 100 * MB)
    os.makedirs(f"{root}/random")
    for i in range(10):
        write(f"{root}/random/blob{i:02}.bin", rng.randbytes(10 * MB))


def incompressible(root):
    rng = random.Random(20261215)
    text = text_maker(rng)
    # Photos: a few hundred files of 100 to 600 KB; videos: a few of 10 to 16 MB. Both as random bytes,
    # which is what compressed media look like to deflate.
    os.makedirs(f"{root}/photos")
    for i in range(300):
        write(f"{root}/photos/IMG_{i:04}.jpg", rng.randbytes(rng.randint(100_000, 600_000)))
    os.makedirs(f"{root}/videos")
    for i in range(4):
        write(f"{root}/videos/clip{i}.mp4", rng.randbytes(rng.randint(10 * MB, 16 * MB)))
    os.makedirs(f"{root}/documents")
    for i in range(400):
        write(f"{root}/documents/note{i:03}.txt", text(rng.randint(1000, 12000)))
    for i in range(6):
        write(f"{root}/documents/report{i}.txt", text(2 * MB))
    copy_binaries(f"{root}/binaries", 24 * MB)


if __name__ == "__main__":
    root, kind = sys.argv[1], sys.argv[2]
    {"mixed": mixed, "incompressible": incompressible}[kind](root)
    open(f"{root}/.complete", "w").close()
