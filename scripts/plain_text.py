"""Finds the places of the window layers that hand text to Qt where Qt may read it as markup.

Qt takes a label's text, a tooltip and a message box's texts for rich text when they look like it, and a
rich text loads the pictures it names and opens its links: a name, path or message from outside must never
reach Qt that way. The kit (Views/Kit) is the one road: its labels, tooltips and alert boxes show their text
as it is. Outside the kit the check names
- every setToolTip, setWhatsThis, QToolTip, and every message box or dialog of Qt's own that shows a label
  (QMessageBox, QErrorMessage, QInputDialog, QProgressDialog) and setInformativeText;
- a markup format or a setter of markup (Qt::RichText, Qt::AutoText, Qt::MarkdownText, setHtml, ...);
- a model's tooltip (Qt::ToolTipRole) whose answer is not given through plainToolTip;
- setText on a text widget: a QLabel, QTextEdit, QTextBrowser or QMessageBox, or a class made from one,
  except a kit class with a setText of its own. Its receiver's type is worked out from the declarations
  (named_writes.Declarations); a receiver whose type cannot be told is named too, so that what the check
  cannot clear goes through the kit.
"""

import re

from named_writes import (IDENT, CAST, Declarations, line_of, matching_close, receiver_before, skip_space_back,
                          steps_of)

KIT = ("Views", "Kit")
TEXT_WIDGETS = {"QLabel", "QTextEdit", "QTextBrowser", "QMessageBox", "QGraphicsTextItem"}
# (pattern, what the kit offers instead)
FORBIDDEN = [
    (re.compile(r'\bsetToolTip\s*\(|\bsetWhatsThis\s*\(|\bQToolTip\b'), "a tooltip of Qt's own (use setPlainToolTip)"),
    (re.compile(r'\b(?:QMessageBox|QErrorMessage|QInputDialog|QProgressDialog)\b|\bsetInformativeText\s*\('),
     "a message box of Qt's own (use AlertBox or presentAlertSheet)"),
    (re.compile(r'\bQt\s*::\s*(?:RichText|AutoText|MarkdownText)\b|\b(?:setHtml|insertHtml|setMarkdown)\s*\('),
     "text read as markup"),
]
SET_TEXT = re.compile(r'\bsetText\s*\(')
TOOLTIP_ROLE = re.compile(r'\bQt\s*::\s*ToolTipRole\b')
# The answer to a tooltip role: the statement of the first return after it.
ROLE_ANSWER = re.compile(r'\breturn\b([^;]*);')
DERIVED = re.compile(r'\bclass\s+(\w+)\s*(?:final\s*)?:\s*public\s+(\w+)')
FACTORY_TYPE = re.compile(r'^(?:new\s+(\w+)|\w*findChild\w*\s*<\s*(\w+)|\w*cast\s*<\s*(\w+))')


class PlainTextCheck:
    def __init__(self, root, window_layers):
        self.index = Declarations(root, window_layers)
        self.layers = [self.index.root / layer for layer in window_layers]
        self.kit = self.index.root.joinpath(*KIT)
        self.text_widgets = set(TEXT_WIDGETS)
        self.plain_kit_classes = set()
        derived = []
        for path, text in self.index.texts.items():
            for match in DERIVED.finditer(text):
                opening = text.find("{", match.end())
                body = text[opening:matching_close(text, opening)] if opening >= 0 else ""
                derived.append((path, match.group(1), match.group(2), body))
        grown = True
        while grown:  # a class made from a class made from a QLabel is a text widget too
            grown = False
            for path, name, base, body in derived:
                if base not in self.text_widgets or name in self.text_widgets | self.plain_kit_classes:
                    continue
                if path.is_relative_to(self.kit) and re.search(r'\bvoid\s+setText\s*\(', body):
                    self.plain_kit_classes.add(name)
                else:
                    self.text_widgets.add(name)
                    grown = True

    def names_text_widget(self, type_text):
        return any(word in self.text_widgets for word in IDENT.findall(type_text))

    def type_kind(self, found, path, depth):
        """'text', 'other' or 'unknown' for the declarations found of a receiver's name."""
        kinds = set()
        for at, type_text, initializer, is_range in found:
            if self.names_text_widget(type_text):
                kinds.add("text")
            elif IDENT.findall(type_text)[:1] == ["auto"]:
                kinds.add(self.kind(initializer, path, at, depth + 1) if initializer else "unknown")
            else:
                kinds.add("other")
        if "text" in kinds:
            return "text"
        return "unknown" if not kinds or "unknown" in kinds else "other"

    def kind(self, expression, path, at, depth=0):
        """What the expression at offset `at` of path is: a text widget, something else, or unknown."""
        expression = expression.strip().lstrip("*&").strip()
        if depth > 8 or not expression:
            return "unknown"
        made = FACTORY_TYPE.match(expression)
        if made:
            return "text" if self.names_text_widget(next(g for g in made.groups() if g)) else "other"
        cast = CAST.match(expression)
        if cast:
            return "text" if self.names_text_widget(cast.group(1)) else "other"
        steps = steps_of(expression)
        name = IDENT.match(steps[-1]) if steps else None
        if not name:
            return "unknown"
        name = name.group(0)
        text = self.index.texts[path]
        found = []
        if len(steps) == 1:
            found = self.index.declarations(text, name, before=at)[:1] or self.index.declarations(text, name)
            own_header = path.with_suffix(".h")
            if not found and own_header in self.index.texts:
                found = self.index.declarations(self.index.texts[own_header], name)
        if not found:
            found = self.index.in_headers(name) or self.index.declarations(text, name)
        return self.type_kind(found, path, depth)

    def receiverless_is_text(self, text):
        """A setText of the class itself: named when a class of the file is a text widget."""
        return any(name in self.text_widgets for name, _ in DERIVED.findall(text))

    def breaches(self):
        for path, text in self.index.texts.items():
            if path.is_relative_to(self.kit) or not any(path.is_relative_to(layer) for layer in self.layers):
                continue
            for pattern, why in FORBIDDEN:
                for match in pattern.finditer(text):
                    yield path, line_of(text, match.start()), why
            for match in TOOLTIP_ROLE.finditer(text):
                answer = ROLE_ANSWER.search(text, match.end())
                if not answer or "plainToolTip" not in answer.group(1):
                    yield path, line_of(text, match.start()), "a model's tooltip of Qt's own (answer with plainToolTip)"
            for match in SET_TEXT.finditer(text):
                start = match.start()
                before = skip_space_back(text, start - 1)
                if before >= 0 and text[before] == ".":
                    receiver = receiver_before(text, before)
                elif before >= 1 and text[before - 1:before + 1] == "->":
                    receiver = receiver_before(text, before - 1)
                else:
                    receiver = None
                if receiver in (None, "this"):
                    if text[before - 1:before + 1] == "::" or not self.receiverless_is_text(text):
                        continue  # a definition or a call of a class's own setText
                    kind = "text"
                else:
                    kind = self.kind(receiver, path, start)
                if kind != "other":
                    yield path, line_of(text, start), (
                        f"setText on {'a text widget' if kind == 'text' else 'a receiver of unknown type'} "
                        f"({receiver or 'this'}; use showPlainText)")


def plain_text_breaches(root, window_layers):
    """(path, line, why) of every place of the window layers outside the kit where Qt may read text as markup."""
    yield from PlainTextCheck(root, window_layers).breaches()
