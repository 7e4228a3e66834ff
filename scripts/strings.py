#!/usr/bin/env python3
"""The English string table: check that every Turkish text in the code has an entry, or add one.

  strings.py check            fail when a key in the code has no (or an empty) English entry
  strings.py add KEY ENGLISH  add or replace an entry (KEY as it reads at run time, escapes resolved)
"""
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TS = ROOT / "zelvo_software/Resources/translations/nuvra_en.ts"
CONTEXT = "Nuvra"
TURKISH = re.compile("[çğıöşüÇĞİÖŞÜ]")
# A call that names a key: localized("..."), localizedFormat("...", ...), NUVRA_TEXT("...").
KEY_CALL = re.compile(r'\b(?:localized|localizedFormat|NUVRA_TEXT)\s*\(\s*(?:u8)?"((?:[^"\\\n]|\\.)*)"')
LITERAL = re.compile(r'(?:u8|u|L|U)?"((?:[^"\\\n]|\\.)*)"')
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'", "r": "\r", "0": "\0"}


def unescape(text):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(0)), text)


def strip_comments(source):
    # Keep string literals, drop // and /* */ comments.
    out, i, n = [], 0, len(source)
    while i < n:
        if source.startswith("//", i):
            j = source.find("\n", i)
            i = n if j < 0 else j
        elif source.startswith("/*", i):
            j = source.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif source[i] == '"':
            m = re.compile(r'"(?:[^"\\\n]|\\.)*"').match(source, i)
            end = m.end() if m else i + 1
            out.append(source[i:end])
            i = end
        elif source[i] == "'":
            m = re.compile(r"'(?:[^'\\\n]|\\.)*'").match(source, i)
            end = m.end() if m else i + 1
            out.append(source[i:end])
            i = end
        else:
            out.append(source[i])
            i += 1
    return "".join(out)


def code_keys():
    keys = {}
    for path in sorted((ROOT / "zelvo_software").rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        source = strip_comments(path.read_text(encoding="utf-8"))
        for m in KEY_CALL.finditer(source):
            keys.setdefault(unescape(m.group(1)), path)
        for m in LITERAL.finditer(source):
            text = unescape(m.group(1))
            if TURKISH.search(text):
                keys.setdefault(text, path)
    return keys


def load():
    tree = ET.parse(TS)
    return tree, tree.getroot().find("context")


def table(context):
    entries = {}
    for message in context.findall("message"):
        entries[message.findtext("source") or ""] = message.findtext("translation") or ""
    return entries


def check():
    _, context = load()
    entries = table(context)
    missing = [(k, p) for k, p in code_keys().items() if not entries.get(k)]
    for key, path in missing:
        print(f"no English entry: {key!r} ({path.relative_to(ROOT)})")
    if missing:
        print(f"strings: {len(missing)} text(s) without an English entry; add them with scripts/strings.py add")
        return 1
    print("strings: every Turkish text has an English entry")
    return 0


def add(key, english):
    tree, context = load()
    for message in context.findall("message"):
        if message.findtext("source") == key:
            message.find("translation").text = english
            break
    else:
        message = ET.SubElement(context, "message")
        ET.SubElement(message, "source").text = key
        ET.SubElement(message, "translation").text = english
    messages = sorted(context.findall("message"), key=lambda m: m.findtext("source") or "")
    for m in context.findall("message"):
        context.remove(m)
    context.extend(messages)
    save(tree)
    return 0


def save(tree):
    ET.indent(tree, space="    ")
    body = ET.tostring(tree.getroot(), encoding="unicode")
    TS.write_text('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body + "\n", encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "check":
        sys.exit(check())
    if len(sys.argv) == 4 and sys.argv[1] == "add":
        sys.exit(add(sys.argv[2], sys.argv[3]))
    print(__doc__)
    sys.exit(2)
