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


def check(files):
    """The check over a tree of these files (path -> text): the places it names, relative to the tree."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = pathlib.Path(root, path)
            full.parent.mkdir(parents=True, exist_ok=True)
            full.write_text(text, encoding="utf-8")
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


class NamedWriteTest(unittest.TestCase):
    def test_a_window_line_against_the_named_write_rule(self):
        # (line of a window, a write by name)
        cases = [
            ('m_engine.setProperty("isProcessing", true);', True),
            ('engine->setProperty("stagingURLs", paths);', True),
            ('engine().openVault().setProperty("isPreviewMode", true);', True),
            ('m_engine.openVault().search().setProperty("searchText", text);', True),
            ("writeEngineProperty(engine, name, value);", True),
            ("m_engine.openVault().isPreviewMode();", False),
            ('m_label->setProperty("tint", 1);', False),
        ]
        for line, breach in cases:
            with self.subTest(line=line):
                self.assertEqual(bool(boundaries.NAMED_WRITE.search(line)), breach)


if __name__ == "__main__":
    unittest.main()
