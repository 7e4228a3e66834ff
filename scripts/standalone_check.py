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

Given the batched build (--batched, the test command's sanitized tree, built just before), it configures no
tree of its own: each file that build compiled after a neighbour is checked with its batch's own command
(syntax only, the batch's precompiled headers and moc output reused), and what it compiled alone is left out:
the first file of each batch, which CMake's unity source includes before any other, and the files kept out of
the batches, trusted only when those compiles are up to date.

usage: standalone_check.py [BUILD_DIR] [--batched BATCHED_DIR]
       (BUILD_DIR: default build-standalone, or $NUVRA_STANDALONE_BUILD_DIR)
"""

from __future__ import annotations

import argparse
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
# A line of CMake's unity source that includes one file of the batch.
UNITY_INCLUDE = re.compile(r'^#include "([^"]+)"$')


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


def without_output(entry: dict) -> list[str]:
    arguments = arguments_of(entry)
    at = arguments.index("-o")
    return arguments[:at] + arguments[at + 2:]


def output_of(entry: dict) -> str:
    arguments = arguments_of(entry)
    return arguments[arguments.index("-o") + 1]


def target_folder(entry: dict) -> tuple[str, ...]:
    """<folder>/CMakeFiles/<target>.dir, where the entry's object lies."""
    parts = Path(output_of(entry)).parts
    return parts[:parts.index("CMakeFiles") + 2]


def moc_step(entry: dict) -> str:
    """The moc step of the entry's target."""
    *folder, _, target = target_folder(entry)
    return Path(*folder, target.removesuffix(".dir") + "_autogen", "timestamp").as_posix()


def first_of_batch(unity_source: Path) -> Path | None:
    """The file CMake's unity source includes before anything else, if it includes nothing else first."""
    for line in unity_source.read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("/*"):
            continue
        found = UNITY_INCLUDE.match(line)
        return Path(found.group(1)).resolve() if found else None
    return None


def batch_members(unity_source: Path) -> list[Path]:
    return [Path(found.group(1)).resolve() for line in unity_source.read_text(encoding="utf-8").splitlines()
            if (found := UNITY_INCLUDE.match(line))]


def is_unity_source(path: Path) -> bool:
    return path.parent.name == "Unity" and path.name.startswith("unity_")


def batched_checks(batched: Path) -> tuple[list[dict], int]:
    """The checks a batched build leaves: each file of ours it compiled after a neighbour, under its batch's own
    command; and how many of ours it compiled alone (the first of each batch, the files kept out of batches),
    trusted only when those compiles are up to date (a stale or failing object proves nothing)."""
    checks, alone, objects = [], [], []
    for entry in json.loads((batched / "compile_commands.json").read_text()):
        source = Path(entry["file"]).resolve()
        if not is_unity_source(source):
            if is_ours(source, batched):
                alone.append(entry)
                objects.append(output_of(entry))
            continue
        first = first_of_batch(source)
        for member in batch_members(source):
            if not is_ours(member, batched):
                continue
            arguments = [str(member) if argument == entry["file"] else argument for argument in arguments_of(entry)]
            check = {"directory": entry["directory"], "file": str(member), "arguments": arguments}
            if member == first:
                alone.append(check)
                objects.append(output_of(entry))
            else:
                checks.append(check)
    made = subprocess.run(["ninja", "-C", str(batched), *objects], capture_output=True, text=True)
    return (checks, len(alone)) if made.returncode == 0 else (checks + alone, 0)


def prepare_batched(batched: Path, checks: list[dict]) -> None:
    """The precompiled headers and moc output the checks read, made in the batched build (up to date already,
    unless a check's program is one that build leaves out)."""
    needed = {moc_step(c) for c in checks if includes_moc_output(Path(c["file"]))}
    for check in checks:
        arguments = check["arguments"]
        needed.update(os.path.relpath(arguments[at + 2], batched) for at, argument in enumerate(arguments)
                      if argument == "-include-pch")
    subprocess.run(["ninja", "-C", str(batched), *sorted(needed)], check=True, capture_output=True, text=True)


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
    return ["-fsyntax-only" if argument == "-c" else argument for argument in without_output(entry)]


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
    parser = argparse.ArgumentParser(description="Checks that every source file compiles on its own.")
    parser.add_argument("build", nargs="?", type=Path,
                        default=Path(os.environ.get("NUVRA_STANDALONE_BUILD_DIR", "build-standalone")))
    parser.add_argument("--batched", type=Path, help="the batched build whose commands and lone compiles count")
    options = parser.parse_args()
    if options.batched:
        batched = options.batched.resolve()
        checks, alone = batched_checks(batched)
        prepare_batched(batched, checks)
    else:
        build = options.build if options.build.is_absolute() else ROOT / options.build
        configure(build)
        entries = json.loads((build / "compile_commands.json").read_text())
        checks, alone = [e for e in entries if is_ours(Path(e["file"]).resolve(), build.resolve())], 0
        prepare(build, checks)
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers()) as pool:
        for file, code, errors in pool.map(check, checks):
            if code != 0:
                failures.append((file, errors))
    for file, errors in failures:
        print(f"standalone: {Path(file).relative_to(ROOT)} does not compile on its own:")
        print(errors[:4000])
    total = len(checks) + alone
    print(f"standalone: {total - len(failures)} of {total} source files compile on their own "
          f"({alone} of them compiled alone in the batched build)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
