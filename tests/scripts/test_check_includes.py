"""The include check of the test command, on small trees in temporary folders and on the real one."""

import importlib.util
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_includes.py"
_spec = importlib.util.spec_from_file_location("check_includes", SCRIPT)
check_includes = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_includes)
sys.path.insert(0, str(SCRIPT.parent))
_boundaries_spec = importlib.util.spec_from_file_location("boundaries", SCRIPT.parent / "boundaries.py")
boundaries = importlib.util.module_from_spec(_boundaries_spec)
_boundaries_spec.loader.exec_module(boundaries)


def write_tree(root, files):
    """Writes these files (path -> text) below root."""
    for path, text in files.items():
        full = pathlib.Path(root, path)
        full.parent.mkdir(parents=True, exist_ok=True)
        full.write_text(text, encoding="utf-8")


def check(files):
    """The check over a tree of these files (path -> text): the places it names, relative to the tree."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        return [f"{pathlib.Path(p).relative_to(root)}:{n}" for p, n, _, _ in check_includes.violations(root)]


class CheckIncludesTest(unittest.TestCase):
    def test_each_include_against_the_layer_order(self):
        # (including file, included header, passes)
        cases = [
            ("Core/A.cpp", '#include "Core/B.h"', True),
            ("Core/A.cpp", '#include "Models/B.h"', False),
            ("Core/A.cpp", "#include <QString>", True),
            ("Models/A.h", '#include "Core/B.h"', True),
            ("Models/A.h", '#include "FileService/B.h"', False),
            ("Platform/A.cpp", '#include "Core/B.h"', True),
            ("Platform/A.cpp", '#include "Models/B.h"', False),
            ("FileService/Sub/A.cpp", '#include "Models/B.h"', True),
            ("FileService/A.cpp", '#include "Platform/B.h"', False),
            ("FileService/A.cpp", '#include "Metadata/B.h"', False),
            ("Metadata/A.cpp", '#include "FileService/B.h"', True),
            ("Vault/A.cpp", '#include "Metadata/B.h"', True),
            ("Vault/A.cpp", '#  include <Engine/B.h>', False),
            ("Engine/A.cpp", '#include "Platform/B.h"', True),
            ("Engine/A.cpp", '#include "Core/B.h"', True),
            ("Engine/A.cpp", '#include "Views/B.h"', False),
            ("Views/A.cpp", '#include "Vault/B.h"', True),
            ("Views/A.cpp", '#include "App/B.h"', False),
            ("App/A.cpp", '#include "Views/B.h"', True),
            ("App/A.cpp", '// #include "Nothing/B.h"', True),
        ]
        for path, line, passes in cases:
            with self.subTest(path=path, line=line):
                self.assertEqual(check({path: line + "\n"}), [] if passes else [f"{path}:1"])

    def test_each_engine_include_against_the_engine_order(self):
        # (including file, included header, passes): a folder includes its own and those below it.
        cases = [
            ("Engine/Recovery/A.cpp", '#include "Engine/OpenVault/B.h"', True),
            ("Engine/OpenVault/Sub/A.cpp", '#include "Engine/Creation/B.h"', True),
            ("Engine/Creation/Sub/A.cpp", '#include "Engine/Creation/B.h"', True),
            ("Engine/Desktop/A.cpp", '#include "Engine/RecoveryQueue/B.h"', True),
            ("Engine/Session/A.cpp", '#include "Engine/TaskHandle.h"', True),
            ("Engine/ArchiveEngine.cpp", '#include "Engine/Recovery/B.h"', True),
            ("Engine/Creation/A.cpp", '#include "Engine/OpenVault/B.h"', False),
            ("Engine/Operations/A.cpp", '#include "Engine/Recovery/B.h"', False),
            ("Engine/RecoveryQueue/A.h", '#include "Engine/Desktop/B.h"', False),
            ("Engine/EnginePreferences.h", '#include "Engine/Creation/B.h"', False),
            ("Engine/Recovery/A.cpp", '#include "Engine/ArchiveEngine.h"', False),
            ("Engine/Gadgets/A.cpp", '#include "Engine/TaskHandle.h"', False),
        ]
        for path, line, passes in cases:
            with self.subTest(path=path, line=line):
                self.assertEqual(check({path: line + "\n"}), [] if passes else [f"{path}:1"])

    def test_an_unknown_folder_is_named(self):
        self.assertEqual(check({"Gadgets/A.cpp": '#include "Core/B.h"\n'}), ["Gadgets:0"])

    def test_the_command_fails_on_an_upward_include_and_passes_the_application_tree(self):
        with tempfile.TemporaryDirectory() as root:
            pathlib.Path(root, "Core").mkdir()
            pathlib.Path(root, "Core", "A.h").write_text('#include "Engine/B.h"\n', encoding="utf-8")
            run = subprocess.run([sys.executable, str(SCRIPT), root], capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertIn("A.h:1: #include Engine/B.h: Core may not include Engine", run.stdout)
        run = subprocess.run([sys.executable, str(SCRIPT)], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)


ENGINE_HEADER = """
class SessionController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLockedByInactivity READ isLockedByInactivity NOTIFY isLockedByInactivityChanged)
};
class ArchiveEngine : public QObject {
    Q_OBJECT
public:
    SessionController& session() { return *m_session; }
    SessionController* sessionPointer();
};
"""
WINDOW_HEADER = """
class SessionBar : public QWidget {
public:
    struct Controllers {
        SessionController& session;
    };
    SessionBar(ArchiveEngine& engine, Controllers controllers);
private:
    ArchiveEngine& m_engine;
    Controllers m_controllers;
    SessionController* m_sessionPointer = nullptr;
    std::unique_ptr<ArchiveEngine> m_owned;
    QLabel* m_label = nullptr;
};
"""


def named_by_rule(rule, files):
    """(file name, line) of each place a window-layer rule of the boundary check names in a tree of these files."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        return [(p.name, line) for p, line, _ in rule(root, boundaries.WINDOW_LAYERS)]


def window_writes(body):
    """The receivers the named-write rule names in a window file whose function holds body."""
    return named_by_rule(boundaries.named_writes, {
        "Engine/Session.h": ENGINE_HEADER, "Views/SessionBar.h": WINDOW_HEADER,
        "Views/SessionBar.cpp": "void SessionBar::refresh(ArchiveEngine& engine) {\n" + body + "\n}\n"})


class NamedWriteTest(unittest.TestCase):
    def test_each_spelling_of_a_window_write_by_name(self):
        # (body of a window's function, the line of the write when it is one of engine state)
        cases = [
            ('m_controllers.session.setProperty("isLockedByInactivity", true);', 2),
            ('m_engine.session().setProperty("isLockedByInactivity", true);', 2),
            ('engine.session().setProperty("isLockedByInactivity", true);', 2),
            ('engine.setProperty("isProcessing", true);', 2),
            ('m_sessionPointer->setProperty("isLockedByInactivity", true);', 2),
            ('engine.sessionPointer()->setProperty("isLockedByInactivity", true);', 2),
            ('m_owned->session().setProperty("isLockedByInactivity", true);', 2),
            ('(*m_sessionPointer).setProperty("isLockedByInactivity", true);', 2),
            ('auto& session = m_engine.session();\nsession.setProperty("isLockedByInactivity", true);', 3),
            ('SessionController& s = m_engine.session();\ns.setProperty("isLockedByInactivity", true);', 3),
            ('QObject* target = &m_engine.session();\ntarget->setProperty("isLockedByInactivity", true);', 3),
            ('static_cast<QObject&>(m_engine).setProperty("isProcessing", true);', 2),
            ('m_engine\n    .session()\n    .setProperty("isLockedByInactivity", true);', 4),
            ('m_engine.session().QObject::setProperty("isLockedByInactivity", true);', 2),
            ('const char* name = "isLockedByInactivity";\nm_engine.session().setProperty(name, true);', 3),
            ('QMetaProperty p = engine.metaObject()->property(0);\np.write(&engine, true);', 3),
            ('engine.metaObject()->property(0).write(&m_engine.session(), true);', 2),
            ("writeEngineProperty(engine, name, value);", 2),
            # Not engine state: the window's own properties and its widgets', reads, comments and texts.
            ('m_label->setProperty("tint", 1);', None),
            ('auto* row = new QWidget(this);\nrow->setProperty("path", path);', None),
            ('setProperty("isError", true);', None),
            ('m_engine.session().isLockedByInactivity();', None),
            ('// m_engine.session().setProperty("isLockedByInactivity", true);', None),
            ('const QString hint = QStringLiteral("engine.setProperty(");', None),
            ('QFile file(path);\nfile.write(bytes);', None),
        ]
        for body, line in cases:
            with self.subTest(body=body):
                self.assertEqual(window_writes(body), [] if line is None else [("SessionBar.cpp", line)])

    def test_an_unknown_receiver_is_named(self):
        # The rule cannot clear what it cannot read, so a receiver of no known declaration is named.
        self.assertEqual(window_writes('somewhere()->setProperty("isProcessing", true);'), [("SessionBar.cpp", 2)])

    def test_the_application_tree_writes_no_engine_state_by_name(self):
        run = subprocess.run([sys.executable, str(SCRIPT.parent / "boundaries.py")], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)


KIT_HEADER = """
class QLabel;
QLabel* makePlainLabel(const QString& text, QWidget* parent = nullptr);
void showPlainText(QLabel* label, const QString& text);
class ElidedLabel : public QFrame {
public:
    void setText(const QString& text);
};
class WrappedValueText : public QTextEdit {
public:
    void setText(const QString& text);
};
class SymbolLabel : public QLabel {};
class AlertBox : public QMessageBox {};
QString plainControlText(const QString& text);
class PaddedButton : public QPushButton {};
"""
PANEL_HEADER = """
class Panel : public QWidget {
private:
    QLabel* m_title = nullptr;
    QList<QLabel*> m_values;
    ElidedLabel* m_name = nullptr;
    WrappedValueText* m_path = nullptr;
    SymbolLabel* m_symbol = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_action = nullptr;
    QAction* m_copy = nullptr;
    ClipboardAccess* m_clipboard = nullptr;
    QMenu* m_menu = nullptr;
    QFormLayout* m_form = nullptr;
    PaddedButton* m_padded = nullptr;
    QToolBar* m_toolbar = nullptr;
    QButtonGroup* m_group = nullptr;
};
using Caption = QLabel;
"""


def plain_text_places(body, kit_body=""):
    """The lines the plain-text rule names in a window file whose function holds body (and in the kit)."""
    return named_by_rule(boundaries.plain_text_breaches, {
        "Views/Kit/PlainLabel.h": KIT_HEADER, "Views/Panel.h": PANEL_HEADER,
        "Views/Panel.cpp": "void Panel::refresh(const QString& name) {\n" + body + "\n}\n",
        "Views/Kit/PlainLabel.cpp": "void showPlainText(QLabel* label, const QString& text) {\n" + kit_body + "\n}\n"})


class PlainTextTest(unittest.TestCase):
    def test_each_way_of_handing_text_to_qt_outside_the_kit(self):
        # (body of a window's function, the lines named)
        cases = [
            # Labels, text widgets and Qt's message boxes read a text that looks like markup as rich text.
            ("m_title->setText(name);", [2]),
            ("m_values[0]->setText(name);", [2]),
            ("for (QLabel* value : m_values) value->setText(name);", [2]),
            ("auto* label = makePlainLabel(QString());\nlabel->setText(name);", [3]),
            ("auto* label = findChild<QLabel*>(QStringLiteral(\"x\"));\nlabel->setText(name);", [3]),
            ("qobject_cast<QLabel*>(sender())->setText(name);", [2]),
            ("m_symbol->setText(name);", [2]),
            ("auto* box = new QMessageBox(this);", [2]),
            ("AlertBox box(this, name, name);\nbox.setInformativeText(name);", [3]),
            ("AlertBox box(this, name, name);\nbox.setText(name);", [3]),
            ("somewhere()->setText(name);", [2]),
            ("m_action->setToolTip(name);", [2]),
            ("setToolTip(name);", [2]),
            ("m_copy->setToolTip(name);", [2]),
            ("QToolTip::showText(QPoint(), name);", [2]),
            ("m_title->setTextFormat(Qt::RichText);", [2]),
            ("m_path->setHtml(name);", [2]),
            ("auto* progress = new QProgressDialog(this);", [2]),
            ("switch (role) {\ncase Qt::ToolTipRole:\n    return name;\n}", [3]),
            ("if (role == Qt::ToolTipRole) return QVariant(name);", [2]),
            # Texts that reach a text widget by other roads than a call of its setText.
            ("connect(this, &Panel::renamed, m_title, &QLabel::setText);", [2]),
            ("connect(this, &Panel::renamed, m_action, &QWidget::setToolTip);", [2]),
            ("QMetaObject::invokeMethod(m_title, \"setText\", Q_ARG(QString, name));", [2]),
            ("m_title->setProperty(\"text\", name);", [2]),
            ("m_action->setProperty(\"toolTip\", name);", [2]),
            ("auto* title = new QLabel(name, this);", [2]),
            ("QLabel label(name);", [2]),
            ("QLabel label;\nlabel.setText(name);", [2, 3]),
            ("auto label = std::make_unique<QLabel>(name);", [2]),
            ("auto label = std::make_unique<QLabel>();\nlabel->setText(name);", [2, 3]),
            ("m_form->addRow(name, m_search);", [2]),
            ("QStaticText line(name);", [2]),
            ("painter.drawStaticText(QPointF(), QStaticText(name));", [2]),
            ("item->setData(name, Qt::ToolTipRole);\nreturn plainToolTip(name);", [2]),
            ("auto* caption = new Caption(this);\ncaption->setText(name);", [2, 3]),
            # A button's, action's or menu's text from outside: an "&" in it makes a keyboard mnemonic.
            ("auto* open = new QPushButton(name, this);", [2]),
            ("auto* open = new QPushButton(SymbolMap::icon(name), name, this);", [2]),
            ("QPushButton open(name);", [2]),
            ("m_action->setText(name);", [2]),
            ("m_padded->setText(name);", [2]),
            ("m_copy->setText(name);", [2]),
            ("m_menu->addAction(name);", [2]),
            ("m_toolbar->addAction(SymbolMap::icon(name), name);", [2]),
            ("m_menu->addMenu(name);", [2]),
            ("m_menu->setTitle(name);", [2]),
            ("auto* entry = new QAction(name, this);", [2]),
            ("auto* check = new QCheckBox(name, this);", [2]),
            ("AlertBox box(this, name, name);\nbox.addButton(name, AlertBox::AcceptRole);", [3]),
            ("connect(this, &Panel::renamed, m_action, &QPushButton::setText);", [2]),
            # The kit's roads, and widgets that show their text plain.
            ("showPlainText(m_title, name);", []),
            ("setPlainToolTip(m_action, name);", []),
            ("switch (role) {\ncase Qt::ToolTipRole:\n    return plainToolTip(name);\n}", []),
            ("if (role == Qt::ToolTipRole) return column == 0 ? QVariant(plainToolTip(name)) : QVariant();", []),
            ("m_name->setText(name);", []),
            ("m_path->setText(name);", []),
            ("m_search->setText(name);", []),
            ("m_clipboard->setText(name);", []),
            ("auto* data = new QMimeData;\ndata->setText(name);", []),
            ("m_title->setProperty(\"shown\", name);", []),
            ("QMetaObject::invokeMethod(this, \"refresh\", Qt::QueuedConnection);", []),
            ("m_form->addRow(makePlainLabel(name), m_search);", []),
            ("QStaticText line;\nQList<QStaticText> lines;", []),
            ("item->setData(plainToolTip(name), Qt::ToolTipRole);", []),
            ("connect(this, &Panel::renamed, m_search, &QLineEdit::setText);", []),
            # Fixed texts of the string table, and outside texts through the kit.
            ("auto* open = new QPushButton(localized(\"Aç\"), this);", []),
            ("auto* open = new QPushButton(this);\nauto* row = new QPushButton(m_toolbar);", []),
            ("auto* open = new QPushButton(plainControlText(name), this);", []),
            ("m_action->setText(plainControlText(name));", []),
            ("m_action->setText(QStringLiteral(\"…\"));", []),
            ("m_copy->setText(tr(\"Kopyala\"));", []),
            ("m_menu->addAction(plainControlText(name));", []),
            ("m_menu->addAction(m_copy);\nm_toolbar->addAction(m_copy);", []),
            ("m_menu->addAction(SymbolMap::icon(name), localized(NUVRA_TEXT(\"Kopyala\")));", []),
            ("m_group->addButton(m_action, 1);", []),
            ("AlertBox box(this, name, name);\nbox.addButton(localized(\"Tamam\"), AlertBox::AcceptRole);", []),
            ("AlertBox box(this, name, name);\nbox.addButton(plainControlText(name), AlertBox::AcceptRole);", []),
            ("// m_title->setText(name); QMessageBox\nconst char* how = \"setToolTip(\";", []),
        ]
        for body, lines in cases:
            with self.subTest(body=body):
                self.assertEqual(plain_text_places(body), [("Panel.cpp", line) for line in lines])

    def test_the_kit_itself_is_not_named(self):
        kit = "label->setTextFormat(Qt::PlainText);\nlabel->setText(text);\nlabel->setToolTip(text);"
        self.assertEqual(plain_text_places("showPlainText(m_title, name);", kit), [])


def in_place_removals(files):
    """(path, line) of each place the decrypted-data rule of the boundary check names in a tree of these files."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        return [(p.relative_to(root).as_posix(), line) for p, line, _ in boundaries.in_place_removals(root)]


class DecryptedRemovalTest(unittest.TestCase):
    def test_each_removal_that_keeps_the_name_while_it_overwrites(self):
        # (file, line of code, named)
        cases = [
            ("Engine/A.cpp", "FileService::securelyRemoveItem(path);", True),
            ("Vault/Reading/A.cpp", "SecureRemover::removeItem(path);", True),
            ("Vault/A.h", "SecureRemover().remove(path);", True),
            ("Views/A.cpp", "SecureRemover remover;", True),
            ("App/A.cpp", "m_files.securelyRemoveItem(path);", True),
            ("Engine/A.cpp", "AbandonedFiles::discard(path);", False),
            ("Engine/A.cpp", "const auto until = SecureRemover::abandonedOverwriteDeadline();", False),
            ("Engine/A.cpp", "// never FileService::securelyRemoveItem(path) here", False),
            ("FileService/Planning/A.cpp", "SecureRemover::removeItem(copyPath);", False),
            ("Vault/Packaging/TemporaryArtifactRegistry.cpp", "m_fileService.securelyRemoveItem(url);", False),
        ]
        for path, code, named in cases:
            with self.subTest(path=path, code=code):
                self.assertEqual(in_place_removals({path: "void f() {\n    " + code + "\n}\n"}),
                                 [(path, 2)] if named else [])


if __name__ == "__main__":
    unittest.main()
