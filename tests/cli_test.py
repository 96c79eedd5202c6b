#!/usr/bin/env python3
"""Runs the real eptable binary on every command's main paths and errors.

Usage: cli_test.py PATH_TO_EPTABLE
"""

import os
import random
import subprocess
import sys
import tempfile
import unittest

EPTABLE = None


def run(*args, stdin=b""):
    p = subprocess.run([EPTABLE, *args], input=stdin, capture_output=True, timeout=60)
    return p.returncode, p.stdout, p.stderr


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
        self.assertIn(b"%d entries, %d distinct addresses" % (len(entries), len(by_adr)), out)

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
                                   (b"OTHER\n", "last", b"X1"), (b"", "first", b"X3")]:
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

    def test_standard_input_and_output(self):
        lst = b"=A EQU #12345\n"
        rc, table, err = run("build", "-", "-o", "-", stdin=lst)
        self.assertEqual(rc, 0)
        self.assertTrue(table.startswith(b"HPHP48-X"))
        self.assertIn(b"1 : entries", err)  # the reports move out of the table's way
        self.assertEqual(run("getnam", "-", "12345", stdin=table)[:2], (0, b"A\n"))
        rc, _, err = run("build", "-", stdin=lst)
        self.assertEqual(rc, 1)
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
        self.assertEqual(run("check", bad)[0], 0)
        self.assertEqual(run("names", bad)[1], b"y B\n")
        rc, out, err = run("dump", bad, "-o", self.path("d.a"))
        self.assertEqual((rc, out), (1, b""))
        self.assertIn(b"record 0: the name y B holds the byte 32", err)
        self.assertFalse(os.path.exists(self.path("d.a")))


class UsageTest(unittest.TestCase):
    def test_usage_and_version(self):
        rc, out, _ = run("--version")
        self.assertEqual((rc, out), (0, b"eptable 1.0.0\n"))
        for command in ["build", "check", "dump", "getnam", "getadr", "names", "stats"]:
            rc, out, _ = run(command, "--help")
            self.assertEqual(rc, 0, command)
            self.assertIn(b"Usage:", out)
        self.assertEqual(run()[0], 2)
        self.assertEqual(run("getnam", "t.hp")[0], 2)
        self.assertEqual(run("build", "l.a", "--header", "50")[0], 2)


if __name__ == "__main__":
    EPTABLE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
