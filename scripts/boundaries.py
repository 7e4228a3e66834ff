#!/usr/bin/env python3
"""Checks the layer boundaries of the source tree; exits non-zero naming each breach.

- An include points only downward in the layer order (scripts/check_includes.py holds the order).
- The windows change engine state only through its operations, never by writing a property by name.
"""
import pathlib
import re
import sys

from check_includes import violations

ROOT = pathlib.Path(__file__).resolve().parent.parent / "zelvo_software"
WINDOW_LAYERS = ("Views", "App")
# A property written by name on the engine object the views hold (m_engine, engine, engine()) or on a
# controller reached through it (engine.openVault().search()).
NAMED_WRITE = re.compile(
    r'\b(?:m_engine|engine\(\)|engine)\s*(?:\.|->)\s*(?:\w+\(\)\s*\.\s*)*setProperty\s*\(|\bwriteEngineProperty\s*\(')


def breaches():
    for path, number, included, why in violations(ROOT):
        yield f"{path}:{number}: #include {included}: {why}" if number else f"{path}: {why}"
    for layer in WINDOW_LAYERS:
        for path in sorted((ROOT / layer).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for line_no, line in enumerate(text.splitlines(), 1):
                if NAMED_WRITE.search(line):
                    yield f"{path.relative_to(ROOT.parent)}:{line_no}: engine state written by name"


def main():
    found = list(breaches())
    for breach in found:
        print(breach)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
