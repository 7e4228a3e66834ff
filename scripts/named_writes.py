"""Finds the by-name property writes of the window layers whose receiver is an engine object.

A write by name is a call of setProperty (also spelled QObject::setProperty), a QMetaProperty's
write(object, value) or writeEngineProperty. Its receiver is read as an expression, whatever its spelling
(m_engine.session.setProperty, engine->openVault().search().setProperty, a pointer, a local reference, a
cast, a call spread over lines), and its type is worked out from the declarations the files hold: the
nearest one in the file before the call, then the rest of the file, its own header, and any window header
or engine header that declares a member or function of that name. A receiver is an engine object when a
type on its way names a class of the engine (a QObject subclass declared in Engine/). A receiver whose type
cannot be worked out at all counts as one too: the rule is that windows never write engine state by name,
so a call the check cannot clear is named.
"""

import pathlib
import re

ENGINE_CLASS = re.compile(r'\bclass\s+(\w+)\b[^;{]*\{\s*Q_OBJECT\b')
IDENT = re.compile(r'[A-Za-z_]\w*')
SET_PROPERTY = re.compile(r'\bsetProperty\s*\(')
META_WRITE = re.compile(r'(?:\.|->)\s*write\s*\(')
QML_WRITE = re.compile(r'\bQQmlProperty\s*::\s*write\s*\(')
ENGINE_WRITER = re.compile(r'\bwriteEngineProperty\s*\(')
CAST = re.compile(r'^(?:static_cast|dynamic_cast|qobject_cast|reinterpret_cast|const_cast)\s*<(.*)>\s*\((.*)\)$', re.S)
# Words that stand before a name without declaring it.
NOT_TYPES = {"return", "co_return", "co_yield", "co_await", "throw", "case", "else", "do", "goto", "new",
             "delete", "sizeof", "emit", "Q_EMIT", "and", "or", "not", "typedef", "using", "operator"}
QUALIFIERS = {"static", "const", "inline", "constexpr", "mutable", "explicit", "virtual", "volatile",
              "thread_local", "extern", "friend", "typename", "struct", "class"}
OPENERS = "([{"
CLOSERS = ")]}"
SOURCE_SUFFIXES = (".h", ".cpp")


def blank_comments_and_literals(text):
    """The text with comments and the contents of string and character literals turned to spaces, every
    character keeping its offset (and so its line)."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            delimiter = text[i + 2:text.find("(", i + 2)]
            end = text.find(")" + delimiter + '"', i)
            end = n if end < 0 else end + len(delimiter) + 2
            for j in range(i + 2, end - 1):
                if out[j] != "\n":
                    out[j] = " "
            i = end
            continue
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isdigit())):  # not a digit separator
            end = i + 1
            while end < n and text[end] != c and text[end] != "\n":
                end += 2 if text[end] == "\\" else 1
            for j in range(i + 1, min(end, n)):
                out[j] = " "
            i = end + 1
            continue
        else:
            i += 1
            continue
        for j in range(i, end):
            if out[j] != "\n":
                out[j] = " "
        i = end
    return "".join(out)


def matching(text, at, step):
    """The offset of the bracket that matches the one at `at`, looking forward (step 1) from an opening one
    or back (step -1) from a closing one; -1 when there is none."""
    depth, i = 0, at
    while 0 <= i < len(text):
        if text[i] in OPENERS:
            depth += step
        elif text[i] in CLOSERS:
            depth -= step
        if depth == 0:
            return i
        i += step
    return -1


def matching_open(text, close_at):
    return matching(text, close_at, -1)


def matching_close(text, open_at):
    return matching(text, open_at, 1)


def skip_space_back(text, i):
    while i >= 0 and text[i].isspace():
        i -= 1
    return i


def receiver_before(text, end):
    """The postfix expression that ends just before offset end (the object of a member call), or ''."""
    i = skip_space_back(text, end - 1)
    start = i + 1
    while i >= 0:
        c = text[i]
        if c in CLOSERS:
            i = matching_open(text, i)
            if i < 0:
                return ""
            start = i
            i = skip_space_back(text, i - 1)
            if i >= 0 and text[i] == ">":  # a template's arguments, as in static_cast<T>(x)
                depth = 0
                while i >= 0:
                    depth += text[i] == ">"
                    depth -= text[i] == "<"
                    if depth == 0:
                        break
                    i -= 1
                i = skip_space_back(text, i - 1)
            if i >= 0 and (text[i].isalnum() or text[i] == "_"):
                continue
        elif c.isalnum() or c == "_":
            while i >= 0 and (text[i].isalnum() or text[i] == "_"):
                i -= 1
            start = i + 1
            i = skip_space_back(text, i)
        else:
            break
        if i >= 1 and text[i - 1:i + 1] in ("->", "::"):
            i = skip_space_back(text, i - 2)
        elif i >= 0 and text[i] == ".":
            i = skip_space_back(text, i - 1)
        elif i >= 0 and text[i] in "*&" and (i == 0 or text[i - 1] in "(=,;{}!\n\t "):
            start = i  # a dereference or an address taken in front of the expression
            break
        else:
            break
    return text[start:end].strip()


def arguments_after(text, open_at):
    """The top-level arguments of the call whose '(' is at open_at."""
    close = matching_close(text, open_at)
    inner = text[open_at + 1:close if close > 0 else len(text)]
    parts, depth, current = [], 0, ""
    for c in inner:
        if c in OPENERS or c == "<":
            depth += 1
        elif c in CLOSERS or c == ">":
            depth -= 1
        if c == "," and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += c
    parts.append(current)
    return [p.strip() for p in parts]


def steps_of(expression):
    """The member-access steps of an expression: 'a.b()->c' -> ['a', 'b()', 'c']."""
    steps, depth, current, i = [], 0, "", 0
    while i < len(expression):
        c = expression[i]
        if c in OPENERS or c == "<":
            depth += 1
        elif c in CLOSERS or c == ">" and not expression.startswith("->", i - 1):
            depth -= 1
        if depth == 0 and (expression.startswith("->", i) or expression.startswith("::", i)):
            steps.append(current.strip())
            current = ""
            i += 2
            continue
        if depth == 0 and c == ".":
            steps.append(current.strip())
            current = ""
        else:
            current += c
        i += 1
    steps.append(current.strip())
    return [s for s in steps if s]


class Declarations:
    """The declarations of the window files and the engine headers, looked up by name."""

    def __init__(self, root, window_layers):
        self.root = pathlib.Path(root)
        self.engine_types = set()
        self.texts = {}
        for header in sorted((self.root / "Engine").rglob("*.h")):
            text = blank_comments_and_literals(header.read_text(encoding="utf-8", errors="replace"))
            self.engine_types.update(ENGINE_CLASS.findall(text))
            self.texts[header] = text
        self.headers = list(self.texts)
        for layer in window_layers:
            for path in sorted((self.root / layer).rglob("*")):
                if path.suffix in SOURCE_SUFFIXES and path.is_file():
                    self.texts[path] = blank_comments_and_literals(
                        path.read_text(encoding="utf-8", errors="replace"))
                    if path.suffix == ".h":
                        self.headers.append(path)
        self._global = {}

    def names_engine(self, type_text):
        return any(word in self.engine_types for word in IDENT.findall(type_text))

    @staticmethod
    def declarations(text, name, before=None):
        """(offset, type, initializer, is_range) of each declaration of name in text, nearest first when
        before is given (only those before it)."""
        found = []
        for match in re.finditer(r'\b%s\b' % re.escape(name), text):
            at = match.start()
            if before is not None and at >= before:
                break
            left = skip_space_back(text, at - 1)
            if left < 0 or text[left] == "." or text[left - 1:left + 1] in ("->", "::"):
                continue
            # The declared type: back to the start of the statement or parameter, over template arguments.
            i, angle = left, 0
            while i >= 0:
                c = text[i]
                if c == ">":
                    angle += 1
                elif c == "<":
                    angle -= 1
                    if angle < 0:
                        break
                elif angle == 0 and c in ";{}(),=!|?":
                    break
                i -= 1
            type_text = text[i + 1:left + 1].strip()
            if i >= 0 and text[i] == "(":  # "for (Type x : y)" keeps "for (" out of the type
                pass
            words = IDENT.findall(type_text)
            while words and words[0] in QUALIFIERS:
                type_text = type_text[type_text.find(words[0]) + len(words[0]):].strip()
                words = words[1:]
            if not words or words[0] in NOT_TYPES or not re.fullmatch(r'[\w:\s<>,*&]+', type_text):
                continue
            if not (type_text[-1].isalnum() or type_text[-1] in "_>*&"):
                continue
            after = match.end()
            while after < len(text) and text[after].isspace():
                after += 1
            following = text[after:after + 1]
            initializer, is_range = None, False
            if following == "=" and text[after:after + 2] != "==":
                end = after + 1
                depth = 0
                while end < len(text) and not (depth == 0 and text[end] in ";,") and depth >= 0:
                    depth += text[end] in "([{"
                    depth -= text[end] in ")]}"
                    end += 1
                initializer = text[after + 1:end].strip()
            elif following == "{":
                close = matching_close(text, after)
                initializer = text[after + 1:close].strip() if close > 0 else None
            elif following == ":" and text[after:after + 2] != "::":
                close = matching_close(text, i) if i >= 0 and text[i] == "(" else -1
                if close > 0:
                    initializer, is_range = text[after + 1:close].strip(), True
            elif following not in (";", ",", ")", "(", "[", ""):
                continue
            found.append((at, type_text, initializer, is_range))
        if before is not None:
            found.reverse()
        return found

    def in_headers(self, name):
        """Every declaration of a member or function of that name in the window and engine headers."""
        if name not in self._global:
            self._global[name] = [d for header in self.headers for d in self.declarations(self.texts[header], name)]
        return self._global[name]

    def kind_of_declarations(self, found, path, depth):
        """What the declared names hold: an engine type, or what their initializer (a range's container)
        is; a bare auto or QObject whose initializer cannot be told holds the unknown."""
        kinds = set()
        for at, type_text, initializer, is_range in found:
            generic = bool({"auto", "QObject"} & set(IDENT.findall(type_text)))
            if self.names_engine(type_text):
                kinds.add("engine")
            elif initializer is None:
                kinds.add("unknown" if type_text.startswith("auto") else "other")
            else:
                kind = self.kind(initializer, path, at, depth + 1)
                kinds.add(kind if kind == "engine" or (kind == "unknown" and generic) else "other")
        if "engine" in kinds:
            return "engine"
        return "unknown" if not kinds or "unknown" in kinds else "other"

    def is_meta_property(self, callee, text, at):
        """Whether the object of a write(...) call is a property of the meta-object system."""
        steps = steps_of(callee)
        name = IDENT.match(steps[-1]) if steps else None
        if not name:
            return False
        if steps[-1].startswith("property") and steps[-1][len("property"):].lstrip().startswith("("):
            return True
        found = self.declarations(text, name.group(0), before=at)[:1] or self.declarations(text, name.group(0))
        for _, type_text, initializer, _ in found:
            words = IDENT.findall(type_text)
            if "QMetaProperty" in words or "QQmlProperty" in words:
                return True
            if words[:1] == ["auto"] and initializer and initializer != callee:
                return self.is_meta_property(initializer, text, at)
        return False

    def kind(self, expression, path, at, depth=0):
        """'engine', 'other' or 'unknown': what the expression at offset `at` of path is."""
        if depth > 8:
            return "unknown"
        expression = expression.strip()
        while expression[:1] in ("&", "*"):
            expression = expression[1:].strip()
        if expression.startswith("std::move(") or expression.startswith("std::as_const("):
            expression = expression[expression.find("(") :]
        if expression.startswith("(") and matching_close(expression, 0) == len(expression) - 1:
            return self.kind(expression[1:-1], path, at, depth + 1)
        cast = CAST.match(expression)
        if cast:
            if self.names_engine(cast.group(1)):
                return "engine"
            return self.kind(cast.group(2), path, at, depth + 1)
        if expression.startswith("new ") or self.names_engine(expression.split("(")[0].split("{")[0]):
            # a construction, or a static member of an engine class
            return "engine" if self.names_engine(expression.split("(")[0].split("{")[0]) else "other"
        steps = steps_of(expression)
        if not steps:
            return "unknown"
        if steps[0] == "QObject" and len(steps) > 1:
            steps = steps[1:]
        name_match = IDENT.match(steps[-1])
        if not name_match:
            return "unknown"
        name = name_match.group(0)
        if len(steps) == 1 and name == "this":
            return "other"
        if len(steps) == 1:
            text = self.texts[path]
            found = self.declarations(text, name, before=at)[:1] or self.declarations(text, name)
            if not found:
                own_header = path.with_suffix(".h")
                if own_header in self.texts:
                    found = self.declarations(self.texts[own_header], name)
            if not found:
                found = self.in_headers(name)
            return self.kind_of_declarations(found, path, depth)
        prefix = self.kind(".".join(steps[:-1]), path, at, depth + 1)
        found = self.in_headers(name) or self.declarations(self.texts[path], name)
        if not found:
            return "unknown" if prefix != "other" else "other"
        return self.kind_of_declarations(found, path, depth)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def named_writes(root, window_layers):
    """(path, line, receiver) of every by-name write in the window layers whose receiver is, or may be,
    an engine object."""
    index = Declarations(root, window_layers)
    for path, text in index.texts.items():
        if not any(path.is_relative_to(index.root / layer) for layer in window_layers):
            continue
        for match in ENGINE_WRITER.finditer(text):
            yield path, line_of(text, match.start()), "writeEngineProperty"
        for match in SET_PROPERTY.finditer(text):
            start = match.start()
            before = skip_space_back(text, start - 1)
            if text[before - 1:before + 1] == "::" and text[:before - 1].rstrip().endswith("QObject"):
                before = skip_space_back(text, len(text[:before - 1].rstrip()) - len("QObject") - 1)
            if before >= 0 and text[before] == ".":
                receiver = receiver_before(text, before)
            elif before >= 1 and text[before - 1:before + 1] == "->":
                receiver = receiver_before(text, before - 1)
            else:
                continue  # the window's own property (this->, implied)
            if index.kind(receiver, path, start) != "other":
                yield path, line_of(text, start), receiver
        for match in list(META_WRITE.finditer(text)) + list(QML_WRITE.finditer(text)):
            if match.re is META_WRITE and not index.is_meta_property(receiver_before(text, match.start()), text,
                                                                      match.start()):
                continue
            arguments = arguments_after(text, match.end() - 1)
            if arguments[0] and index.kind(arguments[0], path, match.start()) != "other":
                yield path, line_of(text, match.start()), arguments[0]
