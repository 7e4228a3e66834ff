"""The standalone pass of the test command, on a small CMake tree in a temporary folder."""

import contextlib
import importlib.util
import io
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "standalone_check.py"
_spec = importlib.util.spec_from_file_location("standalone_check", SCRIPT)
standalone_check = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(standalone_check)

# Two libraries in layer order, each with precompiled headers, and a Qt class whose moc output its own file
# includes. LeansOnMap.cpp uses std::map that only its batch neighbour WithMap.cpp includes.
TREE = {
    "CMakeLists.txt": """cmake_minimum_required(VERSION 3.25)
project(Small LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_AUTOMOC ON)
find_package(Qt6 REQUIRED COMPONENTS Core)
add_library(low STATIC zelvo_software/Low/Low.cpp)
target_link_libraries(low PUBLIC Qt6::Core)
target_precompile_headers(low PRIVATE <QString>)
add_library(high STATIC zelvo_software/High/Ticker.cpp zelvo_software/High/WithMap.cpp
    zelvo_software/High/LeansOnMap.cpp)
target_link_libraries(high PUBLIC low)
target_precompile_headers(high PRIVATE <QString> <vector>)
""",
    "zelvo_software/Low/Low.cpp": "QString low() { return QStringLiteral(\"low\"); }\n",
    "zelvo_software/High/Ticker.cpp": """#include <QObject>
class Ticker : public QObject {
    Q_OBJECT
};
std::vector<int> ticks;
#include "Ticker.moc"
""",
    "zelvo_software/High/WithMap.cpp": "#include <map>\nstd::map<int, int> first;\n",
    "zelvo_software/High/LeansOnMap.cpp": "std::map<int, int> second;\n",
}


def run_pass(root, *arguments):
    output = io.StringIO()
    with mock.patch.object(standalone_check, "ROOT", root), \
            mock.patch.object(sys, "argv", ["standalone_check.py", *map(str, arguments)]), \
            contextlib.redirect_stdout(output):
        code = standalone_check.main()
    return code, output.getvalue()


def configure_batched(root, batched, *options):
    subprocess.run(["cmake", "-S", str(root), "-B", str(batched), "-G", "Ninja", "-DCMAKE_CXX_COMPILER=clang++",
                    "-DCMAKE_UNITY_BUILD=ON", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", *options],
                   check=True, stdout=subprocess.DEVNULL)


class StandaloneCheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.root = pathlib.Path(cls.folder.name)
        for path, text in TREE.items():
            (cls.root / path).parent.mkdir(parents=True, exist_ok=True)
            (cls.root / path).write_text(text, encoding="utf-8")
        cls.build = cls.root / "build-standalone"
        cls.code, cls.output = run_pass(cls.root, cls.build)
        # A batched build of the same settings, which the pass brings up to date when it is given one.
        cls.batched = cls.root / "build-batched-same"
        configure_batched(cls.root, cls.batched)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_names_the_file_that_compiles_only_in_its_batch(self):
        self.assertEqual(self.code, 1, self.output)
        self.assertIn("zelvo_software/High/LeansOnMap.cpp does not compile on its own", self.output)
        self.assertIn("3 of 4 source files compile on their own", self.output)

    def test_with_the_batched_build_checks_its_batches_own_commands(self):
        # Low.cpp and Ticker.cpp come first in their batches, so the batched build compiled each alone and they are
        # left out; LeansOnMap.cpp is checked with its batch's command and still fails. No tree of its own.
        own = self.root / "build-not-made"
        code, output = run_pass(self.root, own, "--batched", self.batched)
        self.assertEqual(code, 1, output)
        self.assertIn("zelvo_software/High/LeansOnMap.cpp does not compile on its own", output)
        self.assertIn("3 of 4 source files compile on their own (2 of them compiled alone in the batched build)",
                      output)
        self.assertFalse(own.exists())

    def test_that_file_compiles_in_its_batch(self):
        # The fixture's premise: the batched build takes what the pass refuses.
        built = subprocess.run(["ninja", "-C", str(self.batched), "high"], capture_output=True, text=True)
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)

    def test_builds_no_object_code(self):
        made = [p.relative_to(self.build) for p in self.build.rglob("*") if p.suffix in (".o", ".a")]
        self.assertEqual(made, [])
        for entry in json.loads((self.build / "compile_commands.json").read_text()):
            with self.subTest(file=entry["file"]):
                arguments = entry["command"].split()
                self.assertFalse({"-g", "-O1", "-O2", "-O3"} & set(arguments), entry["command"])


if __name__ == "__main__":
    unittest.main()
