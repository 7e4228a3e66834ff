"""Finds the places of the window layers that hand text to Qt where Qt may read it as markup.

Qt takes a label's text, a tooltip and a message box's texts for rich text when they look like it, and a
rich text loads the pictures it names and opens its links: a name, path or message from outside must never
reach Qt that way. The kit (Views/Kit) is the one road: its labels, tooltips and alert boxes show their text
as it is. Outside the kit the check names
- every setToolTip, setWhatsThis, QToolTip, and every message box or dialog of Qt's own that shows a label
  (QMessageBox, QErrorMessage, QInputDialog, QProgressDialog) and setInformativeText;
- a markup format or a setter of markup (Qt::RichText, Qt::AutoText, Qt::MarkdownText, setHtml, ...);
- a model's tooltip (Qt::ToolTipRole) whose answer is not given through plainToolTip;
- setText on a text widget: a QLabel, QTextEdit, QTextBrowser, QMessageBox or QStaticText, or a class made
  from one or named for one (a type alias), except a kit class with a setText of its own. Its receiver's
  type is worked out from the declarations (named_writes.Declarations); a receiver whose type cannot be told
  is named too, so that what the check cannot clear goes through the kit. The same setters reached by other
  roads are named too: a connection to &QLabel::setText or &QWidget::setToolTip, invokeMethod(..., "setText")
  and setProperty("text", ...);
- a QLabel of Qt's own made in any way (new, on the stack, std::make_unique), a QStaticText made with a
  text, and the label QFormLayout::addRow makes of a text;
- a button's, action's, menu's or tab's text (it takes an "&" for a keyboard mnemonic) that is neither a
  fixed text (a literal, or the string table's text of one) nor given through plainControlText.
"""

import re

from named_writes import (IDENT, CAST, Declarations, arguments_after, line_of, matching_close, receiver_before,
                          skip_space_back, steps_of)

KIT = ("Views", "Kit")
TEXT_WIDGETS = {"QLabel", "QTextEdit", "QTextBrowser", "QMessageBox", "QGraphicsTextItem", "QStaticText"}
# Controls whose text takes "&" for a mnemonic, and the classes made from them.
CONTROLS = {"QAbstractButton", "QPushButton", "QToolButton", "QCheckBox", "QRadioButton", "QCommandLinkButton",
            "QAction", "QWidgetAction", "QMenu", "QGroupBox"}
# Of them, those whose setTitle sets that text.
TITLED = {"QMenu", "QGroupBox"}
PLAIN_CONTROL_TEXT = "plainControlText"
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
ALIAS = re.compile(r'\busing\s+(\w+)\s*=\s*(?:::)?(\w+)\s*;|\btypedef\s+(?:::)?(\w+)\s+(\w+)\s*;')
FACTORY_TYPE = re.compile(r'^(?:new\s+(\w+)|\w*findChild\w*\s*<\s*(\w+)|\w*cast\s*<\s*(\w+)'
                          r'|(?:std\s*::\s*)?make_(?:unique|shared)\s*<\s*(\w+))')
# A setter named rather than called: a connection's slot, or a call or write by name.
SETTER_POINTER = re.compile(r'&\s*(?:\w+\s*::\s*)*(\w+)\s*::\s*(setText|setToolTip|setWhatsThis|setTitle)\b'
                            r'(?!\s*\()')
BY_NAME = re.compile(r'\b(?:invokeMethod|setProperty)\s*\(')
NAMED_SETTERS = {"setText", "setToolTip", "setWhatsThis", "setHtml", "setMarkdown", "setTitle", "setIconText"}
NAMED_PROPERTIES = {"text", "toolTip", "whatsThis", "html", "markdown", "title", "iconText", "placeholderText"}
ADD_ROW = re.compile(r'\b(?:addRow|insertRow)\s*\(')
# The calls that give a control its text, and which of their arguments it is (after an icon, one further).
CONTROL_CALLS = re.compile(r'\b(addAction|addMenu|insertMenu|addButton|addTab|insertTab|setTabText|setTitle|'
                           r'setIconText)\s*\(')
ICON = re.compile(r'^(?:\w+\s*::\s*)*(?:icon|QIcon|\w*[Ii]con\w*)\b')
ROLE = re.compile(r'\bRole\b|Role$|::\w*Role\b')


class PlainTextCheck:
    def __init__(self, root, window_layers):
        self.index = Declarations(root, window_layers)
        self.layers = [self.index.root / layer for layer in window_layers]
        self.kit = self.index.root.joinpath(*KIT)
        self.text_widgets = set(TEXT_WIDGETS)
        self.controls = set(CONTROLS)
        self.labels = {"QLabel"}
        self.titled = set(TITLED)
        self.plain_kit_classes = set()
        derived = []
        aliases = []
        for path, text in self.index.texts.items():
            for match in DERIVED.finditer(text):
                opening = text.find("{", match.end())
                body = text[opening:matching_close(text, opening)] if opening >= 0 else ""
                derived.append((path, match.group(1), match.group(2), body))
            for match in ALIAS.finditer(text):
                aliases.append((match.group(1) or match.group(4), match.group(2) or match.group(3)))
        grown = True
        while grown:  # a class made from a class made from a QLabel is a text widget too
            grown = False
            for alias, base in aliases:  # another name of a QLabel is a QLabel
                for kinds in (self.text_widgets, self.controls, self.labels, self.titled):
                    if base in kinds and alias not in kinds:
                        kinds.add(alias)
                        grown = True
            for path, name, base, body in derived:
                for kinds in (self.controls, self.titled):
                    if base in kinds and name not in kinds:
                        kinds.add(name)
                        grown = True
                if base not in self.text_widgets or name in self.text_widgets | self.plain_kit_classes:
                    continue
                if path.is_relative_to(self.kit) and re.search(r'\bvoid\s+setText\s*\(', body):
                    self.plain_kit_classes.add(name)
                else:
                    self.text_widgets.add(name)
                    grown = True
        self.label_made = re.compile(
            r'\bnew\s+(?:%(l)s)\b|\bmake_(?:unique|shared)\s*<\s*(?:%(l)s)\s*>|(?<![\w:<,*&])(?:%(l)s)\s+\w+\s*[({;]'
            % {"l": "|".join(sorted(self.labels))})
        self.control_made = re.compile(
            r'\bnew\s+(%(c)s)\s*\(|\bmake_(?:unique|shared)\s*<\s*(%(c)s)\s*>\s*\(|(?<![\w:<,*&])(%(c)s)\s+\w+\s*[({]'
            % {"c": "|".join(sorted(self.controls))})

    def names_text_widget(self, type_text):
        return any(word in self.text_widgets for word in IDENT.findall(type_text))

    def names_control(self, type_text):
        return any(word in self.controls for word in IDENT.findall(type_text))

    def names_titled(self, type_text):
        return any(word in self.titled for word in IDENT.findall(type_text))

    def type_kind(self, found, path, depth):
        """'text', 'control', 'other' or 'unknown' for the declarations found of a receiver's name."""
        kinds = set()
        for at, type_text, initializer, is_range in found:
            if self.names_text_widget(type_text):
                kinds.add("text")
            elif self.names_titled(type_text):
                kinds.add("titled")
            elif self.names_control(type_text):
                kinds.add("control")
            elif IDENT.findall(type_text)[:1] == ["auto"]:
                kinds.add(self.kind(initializer, path, at, depth + 1) if initializer else "unknown")
            else:
                kinds.add("other")
        for kind in ("text", "titled", "control"):
            if kind in kinds:
                return kind
        return "unknown" if not kinds or "unknown" in kinds else "other"

    def named_kind(self, type_name):
        if self.names_text_widget(type_name):
            return "text"
        if self.names_titled(type_name):
            return "titled"
        return "control" if self.names_control(type_name) else "other"

    def kind(self, expression, path, at, depth=0):
        """What the expression at offset `at` of path is: a text widget, a control, something else, or unknown."""
        expression = expression.strip().lstrip("*&").strip()
        if depth > 8 or not expression:
            return "unknown"
        made = FACTORY_TYPE.match(expression)
        if made:
            return self.named_kind(next(g for g in made.groups() if g))
        cast = CAST.match(expression)
        if cast:
            return self.named_kind(cast.group(1))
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

    def receiverless_kind(self, text):
        """A setText of the class itself: what the classes of the file are."""
        classes = [name for name, _ in DERIVED.findall(text)]
        for kind, names in (("text", self.text_widgets), ("titled", self.titled), ("control", self.controls)):
            if any(name in names for name in classes):
                return kind
        return None

    def is_text_argument(self, argument, path, at):
        """Whether a call's argument is a text, not a widget, an action or an icon; unknown counts as text."""
        argument = argument.strip()
        if not argument or argument in ("this", "nullptr", "parent") or argument.startswith("new "):
            return False
        if argument[:1] in ('"', "{") or argument.startswith(("u\"", "QString", "QLatin1String")):
            return True
        if ICON.match(argument):
            return False
        steps = steps_of(argument)
        name = IDENT.match(steps[-1]) if steps else None
        if name and not argument.startswith(("tr(", "localized")):  # a name, or what a function returns
            called = steps[-1].endswith(")")
            text = self.index.texts[path]
            found = (self.index.in_headers(name.group(0)) if called else
                     self.index.declarations(text, name.group(0), before=at)[:1]
                     or self.index.declarations(text, name.group(0)) or self.index.in_headers(name.group(0)))
            if found:
                types = " ".join(type_text for _, type_text, _, _ in found)
                if ("*" in types or "&" in types.replace("const", "")) and "QString" not in types:
                    return False
                if re.search(r'\b(?:QIcon|QWidget|QAction|QMenu|QObject)\b', types):
                    return False
        return True

    @staticmethod
    def is_fixed_or_plain(argument):
        """A literal, the string table's text of one, or a text made plain by the kit."""
        argument = argument.strip()
        if argument.startswith(PLAIN_CONTROL_TEXT + "(") or argument in ("QString()", "QString{}", "{}"):
            return True
        if re.fullmatch(r'(?:u8?)?"[^"]*"', argument) or re.fullmatch(
                r'(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromUtf8|QString::fromLatin1)\s*'
                r'\(\s*"[^"]*"\s*\)', argument):
            return True
        called = re.fullmatch(r'(tr|localized|localizedAs)\s*\((.*)\)', argument, re.S)
        if called:
            key = arguments_after(argument, argument.find("("))[0]
            return bool(re.fullmatch(r'"[^"]*"|NUVRA_TEXT\s*\(\s*"[^"]*"\s*\)|k[A-Z]\w*|\w+::k[A-Z]\w*', key))
        return False

    def control_text_breach(self, arguments, path, at):
        """Whether the text among a control's arguments (the first, or the one after an icon) comes from outside."""
        arguments = [a for a in arguments if a]
        if not arguments:
            return False
        text = arguments[1] if ICON.match(arguments[0]) and len(arguments) > 1 else arguments[0]
        if not self.is_text_argument(text, path, at):
            return False
        return not self.is_fixed_or_plain(text)

    def breaches(self):
        for path, text in self.index.texts.items():
            if path.is_relative_to(self.kit) or not any(path.is_relative_to(layer) for layer in self.layers):
                continue
            yield from self.file_breaches(path, text, path.read_text(encoding="utf-8", errors="replace"))

    def file_breaches(self, path, text, raw):
        for pattern, why in FORBIDDEN:
            for match in pattern.finditer(text):
                yield path, line_of(text, match.start()), why
        for match in TOOLTIP_ROLE.finditer(text):
            statement = max(text.rfind(";", 0, match.start()), text.rfind("{", 0, match.start()),
                            text.rfind("}", 0, match.start()))
            set_data = re.search(r'\bsetData\s*\(', text[statement + 1:match.start()])
            if set_data:  # the value handed with the role, not a later answer
                opening = statement + 1 + set_data.end() - 1
                value = arguments_after(text, opening)[0]
                if not value.startswith("plainToolTip("):
                    yield path, line_of(text, match.start()), "a model's tooltip of Qt's own (give plainToolTip)"
                continue
            answer = ROLE_ANSWER.search(text, match.end())
            if not answer or "plainToolTip" not in answer.group(1):
                yield path, line_of(text, match.start()), "a model's tooltip of Qt's own (answer with plainToolTip)"
        for match in SETTER_POINTER.finditer(text):
            owner, setter = match.group(1), match.group(2)
            if setter in ("setToolTip", "setWhatsThis") or self.named_kind(owner) not in ("other", "control") or \
                    (setter == "setText" and self.named_kind(owner) == "control"):
                yield path, line_of(text, match.start()), f"{owner}::{setter} connected (give the text through the kit)"
        for match in BY_NAME.finditer(text):
            arguments = arguments_after(raw, match.end() - 1)
            names = {a.strip().strip('"') for a in arguments[:2] if a.strip().startswith('"')}
            if names & (NAMED_SETTERS | NAMED_PROPERTIES):
                yield path, line_of(text, match.start()), "a text set by name (give it through the kit)"
        for match in self.label_made.finditer(text):
            yield path, line_of(text, match.start()), (
                "a label of Qt's own (make it with makePlainLabel or makeTightPlainLabel)")
        for match in re.finditer(r'\bQStaticText\s*(?:\w+\s*)?[({]', text):
            close = matching_close(text, match.end() - 1)
            if close > match.end():
                yield path, line_of(text, match.start()), "a QStaticText of Qt's own (use plainStaticText)"
        for match in ADD_ROW.finditer(text):
            arguments = arguments_after(text, match.end() - 1)
            first = arguments[1] if len(arguments) > 2 and re.fullmatch(r'\d+|\w+', arguments[0]) and \
                match.group(0).startswith("insert") else arguments[0]
            if len(arguments) >= 2 and self.is_text_argument(first, path, match.start()):
                yield path, line_of(text, match.start()), "a form's label of Qt's own (give it a plain label)"
        yield from self.control_breaches(path, text)
        yield from self.set_text_breaches(path, text)

    def control_breaches(self, path, text):
        why = "a control's text from outside: an \"&\" makes a mnemonic (use plainControlText)"
        for match in self.control_made.finditer(text):
            opening = match.end() - 1
            if text[opening] not in "({":
                continue
            if self.control_text_breach(arguments_after(text, opening), path, match.start()):
                yield path, line_of(text, match.start()), why
        for match in CONTROL_CALLS.finditer(text):
            call = match.group(1)
            arguments = arguments_after(text, match.end() - 1)
            before = skip_space_back(text, match.start() - 1)
            receiver = None
            if before >= 0 and text[before] == ".":
                receiver = receiver_before(text, before)
            elif before >= 1 and text[before - 1:before + 1] == "->":
                receiver = receiver_before(text, before - 1)
            elif (before >= 1 and text[before - 1:before + 1] == "::") or (
                    before >= 0 and (text[before].isalnum() or text[before] in "_*&")):
                continue  # a definition or a declaration
            if call in ("setTitle", "setIconText"):
                kind = self.kind(receiver, path, match.start()) if receiver else self.receiverless_kind(text)
                if kind != "titled" and (call == "setTitle" or kind != "control"):
                    continue
            if call == "addButton" and not (len(arguments) >= 2 and ROLE.search(arguments[1])):
                continue  # a button group's: a button and its id
            if call in ("addTab", "insertTab", "setTabText"):
                arguments = arguments[1:] if call != "insertTab" else arguments[2:]
            if self.control_text_breach(arguments, path, match.start()):
                yield path, line_of(text, match.start()), why

    def set_text_breaches(self, path, text):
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
                if text[before - 1:before + 1] == "::":
                    continue  # a definition
                kind = self.receiverless_kind(text)
                if kind is None:
                    continue  # a call of a class's own setText
            else:
                kind = self.kind(receiver, path, start)
            if kind == "other":
                continue
            if kind in ("control", "titled"):
                if self.control_text_breach(arguments_after(text, match.end() - 1), path, start):
                    yield path, line_of(text, start), (
                        f"setText on a control ({receiver or 'this'}): an \"&\" makes a mnemonic "
                        f"(use plainControlText)")
                continue
            yield path, line_of(text, start), (
                f"setText on {'a text widget' if kind == 'text' else 'a receiver of unknown type'} "
                f"({receiver or 'this'}; use showPlainText)")


def plain_text_breaches(root, window_layers):
    """(path, line, why) of every place of the window layers outside the kit where Qt may read text as markup."""
    yield from PlainTextCheck(root, window_layers).breaches()
