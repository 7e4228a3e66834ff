#!/usr/bin/env python3
"""Checks that every source file of the tree compiles on its own.

The builds compile each program's files in unity batches, where a file may lean on what a neighbour in its
batch included. This pass configures a tree without batches and runs the compiler over each of our source
files with -fsyntax-only (no code generation, the precompiled common headers reused), so a file that compiles
only beside its neighbours fails here.

usage: standalone_check.py [BUILD_DIR]   (default build-standalone, or $NUVRA_STANDALONE_BUILD_DIR)
"""

from __future__ import annotations

import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# Our own sources; generated files in the build folder are left out.
CHECKED_FOLDERS = ("zelvo_software", "tests", "bench", "fuzz")


def configure(build: Path) -> None:
    subprocess.run(
        ["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
         "-DCMAKE_CXX_COMPILER=clang++", "-DCMAKE_UNITY_BUILD=OFF", "-DNUVRA_SANITIZE=OFF",
         "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"],
        check=True, stdout=subprocess.DEVNULL)


def build_precompiled_headers(build: Path) -> None:
    listing = subprocess.run(["ninja", "-C", str(build), "-t", "targets", "all"], check=True,
                             capture_output=True, text=True).stdout
    headers = [line.split(":")[0] for line in listing.splitlines()
               if line.split(":")[0].endswith("cmake_pch.hxx.pch")]
    if headers:
        subprocess.run(["ninja", "-C", str(build), *headers], check=True, stdout=subprocess.DEVNULL)


def syntax_only(entry: dict) -> list[str]:
    """The entry's compile command without an object file: parse and check only."""
    arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    command: list[str] = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
            continue
        if argument == "-o":
            skip = True
            continue
        command.append("-fsyntax-only" if argument == "-c" else argument)
    return command


def is_ours(path: Path, build: Path) -> bool:
    try:
        path.relative_to(build)
        return False
    except ValueError:
        pass
    try:
        relative = path.relative_to(ROOT)
    except ValueError:
        return False
    return relative.parts[0] in CHECKED_FOLDERS


def check(entry: dict) -> tuple[str, int, str]:
    result = subprocess.run(syntax_only(entry), cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], result.returncode, result.stderr


def main() -> int:
    build = Path(sys.argv[1] if len(sys.argv) > 1 else os.environ.get("NUVRA_STANDALONE_BUILD_DIR",
                                                                     "build-standalone"))
    if not build.is_absolute():
        build = ROOT / build
    configure(build)
    build_precompiled_headers(build)
    entries = json.loads((build / "compile_commands.json").read_text())
    entries = [e for e in entries if is_ours(Path(e["file"]).resolve(), build.resolve())]
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for file, code, errors in pool.map(check, entries):
            if code != 0:
                failures.append((file, errors))
    for file, errors in failures:
        print(f"standalone: {Path(file).relative_to(ROOT)} does not compile on its own:")
        print(errors[:4000])
    print(f"standalone: {len(entries) - len(failures)} of {len(entries)} source files compile on their own")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
