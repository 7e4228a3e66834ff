#!/usr/bin/env python3
"""Fails on an #include in the application's sources that points upward in the layer order.

Each folder of zelvo_software/ is a layer and may include its own headers and those of the layers it
stands on (the libraries it links, zelvo_software/CMakeLists.txt): Core lowest; Models and Platform on
Core; FileService on Models; Metadata on FileService; Vault on Metadata; Engine on Vault and Platform;
Views on Engine; App on Views. Tests, benchmarks and fuzz targets may include anything.

Inside Engine/ the folders are layers too (ENGINE_ORDER, bottom up; Engine/THREADING.md says who may call
whom): a file includes its own folder and the folders below it. The engine's files outside any folder are
its base, below every folder, except the wiring on top (ENGINE_TOP).

    scripts/check_includes.py [root]   (root: the source folder, zelvo_software/ by default)
"""

import pathlib
import re
import sys

# Each layer with the layers right below it; what those stand on is reachable as well.
BELOW = {
    "Core": [],
    "Models": ["Core"],
    "Platform": ["Core"],
    "FileService": ["Models"],
    "Metadata": ["FileService"],
    "Vault": ["Metadata"],
    "Engine": ["Vault", "Platform"],
    "Views": ["Engine"],
    "App": ["Views"],
}

# The engine's folders, bottom up.
ENGINE_ORDER = ["TemporaryStorage", "RecoveryQueue", "Desktop", "Operations", "Creation", "OpenVault", "Health",
                "Session", "Recovery"]
# The engine's files outside a folder that stand above every folder: the facade and what wires it.
ENGINE_TOP = {"ArchiveEngine", "TemporaryStorageOwners", "FileManagerHandOver"}

# Folders of zelvo_software/ that hold no code of a layer.
NOT_LAYERS = {"Resources"}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".mm"}


def reachable(layer):
    seen = {layer}
    stack = [layer]
    while stack:
        for lower in BELOW[stack.pop()]:
            if lower not in seen:
                seen.add(lower)
                stack.append(lower)
    return seen


def engine_rank(parts):
    """The engine layer of a path below Engine/ (its parts after "Engine"); None for a folder of no layer."""
    if len(parts) > 1:
        return ENGINE_ORDER.index(parts[0]) if parts[0] in ENGINE_ORDER else None
    stem = pathlib.PurePosixPath(parts[0]).stem
    return len(ENGINE_ORDER) if stem in ENGINE_TOP else -1


def engine_violation(relative, included):
    """Why an engine file (its path below Engine/) may not include an engine header; None when it may."""
    own = engine_rank(relative)
    if own is None:
        return f"Engine/{relative[0]} is no engine layer (add it to ENGINE_ORDER)"
    target = engine_rank(included.split("/")[1:])
    if target is None or target <= own:
        return None
    names = ENGINE_ORDER + ["the engine's top"]
    return f"Engine/{relative[0]} may not include {names[target]}, which stands above it"


def violations(root):
    """Yields (file, line number, included path, why) for every include a layer may not make."""
    root = pathlib.Path(root)
    for folder in sorted(p for p in root.iterdir() if p.is_dir()):
        layer = folder.name
        if layer in NOT_LAYERS:
            continue
        if layer not in BELOW:
            yield folder, 0, "", "a folder that is no known layer (add it to the layer order)"
            continue
        allowed = reachable(layer)
        for path in sorted(folder.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1).split("/")[0]
                if target in BELOW and target not in allowed:
                    yield path, number, match.group(1), f"{layer} may not include {target}"
                elif layer == "Engine" and target == "Engine":
                    why = engine_violation(path.relative_to(folder).parts, match.group(1))
                    if why:
                        yield path, number, match.group(1), why


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "zelvo_software"
    found = list(violations(root))
    for path, number, included, why in found:
        print(f"{path}:{number}: #include {included}: {why}" if number else f"{path}: {why}")
    if found:
        print(f"check_includes: {len(found)} include(s) against the layer order")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
