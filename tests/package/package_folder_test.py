#!/usr/bin/env python3
"""scripts/package refuses, before it builds anything, a release folder it would spoil.

Usage: package_folder_test.py TOP_OF_THE_TREE
"""

import os
import subprocess
import sys
import tempfile
import unittest

TOP = None


def package(dist):
    env = dict(os.environ, EPT_DIST_DIR=dist)
    return subprocess.run([os.path.join(TOP, "scripts", "package")], env=env, capture_output=True,
                          timeout=60, cwd=TOP)


class RefusedFolderTest(unittest.TestCase):
    # What the folder holds (None: the name is a plain file), and what the refusal says.
    CASES = [
        ("a file of another program", {"notes.txt": b"keep me\n"}, "holds other files"),
        ("an older release", {"eptable_0.9.0_amd64.deb": b"old\n"}, "holds other files"),
        ("a subfolder", {"sub/": None}, "holds other files"),
        ("the release's name as a folder", {"SHA256SUMS/": None}, "holds other files"),
    ]

    def test_a_folder_with_other_files_is_refused_and_left_as_it_was(self):
        for label, files, message in self.CASES:
            with self.subTest(label), tempfile.TemporaryDirectory() as work:
                dist = os.path.join(work, "dist")  # absolute, as a user gives it
                os.mkdir(dist)
                for name, content in files.items():
                    path = os.path.join(dist, name)
                    if name.endswith("/"):
                        os.mkdir(path)
                    else:
                        with open(path, "wb") as f:
                            f.write(content)
                p = package(dist)
                self.assertEqual(p.returncode, 1, p.stderr)
                self.assertIn(message, p.stderr.decode())
                self.assertIn(dist, p.stderr.decode())
                self.assertEqual(sorted(os.listdir(dist)), sorted(n.rstrip("/") for n in files))
                for name, content in files.items():
                    if content is not None:
                        with open(os.path.join(dist, name), "rb") as f:
                            self.assertEqual(f.read(), content)

    def test_a_plain_file_is_no_folder(self):
        with tempfile.TemporaryDirectory() as work:
            dist = os.path.join(work, "dist")
            with open(dist, "wb") as f:
                f.write(b"data\n")
            p = package(dist)
            self.assertEqual(p.returncode, 1)
            self.assertIn("is not a folder", p.stderr.decode())
            with open(dist, "rb") as f:
                self.assertEqual(f.read(), b"data\n")

    def test_an_empty_name_is_refused(self):
        p = package("")
        self.assertEqual(p.returncode, 1)
        self.assertIn("EPT_DIST_DIR is empty", p.stderr.decode())


if __name__ == "__main__":
    TOP = sys.argv.pop(1)
    unittest.main()
