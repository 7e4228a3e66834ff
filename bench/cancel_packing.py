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
import subprocess
import sys
import time

from stop_bench import PASSWORD, Setting, summary

setting = Setting("nuvra-cancel-pack-bench")
source = os.path.join(setting.work, "src/large.bin")
vault = os.path.join(setting.work, "out/Kasa.nv")


def partial():
    found = glob.glob(os.path.join(setting.temporary, "**", "worker-output-*.partial"), recursive=True)
    return found[0] if found else None


def size_of(path):
    try:
        return os.stat(path).st_size
    except (FileNotFoundError, TypeError):
        return None


def one_run():
    subprocess.run(["rm", "-rf", os.path.dirname(vault)], check=True)
    os.makedirs(os.path.dirname(vault))
    process = subprocess.Popen([setting.bench, "pack", source, "--out", vault, "--compression", "fast"],
                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    process.stdin.write(PASSWORD)
    process.stdin.close()
    while True:
        path = partial()
        if path and (size_of(path) or 0) >= setting.size // 2:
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
    setting.start()
    setting.write_incompressible(source)
    samples = [one_run() for _ in range(setting.runs)]
    for label, unit, values in (("exit after the cancel", "s", [s[0] for s in samples]),
                                ("partial's name gone", "s", [s[1] for s in samples]),
                                ("partial grew after it", "MiB", [s[2] for s in samples])):
        print(f"{label:22} {summary(values, unit)}")


main()
