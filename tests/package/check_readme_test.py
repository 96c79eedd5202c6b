#!/usr/bin/env python3
"""scripts/check-readme finds the TABs and bare CRs that a pasted example would carry.

Usage: check_readme_test.py TOP_OF_THE_TREE
"""

import os
import subprocess
import sys
import tempfile
import unittest

TOP = None


class CheckReadmeTest(unittest.TestCase):
    # A README, and the line numbers and faults the check names (none: it passes).
    CASES = [
        ("a clean block", b"text\n```sh\neptable check t.hp\n```\n", []),
        ("a TAB outside any block", b"a\tb\n```\nx\n```\n", []),
        ("an escape turned into a TAB", b"```bat\neptable check \"C:\\hp48\ttables\"\n```\n",
         ["2: a TAB"]),
        ("a tab-separated example", b"```tsv\n03188\tDUP\n```\n", []),
        ("a TAB after the tsv block", b"```tsv\n03188\tDUP\n```\n```\n1\t2\n```\n", ["5: a TAB"]),
        ("an escape turned into a bare CR", b"```\ncd C:\\hp48\rom\n```\n",
         ["2: a carriage return"]),
        ("a bare CR in a tsv block", b"```tsv\n1\t2\r3\n```\n", ["2: a carriage return"]),
        ("CR LF line ends", b"```sh\r\nls\r\n```\r\n", []),
        ("a block left open", b"```sh\nls\n", ["a code block is not closed"]),
    ]

    def test_cases(self):
        for label, text, expected in self.CASES:
            with self.subTest(label), tempfile.TemporaryDirectory() as work:
                name = os.path.join(work, "README.md")
                with open(name, "wb") as f:
                    f.write(text)
                p = subprocess.run([os.path.join(TOP, "scripts", "check-readme"), name],
                                   capture_output=True, timeout=30)
                lines = p.stderr.decode().splitlines()
                self.assertEqual(p.returncode, 1 if expected else 0, p.stderr)
                self.assertEqual(len(lines), len(expected), lines)
                for line, fault in zip(lines, expected):
                    self.assertIn("README.md:" + fault if fault[0].isdigit() else fault, line)

    def test_the_project_files_pass(self):
        p = subprocess.run([os.path.join(TOP, "scripts", "check-readme")], capture_output=True,
                           timeout=30)
        self.assertEqual(p.returncode, 0, p.stderr)


if __name__ == "__main__":
    TOP = sys.argv.pop(1)
    unittest.main()
