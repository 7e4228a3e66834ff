#!/usr/bin/env python3
"""How soon a cancelled packing ends, how soon its partial vault loses its name, and how much the partial still grows.

    bench/cancel_packing.py [build-dir] [work-dir]

One incompressible file (NUVRA_LARGE_GIB, default 2) is made once; each run starts `nuvra-bench pack` on it and,
once the partial vault (worker-output-*.partial in the temporary root) holds half of the file, sends SIGINT, which
cancels the packing's token as the cover's "İptal" does. It then watches the partial until the process ends:
the time to its exit, the time until the partial's name is gone, and the bytes the partial grew after the cancel.
NUVRA_BENCH_RUNS runs (default 5): median and range.
"""
import glob
import os
import signal
import statistics
import subprocess
import sys
import time

build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build")
work = os.path.realpath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                                                          "nuvra-cancel-pack-bench"))
bench = os.path.join(build, "bench/nuvra-bench/nuvra-bench")
runs = int(os.environ.get("NUVRA_BENCH_RUNS", "5"))
size = int(float(os.environ.get("NUVRA_LARGE_GIB", "2")) * (1 << 30))
password = b"correct horse battery staple\n"
temporary = os.path.join(work, "temporary")
os.environ["NUVRA_TEMP_BASE"] = temporary
source = os.path.join(work, "src/large.bin")
vault = os.path.join(work, "out/Kasa.nv")


def prepare():
    if os.path.exists(source) and os.path.getsize(source) == size:
        return
    os.makedirs(os.path.dirname(source), exist_ok=True)
    with open(source, "wb") as out:
        for _ in range(size >> 20):
            out.write(os.urandom(1 << 20))


def partial():
    found = glob.glob(os.path.join(temporary, "**", "worker-output-*.partial"), recursive=True)
    return found[0] if found else None


def size_of(path):
    try:
        return os.stat(path).st_size
    except (FileNotFoundError, TypeError):
        return None


def one_run():
    subprocess.run(["rm", "-rf", os.path.dirname(vault)], check=True)
    os.makedirs(os.path.dirname(vault))
    process = subprocess.Popen([bench, "pack", source, "--out", vault, "--compression", "fast"],
                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    process.stdin.write(password)
    process.stdin.close()
    while True:
        path = partial()
        if path and (size_of(path) or 0) >= size // 2:
            break
        if process.poll() is not None:
            sys.exit("pack ended before its partial reached half the file")
        time.sleep(0.001)
    at_cancel = size_of(path) or 0
    cancelled = time.monotonic()
    process.send_signal(signal.SIGINT)
    largest = at_cancel
    gone = None
    while process.poll() is None:
        now = time.monotonic()
        current = size_of(path)
        if current is None:
            gone = gone or now
        else:
            largest = max(largest, current)
        time.sleep(0.0005)
    ended = time.monotonic()
    if partial() or os.path.exists(vault):
        sys.exit("the cancelled pack left its partial or a vault behind")
    return ended - cancelled, (gone or ended) - cancelled, (largest - at_cancel) / (1 << 20)


def main():
    if not os.access(bench, os.X_OK):
        sys.exit(f"build nuvra-bench first ({bench})")
    os.makedirs(work, exist_ok=True)
    prepare()
    samples = [one_run() for _ in range(runs)]
    for label, unit, values in (("exit after the cancel", "s", [s[0] for s in samples]),
                                ("partial's name gone", "s", [s[1] for s in samples]),
                                ("partial grew after it", "MiB", [s[2] for s in samples])):
        print(f"{label:22} median {statistics.median(values):8.3f} {unit}  range {min(values):.3f}-{max(values):.3f}"
              f"  ({', '.join(f'{v:.3f}' for v in values)})")


main()
