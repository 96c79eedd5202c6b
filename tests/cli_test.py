#!/usr/bin/env python3
"""Runs the real eptable binary on every command's main paths and errors.

Usage: cli_test.py PATH_TO_EPTABLE
"""

import contextlib
import os
import random
import resource
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

EPTABLE = None


def run(*args, stdin=b""):
    p = subprocess.run([EPTABLE, *args], input=stdin, capture_output=True, timeout=60)
    return p.returncode, p.stdout, p.stderr


def count(n, one, many):
    """A count as every message gives it: b"1 entry", b"2 entries"."""
    return b"%d %s" % (n, one if n == 1 else many)


# What the build reads from a list line: the first word without its first byte, cut to 33
# bytes; the third word without its first byte as hexadecimal, low 32 bits, signed; a name
# beginning with "^" rearranges its address.
def entry_of(line):
    words = line.split()  # bytes.split() splits at the ASCII blanks; the lists here use only those
    name = line[1:].split(None, 1)[0][:33] if len(line) > 1 and line[1] > 32 else b""
    digits = words[2][1:] if len(words) >= 3 else b""
    adr = int(digits, 16) & 0xFFFFFFFF if digits else 0
    if adr >= 0x80000000:
        adr -= 1 << 32
    if name.startswith(b"^"):
        q = int(adr / 256)
        adr = (q & 0xFFFF0) + (adr & 0xF)
    return name, adr


def list_line(name, adr, blank=b" "):
    """A list line that reads back as the name and the address."""
    word = b"#%05X" % adr
    if name.startswith(b"^"):
        word = b"#%X" % (((adr & 0xFFFF0) << 8) | (adr & 0xF))
    return b"=" + name + blank + b"EQU " + word


def generated_list(seed, n, repeats=True):
    """A list of many shapes, as file bytes, and the (name, adr) of each entry line. Without
    `repeats` no name stands twice."""
    rnd = random.Random(seed)
    names, adrs, lines = [], [], [b"* generated list " + str(seed).encode()]
    for i in range(n):
        shape = rnd.randrange(10)
        if shape == 0 and names:
            name = rnd.choice(names)
        else:
            length = {1: rnd.randrange(2), 2: rnd.randrange(33, 41)}.get(shape, rnd.randrange(1, 13))
            top = 255 if shape == 3 else 90
            name = bytes(rnd.randrange(33, top + 1) for _ in range(length))
            if shape == 4 and name:
                name = b"^" + name[1:]
        if not repeats and name[:33] in {x[:33] for x in names}:
            continue
        adr = rnd.randrange(0x100000)
        if rnd.randrange(4) == 0 and adrs:
            adr = rnd.choice(adrs)
        if i == 1:
            adr = 0
        if i in (2, 3):
            adr = 0xFFFFF
        line = list_line(name, adr, rnd.choice([b" ", b"\t", b"  "]))
        if rnd.randrange(5) == 0:
            line += b" ; a note"
        lines.append(line)
        if rnd.randrange(8) == 0:
            lines.append(b"  not an entry line")
        names.append(name)
        adrs.append(adr)
    entries = [entry_of(l) for l in lines if l.startswith(b"=")]
    ends = [b"\r\n", b"\n", b"\r"]
    return b"".join(l + ends[(seed + k) % 3] for k, l in enumerate(lines)), entries


def set_nibble(data, body_pos, value):
    """Sets the nibble at a body position of a table file's bytes."""
    i = body_pos + 10
    byte = 8 + i // 2
    if i % 2 == 0:
        data[byte] = (data[byte] & 0xF0) | value
    else:
        data[byte] = (data[byte] & 0x0F) | (value << 4)


class Scratch(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name

    def tearDown(self):
        self._dir.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def build(self, list_bytes, *options, table="t.hp"):
        lst = self.write("list.a", list_bytes)
        rc, out, err = run("build", lst, "-o", self.path(table), *options)
        self.assertEqual(rc, 0, err)
        return self.path(table), out


class GeneratedListsTest(Scratch):
    CASES = [(1, 1, True), (2, 2, True), (3, 7, True), (4, 40, True), (5, 150, True),
             (6, 600, True), (7, 2500, True), (8, 300, False), (9, 3000, False)]

    def test_build_check_and_look_ups_agree_over_many_shapes(self):
        for seed, n, repeats in self.CASES:
            with self.subTest(seed=seed, n=n, repeats=repeats):
                data, entries = generated_list(seed, n, repeats)
                self.check_one(data, entries)
                if not repeats:
                    self.assertTrue(self.identical, "no name repeats, yet the files differ")

    def check_one(self, data, entries):
        by_adr, by_name = {}, {}
        for name, adr in entries:
            by_adr.setdefault(adr, []).append(name)
            by_name.setdefault(name, set()).add(adr)

        # For each shared address, prefer a name found at no other address, so the kept name
        # is known.
        prefer, kept = [], {}
        for adr, names in by_adr.items():
            own = [x for x in names if by_name[x] == {adr} and x]
            if len(names) > 1 and own:
                kept[adr] = own[-1]
                prefer.append(list_line(own[-1], adr))
            elif len(names) == 1:
                kept[adr] = names[0]
        pref = self.write("prefer.txt", b"".join(x + b"\n" for x in prefer))
        table, report = self.build(data, "--prefer", pref)

        rc, out, err = run("check", table)
        self.assertEqual(rc, 0, err)
        self.assertIn(count(len(entries), b"entry", b"entries") + b", " +
                      count(len(by_adr), b"distinct address", b"distinct addresses"), out)

        rc, out, err = run("names", table, "")
        self.assertEqual(rc, 0, err)
        listed = out.split(b"\n")[:-1]
        self.assertEqual(listed, sorted(name for name, _ in entries))

        adrs = sorted(by_adr)
        rc, out, err = run("getnam", table, *["%05X" % a for a in adrs])
        self.assertEqual(rc, 0, err)
        for adr, answer in zip(adrs, out.split(b"\n")):
            if adr in kept:
                self.assertEqual(answer, kept[adr], "getnam %05X" % adr)
            else:
                self.assertIn(answer, by_adr[adr], "getnam %05X" % adr)

        names = list(by_name)
        rc, out, err = run("getadr", table, "--", *[os.fsdecode(x) for x in names])
        self.assertEqual(rc, 0, err)
        for name, answer in zip(names, out.split(b"\n")):
            self.assertIn(int(answer, 16), by_name[name], b"getadr " + name)

        rc, stats, err = run("stats", table)
        self.assertEqual(rc, 0, err)
        self.assertEqual(stats, report.split(b"\n", 1)[1])  # the build's summary lines

        self.check_dump_round_trip(table, entries)

    def check_dump_round_trip(self, table, entries):
        listing = self.path("dump.a")
        survivors = self.path("survivors.txt")
        rc, _, err = run("dump", table, "-o", listing, "--survivors", survivors)
        self.assertEqual(rc, 0, err)
        dumped = self.read("dump.a")
        self.assertTrue(dumped.endswith(b"\r\n"))
        self.assertEqual(len(dumped.split(b"\r\n")) - 1, len(entries))
        rc, _, err = run("build", listing, "-o", self.path("again.hp"), "-q",
                         "--prefer", survivors)
        self.assertEqual(rc, 0, err)
        again = self.path("again.hp")
        # Same answers to every look-up, but getadr of a name that stands at several addresses:
        # which of them its crc list gives first is left to the sort of equal names.
        adrs = ["%05X" % a for a in sorted({a for _, a in entries})]
        self.assertEqual(run("getnam", table, *adrs)[:2], run("getnam", again, *adrs)[:2])
        self.assertEqual(run("names", table)[:2], run("names", again)[:2])
        by_name = {}
        for n, a in entries:
            by_name.setdefault(n, set()).add(a)
        single = ["--"] + [os.fsdecode(n) for n in sorted(by_name) if len(by_name[n]) == 1]
        self.assertEqual(run("getadr", table, *single)[:2], run("getadr", again, *single)[:2])
        several = sorted(n for n in by_name if len(by_name[n]) > 1)
        if several:
            rc, out, _ = run("getadr", again, "--", *[os.fsdecode(n) for n in several])
            self.assertEqual(rc, 0)
            for n, answer in zip(several, out.split(b"\n")):
                self.assertIn(int(answer, 16), by_name[n])
        # Where no name repeats, the very same file.
        self.identical = self.read("again.hp") == self.read("t.hp")
        if len({n for n, _ in entries}) == len(entries):
            self.assertTrue(self.identical)


class CheckTest(Scratch):
    LIST = b"=AB EQU #12345\r\n=Z EQU #0ABCD\r\n=BA EQU #12345\r\n=C EQU #00100\r\n"

    def test_rejects_each_broken_rule_and_names_it(self):
        table, _ = self.build(self.LIST)
        sound = bytearray(self.read("t.hp"))

        cases = [
            ("file-header", b"file byte 0", lambda d: d.__setitem__(slice(0, 8), b"HPHP47-X")),
            ("prolog", b"body nibble -10", lambda d: set_nibble(d, -10, 0xF)),
            ("length", b"body nibble -5", lambda d: d.extend(b"\0")),
            ("entry-count", b"body nibble 0", lambda d: set_nibble(d, 0, 5)),
            ("database-offset", b"body nibble 5", lambda d: set_nibble(d, 5, 0)),
            ("crc-pointer", b"body nibble 10", lambda d: set_nibble(d, 10, 1)),
            ("address-target", b"body nibble 650", lambda d: set_nibble(d, 650, 1)),
            ("end-mark", None, lambda d: d.__setitem__(-1, 0x01)),
        ]
        for rule, where, corrupt in cases:
            with self.subTest(rule=rule):
                data = bytearray(sound)
                corrupt(data)
                bad = self.write("bad.hp", bytes(data))
                rc, out, err = run("check", bad)
                self.assertEqual(rc, 1)
                self.assertEqual(out, b"")
                self.assertTrue(err.startswith(b"eptable: " + bad.encode() + b": "), err)
                self.assertIn(b"(rule " + rule.encode() + b")", err)
                if where:
                    self.assertIn(where, err)

    def test_sound_table_summary_line(self):
        table, _ = self.build(self.LIST, "--header", "49")
        rc, out, err = run("check", table)
        self.assertEqual((rc, err), (0, b""))
        size = os.path.getsize(table)
        self.assertEqual(out, b"%s: sound HP 49 entry point table: 4 entries, 3 distinct "
                         b"addresses, %d bytes\n" % (table.encode(), size))
        self.assertEqual(self.read("t.hp")[:8], b"HPHP49-X")

    def test_reads_standard_input(self):
        self.build(self.LIST)
        rc, out, _ = run("check", "-", stdin=self.read("t.hp"))
        self.assertEqual(rc, 0)
        self.assertTrue(out.startswith(b"standard input: sound HP 48"))
        rc, _, err = run("check", "-", stdin=b"HPHP48-X")
        self.assertEqual(rc, 1)
        self.assertIn(b"standard input: body nibble -10", err)


    def test_a_file_without_a_tables_header_is_named_for_what_it_looks_like(self):
        header = b'file byte 0: the file does not begin with "HPHP48-X" or "HPHP49-X"'
        cases = [
            (b"", b": the file is empty"),
            (b"* a list\r\n=DUP EQU #03188\r\n",
             b": this looks like an entry point list, not a table: build a table of it first"),
            (b"\xff\xfe" + "=DUP EQU #03188\r\n".encode("utf-16-le"),
             b": this looks like UTF-16 text, not an entry point table"),
            (bytes(range(1, 32)) * 4, b": this looks like a binary file, not an entry point table"),
            (b"hello\n", b""),
        ]
        for data, hint in cases:
            with self.subTest(data=data[:20]):
                self.write("x.hp", data)
                p = subprocess.run([EPTABLE, "check", "x.hp"], cwd=self.dir, capture_output=True,
                                   timeout=60)
                self.assertEqual((p.returncode, p.stdout), (1, b""))
                self.assertEqual(p.stderr,
                                 b"eptable: x.hp: " + header + hint + b" (rule file-header)\n")


class ConformanceTest(Scratch):
    """The files of tests/conformance/opened_files.txt given as lists: every command that reads
    a list says of them what the window and the page say (a pane edit has no command here)."""

    CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "conformance",
                         "opened_files.txt")

    @staticmethod
    def unescape(text):
        out, i = bytearray(), 0
        while i < len(text):
            c = text[i]
            if c == "\\" and i + 1 < len(text):
                n = text[i + 1]
                if n == "x":
                    out.append(int(text[i + 2:i + 4], 16))
                    i += 4
                    continue
                out += {"r": b"\r", "n": b"\n", "t": b"\t"}.get(n, n.encode("latin-1"))
                i += 2
                continue
            out += c.encode("latin-1")
            i += 1
        return bytes(out)

    @classmethod
    def read_cases(cls):
        forms = {
            "latin1": lambda b: b,
            "utf8-bom": lambda b: b"\xef\xbb\xbf" + b.decode("latin-1").encode("utf-8"),
            "utf16le": lambda b: b.decode("latin-1").encode("utf-16-le"),
            "utf16le-bom": lambda b: b"\xff\xfe" + b.decode("latin-1").encode("utf-16-le"),
        }
        cases = []
        last = b""  # what the last "bytes" line added, which "repeat" repeats
        with open(cls.CASES, encoding="latin-1") as f:
            for line in f.read().splitlines():
                if not line or line.startswith("#"):
                    continue
                word, _, rest = line.partition(" ")
                if word == "case":
                    cases.append({"file": rest, "bytes": b"", "edit": None, "notices": [],
                                  "says": []})
                    last = b""
                elif word == "bytes":
                    form, _, text = rest.partition(" ")
                    last = forms[form](cls.unescape(text))
                    cases[-1]["bytes"] += last
                elif word == "repeat":
                    cases[-1]["bytes"] += last * (int(rest) - 1)
                elif word == "edit":
                    cases[-1]["edit"] = rest
                elif word == "notice":
                    cases[-1]["notices"].append(rest.encode("latin-1"))
                elif word == "says":
                    cases[-1]["says"].append(rest.encode("latin-1"))
                else:
                    raise ValueError("unknown line: " + line)
        return cases

    def said(self, *args):
        p = subprocess.run([EPTABLE, *args], cwd=self.dir, capture_output=True, timeout=60)
        lines = [l.removeprefix(b"eptable: ") for l in p.stderr.splitlines()]
        return p.returncode, lines

    def test_every_command_that_reads_a_list_says_what_the_cases_say(self):
        cases = self.read_cases()
        self.assertTrue(cases)
        for case in cases:
            if case["edit"] is not None:
                continue
            name, says = case["file"], case["says"]
            # A notice comes first, as a warning.
            warned = [b"warning: " + notice for notice in case["notices"]]
            self.write(name, case["bytes"])
            # A conversion goes on to build: the only kind of case of the file that makes a table.
            rc = 0 if b": converted from " in says[0] else 1
            self.write("good.a", b"=DUP EQU #03188\r\n=DROP EQU #03244\r\n")
            commands = [["build", name, "-o", "out.hp"]]
            # Symbols and diff read a file with a table's header as the table it claims to be.
            if not case["bytes"].startswith(b"HPHP4"):
                commands += [["symbols", name, "-o", "out.o"], ["diff", name, "good.a"]]
            for args in commands:
                with self.subTest(file=name, command=args[0]):
                    got_rc, lines = self.said(*args)
                    self.assertEqual(lines, warned + says)
                    # Diff's trouble is 2; its tables differ or not, that is all.
                    if args[0] == "diff":
                        self.assertEqual(got_rc != 2, rc == 0)
                    else:
                        self.assertEqual(got_rc, rc)
            # The import names a file that is no text of entries as build does; a text without
            # an entry line, which may be a table of another form, is its own to tell.
            if rc == 1 and len(says) == 1 and not warned and name != "notes.a":
                with self.subTest(file=name, command="import"):
                    self.assertEqual(self.said("import", name, "-o", "out.a"), (1, says))
            self.assertEqual(os.path.exists(self.path("out.hp")), rc == 0)
            with contextlib.suppress(FileNotFoundError):
                os.remove(self.path("out.hp"))


class LookUpTest(Scratch):
    LIST = b"=X1 EQU #20000\n=X2 EQU #10000\n=X3 EQU #20000\n=^C X #1234567\n"

    def test_answers_in_order_and_reports_misses(self):
        table, _ = self.build(self.LIST)
        self.assertEqual(run("getnam", table, "10000", "#20000", "12347"),
                         (0, b"X2\nX3\n^C\n", b""))
        rc, out, err = run("getnam", table, "20000", "15000", "XYZ", "10000")
        self.assertEqual((rc, out), (1, b"X3\nX2\n"))
        self.assertEqual(err, b"eptable: %s: no entry at address 15000\n"
                         b"eptable: XYZ is not an address: give one to five hexadecimal digits\n"
                         % table.encode())
        self.assertEqual(run("getadr", table, "X3", "^C", "X2"), (0, b"20000\n12347\n10000\n", b""))
        rc, out, err = run("getadr", table, "X1", "X4")
        self.assertEqual((rc, out), (1, b"20000\n"))
        self.assertIn(b"no entry named X4", err)

    def test_names_by_prefix(self):
        table, _ = self.build(self.LIST)
        self.assertEqual(run("names", table), (0, b"X1\nX2\nX3\n^C\n", b""))
        self.assertEqual(run("names", table, "X")[:2], (0, b"X1\nX2\nX3\n"))
        rc, out, err = run("names", table, "Y")
        self.assertEqual((rc, out), (1, b""))
        self.assertIn(b'no name begins with "Y"', err)

    def test_refuses_an_unsound_table(self):
        rc, out, err = run("getnam", self.write("x.hp", b"HPHP48-Xjunk"), "0")
        self.assertEqual((rc, out), (1, b""))
        self.assertIn(b"(rule ", err)


class BuildTest(Scratch):
    def test_prefer_keeps_the_listed_name(self):
        lst = b"=X1 EQU #20000\n=X2 EQU #10000\n=X3 EQU #20000\n"
        for prefer, pick, kept in [(b"X1\n", "first", b"X1"), (b"X3\r\n", "last", b"X3"),
                                   (b"  X1 note\n\nX3\n", "first", b"X3"),
                                   (b"OTHER\n", "last", b"X1"), (b"", "first", b"X3"),
                                   # Its low 32 bits are 20000, but the address is not.
                                   (b"=X1 EQU #100020000\n", "first", b"X3")]:
            with self.subTest(prefer=prefer, pick=pick):
                table, _ = self.build(lst, "--pick", pick, "--prefer",
                                      self.write("p.txt", prefer))
                self.assertEqual(run("getnam", table, "20000")[1], kept + b"\n")

    def test_skip_out_of_range_warns_with_line_numbers(self):
        lst = b"* note\n=A EQU #100000\n=B EQU #12\n=C EQU #FFFFFFFF\n"
        rc, _, err = run("build", self.write("l.a", lst), "-o", self.path("t.hp"))
        self.assertEqual(rc, 1)
        self.assertIn(b"l.a:2: A at 100000: the address does not fit in 5 nibbles", err)
        self.assertFalse(os.path.exists(self.path("t.hp")))
        rc, out, err = run("build", self.path("l.a"), "-o", self.path("t.hp"),
                           "--skip-out-of-range", "-q")
        self.assertEqual((rc, out), (0, b""))
        self.assertEqual(err.count(b"warning"), 2, err)
        self.assertIn(b"l.a:2: A at 100000", err)
        self.assertIn(b"l.a:4: C at FFFFFFFF", err)
        self.assertEqual(run("names", self.path("t.hp"))[1], b"B\n")
        # A bad address is still refused, with its file line.
        rc, _, err = run("build", self.write("l.a", lst + b"=D EQU #1G\n"), "-o",
                         self.path("t.hp"), "--skip-out-of-range")
        self.assertEqual(rc, 1)
        self.assertIn(b"l.a:5: 1G is Not an hex value", err)

    def test_every_bad_line_is_named_up_to_twenty(self):
        far = b"the address does not fit in 5 nibbles (00000 to FFFFF)"
        hint = b"eptable: use --skip-out-of-range to leave them out\n"
        many = [b"=B%d EQU #%dG" % (i, i) for i in range(24)] + [b"=F EQU #100000"]
        cases = [
            # A bad address and one out of range, with a good line between them.
            ([b"* note", b"=A EQU #1G", b"=B EQU #1", b"=C EQU #100000"],
             b"eptable: {l}:2: 1G is Not an hex value\neptable: {l}:4: C at 100000: " + far +
             b"\n" + hint),
            # Only bad addresses: nothing to leave out.
            ([b"=A EQU #X", b"=B EQU #Y"],
             b"eptable: {l}:1: X is Not an hex value\neptable: {l}:2: Y is Not an hex value\n"),
            # 25 lines: the first 20, the count of the others, and the hint for the last one,
            # which is not shown.
            (many, b"".join(b"eptable: {l}:%d: %dG is Not an hex value\n" % (i + 1, i)
                            for i in range(20)) +
             b"eptable: and 5 more lines that cannot be read\n" + hint),
            (many[:21], b"".join(b"eptable: {l}:%d: %dG is Not an hex value\n" % (i + 1, i)
                                 for i in range(20)) +
             b"eptable: and 1 more line that cannot be read\n"),
        ]
        for lines, err in cases:
            with self.subTest(first=lines[0]):
                lst = self.write("l.a", b"\n".join(lines + [b"=Z EQU #2", b""]))
                rc, out, got = run("build", lst, "-o", self.path("t.hp"))
                self.assertEqual((rc, out, got), (1, b"", err.replace(b"{l}", lst.encode())))
                self.assertFalse(os.path.exists(self.path("t.hp")))

    def test_the_sample_list_names_its_lines_beyond_fffff(self):
        data = os.environ.get("EPT_SHARED_DATA_DIR") or os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "data")
        sample = os.path.join(data, "SUPROM39.A")
        if not os.path.isfile(sample):
            self.skipTest("the shared sample data is absent: " + data)
        with open(sample, "rb") as f:
            text = f.read()
        # Its lines end in LF; the entry lines whose value is beyond FFFFF, by file line.
        far = [(k, line.split()[0][1:], line.split()[2][1:].lstrip(b"0"))
               for k, line in enumerate(text.split(b"\n"), start=1)
               if line.startswith(b"=") and int(line.split()[2][1:], 16) > 0xFFFFF]
        self.assertEqual(len(far), 47)
        self.assertEqual(far[0][:2], (3868, b"~NullMenuKey"))
        rc, out, err = run("build", sample, "-o", self.path("t.hp"))
        self.assertEqual((rc, out), (1, b""))
        self.assertFalse(os.path.exists(self.path("t.hp")))
        shown = [b"eptable: %s:%d: %s at %s: the address does not fit in 5 nibbles (00000 to "
                 b"FFFFF)" % (sample.encode(), k, name, digits) for k, name, digits in far[:20]]
        self.assertEqual(err.split(b"\n"), shown + [
            b"eptable: and 27 more lines that cannot be read",
            b"eptable: use --skip-out-of-range to leave them out", b""])
        rc, out, err = run("build", sample, "-o", self.path("t.hp"), "--skip-out-of-range", "-q")
        self.assertEqual((rc, out, err.count(b"; line left out\n")), (0, b"", 47))

    def test_standard_input_and_output(self):
        lst = b"=A EQU #12345\n"
        rc, table, err = run("build", "-", "-o", "-", stdin=lst)
        self.assertEqual(rc, 0)
        self.assertTrue(table.startswith(b"HPHP48-X"))
        self.assertIn(b"1 : entries", err)  # the reports move out of the table's way
        self.assertEqual(run("getnam", "-", "12345", stdin=table)[:2], (0, b"A\n"))
        rc, _, err = run("build", "-", stdin=lst)
        self.assertEqual(rc, 2)  # bad usage
        self.assertIn(b"-o", err)

    def test_quiet_and_reports(self):
        _, out = self.build(b"=A EQU #12345\n", "--quiet")
        self.assertEqual(out, b"")
        _, out = self.build(b"=A EQU #12345\n")
        self.assertTrue(out.startswith(b"There is 0 entry discarded\n1 : entries\n"))
        self.assertTrue(out.endswith(b"0.0883883476483184 : stdev number of entry in each crc "
                                     b"table\n"))


class FileSafetyTest(Scratch):
    def test_failures_leave_no_file_and_name_it(self):
        lst = self.write("l.a", b"=A EQU #1\n")
        missing = self.path("no/such/dir/t.hp")
        rc, _, err = run("build", lst, "-o", missing, "-q")
        self.assertEqual(rc, 1)
        self.assertIn(b"Cannot create file " + missing.encode(), err)
        rc, _, err = run("check", self.path("absent.hp"))
        self.assertEqual(rc, 1)
        self.assertIn(b"Cannot open file " + self.path("absent.hp").encode(), err)

        table, _ = self.build(b"=A EQU #1\n", "-q")
        rc, _, err = run("dump", table, "-o", self.path("no/dir/d.a"))
        self.assertEqual(rc, 1)
        self.assertIn(b"no/dir/d.a", err)
        self.assertEqual(sorted(os.listdir(self.dir)), ["l.a", "list.a", "t.hp"])

    def test_a_failed_build_keeps_the_old_table(self):
        table, _ = self.build(b"=A EQU #1\n", "-q")
        before = self.read("t.hp")
        rc, _, _ = run("build", self.write("bad.a", b"=A EQU #1\n=B EQU #zz\n"), "-o", table)
        self.assertEqual(rc, 1)
        self.assertEqual(self.read("t.hp"), before)
        self.assertEqual(sorted(os.listdir(self.dir)), ["bad.a", "list.a", "t.hp"])

    def test_dump_refuses_a_name_no_list_line_can_carry(self):
        # AXB becomes "y B": the same byte sum, so the table stays sound, but a list line
        # cannot hold the blank. N = 1: the record's name-length field is at body 1305.
        table, _ = self.build(b"=AXB EQU #1\n", "-q")
        data = bytearray(self.read("t.hp"))
        for b, value in [(0, 0x79), (1, 0x20)]:
            set_nibble(data, 1307 + 2 * b, value & 15)
            set_nibble(data, 1308 + 2 * b, value >> 4)
        bad = self.write("b.hp", bytes(data))
        # The calculator can use it: check passes it, and warns of what dump refuses.
        rc, out, err = run("check", bad)
        self.assertEqual((rc, out), (0, bad.encode() + b": sound HP 48 entry point table: 1 entry, "
                                     b"1 distinct address, %d bytes\n" % len(data)))
        self.assertEqual(err, b"eptable: warning: %s: record 0: the name y B holds the byte 32, a "
                         b"blank, which no entry point list line can carry\n"
                         b"eptable: warning: %s: 1 of 1 record has a name that no list line can "
                         b"carry: the calculator can use the table, but dump cannot write it back "
                         b"as a list\n" % (bad.encode(), bad.encode()))
        self.assertEqual(run("names", bad)[1], b"y B\n")
        rc, out, err = run("dump", bad, "-o", self.path("d.a"))
        self.assertEqual((rc, out), (1, b""))
        self.assertIn(b"record 0: the name y B holds the byte 32", err)
        self.assertFalse(os.path.exists(self.path("d.a")))


class CountTest(Scratch):
    """Every count that a report gives reads in the singular for one."""

    # The input's name and bytes, the command after the input, and the report with {i} for the
    # input and {o} for the output.
    CASES = [
        ("one.tsv", b"03188\tDUP\n123456\tPTR\n", ["import"],
         b"{i}: read as a tab-separated table (tsv), recognised from its content\n1 entry written "
         b"to {o}, 1 pointer (values of 6 digits or more) left out (--keep-pointers keeps them)\n"),
        ("two.tsv", b"03188\tDUP\n03223\tSWAP\n", ["import"],
         b"{i}: read as a tab-separated table (tsv), recognised from its content\n2 entries "
         b"written to {o}, 0 pointers (values of 6 digits or more) left out\n"),
        ("one.a", b"=DUP EQU #03188\n", ["import"],
         b"{i}: read as an entry point list (sasm), recognised from its content\n1 entry written "
         b"to {o}\n"),
        ("one.a", b"=DUP EQU #03188\n", ["symbols"],
         b"1 symbol at 1 address written to {o} (512 bytes)\n"),
        ("shared.a", b"=DUP EQU #03188\n=xDUP EQU #03188\n", ["symbols"],
         b"2 symbols at 1 address written to {o} (512 bytes)\n"),
        ("two.a", b"=DUP EQU #03188\n=SWAP EQU #03223\n", ["symbols"],
         b"2 symbols at 2 addresses written to {o} (512 bytes)\n"),
    ]

    def test_one_is_singular_and_more_plural(self):
        for name, data, command, report in self.CASES:
            with self.subTest(command=command[0], input=name):
                src = self.write(name, data)
                out_name = self.path("out")
                rc, out, err = run(*command, src, "-o", out_name)
                self.assertEqual((rc, err), (0, b""))
                self.assertEqual(out, report.replace(b"{i}", src.encode())
                                 .replace(b"{o}", out_name.encode()))


class BrokenPipeTest(Scratch):
    """A reader that stops early ends eptable by SIGPIPE, with no message, as cat and sort."""

    def test_a_reader_that_stops_ends_the_command_by_sigpipe(self):
        # More than a pipe holds, so that each command is still writing when the reader goes.
        lst = b"".join(b"=N%05d EQU #%05X\n" % (i, i) for i in range(20000))
        table, _ = self.build(lst, "-q")
        for args in [["names", table], ["dump", table], ["build", self.path("list.a"), "-o", "-", "-q"]]:
            with self.subTest(args=args[0]):
                p = subprocess.Popen([EPTABLE, *args], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
                p.stdout.readline()
                p.stdout.close()
                err = p.stderr.read()
                p.stderr.close()
                self.assertEqual((p.wait(timeout=60), err), (-signal.SIGPIPE, b""))
        p = subprocess.run(["bash", "-c", '"$0" names "$1" | head -1; echo "${PIPESTATUS[0]}"',
                            EPTABLE, table], capture_output=True, timeout=60)
        self.assertEqual((p.stdout, p.stderr), (b"N00000\n141\n", b""))
        # Where SIGPIPE is ignored, the write fails instead, as any other write does.
        p = subprocess.Popen([EPTABLE, "names", table], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, restore_signals=False)
        p.stdout.readline()
        p.stdout.close()
        err = p.stderr.read()
        p.stderr.close()
        self.assertEqual((p.wait(timeout=60), err),
                         (1, b"eptable: Cannot write standard output: Broken pipe\n"))
        self.assertIn(b"(eptable names t.hp | head -1) ends eptable by\nSIGPIPE, with no message: "
                      b"the shell's status is 141.", run("--help")[1])


class SignalTest(Scratch):
    """A build ended by a signal at any point leaves no temporary file and no partial table,
    and its parent sees it die of that signal."""

    KILLS = 100  # builds that the signal ends, for each signal

    def test_a_signal_at_any_point_leaves_no_temporary_file(self):
        data, _ = generated_list(17, 24000)
        lst = self.write("big.a", data)
        table = self.path("t.hp")
        command = [EPTABLE, "build", lst, "-o", table, "-q"]
        durations = []
        for _ in range(3):
            start = time.monotonic()
            self.assertEqual(subprocess.run(command, timeout=60).returncode, 0)
            durations.append(time.monotonic() - start)
        whole = self.read("t.hp")
        # The shortest run bounds the signal's time: nearly every build is still running when it
        # comes, and the last part of a run, where the table is saved, is reached too.
        span = min(durations)
        rnd = random.Random(24000)
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                killed = runs = 0
                while killed < self.KILLS and runs < 20 * self.KILLS:
                    runs += 1
                    if os.path.exists(table):
                        os.unlink(table)
                    p = subprocess.Popen(command, stderr=subprocess.PIPE)
                    time.sleep(rnd.uniform(0, span))
                    p.send_signal(sig)
                    _, err = p.communicate(timeout=60)
                    self.assertIn(p.returncode, (0, -sig), err)
                    killed += p.returncode == -sig
                    left = [f for f in os.listdir(self.dir) if f not in ("big.a", "t.hp")]
                    self.assertEqual(left, [], "after %d runs, %d of them ended by the signal"
                                     % (runs, killed))
                    if os.path.exists(table):
                        self.assertEqual(self.read("t.hp"), whole, "a partial table")
                self.assertEqual(killed, self.KILLS, "the builds ran out before the signals")
        self.assertIn(b"leaves the target as it was and no temporary file", run("--help")[1])

    def test_a_broken_pipe_leaves_no_temporary_file(self):
        # Dump's survivors wait in a temporary file while the list goes to the pipe.
        table, _ = self.build(generated_list(19, 20000)[0], "-q")
        p = subprocess.Popen([EPTABLE, "dump", table, "--survivors", self.path("s.a")],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        p.stdout.readline()
        p.stdout.close()
        err = p.stderr.read()
        p.stderr.close()
        self.assertEqual((p.wait(timeout=60), err), (-signal.SIGPIPE, b""))
        self.assertEqual(sorted(os.listdir(self.dir)), ["list.a", "t.hp"])

    def test_a_file_size_limit_fails_the_save_and_leaves_nothing(self):
        lst = self.write("big.a", generated_list(18, 3000)[0])
        table = self.path("t.hp")
        self.write("t.hp", b"HPHP48-X the table that was there before")
        limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (10000, resource.RLIM_INFINITY))
        p = subprocess.run([EPTABLE, "build", lst, "-o", table, "-q"], capture_output=True,
                           preexec_fn=limit, timeout=60)
        self.assertEqual((p.returncode, p.stderr),
                         (1, b"eptable: Cannot write file %s: File too large\n" % table.encode()))
        self.assertEqual(self.read("t.hp"), b"HPHP48-X the table that was there before")
        self.assertEqual(sorted(os.listdir(self.dir)), ["big.a", "t.hp"])


class Case:
    """One run of eptable and what it must give. In `args`, `err` and `out`, {d} is the scratch
    folder. `err` is the whole of standard error, or a (start, end) pair of it; `out` is the
    whole of standard output, or the file that holds it. `stdin` and `stdout` name files to read
    from and write to in place of pipes."""

    def __init__(self, name, args, rc, err=b"", out=None, stdin=None, stdout=None):
        self.name, self.args, self.rc, self.err, self.out = name, args, rc, err, out
        self.stdin, self.stdout = stdin, stdout


FULL = b"eptable: Cannot write standard output: No space left on device\n"
EMPTY_NAME = b"an empty name names no file"
LOOP = b"Too many levels of symbolic links\n"
SAME_FILE = b"the list and the survivors would go to the same file; give --survivors another file name"

# Every case that fails must leave every file of the folder as it was, byte for byte.
OUTPUT_CASES = [
    # dump never replaces its own table, nor writes both of its files into one.
    Case("dump over its table", ["dump", "{d}/t.hp", "-o", "{d}/t.hp"], 1,
         b"eptable: {d}/t.hp: the list would replace the table it is read from; give -o another "
         b"file name\n"),
    Case("survivors over the table", ["dump", "{d}/t.hp", "--survivors", "{d}/t.hp"], 1,
         b"eptable: {d}/t.hp: the list would replace the table it is read from; give --survivors "
         b"another file name\n"),
    Case("dump over ./table", ["dump", "{d}/t.hp", "-o", "{d}/./t.hp"], 1,
         (b"eptable: {d}/./t.hp: the list would replace", b"give -o another file name\n")),
    Case("dump over a link to the table", ["dump", "{d}/t.hp", "-o", "{d}/symlink.hp"], 1,
         (b"eptable: {d}/symlink.hp: the list would replace", b"\n")),
    Case("dump over a hard link", ["dump", "{d}/hardlink.hp", "--survivors", "{d}/t.hp"], 1,
         (b"eptable: {d}/t.hp: the list would replace", b"\n")),
    Case("dump over its standard input", ["dump", "-", "-o", "{d}/t.hp"], 1,
         (b"eptable: {d}/t.hp: the list would replace", b"\n"), stdin="t.hp"),
    Case("both into a new file", ["dump", "{d}/t.hp", "-o", "{d}/both.a", "--survivors",
                                  "{d}/./both.a"], 1, b"eptable: {d}/./both.a: " + SAME_FILE + b"\n"),
    Case("both into an old file", ["dump", "{d}/t.hp", "-o", "{d}/old.a", "--survivors",
                                   "{d}/symlink.a"], 1, b"eptable: {d}/symlink.a: " + SAME_FILE + b"\n"),
    Case("both to standard output", ["dump", "{d}/t.hp", "--survivors", "/dev/stdout"], 1,
         b"eptable: /dev/stdout: " + SAME_FILE + b"\n"),
    Case("both to -", ["dump", "{d}/t.hp", "-o", "-", "--survivors", "-"], 2,
         b"eptable: the list and the survivors cannot both go to standard output\n"),
    # Dump's two files change together or not at all.
    Case("survivors in no folder", ["dump", "{d}/t.hp", "-o", "{d}/old.a", "--survivors",
                                    "{d}/no/k.a"], 1,
         b"eptable: Cannot create file {d}/no/k.a: No such file or directory\n"),
    Case("list in no folder", ["dump", "{d}/t.hp", "-o", "{d}/no/d.a", "--survivors",
                               "{d}/old.a"], 1,
         b"eptable: Cannot create file {d}/no/d.a: No such file or directory\n"),
    Case("survivors on a full device", ["dump", "{d}/t.hp", "-o", "{d}/old.a", "--survivors",
                                        "/dev/full"], 1,
         b"eptable: Cannot write file /dev/full: No space left on device\n"),
    Case("dump's list on a full standard output", ["dump", "{d}/t.hp", "--survivors",
                                                   "{d}/old.a"], 1, FULL, stdout="/dev/full"),
    # Standard output that cannot be written fails every command.
    Case("names", ["names", "{d}/t.hp"], 1, FULL, stdout="/dev/full"),
    Case("stats", ["stats", "{d}/t.hp"], 1, FULL, stdout="/dev/full"),
    Case("getnam", ["getnam", "{d}/t.hp", "03188"], 1, FULL, stdout="/dev/full"),
    Case("getadr", ["getadr", "{d}/t.hp", "DUP"], 1, FULL, stdout="/dev/full"),
    Case("check", ["check", "{d}/t.hp"], 1, FULL, stdout="/dev/full"),
    Case("a miss as well", ["getnam", "{d}/t.hp", "03188", "77777"], 1,
         b"eptable: {d}/t.hp: no entry at address 77777\n" + FULL, stdout="/dev/full"),
    Case("build's summary", ["build", "{d}/l.a", "-o", "{d}/old.hp"], 1,
         FULL[:-1] + b"; the table {d}/old.hp was not saved\n", stdout="/dev/full"),
    Case("build's table", ["build", "{d}/l.a", "-o", "-"], 1,
         (b"There is 1 entry discarded\n", FULL), stdout="/dev/full"),
    Case("import's report", ["import", "{d}/t.a", "-o", "{d}/old.a"], 1,
         FULL[:-1] + b"; the list {d}/old.a was not saved\n", stdout="/dev/full"),
    Case("symbols' report", ["symbols", "{d}/t.hp", "-o", "{d}/old.o"], 1,
         FULL[:-1] + b"; the symbol file {d}/old.o was not saved\n", stdout="/dev/full"),
    Case("help", ["build", "--help"], 1, FULL, stdout="/dev/full"),
    Case("version", ["--version"], 1, FULL, stdout="/dev/full"),
    # Devices and pipes are written into.
    Case("build into /dev/null", ["build", "{d}/l.a", "-o", "/dev/null", "-q"], 0),
    Case("build into /dev/stdout", ["build", "{d}/l.a", "-o", "/dev/stdout", "-q"], 0,
         out="t.hp"),
    Case("dump into /dev/null", ["dump", "{d}/t.hp", "--survivors", "/dev/null"], 0, out="t.a"),
    # A file that goes to standard output, by any of its names, leaves the report to standard
    # error.
    Case("import into /dev/stdout", ["import", "{d}/t.a", "-o", "/dev/stdout"], 0,
         (b"{d}/t.a: read as an entry point list", b" written to /dev/stdout\n"), out="t.a"),
    Case("symbols into /dev/stdout", ["symbols", "{d}/t.hp", "-o", "/dev/stdout"], 0,
         (b"", b" written to /dev/stdout (512 bytes)\n"), out="t.o"),
    # Targets that cannot be made are refused with the reason, and every link stays a link.
    Case("a folder stays refused", ["build", "{d}/l.a", "-o", "{d}/folder", "-q"], 1,
         b"eptable: Cannot create file {d}/folder: Is a directory\n"),
    Case("a file as a folder", ["build", "{d}/l.a", "-o", "{d}/old.a/t.hp", "-q"], 1,
         b"eptable: Cannot create file {d}/old.a/t.hp: Not a directory\n"),
    Case("a loop of links as the table", ["build", "{d}/l.a", "-o", "{d}/loop1", "-q"], 1,
         b"eptable: Cannot create file {d}/loop1: " + LOOP),
    Case("a link to itself as the list", ["dump", "{d}/t.hp", "-o", "{d}/self"], 1,
         b"eptable: Cannot create file {d}/self: " + LOOP),
    Case("a loop of links as the survivors", ["dump", "{d}/t.hp", "-o", "{d}/new.a",
                                              "--survivors", "{d}/loop1"], 1,
         b"eptable: Cannot create file {d}/loop1: " + LOOP),
    Case("a folder inside a loop", ["build", "{d}/l.a", "-o", "{d}/loop2/t.hp", "-q"], 1,
         b"eptable: Cannot create file {d}/loop2/t.hp: " + LOOP),
    # A target that cannot be written is refused before the summary and the warnings.
    Case("a folder before the summary", ["build", "{d}/l.a", "-o", "{d}/folder", "--prefer",
                                         "{d}/prefer.txt"], 1,
         b"eptable: Cannot create file {d}/folder: Is a directory\n", out=b""),
    Case("no folder before the summary", ["build", "{d}/l.a", "-o", "{d}/no/t.hp"], 1,
         b"eptable: Cannot create file {d}/no/t.hp: No such file or directory\n", out=b""),
    Case("a folder before the bad lines", ["build", "{d}/far.a", "-o", "{d}/folder"], 1,
         b"eptable: Cannot create file {d}/folder: Is a directory\n", out=b""),
    Case("a list in no folder is the fault, not its table", ["build", "{d}/no/l.a"], 1,
         (b"eptable: Cannot open file {d}/no/l.a", b"\n"), out=b""),
    Case("symbols into a folder before its report", ["symbols", "{d}/l.a", "-o", "{d}/folder"],
         1, (b"eptable: Cannot create file {d}/folder", b"\n"), out=b""),
    Case("import into a folder before its report", ["import", "{d}/t.a", "-o", "{d}/folder"],
         1, (b"eptable: Cannot create file {d}/folder", b"\n"), out=b""),
    Case("symbols of a list in no folder", ["symbols", "{d}/no/l.a"], 1,
         (b"eptable: Cannot open file {d}/no/l.a", b"\n"), out=b""),
    Case("symbols names the bad lines as build does", ["symbols", "{d}/wide.a", "-o",
                                                       "{d}/new.o"], 1,
         b"eptable: {d}/wide.a:1: A at 100000005: the address does not fit in 5 nibbles "
         b"(00000 to FFFFF)\neptable: use --skip-out-of-range to leave them out\n"),
    # Bad usage.
    Case("build - without -o", ["build", "-", "-q"], 2,
         b"eptable: the list comes from standard input: name the table with -o\n", stdin="l.a"),
    Case("a device as the list without -o", ["build", "/dev/null"], 2,
         b"eptable: the list /dev/null is a pipe or a device, not a file: name the table with "
         b"-o\n"),
    Case("/dev/stdin as the list without -o", ["build", "/dev/stdin", "-q"], 2,
         b"eptable: the list /dev/stdin is a pipe or a device, not a file: name the table with "
         b"-o\n"),
    Case("a device as the symbols' input without -o", ["symbols", "/dev/null"], 2,
         b"eptable: the input /dev/null is a pipe or a device, not a file: name the symbol file "
         b"with -o\n"),
    Case("list and names from -", ["build", "-", "-o", "{d}/old.hp", "--prefer", "-"], 2,
         b"eptable: the list and the --prefer names cannot both come from standard input\n"),
] + [
    Case("empty name " + " ".join(args), args, 2, (b"", b"\nRun with --help for more information.\n"))
    for args in [["build", "{d}/l.a", "-o", ""], ["build", ""], ["build", "{d}/l.a", "--prefer", ""],
                 ["dump", "{d}/t.hp", "-o", ""], ["dump", "{d}/t.hp", "--survivors", ""],
                 ["dump", ""], ["check", ""], ["stats", ""], ["names", ""], ["getnam", "", "1"],
                 ["getadr", "", "X"]]
] + [
    # Messages that say what to do.
    Case("table over its --prefer file", ["build", "{d}/l.a", "--prefer", "{d}/old.a", "-o",
                                          "{d}/old.a"], 1,
         b"eptable: {d}/old.a: the table would replace its own input; give -o another file name\n"),
    Case("every line out of range", ["build", "{d}/far.a", "-o", "{d}/old.hp",
                                     "--skip-out-of-range"], 1,
         b"eptable: warning: {d}/far.a:1: A at 100000: the address does not fit in 5 nibbles "
         b"(00000 to FFFFF); line left out\n"
         b"eptable: {d}/far.a: --skip-out-of-range left out every entry line: there is no entry "
         b"to put in a table\n"),
    # The --prefer file's faults name it and the line.
    Case("a bad address in --prefer", ["build", "{d}/l.a", "-o", "{d}/old.hp", "--prefer",
                                       "{d}/bad-prefer.txt"], 1,
         b"eptable: {d}/bad-prefer.txt:2: XYZ is Not an hex value\n"),
    Case("--prefer lines that match nothing", ["build", "{d}/l.a", "-o", "{d}/new.hp", "-q",
                                               "--prefer", "{d}/prefer.txt"], 0,
         b"eptable: warning: {d}/prefer.txt:1: no entry of {d}/l.a is named NOPE; the line "
         b"changes nothing\n"
         b"eptable: warning: {d}/prefer.txt:3: no entry of {d}/l.a is named X1 at 10000; the "
         b"line changes nothing\n"
         b"eptable: warning: {d}/prefer.txt:4: X1 at 100000: the address does not fit in 5 "
         b"nibbles (00000 to FFFFF); the line changes nothing\n"),
]

# A value beyond 32 bits is out of range; the range check of the core settles it.
WIDE_CASES = [
    Case("beyond 32 bits", ["build", "{d}/wide.a", "-o", "{d}/old.hp"], 1,
         b"eptable: {d}/wide.a:1: A at 100000005: the address does not fit in 5 nibbles "
         b"(00000 to FFFFF)\neptable: use --skip-out-of-range to leave them out\n"),
    Case("beyond 32 bits, skipped", ["build", "{d}/wide.a", "-o", "{d}/new.hp", "-q",
                                     "--skip-out-of-range"], 0,
         b"eptable: warning: {d}/wide.a:1: A at 100000005: the address does not fit in 5 "
         b"nibbles (00000 to FFFFF); line left out\n"),
]


class OutputTest(Scratch):
    LIST = (b"=DUP EQU #03188\n=SWAP EQU #03223\n=X1 EQU #20000\n=X2 EQU #20000\n"
            b"=-ROLL EQU #01234\n")

    def setUp(self):
        super().setUp()
        self.write("l.a", self.LIST)
        self.assertEqual(run("build", self.path("l.a"), "-o", self.path("t.hp"), "-q")[0], 0)
        self.assertEqual(run("dump", self.path("t.hp"), "-o", self.path("t.a"))[0], 0)
        self.assertEqual(run("symbols", self.path("t.hp"), "-o", self.path("t.o"))[0], 0)
        os.symlink(self.path("t.hp"), self.path("symlink.hp"))
        os.link(self.path("t.hp"), self.path("hardlink.hp"))
        self.write("old.hp", b"HPHP48-X the table that was there before")
        self.write("old.a", b"=OLD EQU #00001\r\n")
        self.write("old.o", b"the symbol file that was there before")
        os.symlink(self.path("old.a"), self.path("symlink.a"))
        os.mkdir(self.path("folder"))
        os.symlink("loop2", self.path("loop1"))
        os.symlink("loop1", self.path("loop2"))
        os.symlink("self", self.path("self"))
        self.write("far.a", b"=A EQU #100000\n")
        self.write("wide.a", b"=A X #100000005\n=B X #12\n")
        self.write("bad-prefer.txt", b"DUP\n=SWAP EQU #XYZ\n")
        self.write("prefer.txt", b"NOPE\n=X2 EQU #20000\n=X1 EQU #10000\n=X1 EQU #100000\nDUP\n")

    def run_case(self, c):
        d = self.dir.encode()
        args = [a.replace("{d}", self.dir) for a in c.args]
        with contextlib.ExitStack() as files:
            stdin = (files.enter_context(open(self.path(c.stdin), "rb")) if c.stdin
                     else subprocess.DEVNULL)
            stdout = files.enter_context(open(c.stdout, "wb")) if c.stdout else subprocess.PIPE
            p = subprocess.run([EPTABLE, *args], stdin=stdin, stdout=stdout,
                               stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(p.returncode, c.rc, p.stderr)
        if isinstance(c.err, tuple):
            start, end = (x.replace(b"{d}", d) for x in c.err)
            self.assertTrue(p.stderr.startswith(start) and p.stderr.endswith(end), p.stderr)
        else:
            self.assertEqual(p.stderr, c.err.replace(b"{d}", d))
        if isinstance(c.out, bytes):
            self.assertEqual(p.stdout, c.out)
        elif c.out is not None:
            self.assertEqual(p.stdout, self.read(c.out))

    def snapshot(self):
        files = {}
        for root, dirs, names in os.walk(self.dir):
            for name in dirs + names:
                path = os.path.join(root, name)
                if os.path.islink(path):
                    files[path] = os.readlink(path)
                elif not os.path.isdir(path):
                    with open(path, "rb") as f:
                        files[path] = f.read()
        return files

    def check_cases(self, cases):
        for c in cases:
            with self.subTest(c.name):
                before = self.snapshot()
                self.run_case(c)
                after = self.snapshot()
                if c.rc != 0:
                    self.assertEqual(after, before, "a failed command changed a file")
                else:
                    for path in set(before) & set(after):
                        if not path.endswith("new.hp"):
                            self.assertEqual(after[path], before[path], path)

    def test_every_output_is_honest(self):
        self.check_cases(OUTPUT_CASES)

    def test_a_value_beyond_32_bits_is_out_of_range(self):
        self.check_cases(WIDE_CASES)
        self.assertEqual(run("names", self.path("new.hp"))[1], b"B\n")

    def test_streams_that_a_shell_makes(self):
        table = self.path("t.hp")
        lst = self.path("l.a")
        script = (f'set -e; "$0" build "$1" -o /dev/stdout -q | cmp - "$2"; '
                  f'"$0" build "$1" -o >(cat > "$3") -q; wait $!; cmp "$3" "$2"; '
                  f'"$0" dump "$2" --survivors >(cat > "$4") > /dev/null; wait $!; '
                  f'"$0" getadr "$2" -- -ROLL')
        p = subprocess.run(["bash", "-c", script, EPTABLE, lst, table, self.path("sub.hp"),
                            self.path("sub.a")], capture_output=True, timeout=60)
        self.assertEqual((p.returncode, p.stdout, p.stderr), (0, b"01234\n", b""))
        self.assertEqual(self.read("sub.hp"), self.read("t.hp"))
        self.assertTrue(self.read("sub.a").startswith(b"=-ROLL EQU #01234\r\n"), self.read("sub.a"))

    def test_a_table_on_standard_output_sends_the_reports_to_standard_error(self):
        rc, summary, _ = run("build", self.path("l.a"), "-o", self.path("again.hp"))
        self.assertEqual(rc, 0)
        self.assertIn(b" : entries", summary)
        for name in ["-", "/dev/stdout", "/dev/fd/1"]:
            with self.subTest(name=name):
                p = subprocess.run([EPTABLE, "build", self.path("l.a"), "-o", name],
                                   capture_output=True, timeout=60)
                self.assertEqual((p.returncode, p.stdout, p.stderr),
                                 (0, self.read("t.hp"), summary))

    def test_a_list_from_a_pipe_needs_a_table_name(self):
        script = ('"$0" build <(cat "$1"); echo "status $?"; '
                  '"$0" build <(cat "$1") -o "$2" -q; echo "status $?"')
        p = subprocess.run(["bash", "-c", script, EPTABLE, self.path("l.a"),
                            self.path("piped.hp")], capture_output=True, timeout=60)
        self.assertEqual(p.stdout, b"status 2\nstatus 0\n")
        self.assertRegex(p.stderr, rb"^eptable: the list /dev/fd/\d+ is a pipe or a device, not a "
                         rb"file: name the table with -o\n$")
        self.assertEqual(self.read("piped.hp"), self.read("t.hp"))

    def test_a_fifo_receives_the_table(self):
        fifo = self.path("fifo")
        os.mkfifo(fifo)
        p = subprocess.Popen([EPTABLE, "build", self.path("l.a"), "-o", fifo, "-q"],
                             stderr=subprocess.PIPE)
        with open(fifo, "rb") as f:
            received = f.read()
        self.assertEqual(p.wait(timeout=60), 0, p.stderr.read())
        p.stderr.close()
        self.assertEqual(received, self.read("t.hp"))
        self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode))

    def test_a_closed_standard_output_is_no_file_for_the_outputs(self):
        # A descriptor 1 left closed fails every write to standard output, and no file the
        # command opens takes its number: the table is not told a failure, the list does not
        # receive the survivors.
        def without_standard_output(*args):
            return subprocess.run([EPTABLE, *args], stdin=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, preexec_fn=lambda: os.close(1),
                                  timeout=60)
        p = without_standard_output("build", self.path("l.a"), "-o", self.path("q.hp"), "-q")
        self.assertEqual((p.returncode, p.stderr), (0, b""))
        self.assertEqual(self.read("q.hp"), self.read("t.hp"))

        fifo = self.path("fifo")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        try:
            p = without_standard_output("dump", self.path("t.hp"), "-o", fifo, "--survivors", "-")
            try:
                received = os.read(reader, 1 << 16)
            except BlockingIOError:
                received = b""
        finally:
            os.close(reader)
        self.assertEqual((p.returncode, p.stderr),
                         (1, b"eptable: Cannot write standard output: Bad file descriptor\n"))
        self.assertEqual(received, b"")

    def test_a_rebuild_keeps_the_permission_bits(self):
        table = self.path("t.hp")
        os.chmod(table, 0o640)
        self.assertEqual(run("build", self.path("l.a"), "-o", table, "-q")[0], 0)
        self.assertEqual(stat.S_IMODE(os.stat(table).st_mode), 0o640)


if __name__ == "__main__":
    EPTABLE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
