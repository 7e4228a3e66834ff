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

Given the batched build (--batched, the test command's sanitized tree, built just before), it leaves out what
that build already compiled alone: the first file of each batch, which CMake's unity source includes before
any other, after the same precompiled headers, and the files kept out of the batches. It trusts such a compile
only when that build is up to date and compiled the file with the same definitions, include folders,
precompiled headers and language options as this pass (its optimisation, debug information and sanitizers
aside).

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
# Options that change the code made but not what compiles: optimisation, debug information, sanitizers.
CODE_ONLY_OPTION = re.compile(r"^(-O.*|-g.*|-f(no-)?sanitize.*|-fno-omit-frame-pointer|-fno-pch-timestamp)$")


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


def compile_setting(entry: dict, build: Path) -> list[str]:
    """What decides whether the entry's file compiles: its arguments (the precompiled header's text among them)
    without the input, the output and the options that only change the code made, its build folder written
    as <build>."""
    kept: list[str] = []
    for argument in without_output(entry):
        if argument in ("-c", entry["file"]) or Path(argument).name == "ccache":
            continue
        if CODE_ONLY_OPTION.match(argument):
            if kept and kept[-1] == "-Xclang":
                kept.pop()
            continue
        if argument.endswith("cmake_pch.hxx"):
            kept.append(Path(argument).read_text(encoding="utf-8").replace(str(build), "<build>"))
        kept.append(argument.replace(str(build), "<build>"))
    return kept


def first_of_batch(unity_source: Path) -> Path | None:
    """The file CMake's unity source includes before anything else, if it includes nothing else first."""
    for line in unity_source.read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("/*"):
            continue
        found = UNITY_INCLUDE.match(line)
        return Path(found.group(1)).resolve() if found else None
    return None


def compiled_alone(batched: Path) -> dict[tuple, list[str]]:
    """What the batched build compiled with nothing of ours before it, up to date: (target folder, source)
    -> the compile's setting. Empty when that build cannot be brought up to date."""
    alone = {}
    for entry in json.loads((batched / "compile_commands.json").read_text()):
        source = Path(entry["file"]).resolve()
        if source.parent.name == "Unity" and source.name.startswith("unity_"):
            source = first_of_batch(source)
        if source is None or not is_ours(source, batched.resolve()):
            continue
        alone[output_of(entry)] = ((target_folder(entry), str(source)), compile_setting(entry, batched))
    # After the build nothing is left to make; a stale or failing object proves nothing.
    made = subprocess.run(["ninja", "-C", str(batched), *alone], capture_output=True, text=True)
    return dict(alone.values()) if made.returncode == 0 else {}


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
    parser.add_argument("--batched", type=Path, help="the batched build whose lone compiles count")
    options = parser.parse_args()
    build = options.build if options.build.is_absolute() else ROOT / options.build
    configure(build)
    entries = json.loads((build / "compile_commands.json").read_text())
    entries = [e for e in entries if is_ours(Path(e["file"]).resolve(), build.resolve())]
    proven = compiled_alone(options.batched.resolve()) if options.batched else {}
    unproven = [e for e in entries if proven.get((target_folder(e), str(Path(e["file"]).resolve())))
                != compile_setting(e, build)]
    prepare(build, unproven)
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers()) as pool:
        for file, code, errors in pool.map(check, unproven):
            if code != 0:
                failures.append((file, errors))
    for file, errors in failures:
        print(f"standalone: {Path(file).relative_to(ROOT)} does not compile on its own:")
        print(errors[:4000])
    print(f"standalone: {len(entries) - len(failures)} of {len(entries)} source files compile on their own "
          f"({len(entries) - len(unproven)} of them compiled alone in the batched build)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
