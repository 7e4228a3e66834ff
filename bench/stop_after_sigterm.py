#!/usr/bin/env python3
"""How soon `nuvra-bench extract`, `export-item` and `export` end after SIGTERM, and how soon the last decrypted name
goes.

    bench/stop_after_sigterm.py [build-dir] [work-dir]

A vault of one incompressible file (NUVRA_LARGE_GIB, default 2) is packed once; each run starts the command,
sends SIGTERM once the destination's partial holds half of the file, then watches the names that hold
decrypted bytes (the partial in the destination, every file a whole export wrote into its folder, the working copy
of an item or whole export in the temporary root) until the process ends. NUVRA_BENCH_RUNS runs per command
(default 5): median and range of both times. NUVRA_BENCH_COMMANDS narrows the commands (comma-separated).
"""
import os
import signal
import subprocess
import sys
import time

from stop_bench import PASSWORD, Setting, summary

setting = Setting("nuvra-stop-bench")
vault = os.path.join(setting.work, "Kasa.nv")
destination = os.path.join(setting.work, "out")


def run_tool(arguments, **options):
    return subprocess.Popen([setting.bench] + arguments, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, **options)


def prepare():
    """Packs the vault once; later runs reuse it."""
    source = os.path.join(setting.work, "src/Kasa/large.bin")
    if os.path.exists(vault):
        return
    setting.write_incompressible(source)
    pack = run_tool(["pack", os.path.dirname(source), "--out", vault, "--compression", "fast"])
    pack.communicate(PASSWORD)
    if pack.returncode != 0:
        sys.exit("pack failed")


def decrypted_names():
    names = []
    for root, _, files in os.walk(destination):
        # Below the destination's top lies only what the stopped command wrote (the export's folder, the
        # vault's folders an extraction makes): decrypted, whatever its name.
        exported = os.path.relpath(root, destination) != "."
        names += [os.path.join(root, f) for f in files if f.endswith(".partial") or exported]
    for root, _, files in os.walk(setting.temporary):
        names += [os.path.join(root, f) for f in files if f.startswith("preview-materialized-")]
    return names


def partial_size():
    for name in decrypted_names():
        if name.startswith(destination):
            try:
                return os.stat(name).st_size
            except FileNotFoundError:
                pass
    return 0


def one_run(arguments):
    subprocess.run(["rm", "-rf", destination], check=True)
    os.makedirs(destination)
    process = run_tool(arguments)
    process.stdin.write(PASSWORD)
    process.stdin.close()
    while partial_size() < setting.size // 2:
        if process.poll() is not None:
            sys.exit(f"{arguments[0]} ended before its partial reached half the file")
        time.sleep(0.001)
    signalled = time.monotonic()
    process.send_signal(signal.SIGTERM)
    gone = None
    while process.poll() is None:
        now = time.monotonic()
        if decrypted_names():
            gone = None
        elif gone is None:
            gone = now
        time.sleep(0.0005)
    ended = time.monotonic()
    if decrypted_names():
        sys.exit(f"{arguments[0]} left decrypted names behind")
    return ended - signalled, (gone or ended) - signalled


def main():
    setting.start()
    prepare()
    chosen = os.environ.get("NUVRA_BENCH_COMMANDS", "extract,export-item,export").split(",")
    for command, extra in (("extract", []), ("export-item", ["Kasa/large.bin"]), ("export", [])):
        if command not in chosen:
            continue
        samples = [one_run([command, vault, destination] + extra) for _ in range(setting.runs)]
        for label, values in (("exit after SIGTERM", [s[0] for s in samples]),
                              ("last decrypted name gone", [s[1] for s in samples])):
            print(f"{command:12} {label:25} {summary(values, 's')}")


main()
