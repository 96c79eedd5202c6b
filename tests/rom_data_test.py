#!/usr/bin/env python3
"""Runs the real eptable on the commands that bring ROM data in and out: import, symbols, diff.

Usage: rom_data_test.py PATH_TO_EPTABLE
"""

import os
import random
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cli_test  # noqa: E402  (eptable's runner and the scratch folder)
from cli_test import Scratch, run  # noqa: E402

SHARED_DATA = os.environ.get("EPT_SHARED_DATA_DIR", "")


TSV = (b"# HP48G ROM rev R symbols\r\n"
       b"# ADDR\tNAME\tFLAGS\tSTACK\r\n"
       b"00001\tAnn_RAD.b\tRAM\r\n"
       b"03188\tDUP\t\t( ob -> ob ob )\r\n"
       b"0000B1\t~DoMsgBox\r\n"
       b"01E0E8\t~INTEMPOB?\r\n"
       b"1E0E8\txCENTR\r\n"
       b"03223\tSW AP\r\n")


class ImportTest(Scratch):
    def test_says_what_it_read_and_what_it_left_out(self):
        src = self.write("rom.tsv", TSV)
        code, out, err = run("import", src, "-o", self.path("rom.a"))
        self.assertEqual(code, 0, err)
        self.assertEqual(self.read("rom.a"),
                         b"=Ann_RAD.b EQU #00001\r\n=DUP EQU #03188\r\n=xCENTR EQU #1E0E8\r\n")
        self.assertEqual(out.decode(),
                         f"{src}: read as a tab-separated table (tsv), recognised from its content\n"
                         f"3 entries written to {self.path('rom.a')}, 2 pointers (values of 6 "
                         "digits or more) left out (--keep-pointers keeps them)\n")
        self.assertEqual(err.decode(),
                         f"eptable: warning: {src}:8: the name SW AP holds the byte 32, a blank, "
                         "which no entry point list line can carry; line left out\n")

    def test_the_list_on_standard_output_sends_the_report_to_standard_error(self):
        code, out, err = run("import", "-", "--format", "sasm",
                             stdin=b"=DUP\tEQU\t#03188 ; a note\n* comment\n")
        self.assertEqual((code, out), (0, b"=DUP EQU #03188\r\n"), err)
        self.assertIn(b"standard input: read as an entry point list (sasm), as --format says\n",
                      err)

    def test_kept_pointers_build_at_the_address_they_collide_with(self):
        src = self.write("rom.tsv", TSV)
        self.assertEqual(run("import", src, "--keep-pointers", "-o", self.path("k.a"))[0], 0)
        code, out, err = run("build", self.path("k.a"))
        self.assertEqual(code, 0, err)
        self.assertTrue(out.startswith(b"There is 1 entry discarded\n"), out)
        self.assertEqual(run("getadr", self.path("k.hp"), "~INTEMPOB?", "xCENTR")[1],
                         b"1E0E8\n1E0E8\n")

    def test_build_symbols_and_diff_convert_a_table_and_say_so(self):
        src = self.write("rom.tsv", TSV)
        note = (f"eptable: warning: {src}:8: the name SW AP holds the byte 32, a blank, which no "
                f"entry point list line can carry; line left out\neptable: {src}: converted from "
                "a tab-separated table: 3 entries, 2 pointers (values of 6 digits or more) left "
                "out, 1 line left out\n").encode()
        self.assertEqual(run("build", src, "-q")[0::2], (0, note))
        self.assertEqual(run("getnam", self.path("rom.hp"), "1E0E8")[1], b"xCENTR\n")
        self.assertEqual(run("symbols", src, "-o", self.path("rom.o"))[0::2], (0, note))
        self.assertEqual(read_symbol_file(self.read("rom.o")),
                         {0x00001: b"Ann_RAD.b", 0x03188: b"DUP", 0x1E0E8: b"xCENTR"})
        self.assertEqual(run("diff", src, self.path("rom.hp")),
                         (0, b"0 added, 0 removed, 0 moved\n", note))

    def test_refusals(self):
        src = self.write("rom.a", b"=DUP EQU #03188\n")
        cases = [
            (["import", src, "-o", src], 1,
             f"eptable: {src}: the list would replace the file it is read from; give -o another "
             "file name\n"),
            (["import", self.write("words.txt", b"just words\n")], 1,
             f"eptable: {self.path('words.txt')}: the format cannot be told from the content: "
             "there are no more lines like \"=NAME EQU #ADDR\" than like \"ADDR<TAB>NAME\"; give "
             "--format sasm or --format tsv\n"),
            (["import", self.write("none.tsv", b"# nothing\n"), "--format", "tsv"], 1,
             f"eptable: {self.path('none.tsv')}: read as a tab-separated table (tsv), as "
             "--format says, it gives no entry: nothing written\n"),
            (["import", self.path("missing.tsv")], 1, None),
            (["import", src, "--format", "csv"], 2, None),
        ]
        for args, status, message in cases:
            code, _, err = run(*args)
            self.assertEqual(code, status, args)
            if message is not None:
                self.assertEqual(err.decode(), message)
            else:
                self.assertTrue(err.startswith(b"eptable: ") or b"csv" in err, err)
        self.assertEqual(self.read("rom.a"), b"=DUP EQU #03188\n")


def read_symbol_file(data):
    """The names a debugger takes from a Saturn3 file of symbols, by value: where several
    symbols have one value, the one read last. Raises ValueError for a file a reader refuses."""
    page = 256
    if data[:7] != b"Saturn3":
        raise ValueError("no Saturn3 mark")
    pages = int.from_bytes(data[7:9], "big")
    code_nibbles = int.from_bytes(data[9:13], "big")
    symbols = int.from_bytes(data[13:15], "big")
    references = int.from_bytes(data[15:17], "big")
    if pages * page != len(data):
        raise ValueError(f"{pages} pages in the header, {len(data)} bytes in the file")
    first = (1 + (code_nibbles + 511) // 512) * page
    records = []
    at = first
    while len(records) < symbols:
        if at % page == 0:
            if data[at:at + 4] != b"Symb":
                raise ValueError(f"no Symb mark at byte {at}")
            at += 4
        if at + 42 > (at // page + 1) * page:  # a record never spans two pages
            at = (at // page + 1) * page
            continue
        records.append(data[at:at + 42])
        at += 42
    resolved = 0
    refs = 0
    names = {}
    i = 0
    while i < len(records):
        record = records[i]
        name = record[:36].rstrip(b" ")
        kind = int.from_bytes(record[36:38], "big")
        value = int.from_bytes(record[38:42], "big")
        if kind == 0x8000:
            resolved += 1
            names[value] = name
            i += 1
        else:
            refs += 1
            i += 2
    if symbols != resolved + references or refs != references:
        raise ValueError(f"{symbols} symbols, {resolved} resolved, {references} references")
    return names


def random_list(seed, n):
    """A list of n entries of many shapes: shared addresses, repeated names, caret names, bytes
    above 127."""
    rnd = random.Random(seed)
    lines, names, adrs = [b"* list " + str(seed).encode()], [], []
    for _ in range(n):
        if names and rnd.randrange(20) == 0:
            name = rnd.choice(names)
        else:
            name = bytes(rnd.choice([rnd.randrange(33, 127), rnd.randrange(128, 256)])
                         for _ in range(rnd.randrange(1, 34)))
        adr = rnd.choice(adrs) if adrs and rnd.randrange(4) == 0 else rnd.randrange(0x100000)
        word = b"#%05X" % adr
        if name.startswith(b"^"):
            word = b"#%X" % (((adr & 0xFFFF0) << 8) | (adr & 0xF))
        lines.append(b"=" + name + rnd.choice([b" ", b"\t"]) + b"EQU " + word)
        names.append(name)
        adrs.append(adr)
    return b"\n".join(lines) + b"\n"


class SymbolsTest(Scratch):
    def check_against_getnam(self, source, *options):
        """Builds `source`, writes the symbol file of the list and of the table, and checks that
        both are one file in which every address answers what getnam answers."""
        table = self.path("t.hp")
        code, _, err = run("build", source, "-o", table, "-q", *options)
        self.assertEqual(code, 0, err)
        code, out, err = run("symbols", source, "-o", self.path("l.o"), *options)
        self.assertEqual(code, 0, err)
        code, _, err = run("symbols", table, "-o", self.path("t.o"))
        self.assertEqual(code, 0, err)
        data = self.read("l.o")
        self.assertEqual(data, self.read("t.o"))
        names = read_symbol_file(data)
        addresses = sorted(names)
        code, answers, err = run("getnam", table, *("%05X" % a for a in addresses))
        self.assertEqual(code, 0, err)
        expected = dict(zip(addresses, answers.split(b"\n")))
        for adr in addresses:
            self.assertEqual(names[adr], expected[adr], "%05X" % adr)
        # Every address of the table is there: the records hold every distinct address.
        code, dump, err = run("dump", table, "--survivors", self.path("kept.a"), "-o", "/dev/null")
        self.assertEqual(code, 0, err)
        self.assertEqual(len(addresses), len(self.read("kept.a").splitlines()))
        return out

    def test_every_address_answers_the_name_getnam_gives(self):
        for seed, options in [(1, []), (2, ["--pick", "last"]), (3, ["--pick", "first"])]:
            with self.subTest(seed=seed):
                out = self.check_against_getnam(self.write("l.a", random_list(seed, 3000)),
                                                *options)
                self.assertRegex(out, rb"^\d+ symbols at \d+ addresses written to .*l\.o "
                                      rb"\(\d+ bytes\)\n$")

    def test_the_preferred_names_win(self):
        source = self.write("l.a", b"=A EQU #00100\n=B EQU #00100\n=C EQU #00100\n")
        self.write("p.txt", b"B\n")
        self.check_against_getnam(source, "--prefer", self.path("p.txt"))
        self.assertEqual(read_symbol_file(self.read("l.o")), {0x100: b"B"})

    def test_the_real_rom_list_without_its_wide_lines(self):
        rom = os.path.join(SHARED_DATA, "SUPROM39.A")
        if not os.path.exists(rom):
            self.skipTest(f"{rom} is not there")
        self.check_against_getnam(rom, "--skip-out-of-range")

    def test_refusals(self):
        src = self.write("l.a", b"=DUP EQU #03188\n=BAD EQU #1G\n=WIDE EQU #123456\n")
        cases = [
            (["symbols", src], 1,
             f"eptable: {src}:2: 1G is Not an hex value\n"
             f"eptable: {src}:3: WIDE at 123456: the address does not fit in 5 nibbles (00000 to "
             "FFFFF)\neptable: use --skip-out-of-range to leave them out\n"),
            (["symbols", src, "-o", src], 1,
             f"eptable: {src}: the symbol file would replace its own input; give -o another file "
             "name\n"),
            (["symbols", "-"], 2,
             "eptable: the input comes from standard input: name the symbol file with -o\n"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                self.assertEqual(run(*args)[0::2], (status, message.encode()))
        self.assertFalse(os.path.exists(self.path("l.o")))


class DiffTest(Scratch):
    def test_exit_status_tells_same_from_different(self):
        old = self.write("old.a", b"=DUP EQU #03188\n=SWAP\tEQU\t#03223 ; note\n=OLD EQU #00001\n")
        new = self.write("new.a", b"=NEW EQU #00002\n=DUP EQU #03190\n=SWAP EQU #03223\n")
        self.assertEqual(run("build", old, "-q")[0], 0)
        cases = [
            ([old, old], 0, b"0 added, 0 removed, 0 moved\n"),
            ([old, self.path("old.hp")], 0, b"0 added, 0 removed, 0 moved\n"),
            ([self.path("old.hp"), new], 1,
             b"> DUP 03188 03190\n+ NEW 00002\n- OLD 00001\n1 added, 1 removed, 1 moved\n"),
            ([new, old, "--format", "tsv"], 1,
             b">\tDUP\t03190\t03188\n-\tNEW\t00002\n+\tOLD\t00001\n"
             b"# 1 added, 1 removed, 1 moved\n"),
        ]
        for args, status, out in cases:
            with self.subTest(args=args):
                self.assertEqual(run("diff", *args), (status, out, b""))

    def test_standard_input_and_the_wide_lines(self):
        wide = b"=DUP EQU #03188\n=WIDE EQU #1170F2\n"
        self.assertEqual(run("diff", "-", self.write("l.a", b"=DUP EQU #03188\n"),
                             "--skip-out-of-range", stdin=wide)[0:2],
                         (0, b"0 added, 0 removed, 0 moved\n"))

    def test_trouble_is_2(self):
        a = self.write("a.a", b"=DUP EQU #03188\n")
        cases = [
            (["diff", a, self.path("missing.a")], None),
            (["diff", a, self.write("bad.a", b"=X EQU #1G\n")],
             f"eptable: {self.path('bad.a')}:1: 1G is Not an hex value\n"),
            (["diff", "-", "-"], "eptable: A and B cannot both come from standard input\n"),
            (["diff", a], None),
            (["diff", a, a, "--format", "csv"], None),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                code, out, err = run(*args)
                self.assertEqual((code, out), (2, b""), err)
                if message is not None:
                    self.assertEqual(err.decode(), message)


if __name__ == "__main__":
    cli_test.EPTABLE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
