#!/usr/bin/env python3
"""Checks that every source file of the tree compiles on its own.

The builds compile each program's files in unity batches, where a file may lean on what a neighbour in its
batch included. This pass configures a tree without batches and runs the compiler over each of our source
files with -fsyntax-only (no code generation, the precompiled common headers reused), so a file that compiles
only beside its neighbours fails here.

It builds no object code: asked for a precompiled header, ninja would first build every library below its
target (order-only dependencies), so the pass runs the commands of the precompiled headers, and of the moc
steps whose output a source includes, by themselves. It configures without optimisation or debug
information, which a syntax check never uses and which only make the precompiled headers slower.

usage: standalone_check.py [BUILD_DIR]   (default build-standalone, or $NUVRA_STANDALONE_BUILD_DIR)
"""

from __future__ import annotations

import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# Our own sources; generated files in the build folder are left out.
CHECKED_FOLDERS = ("zelvo_software", "tests", "bench", "fuzz")
# A source that includes what moc made of it ("X.moc", "moc_X.cpp") needs its target's moc step first.
MOC_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](?:[^">]*/)?(?:[^">/]+\.moc|moc_[^">/]+\.cpp)[">]', re.MULTILINE)


def configure(build: Path) -> None:
    subprocess.run(
        ["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja", "--no-warn-unused-cli",
         "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-DNDEBUG",
         "-DCMAKE_CXX_COMPILER=clang++", "-DCMAKE_UNITY_BUILD=OFF", "-DNUVRA_SANITIZE=OFF",
         "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"],
        check=True, stdout=subprocess.DEVNULL)


def workers() -> int:
    """The cores this process may run on (a pinned run gets no more threads than its cores)."""
    return len(os.sched_getaffinity(0)) or 1


def run_alone(build: Path, outputs: list[str]) -> None:
    """Runs the command that makes each output, without the steps ninja orders before it."""
    def run(output: str) -> None:
        command = subprocess.run(["ninja", "-C", str(build), "-t", "commands", "-s", output], check=True,
                                 capture_output=True, text=True).stdout.strip()
        result = subprocess.run(command, shell=True, cwd=build, capture_output=True, text=True)
        if result.returncode != 0:
            raise SystemExit(f"standalone: making {output} failed:\n{result.stdout}{result.stderr}")

    with concurrent.futures.ThreadPoolExecutor(max_workers=workers()) as pool:
        list(pool.map(run, outputs))


def includes_moc_output(path: Path) -> bool:
    return MOC_INCLUDE.search(path.read_text(encoding="utf-8", errors="replace")) is not None


def arguments_of(entry: dict) -> list[str]:
    return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])


def moc_step(entry: dict) -> str:
    """The moc step of the entry's target: its object lies in <folder>/CMakeFiles/<target>.dir/."""
    arguments = arguments_of(entry)
    parts = Path(arguments[arguments.index("-o") + 1]).parts
    at = parts.index("CMakeFiles")
    return Path(*parts[:at], parts[at + 1].removesuffix(".dir") + "_autogen", "timestamp").as_posix()


def prepare(build: Path, entries: list[dict]) -> None:
    """What the checked files read from the build folder: moc output they include, precompiled headers."""
    listing = subprocess.run(["ninja", "-C", str(build), "-t", "targets", "all"], check=True,
                             capture_output=True, text=True).stdout
    outputs = [line.split(":")[0] for line in listing.splitlines()]
    moc_steps = {moc_step(e) for e in entries if includes_moc_output(Path(e["file"]))}
    run_alone(build, [o for o in outputs if o in moc_steps])
    run_alone(build, [o for o in outputs if o.endswith("cmake_pch.hxx.pch")])


def syntax_only(entry: dict) -> list[str]:
    """The entry's compile command without an object file: parse and check only."""
    arguments = arguments_of(entry)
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
    entries = json.loads((build / "compile_commands.json").read_text())
    entries = [e for e in entries if is_ours(Path(e["file"]).resolve(), build.resolve())]
    prepare(build, entries)
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers()) as pool:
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
