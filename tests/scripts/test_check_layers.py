"""The layer checker on small trees: a clean one, includes against the rules, and cycles."""

import io
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
import check_layers  # noqa: E402

RULES = """\
scan: src apps
roots: src

src/low:
src/mid: src/low
src/top: src/mid src/low
src/top/inner: src/top       # and what the line of src/top allows
apps/tool: src
<forbidden.h> <vendor/*>: src/low
"""

# A tree that follows the rules: each file includes only what its folder may.
CLEAN = {
    "src/low/Base.h": "#pragma once\n#include <vector>\n#include <forbidden.h>\n",
    "src/low/Base.cpp": '#include "low/Base.h"\n#include "Base.h"\n',
    "src/mid/Middle.h": '#pragma once\n#include "low/Base.h"\n',
    "src/top/Top.cpp": '#include "mid/Middle.h"\n#include "low/Base.h"\n#include "Top.h"\n',
    "src/top/inner/Deep.h": '#pragma once\n#include "mid/Middle.h"\n#include "top/Top.h"\n',
    "src/top/Top.h": "#pragma once\n",
    "apps/tool/main.cpp": '#include "top/Top.h"\n#include <string>\n',
}


def make_tree(folder: Path, files: dict, rules: str = RULES) -> None:
    (folder / "cmake").mkdir()
    (folder / "cmake" / "LayerRules.txt").write_text(rules)
    for relative, text in files.items():
        path = folder / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


class CheckLayersTest(unittest.TestCase):
    def run_checker(self, files: dict, rules: str = RULES):
        with tempfile.TemporaryDirectory() as folder:
            make_tree(Path(folder), files, rules)
            out, err = io.StringIO(), io.StringIO()
            with redirect_stdout(out), redirect_stderr(err):
                status = check_layers.main(["--root", folder])
            return status, out.getvalue(), err.getvalue()

    def test_a_tree_that_follows_the_rules_passes(self):
        status, out, _ = self.run_checker(CLEAN)
        self.assertEqual(status, 0, out)
        self.assertIn("every include follows", out)

    def test_an_include_against_the_rules_names_the_file_line_include_and_rule(self):
        cases = [
            # (file, its text, what the one fault line must say)
            ("src/low/Up.cpp", '#include <map>\n#include "mid/Middle.h"\n',
             'src/low/Up.cpp:2: #include "mid/Middle.h": src/low may not include src/mid; '
             "rule cmake/LayerRules.txt:4: src/low:"),
            ("src/mid/Skip.cpp", '#include "top/Top.h"\n',
             'src/mid/Skip.cpp:1: #include "top/Top.h": src/mid may not include src/top; '
             "rule cmake/LayerRules.txt:5: src/mid: src/low"),
            ("src/mid/Climb.cpp", '#include "../top/Top.h"\n',
             'src/mid/Climb.cpp:1: #include "../top/Top.h": src/mid may not include src/top'),
            ("src/mid/Vendor.cpp", "#include <vendor/api.h>\n",
             "src/mid/Vendor.cpp:1: #include <vendor/api.h>: src/mid may not use this library; "
             "rule cmake/LayerRules.txt:9: <forbidden.h> <vendor/*>: src/low"),
            ("src/stray/Lost.cpp", "\n",
             "src/stray/Lost.cpp: its folder has no rule in cmake/LayerRules.txt"),
        ]
        for file, text, expected in cases:
            with self.subTest(file=file):
                status, out, _ = self.run_checker({**CLEAN, file: text})
                self.assertEqual(status, 1)
                # An upward include also closes a cycle, reported on a line of its own.
                faults = [line for line in out.splitlines() if line.startswith(file)]
                self.assertEqual(len(faults), 1, out)
                self.assertTrue(faults[0].startswith(expected), faults[0])

    def test_folders_that_include_each_other_are_a_cycle(self):
        rules = RULES.replace("src/low:\n", "src/low: src/mid\n")
        files = {**CLEAN, "src/low/Back.cpp": '#include "mid/Middle.h"\n'}
        status, out, _ = self.run_checker(files, rules)
        self.assertEqual(status, 1)
        self.assertIn("folders in a cycle (by their includes): src/low src/mid; "
                      "for one: src/low -> src/mid (src/low/Back.cpp:1); src/mid -> src/low (src/mid/Middle.h:2)",
                      out)
        self.assertIn("folders in a cycle (the rules allow it): src/low src/mid", out)

    def test_rules_that_allow_a_cycle_fail_before_any_include_uses_it(self):
        status, out, _ = self.run_checker(CLEAN, RULES.replace("src/low:\n", "src/low: src/top\n"))
        self.assertEqual(status, 1)
        self.assertIn("folders in a cycle (the rules allow it): src/low src/mid src/top", out)
        self.assertNotIn("by their includes", out)

    def test_a_tolerated_cycle_is_a_note_and_passes(self):
        rules = RULES.replace("src/low:\n", "src/low: src/mid\n") + "tolerate cycle: src/low src/mid\n"
        files = {**CLEAN, "src/low/Back.cpp": '#include "mid/Middle.h"\n'}
        status, out, _ = self.run_checker(files, rules)
        self.assertEqual(status, 0, out)
        self.assertIn("note: tolerated by cmake/LayerRules.txt:10", out)

    def test_a_broken_rules_file_is_an_error_of_its_own(self):
        cases = [
            ("a line without a colon", RULES + "src/oops\n", "cmake/LayerRules.txt:10: expected 'name: values'"),
            ("a folder twice", RULES + "src/low: src/mid\n", "src/low has a line already (line 4)"),
            ("no folders to read", RULES.replace("scan: src apps\n", ""), "no 'scan:' line"),
        ]
        for name, rules, expected in cases:
            with self.subTest(name):
                status, _, err = self.run_checker(CLEAN, rules)
                self.assertEqual(status, 2)
                self.assertIn(expected, err)


if __name__ == "__main__":
    unittest.main()
