#!/usr/bin/env python3
"""Checks the layer boundaries of the source tree; exits non-zero naming each breach.

- An include points only downward in the layer order (scripts/check_includes.py holds the order).
- The windows change engine state only through its operations, never by writing a property by name.
- Tests and the bench tools write the state a test peer (tests/support/*TestPeer.h) sets through that peer,
  not by name (a by-name write finds no writer and does nothing).
- The windows make their labels through the kit (Views/Kit/PlainLabel.h), whose labels show their text as it
  is: a QLabel of Qt's own takes a name that looks like markup for rich text; and they hand text to a label,
  a tooltip, an alert or a control whose text takes a mnemonic only through the kit (scripts/plain_text.py).
- The layers that hold decrypted data let go of it only through AbandonedFiles, which hands each file to
  nuvra-finish-overwrite before its name goes: never through a removal that overwrites in place, the name kept
  meanwhile (what was never decrypted is listed).
"""
import pathlib
import re
import sys

from check_includes import violations
from named_writes import named_writes
from plain_text import plain_text_breaches

ROOT = pathlib.Path(__file__).resolve().parent.parent / "zelvo_software"
TESTS = ROOT.parent / "tests"
BENCH = ROOT.parent / "bench"
WINDOW_LAYERS = ("Views", "App")
# An observable state of the engine or a controller: its property name and its private setter.
STATE = re.compile(r'NUVRA_ENGINE_STATE(?:_CUSTOM)?\(\s*.+?,\s*(\w+),\s*(\w+)\s*\)', re.S)
# A setter a test peer calls, directly or through a row of its table of state writers.
PEER_CALL = re.compile(r'\.\s*(set\w+)\s*\(|STATE_WRITER\(\s*\w+,\s*\w+,\s*(set\w+)\s*\)')
BY_NAME = re.compile(r'\bsetProperty\s*\(\s*"(\w+)"')
DECRYPTED_LAYERS = ("Engine", "Vault", "App", "Views")
IN_PLACE_REMOVAL = re.compile(
    r'\bsecurelyRemoveItem\b|\bSecureRemover\s*(?:::\s*removeItem\b|\(\s*\)\s*\.|\s+\w+\s*[;({])')
# A packing's copies of the user's own files: never decrypted.
NEVER_DECRYPTED = {"Vault/Packaging/TemporaryArtifactRegistry.cpp"}


def peer_written_states():
    """The names of the states some test peer writes through the owner's setter."""
    setters = {}
    for header in sorted((ROOT / "Engine").rglob("*.h")):
        for name, setter in STATE.findall(header.read_text(encoding="utf-8", errors="replace")):
            setters[setter] = name
    called = set()
    for peer in sorted((TESTS / "support").glob("*TestPeer.h")):
        for direct, tabled in PEER_CALL.findall(peer.read_text(encoding="utf-8", errors="replace")):
            called.add(direct or tabled)
    return {setters[s] for s in called if s in setters}


def test_breaches():
    peer_states = peer_written_states()
    for path in sorted([*TESTS.rglob("*"), *BENCH.rglob("*")]):
        if path.suffix not in (".h", ".cpp"):
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for line_no, line in enumerate(text.splitlines(), 1):
            for name in BY_NAME.findall(line):
                if name in peer_states:
                    yield f"{path.relative_to(ROOT.parent)}:{line_no}: {name} written by name (use its test peer)"


def in_place_removals(root=ROOT):
    root = pathlib.Path(root)
    for layer in DECRYPTED_LAYERS:
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in (".h", ".cpp") or path.relative_to(root).as_posix() in NEVER_DECRYPTED:
                continue
            for line_no, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                if not line.lstrip().startswith("//") and IN_PLACE_REMOVAL.search(line):
                    yield path, line_no, "decrypted data removed in place (let go of it through AbandonedFiles)"


def breaches():
    for path, number, included, why in violations(ROOT):
        yield f"{path}:{number}: #include {included}: {why}" if number else f"{path}: {why}"
    for path, line_no, receiver in named_writes(ROOT, WINDOW_LAYERS):
        yield f"{path.relative_to(ROOT.parent)}:{line_no}: engine state written by name (on {receiver})"
    yield from test_breaches()
    for path, line_no, why in plain_text_breaches(ROOT, WINDOW_LAYERS):
        yield f"{path.relative_to(ROOT.parent)}:{line_no}: {why}"
    for path, line_no, why in in_place_removals():
        yield f"{path.relative_to(ROOT.parent)}:{line_no}: {why}"


def main():
    found = list(breaches())
    for breach in found:
        print(breach)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
