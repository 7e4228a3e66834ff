#!/usr/bin/env python3
"""The English string table: check that every Turkish text in the code has an entry, or add one.

  strings.py check            fail when a key in the code has no (or an empty) English entry, or when a
                              text names another platform's services (the Linux counterpart's name belongs)
  strings.py add KEY ENGLISH  add or replace an entry (KEY as it reads at run time, escapes resolved)
  strings.py add-tsv FILE     add or replace many entries, one "KEY<TAB>ENGLISH" line each
  strings.py add-plural KEY ONE MORE
                              add or replace a count's entry (called through localizedCount): the English
                              text for one and for more
"""
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TS = ROOT / "zelvo_software/Resources/translations/nuvra_en.ts"
CONTEXT = "Nuvra"
TURKISH = re.compile("[çğıöşüÇĞİÖŞÜ]")
# Names of another platform's services that a Linux user would not find: the account password, the file
# manager, the keyring, the desktop's settings, its pop-ups and notification list and our preview window stand
# in for them. The account-password prompt offers no fingerprint, so no text promises one.
FOREIGN_PLATFORM = re.compile(r"macOS|\bMac\b|Touch ?ID|\bFinder\b|Keychain|Anahtar Zinciri|Sistem Ayarları|System Settings"
                              r"|\bbanner\b|Bildirim Merkezi|Notification Cent(?:er|re)|Hızlı Bakış|Quick Look"
                              r"|[Pp]armak iz|[Ff]ingerprint")
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'", "r": "\r", "0": "\0"}


def unescape(text):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(0)), text)


LITERAL_AT = re.compile(r'(?:u8|u|L|U)?"((?:[^"\\\n]|\\.)*)"')
CHAR_AT = re.compile(r"'(?:[^'\\\n]|\\.)*'")
KEY_CALLER = re.compile(r"\b(?:localized|localizedAs|localizedFormat|localizedCount|NUVRA_TEXT)\s*\(\s*$")


def literals(source):
    """Yields (text before the literal, literal text) for every string literal outside comments;
    adjacent literals ("a" "b") are joined as the compiler joins them."""
    code, i, n = [], 0, len(source)
    pending, pending_prefix = None, ""
    while i < n:
        if source.startswith("//", i):
            j = source.find("\n", i)
            i = n if j < 0 else j
            continue
        if source.startswith("/*", i):
            j = source.find("*/", i + 2)
            i = n if j < 0 else j + 2
            continue
        m = LITERAL_AT.match(source, i)
        if m and (i == 0 or not (source[i - 1].isalnum() or source[i - 1] == "_") or source[i] == '"'):
            text = unescape(m.group(1))
            if pending is not None:
                pending += text
            else:
                pending, pending_prefix = text, "".join(code[-200:])
            i = m.end()
            continue
        if source[i] == "'":
            m = CHAR_AT.match(source, i)
            end = m.end() if m else i + 1
            code.append(source[i:end])
            i = end
            continue
        if pending is not None and not source[i].isspace():
            yield pending_prefix, pending
            pending = None
        code.append(source[i])
        i += 1
    if pending is not None:
        yield pending_prefix, pending


def code_keys():
    keys = {}
    for path in sorted((ROOT / "zelvo_software").rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for before, text in literals(path.read_text(encoding="utf-8")):
            if KEY_CALLER.search(before) or TURKISH.search(text):
                keys.setdefault(text, path)
    return keys


def load():
    tree = ET.parse(TS)
    return tree, tree.getroot().find("context")


def table(context):
    entries = {}
    for message in context.findall("message"):
        translation = message.find("translation")
        forms = [] if translation is None else [f.text or "" for f in translation.findall("numerusform")]
        # A count's text has its English forms (one, more) in place of a single translation.
        text = " / ".join(forms) if forms and all(forms) else (message.findtext("translation") or "").strip()
        entries[message.findtext("source") or ""] = text
    return entries


def check():
    _, context = load()
    entries = table(context)
    missing = [(k, p) for k, p in code_keys().items() if not entries.get(k)]
    for key, path in missing:
        print(f"no English entry: {key!r} ({path.relative_to(ROOT)})")
    foreign = sorted({t for k, e in entries.items() for t in (k, e) if FOREIGN_PLATFORM.search(t)} |
                     {k for k in code_keys() if FOREIGN_PLATFORM.search(k)})
    for text in foreign:
        print(f"names another platform: {text!r}")
    if missing:
        print(f"strings: {len(missing)} text(s) without an English entry; add them with scripts/strings.py add")
    if foreign:
        print(f"strings: {len(foreign)} text(s) name another platform's services; name the Linux counterpart")
    if missing or foreign:
        return 1
    print("strings: every Turkish text has an English entry")
    return 0


def add(key, english):
    return add_many([(key, english)])


def add_many(pairs):
    tree, context = load()
    for key, english in pairs:
        put(context, key, english)
    messages = sorted(context.findall("message"), key=lambda m: m.findtext("source") or "")
    for m in context.findall("message"):
        context.remove(m)
    context.extend(messages)
    save(tree)
    return 0


def put(context, key, english):
    for message in context.findall("message"):
        # An entry set apart for one use (a comment disambiguates it) is edited by hand.
        if message.findtext("source") == key and message.find("comment") is None:
            translation = message.find("translation")
            for form in translation.findall("numerusform"):
                translation.remove(form)
            message.attrib.pop("numerus", None)
            translation.text = english
            break
    else:
        message = ET.SubElement(context, "message")
        ET.SubElement(message, "source").text = key
        ET.SubElement(message, "translation").text = english


def put_plural(context, key, one, more):
    put(context, key, more)
    for message in context.findall("message"):
        if message.findtext("source") == key and message.find("comment") is None:
            message.set("numerus", "yes")
            translation = message.find("translation")
            translation.text = None
            for text in (one, more):
                ET.SubElement(translation, "numerusform").text = text


def save(tree):
    ET.indent(tree, space="    ")
    body = ET.tostring(tree.getroot(), encoding="unicode")
    TS.write_text('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body + "\n", encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "check":
        sys.exit(check())
    if len(sys.argv) == 3 and sys.argv[1] == "add-tsv":
        lines = Path(sys.argv[2]).read_text(encoding="utf-8").splitlines()
        sys.exit(add_many([tuple(line.split("\t", 1)) for line in lines if "\t" in line]))
    if len(sys.argv) == 5 and sys.argv[1] == "add-plural":
        tree, context = load()
        put_plural(context, sys.argv[2], sys.argv[3], sys.argv[4])
        save(tree)
        sys.exit(0)
    if len(sys.argv) == 4 and sys.argv[1] == "add":
        sys.exit(add(sys.argv[2], sys.argv[3]))
    print(__doc__)
    sys.exit(2)
