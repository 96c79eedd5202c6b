#!/usr/bin/env python3
"""The shell completions complete every command and option that eptable --help lists, and
the values of the options that take one of a few words; bash and fish are asked as a user's
Tab asks them, zsh's and PowerShell's scripts are read (and zsh's parsed).

Usage: completion_test.py EPTABLE COMPLETIONS_FOLDER
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

EPTABLE = None
FOLDER = None


def help_text(*command):
    return subprocess.run([EPTABLE, *command, "--help"], capture_output=True, check=True,
                          text=True, timeout=30).stdout


def sections(text):
    """The help's sections, by heading ("Options", "Commands"): each entry's first word."""
    found, current = {}, None
    for line in text.splitlines():
        heading = re.match(r"^(\w+):$", line)
        if heading:
            current = found.setdefault(heading.group(1), [])
        elif current is not None and re.match(r"^  \S", line):
            current.append(line.split()[0])
        elif not line.strip():
            current = None
    return found


def commands():
    return sections(help_text())["Commands"]


def options(*command):
    names = []
    for entry in sections(help_text(*command)).get("Options", []):
        names += entry.split(",")
    return names


def bash_complete(words, cwd):
    """What bash's Tab offers after `words` (the last one being completed)."""
    script = os.path.join(FOLDER, "eptable.bash")
    quoted = " ".join("'" + w.replace("'", "'\\''") + "'" for w in words)
    program = (f"source '{script}'; COMP_WORDS=({quoted}); COMP_CWORD={len(words) - 1}; "
               "_eptable; printf '%s\\n' \"${COMPREPLY[@]}\"")
    p = subprocess.run(["bash", "--norc", "-c", program], capture_output=True, text=True,
                       cwd=cwd, timeout=30)
    assert p.returncode == 0, p.stderr
    return set(p.stdout.split())


def fish_complete(words, cwd):
    script = os.path.join(FOLDER, "eptable.fish")
    line = " ".join(words)
    p = subprocess.run(["fish", "--no-config", "-c", f"source '{script}'; complete -C '{line}'"],
                       capture_output=True, text=True, cwd=cwd, timeout=30)
    assert p.returncode == 0, p.stderr
    return {entry.split("\t")[0] for entry in p.stdout.splitlines()}


# The options that take one of a few words, and those words.
CHOICES = [
    (["build", "--pick"], {"first", "last"}),
    (["build", "--header"], {"48", "49"}),
    (["symbols", "--pick"], {"first", "last"}),
    (["import", "--format"], {"sasm", "tsv"}),
    (["diff", "--format"], {"text", "tsv"}),
]


class CompletionTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.work)
        for name in ["rom.a", "rom.hp"]:
            open(os.path.join(self.work, name), "wb").close()

    def shells(self):
        found = [("bash", bash_complete)]
        if shutil.which("fish"):
            found.append(("fish", fish_complete))
        else:
            print("completion_test: no fish here, its completion is only read", file=sys.stderr)
        return found

    def test_every_command_and_option_of_help_is_offered(self):
        names = commands()
        self.assertIn("build", names)
        for shell, complete in self.shells():
            with self.subTest(shell=shell, what="commands"):
                self.assertLessEqual(set(names), complete(["eptable", ""], self.work))
            with self.subTest(shell=shell, what="eptable's options"):
                self.assertLessEqual(set(options()), complete(["eptable", "-"], self.work))
            for command in names:
                with self.subTest(shell=shell, command=command):
                    wanted = set(options(command))
                    self.assertIn("--help", wanted)
                    self.assertLessEqual(wanted, complete(["eptable", command, "-"], self.work))

    def test_choices_are_offered_alone(self):
        for shell, complete in self.shells():
            for words, choices in CHOICES:
                with self.subTest(shell=shell, words=words):
                    self.assertEqual(complete(["eptable", *words, ""], self.work), choices)

    def test_file_names_are_offered_for_arguments_and_file_options(self):
        for shell, complete in self.shells():
            for words in [["check"], ["build", "-o"], ["build", "rom.a", "--prefer"], ["diff"]]:
                with self.subTest(shell=shell, words=words):
                    offered = complete(["eptable", *words, "rom."], self.work)
                    self.assertEqual(offered, {"rom.a", "rom.hp"})

    def test_zsh_and_powershell_name_every_command_and_option(self):
        with open(os.path.join(FOLDER, "_eptable")) as f:
            zsh = f.read()
        with open(os.path.join(FOLDER, "eptable.ps1")) as f:
            powershell = f.read()
        if shutil.which("zsh"):
            p = subprocess.run(["zsh", "-n", os.path.join(FOLDER, "_eptable")],
                               capture_output=True, text=True, timeout=30)
            self.assertEqual(p.returncode, 0, p.stderr)
        for command in commands():
            self.assertIn(f"        {command}) _arguments", zsh)
            self.assertIn(f"'{command}' = @(", powershell)
            for option in options(command):
                self.assertRegex(zsh, rf"\n        {command}\) _arguments [^\n]*[{{', ]{re.escape(option)}[\[,}}]")
                self.assertRegex(powershell, rf"\n    '{command}' = @\([^\n]*'{re.escape(option)}'")
        for words, choices in CHOICES:
            self.assertIn(f"'{words[0]} {words[1]}' = @(" + ", ".join(f"'{c}'" for c in sorted(choices, key=lambda c: zsh.find(c))), powershell)
            self.assertIn(":value:(" + " ".join(sorted(choices, key=lambda c: zsh.find(c))) + ")", zsh)


if __name__ == "__main__":
    EPTABLE = os.path.abspath(sys.argv.pop(1))
    FOLDER = os.path.abspath(sys.argv.pop(1))
    unittest.main()
