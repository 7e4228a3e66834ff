#!/usr/bin/env python3
"""The English string table: check that every Turkish text in the code has an entry, or add one.

  strings.py check            fail when a key in the code has no (or an empty) English entry (a Turkish text
                              written without Turkish letters too, known by the table's own Turkish words),
                              when a text names another platform's services (the Linux counterpart's name
                              belongs), when a text with a count has no English forms for one and for more
                              (or counts two things in one entry), or when a count's text is read without
                              its count (localizedCount takes exactly the entries with forms), or when a
                              Turkish literal goes on screen without the table (setText(QStringLiteral(…)))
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
TS_PATH = "zelvo_software/Resources/translations/nuvra_en.ts"
TS = ROOT / TS_PATH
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
KEY_CALLER = re.compile(r"\b(localized|localizedAs|localizedFormat|localizedCount|NUVRA_TEXT)\s*\(\s*"
                        r"(?:NUVRA_TEXT\s*\(\s*)?$")
# A count followed by the word it counts ("%d files"): English needs a form for one and one for more. Units
# read the same for any count.
COUNTED = re.compile(r"%d (?!(?:ms|s|min|h|chr|KB|MB|GB)\b)[A-Za-z]")
# A Turkish text may be written in letters English has too ("Kasa kontrol ediliyor"): it is known as Turkish by
# a word the table's Turkish keys use and its English texts do not, or by a Turkish verb ending. Only a text
# that reads as one (a capital first or a space) counts: single lowercase words are matching keywords.
WORD = re.compile(r"[A-Za-z]{3,}")
TURKISH_ENDING = re.compile(r"[iu]yor(?:um|uz|lar)?$")
PROSE = re.compile(r"^[A-Z]|\s")
# Calls that put a text on screen as it stands: a Turkish literal handed straight to one skips the table
# (the kit's plain setters take it after the widget).
SHOWN = re.compile(r"(?:\b(?:setText|setWindowTitle|setToolTip|setPlaceholderText|setStatusTip|setInformativeText|"
                   r"setAccessibleName|setTitle|addItem|addTab|addAction|QLabel|QPushButton|QToolButton|QCheckBox|"
                   r"QRadioButton|QGroupBox|QAction|makePlainLabel)\s*\(\s*(?:new\s+)?"
                   r"|\b(?:showPlainText|setPlainToolTip)\s*\([^,;()]*,\s*)"
                   r"(?:QStringLiteral\s*\(|QString::fromUtf8\s*\(|QString\s*\()?\s*$")
# The entries set apart for one use are named by constants (`kCopyRefusal = "copy refusal"`).
DISAMBIGUATION_NAME = re.compile(r'\b(k[A-Z]\w*)\s*=\s*"([^"]*)"')
DISAMBIGUATED_CALL = re.compile(r'\s*,\s*(?:(k[A-Z]\w*)|"([^"]*)")')


def literals(source):
    """Yields (text before the literal, literal text) for every string literal outside comments;
    adjacent literals ("a" "b") are joined as the compiler joins them."""
    for before, text, _ in located_literals(source):
        yield before, text


def located_literals(source):
    """As literals, with the offset just past each literal."""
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
            yield pending_prefix, pending, i
            pending = None
        code.append(source[i])
        i += 1
    if pending is not None:
        yield pending_prefix, pending, n


class Entry:
    """One message of the table: its English text (a count's forms joined by " / ") and whether it has forms."""

    def __init__(self, message):
        translation = message.find("translation")
        self.forms = [] if translation is None else [f.text or "" for f in translation.findall("numerusform")]
        self.is_count = message.get("numerus") == "yes"
        self.text = " / ".join(self.forms) if self.forms and all(self.forms) else (
            message.findtext("translation") or "").strip()


def source_files(root):
    return [p for p in sorted((root / "zelvo_software").rglob("*")) if p.suffix in (".h", ".cpp")]


def turkish_words(entries):
    """Words of the Turkish keys that no English text uses: what marks a text written without Turkish letters."""
    turkish, english = set(), set()
    for (key, _), entry in entries.items():
        turkish.update(w.lower() for w in WORD.findall(key))
        english.update(w.lower() for w in WORD.findall(entry.text))
    return turkish - english


def reads_turkish(text, words):
    if TURKISH.search(text):
        return True
    if not PROSE.search(text) or "%1" in text:
        return False
    return any(w.lower() in words or TURKISH_ENDING.search(w.lower()) for w in WORD.findall(text))


class Use:
    """A key as the code reads it: where, through which call, and for which set-apart entry."""

    def __init__(self, key, path, caller, disambiguation):
        self.key, self.path, self.caller, self.disambiguation = key, path, caller, disambiguation


def code_uses(root, entries):
    sources = {path: path.read_text(encoding="utf-8") for path in source_files(root)}
    names = {m.group(1): m.group(2) for text in sources.values() for m in DISAMBIGUATION_NAME.finditer(text)}
    words = turkish_words(entries)
    uses = []
    for path, source in sources.items():
        for before, text, end in located_literals(source):
            caller = KEY_CALLER.search(before)
            if not caller and not reads_turkish(text, words):
                continue
            disambiguation = ""
            if caller and caller.group(1) == "localizedAs":
                named = DISAMBIGUATED_CALL.match(source, end)
                if named:
                    disambiguation = names.get(named.group(1), "") if named.group(1) else named.group(2)
            shown = not caller and SHOWN.search(before)
            uses.append(Use(text, path, caller.group(1) if caller else ("shown" if shown else None), disambiguation))
    return uses


def load(root=ROOT):
    tree = ET.parse(root / TS_PATH)
    return tree, tree.getroot().find("context")


def table(context):
    """The entries by (key, disambiguation); a key's plain entry has the empty disambiguation."""
    return {(m.findtext("source") or "", m.findtext("comment") or ""): Entry(m) for m in context.findall("message")}


def problems(root=ROOT):
    """Every fault of the table and of the code's keys, as (kind, text, where) rows."""
    _, context = load(root)
    entries = table(context)
    uses = code_uses(root, entries)
    found = []
    seen = set()
    for use in uses:
        where = str(use.path.relative_to(root))
        entry = entries.get((use.key, use.disambiguation))
        if not (entry and entry.text) and (use.key, use.disambiguation) not in seen:
            seen.add((use.key, use.disambiguation))
            label = use.key if not use.disambiguation else f"{use.key} ({use.disambiguation})"
            found.append(("no English entry", label, where))
        if use.caller == "shown":
            found.append(("a Turkish text shown as it stands (pass it through localized)", use.key, where))
        plain = entries.get((use.key, ""))
        if use.caller == "localizedCount" and plain and not plain.is_count:
            found.append(("a count's text without forms read through localizedCount", use.key, where))
        if use.caller in ("localized", "localizedFormat", "localizedAs") and plain and plain.is_count:
            found.append(("a count's text read without its count (use localizedCount)", use.key, where))
    for (key, _), entry in sorted(entries.items()):
        # Forms follow one count: two counted things are two entries, joined by a text of their own.
        if max((len(COUNTED.findall(t)) for t in (entry.forms if entry.is_count else [entry.text])), default=0) > 1:
            found.append(("one entry counts two things (one count an entry)", key, TS_PATH))
        elif not entry.is_count and COUNTED.search(entry.text):
            found.append(("a count without forms for one and for more (add-plural)", key, TS_PATH))
    foreign = sorted({t for (k, _), e in entries.items() for t in (k, e.text) if FOREIGN_PLATFORM.search(t)} |
                     {u.key for u in uses if FOREIGN_PLATFORM.search(u.key)})
    found += [("names another platform (name the Linux counterpart)", text, "") for text in foreign]
    return found


def check(root=ROOT):
    found = problems(root)
    for kind, text, where in found:
        print(f"{kind}: {text!r}" + (f" ({where})" if where else ""))
    if found:
        print(f"strings: {len(found)} fault(s); add entries with scripts/strings.py add or add-plural")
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
