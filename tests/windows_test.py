#!/usr/bin/env python3
"""Runs eptable.exe under Wine beside the Linux build of eptable: every command gives the same
exit status, output and messages, every table the same bytes; then what only Windows has:
drive letters and backslashes, UTF-16 names, device names, read-only and locked files,
standard input and output in binary mode.

Usage: windows_test.py EPTABLE_EXE LINUX_EPTABLE HOLD_FILE_EXE SEND_CTRL_C_EXE LONG_PATH_TEST_EXE
Wine comes from $WINE (default "wine"), with $WINEPREFIX as the caller sets it.
"""

import os
import pty
import re
import select
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cli_test  # noqa: E402  (the lists of many shapes, the scratch folder)
from cli_test import generated_list  # noqa: E402

WINE = os.environ.get("WINE", "wine")
EXE = LINUX = HOLD = SEND_CTRL_C = LONG_PATH_TEST = None
SHARED_DATA = os.environ.get(
    "EPT_SHARED_DATA_DIR",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "data"))


def run_exe(*args, stdin=b"", cwd=None):
    p = subprocess.run([WINE, EXE, *args], input=stdin, capture_output=True, timeout=120,
                       cwd=cwd)
    return p.returncode, p.stdout, p.stderr


def run_linux(*args, stdin=b"", cwd=None):
    p = subprocess.run([LINUX, *args], input=stdin, capture_output=True, timeout=120, cwd=cwd)
    return p.returncode, p.stdout, p.stderr


def text_lines(err):
    """Messages as Windows writes text: every line ends in CR LF. Returns them with LF."""
    body = err.replace(b"\r\n", b"")
    assert b"\n" not in body, f"a message line without CR LF: {err!r}"
    return err.replace(b"\r\n", b"\n")


def run_on_console(args, stream, cwd):
    """Runs eptable.exe with `stream` ("out" or "err") on a terminal, which Wine makes the
    program's console, and the other stream on a pipe. Returns the status, what the console
    showed (console_text) and the bytes of the pipe."""
    console, terminal = pty.openpty()
    pipes = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE}
    pipes["std" + stream] = terminal
    p = subprocess.Popen([WINE, EXE, *args], stdin=subprocess.DEVNULL, cwd=cwd,
                         env=dict(os.environ, LANG="C.UTF-8"), **pipes)
    os.close(terminal)
    shown = b""
    try:
        while select.select([console], [], [], 60)[0]:
            try:
                piece = os.read(console, 1 << 16)
            except OSError:  # the terminal's last writer is gone
                break
            if not piece:
                break
            shown += piece
    finally:
        os.close(console)
    piped = (p.stderr if stream == "out" else p.stdout).read()
    for pipe in (p.stdout, p.stderr):
        if pipe:
            pipe.close()
    return p.wait(timeout=60), console_text(shown), piped


def console_text(shown):
    """The text a terminal shows of what Wine's console wrote to it: its cursor moves forward
    stand for blanks, its other control sequences and carriage returns show nothing."""
    text = shown.decode("utf-8", "replace")
    text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1), text)
    text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text)
    return text.replace("\r", "")


def pe_resources(path, kind):
    """The data of every resource of type `kind` (24: the manifest) in the PE file `path`, read
    from its resource section as Windows reads it: the type, name and language directories."""
    with open(path, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0", "not a PE file"
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    directories = optional + (112 if struct.unpack_from("<H", data, optional)[0] == 0x20B else 96)
    resources = struct.unpack_from("<I", data, directories + 2 * 8)[0]  # the third directory
    if resources == 0:
        return []
    for k in range(sections):
        size, address, raw_size, raw = struct.unpack_from("<IIII", data, optional + optional_size
                                                          + 40 * k + 8)
        if address <= resources < address + max(size, raw_size):
            delta = raw - address
            break
    else:
        raise AssertionError("no section holds the resources")
    root = resources + delta

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, directory + 12)
        for k in range(named + numbered):
            yield struct.unpack_from("<II", data, directory + 16 + 8 * k)

    found = []
    for type_id, names in entries(root):
        if type_id != kind or not names & 0x80000000:
            continue
        for _, languages in entries(root + (names & 0x7FFFFFFF)):
            for _, leaf in entries(root + (languages & 0x7FFFFFFF)):
                address, size = struct.unpack_from("<II", data, root + leaf)
                found.append(data[address + delta:address + delta + size])
    return found


def windows_name(path):
    """The Z: name Wine gives a Linux path."""
    return "Z:" + path.replace("/", "\\")


LIST = (b"* a small list\r\n=DUP EQU #03188\r\n=SWAP EQU #03223\r\n=DROP EQU #03244\r\n"
        b"=xDUP EQU #03188\r\n=2DROP EQU #03258\r\n=^OVER EQU #3222C\r\n not an entry\r\n"
        b"=ROT EQU #03295 ; a note\r\n")
PREFER = b"xDUP\n"
BAD_LIST = b"=A EQU #1\n=B EQU #zz\n=C EQU #100000\n"
TSV = b"# addr\tname\n03188\tDUP\n03223\tSWAP\tnote\n123456\tPTR\n"
OUTPUTS = ("OUT.hp", "OUT.a", "OUT.txt", "OUT.o")


class Scratch(cli_test.Scratch):
    def setUp(self):
        # Inside the prefix's C: drive when there is one, so that C:\ names reach it.
        self._dir = tempfile.TemporaryDirectory(dir=os.environ.get("EPT_WINDOWS_SCRATCH"))
        self.dir = self._dir.name

    def tearDown(self):
        for name in os.listdir(self.dir):
            os.chmod(os.path.join(self.dir, name), 0o755)
        super().tearDown()

    def linux_table(self, list_name, *options):
        rc, _, err = run_linux("build", list_name, "-o", "linux.hp", "-q", *options, cwd=self.dir)
        self.assertEqual(rc, 0, err)
        return self.read("linux.hp")


class SameAsLinuxTest(Scratch):
    """Each command, on relative names, says and writes on Windows what it does on Linux."""

    CASES = [
        ["--version"],
        ["build", "--help"],
        ["build", "l.a", "-o", "OUT.hp"],
        ["build", "l.a", "-o", "OUT.hp", "--pick", "last", "-q"],
        ["build", "l.a", "-o", "OUT.hp", "--prefer", "p.txt"],
        ["build", "l.a", "-o", "OUT.hp", "--header", "49"],
        ["build", "bad.a", "-o", "OUT.hp"],
        ["build", "bad.a", "-o", "OUT.hp", "--skip-out-of-range"],
        ["build", "l.a", "-o", "l.a"],
        ["build", "l.a", "--pick", "middle"],
        ["check", "t.hp"],
        ["check", "l.a"],
        ["names", "t.hp"],
        ["names", "t.hp", "2"],
        ["getnam", "t.hp", "03188", "77777", "3222C"],
        ["getadr", "t.hp", "DUP", "NOPE", "^OVER"],
        ["stats", "t.hp"],
        ["dump", "t.hp"],
        ["dump", "t.hp", "-o", "OUT.a"],
        ["dump", "t.hp", "-o", "OUT.a", "--survivors", "OUT.txt"],
        ["dump", "t.hp", "-o", "t.hp"],
        ["import", "i.tsv", "-o", "OUT.a"],
        ["import", "l.a"],
        ["symbols", "l.a", "-o", "OUT.o"],
        ["symbols", "t.hp", "-o", "OUT.o", "--pick", "last"],
        ["diff", "l.a", "t.hp"],
        ["diff", "l.a", "bad.a", "--format", "tsv"],
        ["bulid", "l.a"],
        ["getnam", "t.hp"],
        [],
    ]

    def test_every_command_as_on_linux(self):
        self.write("l.a", LIST)
        self.write("p.txt", PREFER)
        self.write("bad.a", BAD_LIST)
        self.write("i.tsv", TSV)
        self.assertEqual(run_linux("build", "l.a", "-o", "t.hp", "-q", cwd=self.dir)[0], 0)
        for args in self.CASES:
            with self.subTest(args=args):
                outputs = []
                for run in (run_linux, run_exe):
                    for name in OUTPUTS:
                        if os.path.exists(self.path(name)):
                            os.remove(self.path(name))
                    rc, out, err = run(*args, cwd=self.dir)
                    if run is run_exe:
                        err = text_lines(err)
                    files = {name: self.read(name) for name in OUTPUTS
                             if os.path.exists(self.path(name))}
                    outputs.append((rc, out, err, files))
                self.assertEqual(outputs[1], outputs[0])
        self.assertEqual(self.read("l.a"), LIST)

    def test_help_says_how_a_run_ends_early_on_windows(self):
        linux = run_linux("--help")[1]
        rc, exe, err = run_exe("--help")
        self.assertEqual(rc, 0, err)
        # The same help up to the paragraph on what ends a run early, which is Windows' own.
        cut = linux.index(b"A reader that stops")
        self.assertEqual(exe[:cut], linux[:cut])
        rest = exe[cut:]
        for words in [b"Broken pipe", b"status 1", b"no\nSIGPIPE", b"Ctrl-C, Ctrl-Break"]:
            self.assertIn(words, rest)
        for words in [b"141", b"SIGTERM", b"SIGHUP", b"head -1"]:
            self.assertNotIn(words, rest)


class TablesTest(Scratch):
    """Tables byte for byte as the Linux build writes them."""

    CASES = [(1, 1, True), (3, 7, True), (5, 150, True), (7, 2500, True), (9, 3000, False),
             (11, 24000, True)]

    def test_generated_lists(self):
        for seed, n, repeats in self.CASES:
            with self.subTest(seed=seed, n=n):
                data, _ = generated_list(seed, n, repeats)
                self.write("g.a", data)
                linux = self.linux_table("g.a")
                rc, _, err = run_exe("build", "g.a", "-o", "g.hp", "-q", cwd=self.dir)
                self.assertEqual(rc, 0, err)
                self.assertEqual(self.read("g.hp"), linux)
                # The list with Windows line ends throughout gives the same table.
                crlf = data.replace(b"\r\n", b"\n").replace(b"\r", b"\n").replace(b"\n", b"\r\n")
                self.write("crlf.a", crlf)
                rc, _, err = run_exe("build", "crlf.a", "-o", "crlf.hp", "-q", cwd=self.dir)
                self.assertEqual((rc, self.read("crlf.hp")), (0, linux), err)

    def test_the_rom_list(self):
        rom = os.path.join(SHARED_DATA, "SUPROM39.A")
        if not os.path.exists(rom):
            self.skipTest(f"{rom} is not there")
        linux = self.linux_table(rom, "--skip-out-of-range")
        rc, _, err = run_exe("build", windows_name(os.path.abspath(rom)), "-o", "rom.hp", "-q",
                             "--skip-out-of-range", cwd=self.dir)
        self.assertEqual(rc, 0, err)
        self.assertEqual(self.read("rom.hp"), linux)
        self.assertIn(b"warning", err)  # the wide lines, each named


class StandardStreamsTest(Scratch):
    def test_binary_in_and_out(self):
        data, _ = generated_list(5, 150)
        self.write("g.a", data)
        linux = self.linux_table("g.a")
        # Bytes that text mode would change (LF) or stop at (^Z) are in the table.
        self.assertIn(b"\n", linux)
        self.assertIn(b"\x1a", linux)
        rc, table, err = run_exe("build", "-", "-o", "-", stdin=data, cwd=self.dir)
        self.assertEqual((rc, table), (0, linux), err)
        # Tables and lists read from standard input, whole.
        for args, stdin in ((["check", "-"], linux), (["names", "-"], linux),
                            (["getnam", "-", "0"], linux), (["dump", "-"], linux),
                            (["build", "-", "-o", "-", "-q"], data)):
            with self.subTest(args=args):
                expected = run_linux(*args, stdin=stdin)
                rc, out, err = run_exe(*args, stdin=stdin)
                self.assertEqual((rc, out, text_lines(err)), expected)


    def test_a_reader_that_stops_or_a_full_disk_is_a_failed_write(self):
        # No SIGPIPE on Windows: the write fails and says why.
        data, _ = generated_list(24, 24000)
        self.write("big.a", data)
        self.write("big.hp", self.linux_table("big.a"))
        p = subprocess.Popen([WINE, EXE, "names", "big.hp"], cwd=self.dir,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        p.stdout.readline()
        p.stdout.close()
        err = p.stderr.read()
        p.stderr.close()
        self.assertEqual((p.wait(timeout=60), text_lines(err)),
                         (1, b"eptable: Cannot write standard output: Broken pipe\n"))
        with open("/dev/full", "wb") as full:
            p = subprocess.run([WINE, EXE, "names", "big.hp"], cwd=self.dir, stdout=full,
                               stderr=subprocess.PIPE, timeout=60)
        self.assertEqual((p.returncode, text_lines(p.stderr)),
                         (1, b"eptable: Cannot write standard output: No space left on device\n"))


class WindowsNamesTest(Scratch):
    def test_drive_letters_backslashes_spaces_and_letters_beyond_ascii(self):
        os.mkdir(self.path("sub dir"))
        self.write("sub dir/Zürich ünï.a", LIST)
        linux = self.linux_table("sub dir/Zürich ünï.a")
        drive_c = os.environ.get("EPT_WINDOWS_DRIVE_C")
        names = [
            ("sub dir\\Zürich ünï.a", "sub dir\\Zürich ünï.hp"),
            ("sub dir/Zürich ünï.a", "sub dir/out 2.hp"),
            (windows_name(self.path("sub dir/Zürich ünï.a")), windows_name(self.path("Ö.hp"))),
            (".\\sub dir\\..\\sub dir\\Zürich ünï.a", "Ö ö.hp"),
            # A name that begins with "/" is a file's (Wine reads it as the Linux one), not an
            # option.
            (self.path("sub dir/Zürich ünï.a"), self.path("slash.hp")),
        ]
        if drive_c and self.dir.startswith(drive_c):
            c_name = "C:" + self.dir[len(drive_c):].replace("/", "\\")
            names.append((c_name + "\\sub dir\\Zürich ünï.a", c_name + "\\çà.hp"))
        for list_name, table_name in names:
            with self.subTest(list=list_name, table=table_name):
                rc, _, err = run_exe("build", list_name, "-o", table_name, "-q", cwd=self.dir)
                self.assertEqual(rc, 0, err)
                linux_name = table_name.replace("\\", "/")
                if linux_name.startswith("/"):
                    pass
                elif linux_name[1:2] == ":":
                    linux_name = os.path.join(drive_c if linux_name[0] == "C" else "/",
                                              linux_name[3:])
                with open(os.path.join(self.dir, linux_name), "rb") as f:
                    self.assertEqual(f.read(), linux)
                rc, out, err = run_exe("getnam", table_name, "03188", cwd=self.dir)
                self.assertEqual((rc, out), (0, b"xDUP\n"), err)
        # The table's name by default: the list's with .hp, beside it.
        rc, _, err = run_exe("build", "sub dir\\Zürich ünï.a", "-q", cwd=self.dir)
        self.assertEqual(rc, 0, err)
        self.assertEqual(self.read("sub dir/Zürich ünï.hp"), linux)
        # Messages name a file as it was given.
        rc, _, err = run_exe("check", "sub dir\\Sørby.hp", cwd=self.dir)
        self.assertEqual(rc, 1)
        self.assertTrue(text_lines(err).startswith(
            "eptable: Cannot open file sub dir\\Sørby.hp: ".encode()), err)

    def test_entry_names_beyond_ascii_are_western_bytes(self):
        # Windows hands the arguments over as Unicode; a name's byte is its Windows-1252
        # character, as the window and the page read it.
        self.write("w.a", b"=caf\xe9 EQU #01234\r\n=\x80uro EQU #02345\r\n=\x8cuvre EQU #03456\r\n"
                          b"=DUP EQU #03188\r\n")
        self.write("w.hp", self.linux_table("w.a"))
        cases = [
            (["getadr", "w.hp", "café"], 0, b"01234\n"),
            (["getadr", "w.hp", "€uro", "Œuvre"], 0, b"02345\n03456\n"),
            (["names", "w.hp", "caf"], 0, b"caf\xe9\n"),
            (["names", "w.hp", "€"], 0, b"\x80uro\n"),
            (["getnam", "w.hp", "01234"], 0, b"caf\xe9\n"),
            # A letter that no byte stands for names no entry.
            (["getadr", "w.hp", "cafā"], 1, b""),
        ]
        for args, status, out in cases:
            with self.subTest(args=args):
                rc, got, err = run_exe(*args, cwd=self.dir)
                self.assertEqual((rc, got), (status, out), err)
        # The same bytes as the Linux build gives for the bytes themselves.
        self.assertEqual(run_linux("getadr", "w.hp", b"caf\xe9", cwd=self.dir)[1], b"01234\n")

    def test_a_console_shows_names_as_western_characters_on_both_streams(self):
        # A name's byte is its Windows-1252 character on the console, in a message as in an
        # answer; a file name shows as it was given. A pipe gets the bytes as they are.
        self.write("w.a", b"=caf\xe9 EQU #01234\r\n=\x80uro EQU #02345\r\n=DUP EQU #03188\r\n")
        self.write("w.hp", self.linux_table("w.a"))
        rc, shown, piped = run_on_console(["getadr", "w.hp", "café", "Œuvre", "cafā"], "err",
                                          self.dir)
        self.assertEqual((rc, piped), (1, b"01234\n"))
        self.assertEqual(shown, "eptable: w.hp: no entry named Œuvre\n"
                                "eptable: w.hp: no entry named cafā\n")
        rc, shown, piped = run_on_console(["check", "Zürich.hp"], "err", self.dir)
        self.assertEqual((rc, piped), (1, b""))
        self.assertTrue(shown.startswith("eptable: Cannot open file Zürich.hp: "), shown)
        rc, shown, piped = run_on_console(["names", "w.hp"], "out", self.dir)
        self.assertEqual((rc, shown, piped), (0, "DUP\ncafé\n€uro\n", b""))
        rc, shown, piped = run_on_console(["getadr", "w.hp", "Œuvre"], "out", self.dir)
        self.assertEqual((rc, shown), (1, ""))
        self.assertEqual(text_lines(piped), b"eptable: w.hp: no entry named \x8cuvre\n")

    def test_the_system_gets_names_past_max_path_in_their_long_form(self):
        # Wine takes any length, so what shows that Windows can open such a name is the name
        # the file layer gives it (tests/windows/long_path_test.cc).
        p = subprocess.run([WINE, LONG_PATH_TEST, "--gtest_brief=1"], cwd=self.dir,
                           capture_output=True, timeout=120)
        self.assertEqual(p.returncode, 0, p.stdout.decode("utf-8", "replace"))

    def test_the_manifest_makes_the_program_long_path_aware(self):
        manifests = pe_resources(EXE, 24)
        self.assertEqual(len(manifests), 1, "eptable.exe carries no manifest, or several")
        root = ElementTree.fromstring(manifests[0])
        settings = "{urn:schemas-microsoft-com:asm.v3}"
        aware = root.findall(f"{settings}application/{settings}windowsSettings/"
                             "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}longPathAware")
        self.assertEqual([element.text for element in aware], ["true"])
        levels = root.findall(f"{settings}trustInfo/{settings}security/"
                              f"{settings}requestedPrivileges/{settings}requestedExecutionLevel")
        self.assertEqual([element.get("level") for element in levels], ["asInvoker"])

    def test_names_past_max_path(self):
        # Folders whose full names pass 300 characters, past Windows' MAX_PATH of 260. Wine
        # opens them in any form: this holds the builds, the replacement in place and the
        # messages to such names; that Windows can open them is the two tests' above.
        deep = os.path.join(*["folder-%02d-of-a-long-path" % i for i in range(12)])
        os.makedirs(self.path(deep))
        self.write(os.path.join(deep, "l.a"), LIST)
        linux = self.linux_table(os.path.join(deep, "l.a"))
        self.assertGreater(len(windows_name(self.path(deep))), 300)
        windows_deep = deep.replace("/", "\\")
        names = [
            (windows_deep + "\\l.a", windows_deep + "\\relative.hp"),
            (windows_name(self.path(deep + "/l.a")), windows_name(self.path(deep + "/full.hp"))),
            (windows_deep + "\\..\\" + windows_deep.rsplit("\\", 1)[1] + "\\l.a",
             windows_deep + "\\dots.hp"),
        ]
        for list_name, table_name in names:
            with self.subTest(table=table_name[-40:]):
                rc, _, err = run_exe("build", list_name, "-o", table_name, "-q", cwd=self.dir)
                self.assertEqual(rc, 0, err)
                linux_name = os.path.join(deep, table_name.rsplit("\\", 1)[1])
                self.assertEqual(self.read(linux_name), linux)
                rc, out, err = run_exe("getnam", table_name, "03188", cwd=self.dir)
                self.assertEqual((rc, out), (0, b"xDUP\n"), err)
                # A table replaced in place, and no temporary file left beside it.
                rc, _, err = run_exe("build", list_name, "-o", table_name, "-q", "--pick", "last",
                                     cwd=self.dir)
                self.assertEqual(rc, 0, err)
                self.assertEqual(sorted(n for n in os.listdir(self.path(deep))
                                        if n.startswith(".ept")), [])
        # Messages name the file as it was given, not in the system's long form.
        rc, _, err = run_exe("check", windows_deep + "\\missing.hp", cwd=self.dir)
        self.assertEqual(rc, 1)
        self.assertTrue(text_lines(err).startswith(
            ("eptable: Cannot open file " + windows_deep + "\\missing.hp: ").encode()), err)

    def test_other_spellings_of_the_input_are_the_input(self):
        self.write("l.a", LIST)
        for output in ["L.A", ".\\l.a", windows_name(self.path("l.a")), "sub\\..\\l.a"]:
            with self.subTest(output=output):
                if "sub" in output:
                    os.makedirs(self.path("sub"), exist_ok=True)
                rc, out, err = run_exe("build", "l.a", "-o", output, cwd=self.dir)
                self.assertEqual(rc, 1)
                self.assertEqual(text_lines(err), f"eptable: {output}: the table would replace "
                                 "its own input; give -o another file name\n".encode())
                self.assertEqual(self.read("l.a"), LIST)
        self.write("t.hp", self.linux_table("l.a"))
        rc, _, err = run_exe("dump", "t.hp", "-o", "x.a", "--survivors", "X.A", cwd=self.dir)
        self.assertEqual(rc, 1, err)
        self.assertFalse(os.path.exists(self.path("x.a")))

    def test_device_names_are_written_into(self):
        self.write("l.a", LIST)
        self.write("t.hp", self.linux_table("l.a"))
        for args in (["build", "l.a", "-o", "NUL", "-q"], ["build", "l.a", "-o", "nul", "-q"],
                     ["build", "l.a", "-o", "\\\\.\\NUL", "-q"],
                     ["dump", "t.hp", "-o", "NUL", "--survivors", "nul.txt"]):
            with self.subTest(args=args):
                before = sorted(os.listdir(self.dir))
                rc, out, err = run_exe(*args, cwd=self.dir)
                self.assertEqual((rc, out, err), (0, b"", b""))
                self.assertEqual(sorted(os.listdir(self.dir)), before)  # no file named NUL
        # NUL reads as empty.
        rc, _, err = run_exe("check", "NUL")
        self.assertEqual(rc, 1)


class FileFaultsTest(Scratch):
    def test_missing_files_and_folders_are_named_with_the_reason(self):
        self.write("l.a", LIST)
        os.mkdir(self.path("folder.hp"))
        cases = [
            (["check", "absent.hp"], "eptable: Cannot open file absent.hp: "),
            (["build", "l.a", "-o", "no\\such\\t.hp"], "eptable: Cannot create file no\\such\\t.hp: "),
            (["build", "l.a", "-o", "folder.hp"],
             "eptable: Cannot create file folder.hp: It is a folder, not a file"),
            (["check", "folder.hp"], "eptable: Cannot open file folder.hp: It is a folder, not a file"),
        ]
        for args, start in cases:
            with self.subTest(args=args):
                rc, out, err = run_exe(*args, cwd=self.dir)
                message = text_lines(err).decode()
                self.assertEqual(rc, 1)
                if start.endswith(": "):  # the system's reason follows
                    self.assertTrue(message.startswith(start), message)
                    self.assertGreater(len(message), len(start) + 2, "no reason given")
                else:
                    self.assertEqual(message, start + "\n")
        self.assertEqual(sorted(os.listdir(self.dir)), ["folder.hp", "l.a"])

    def test_a_read_only_table_is_not_replaced(self):
        self.write("l.a", LIST)
        self.write("t.hp", b"old table")
        os.chmod(self.path("t.hp"), 0o444)  # Wine shows it as a read-only file
        rc, _, err = run_exe("build", "l.a", "-o", "t.hp", "-q", cwd=self.dir)
        self.assertEqual(rc, 1)
        self.assertRegex(text_lines(err).decode(),
                         r"^eptable: Cannot create file t\.hp: .+ \(the file is read-only\)\n$")
        self.assertEqual(self.read("t.hp"), b"old table")
        self.assertEqual(sorted(os.listdir(self.dir)), ["l.a", "t.hp"])

    def test_a_failed_replacement_keeps_the_old_table(self):
        self.write("l.a", LIST)
        self.write("t.hp", b"old table")
        # Another program holds the table open, as an editor or a virus scanner may.
        holder = subprocess.Popen([WINE, HOLD, "t.hp"], cwd=self.dir, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE)
        try:
            self.assertEqual(holder.stdout.readline().strip(), b"held")
            rc, _, err = run_exe("build", "l.a", "-o", "t.hp", "-q", cwd=self.dir)
        finally:
            holder.stdin.close()
            holder.wait(timeout=60)
            holder.stdout.close()
        self.assertEqual(rc, 1)
        message = text_lines(err).decode()
        self.assertTrue(message.startswith("eptable: Cannot write file t.hp: "), message)
        self.assertEqual(self.read("t.hp"), b"old table")
        self.assertEqual(sorted(os.listdir(self.dir)), ["l.a", "t.hp"])  # no temporary file left
        # Once it is let go, the table is replaced.
        self.assertEqual(run_exe("build", "l.a", "-o", "t.hp", "-q", cwd=self.dir)[0], 0)
        self.assertEqual(self.read("t.hp"), self.linux_table("l.a"))


class ConsoleControlTest(Scratch):
    def test_ctrl_c_leaves_no_temporary_file(self):
        # Dump's survivors wait in a temporary file while the list goes to standard output, a
        # pipe that send_ctrl_c never reads: Ctrl-C comes while the file is pending.
        self.write("big.a", generated_list(19, 20000)[0])
        self.write("t.hp", self.linux_table("big.a"))
        os.unlink(self.path("big.a"))
        os.unlink(self.path("linux.hp"))
        p = subprocess.run([WINE, SEND_CTRL_C, ".", EXE, "dump", "t.hp", "--survivors", "s.a"],
                           cwd=self.dir, capture_output=True, timeout=180)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertTrue(p.stdout.startswith(b"ended "), p.stdout)
        self.assertEqual(sorted(os.listdir(self.dir)), ["t.hp"])  # no survivors, no temporary file


if __name__ == "__main__":
    EXE, LINUX, HOLD, SEND_CTRL_C, LONG_PATH_TEST = (os.path.abspath(a) for a in sys.argv[1:6])
    del sys.argv[1:6]
    unittest.main()
