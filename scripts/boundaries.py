#!/usr/bin/env python3
"""Checks the layer boundaries of the source tree; exits non-zero naming each breach.

- An include points only downward: Core <- Models, Platform <- FileService <- Metadata <- Vault <- Engine
  <- Views <- App (a folder may include itself and anything below it).
- The windows change engine state only through its operations, never by writing a property by name.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent / "zelvo_software"
RANK = {"Core": 0, "Models": 1, "Platform": 1, "FileService": 2, "Metadata": 3, "Vault": 4, "Engine": 5,
        "Views": 6, "App": 7}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z]+)/[^"]*"', re.M)
# A property written by name on the engine object the views hold (m_engine, engine, engine()).
NAMED_WRITE = re.compile(r'\b(?:m_engine|engine\(\)|engine)\s*(?:\.|->)\s*setProperty\s*\(|\bwriteEngineProperty\s*\(')


def breaches():
    for path in sorted(ROOT.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        layer = path.relative_to(ROOT).parts[0]
        if layer not in RANK:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for line_no, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if match and match.group(1) in RANK and RANK[match.group(1)] > RANK[layer]:
                yield f"{path.relative_to(ROOT.parent)}:{line_no}: {layer} includes upward into {match.group(1)}"
            if RANK[layer] >= RANK["Views"] and NAMED_WRITE.search(line):
                yield f"{path.relative_to(ROOT.parent)}:{line_no}: engine state written by name"


def main():
    found = list(breaches())
    for breach in found:
        print(breach)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
