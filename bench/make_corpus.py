"""Generates a benchmark corpus into a folder: `mixed` (about 313 MB: text, this machine's binaries,
incompressible data, many small files), `incompressible` (about 190 MB, three quarters random bytes as in
photos and videos) or `real` (about 620 MB of this system's own files: its C headers, its package
documentation and its largest shared libraries). Deterministic apart from the system's files.

    python3 bench/make_corpus.py <folder> mixed|incompressible|real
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


def copy_tree(source, target):
    # Regular files only: links and special files are not what a user packs.
    for folder, _, names in os.walk(source):
        for name in sorted(names):
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not os.path.islink(path) and os.access(path, os.R_OK):
                destination = os.path.join(target, os.path.relpath(path, source))
                os.makedirs(os.path.dirname(destination), exist_ok=True)
                shutil.copyfile(path, destination)


def real(root):
    copy_tree("/usr/include", f"{root}/include")
    copy_tree("/usr/share/doc", f"{root}/doc")
    total = sum(os.path.getsize(os.path.join(f, n)) for f, _, names in os.walk(root) for n in names)
    libraries = []
    for folder, _, names in os.walk("/usr/lib"):
        for name in names:
            path = os.path.join(folder, name)
            if ".so" in name and os.path.isfile(path) and not os.path.islink(path):
                libraries.append((os.path.getsize(path), path))
    os.makedirs(f"{root}/lib")
    for size, path in sorted(libraries, reverse=True):
        if total >= 620 * MB:
            break
        target = f"{root}/lib/{os.path.basename(path)}"
        if not os.path.exists(target):
            shutil.copyfile(path, target)
            total += size


if __name__ == "__main__":
    root, kind = sys.argv[1], sys.argv[2]
    {"mixed": mixed, "incompressible": incompressible, "real": real}[kind](root)
    open(f"{root}/.complete", "w").close()
