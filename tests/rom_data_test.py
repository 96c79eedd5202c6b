#!/usr/bin/env python3
"""Runs the real eptable on the commands that bring ROM data in and out: import, symbols, diff.

Usage: rom_data_test.py PATH_TO_EPTABLE
"""

import os
import random
import resource
import subprocess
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
        # A refusal after the output was found writable takes its temporary file away too.
        self.assertEqual(sorted(os.listdir(self.dir)), ["none.tsv", "rom.a", "words.txt"])


POINTER_WARNING = (": 2 values of 6 or more digits were read as 5-nibble addresses, such as "
                   "~DoMsgBox 0000B1 read as 000B1: such a value is a library or flash pointer, "
                   "not a ROM address, and the table answers that address with its name; "
                   "--skip-pointers leaves them out\n")


class KeptPointerTest(Scratch):
    """A kept pointer never passes for an address without a word."""

    def setUp(self):
        super().setUp()
        self.tsv = self.write("rom.tsv", TSV)
        code, self.out, err = run("import", self.tsv, "--keep-pointers", "-o", self.path("k.a"))
        self.assertEqual(code, 0, err)

    def test_the_import_says_how_many_it_kept_and_how_a_build_reads_them(self):
        self.assertEqual(self.out.decode(),
                         f"{self.tsv}: read as a tab-separated table (tsv), recognised from its "
                         f"content\n5 entries written to {self.path('k.a')}, 0 pointers (values "
                         "of 6 digits or more) left out, 2 pointers kept: a build reads each as "
                         "the 5-nibble address of its value\n")

    def test_every_command_that_builds_warns_once_and_skip_pointers_leaves_them_out(self):
        k = self.path("k.a")
        warning = ("eptable: warning: " + k + POINTER_WARNING).encode()
        code, out, err = run("build", k, "-o", self.path("kept.hp"))
        self.assertEqual((code, err), (0, warning))
        self.assertEqual(run("symbols", k, "-o", self.path("k.o"))[0::2], (0, warning))
        self.assertEqual(run("diff", k, self.path("kept.hp"))[0::2], (0, warning))
        # The table is the one it always was: the warning changes no byte.
        plain = self.write("plain.a", self.read("k.a"))
        self.assertEqual(run("build", plain, "-o", self.path("again.hp"), "-q")[0], 0)
        self.assertEqual(self.read("again.hp"), self.read("kept.hp"))

        left = (f"eptable: warning: {k}:3: ~DoMsgBox at 0000B1: a value of 6 or more digits is a "
                "library or flash pointer, not a ROM address; line left out\n"
                f"eptable: warning: {k}:4: ~INTEMPOB? at 01E0E8: a value of 6 or more digits is "
                "a library or flash pointer, not a ROM address; line left out\n").encode()
        for command, extra in [("build", ["-q"]), ("symbols", ["-o", self.path("s.o")])]:
            with self.subTest(command=command):
                code, _, err = run(command, k, "--skip-pointers", *extra)
                self.assertEqual((code, err), (0, left))
        self.assertEqual(run("getnam", self.path("k.hp"), "1E0E8", "000B1")[0:2],
                         (1, b"xCENTR\n"))
        table = self.path("k.hp").encode()
        self.assertEqual(run("diff", k, self.path("k.hp"), "--skip-pointers")[0:3],
                         (0, b"0 added, 0 removed, 0 moved\n",
                          left + b"eptable: warning: " + table + b" is a table: --skip-pointers "
                          b"applies to a list only, and the table is read as it stands\n"))

    def test_a_list_without_such_values_prints_nothing_new(self):
        lst = self.write("l.a", b"=DUP EQU #03188\n=^C EQU #12005\n=X EQU #FFFFF\n")
        self.assertEqual(run("build", lst, "-q")[0::2], (0, b""))
        self.assertEqual(run("build", lst, "-q", "--skip-pointers")[0::2], (0, b""))

    def test_skip_pointers_that_leaves_nothing_is_refused(self):
        lst = self.write("p.a", b"=P EQU #000001\n=Q EQU #1234567\n")
        code, _, err = run("build", lst, "--skip-pointers")
        self.assertEqual(code, 1)
        self.assertTrue(err.endswith(f"eptable: {lst}: --skip-pointers left out every entry "
                                     "line: there is no entry to put in a table\n".encode()),
                        err)
        self.assertFalse(os.path.exists(self.path("p.hp")))

    @unittest.skipUnless(os.path.exists(os.path.join(SHARED_DATA, "SUPROM39.A")),
                         "../shared/data/SUPROM39.A is not there")
    def test_the_real_rom_list(self):
        rom = os.path.join(SHARED_DATA, "SUPROM39.A")
        code, _, err = run("build", rom, "-o", self.path("rom.hp"), "-q", "--skip-out-of-range")
        self.assertEqual(code, 0, err)
        self.assertIn(f"eptable: warning: {rom}: 1377 values of 6 or more digits were read as "
                      "5-nibble addresses, such as ~*ord 00640AB read as 640AB: ".encode(), err)
        code, _, err = run("build", rom, "-o", self.path("rom.hp"), "-q", "--skip-pointers")
        self.assertEqual(code, 0, err)
        self.assertEqual(err.count(b"; line left out\n"), 1377 + 47)
        self.assertNotIn(b"read as 5-nibble addresses", err)


BOM = b"\xef\xbb\xbf"


class ByteOrderMarkTest(Scratch):
    """A leading UTF-8 byte order mark loses nothing in any command, and is named once."""

    def test_every_reader_keeps_the_first_entry_and_says_so(self):
        lst = self.write("bom.a", BOM + b"=DUP EQU #03188\n=SWAP EQU #03223\n")
        tsv = self.write("bom.tsv", BOM + b"03188\tDUP\n03223\tSWAP\n")
        prefer = self.write("p.txt", BOM + b"B\n")
        shared = self.write("shared.a", b"=A EQU #00100\n=B EQU #00100\n")
        notice = b": the byte order mark at the start was skipped\n"
        for source in (lst, tsv):
            with self.subTest(source=source):
                code, _, err = run("build", source, "-o", self.path("t.hp"), "-q")
                self.assertEqual(code, 0, err)
                self.assertTrue(err.startswith(b"eptable: warning: " + source.encode() + notice),
                                err)
                self.assertEqual(err.count(b"byte order mark"), 1)
                self.assertEqual(run("names", self.path("t.hp"))[1], b"DUP\nSWAP\n")
                code, out, err = run("import", source)
                self.assertEqual((code, out), (0, b"=DUP EQU #03188\r\n=SWAP EQU #03223\r\n"))
                self.assertIn(b"eptable: warning: " + source.encode() + notice, err)
                code, _, err = run("diff", source, self.path("t.hp"))
                self.assertEqual(code, 0, err)
        code, _, err = run("build", shared, "--prefer", prefer, "-q")
        self.assertEqual((code, err), (0, b"eptable: warning: " + prefer.encode() + notice))
        self.assertEqual(run("getnam", self.path("shared.hp"), "100")[1], b"B\n")


class HonestReportTest(Scratch):
    """A file is reported written only once it is."""

    def test_a_failed_save_never_reads_written(self):
        lst = self.write("l.a", b"".join(b"=N%d EQU #%05X\n" % (i, i) for i in range(5000)))
        tsv = self.write("l.tsv", b"".join(b"%05X\tN%d\n" % (i, i) for i in range(10000)))
        limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (100 * 1024, 100 * 1024))
        cases = [
            (["symbols", lst, "-o", self.path("big.o")], limit,
             f"eptable: Cannot write file {self.path('big.o')}: File too large\n"),
            (["import", tsv, "-o", self.path("big.a")], limit,
             f"eptable: Cannot write file {self.path('big.a')}: File too large\n"),
            (["import", tsv, "-o", "/dev/full"], None,
             "eptable: Cannot write file /dev/full: No space left on device\n"),
            (["symbols", lst, "-o", "/dev/full"], None,
             "eptable: Cannot write file /dev/full: No space left on device\n"),
        ]
        for args, before, message in cases:
            with self.subTest(args=args):
                p = subprocess.run([cli_test.EPTABLE, *args], capture_output=True,
                                   preexec_fn=before, timeout=60)
                self.assertEqual(p.returncode, 1)
                self.assertNotIn(b"written", p.stdout)
                self.assertEqual(p.stderr, message.encode())
        self.assertEqual(sorted(os.listdir(self.dir)), ["l.a", "l.tsv"])

    def test_the_count_line_counts_the_symbols_written(self):
        # The empty name stands at an address of its own, which no symbol written has.
        lst = self.write("l.a", b"=A EQU #00001\n=B EQU #00002\n= X #00003\n=E EQU #00002\n")
        code, out, err = run("symbols", lst, "-o", self.path("l.o"))
        self.assertEqual((code, err.decode()),
                         (0, f"eptable: warning: {lst}:3: the entry at 00003: an empty name names "
                             "nothing in the debugger; symbol left out\n"))
        self.assertEqual(out, f"3 symbols at 2 addresses written to {self.path('l.o')} (512 "
                              "bytes)\n".encode())


class IdleOptionTest(Scratch):
    """An option that does nothing says so in its own words."""

    def test_each_warns_by_the_name_it_was_given(self):
        table = self.path("t.hp")
        self.assertEqual(run("build", self.write("l.a", b"=DUP EQU #03188\n"), "-o", table,
                             "-q")[0], 0)
        lst = self.path("l.a")
        cases = [
            (["symbols", table, "-o", self.path("t.o"), "--pick", "last"], 0,
             f"eptable: warning: {table} is a table: --pick applies to a list only, and the "
             "table is read as it stands\n"),
            (["symbols", table, "-o", self.path("t.o"), "--pick", "first", "--skip-pointers"], 0,
             f"eptable: warning: {table} is a table: --pick and --skip-pointers apply to a list "
             "only, and the table is read as it stands\n"),
            (["diff", table, lst, "--skip-out-of-range"], 0,
             f"eptable: warning: {table} is a table: --skip-out-of-range applies to a list only, "
             "and the table is read as it stands\n"),
            (["import", lst, "--keep-pointers", "-o", self.path("k.a")], 0,
             f"eptable: warning: {lst}: --keep-pointers applies to a tab-separated table or a "
             "symbol file only; an entry point list keeps every value as it stands\n"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                code, _, err = run(*args)
                self.assertEqual((code, err.decode()), (status, message))


class MessageTest(Scratch):
    def test_messages_name_what_they_are_about_and_no_more(self):
        big = b"N" * (1 << 20)
        folder = self.path("folder")
        os.mkdir(folder)
        cases = [
            (["import", self.write("e.tsv", b"\tNONAME\n03188\tDUP\n")], 0,
             f"eptable: warning: {self.path('e.tsv')}:1: the line has no address before its first "
             "tab; line left out\n"),
            (["import", self.write("big.tsv", b"03188\t" + big + b"\n03223\tSWAP\n")], 0,
             f"eptable: warning: {self.path('big.tsv')}:1: the name {'N' * 64}... (1048576 bytes) "
             "is 1048576 bytes long; a table keeps its first 33\n"),
            (["import", folder], 1,
             f"eptable: Cannot open file {folder}: Is a directory\n"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args[:2]):
                code, _, err = run(*args)
                self.assertEqual(code, status)
                self.assertTrue(err.decode(errors="replace").startswith(message), err[:300])
                self.assertLess(len(err), 1000)

    @unittest.skipUnless(os.access("/proc/version", os.W_OK), "/proc/version may not be written")
    def test_a_target_whose_folder_takes_no_temporary_file_says_so(self):
        lst = self.write("l.a", b"=DUP EQU #03188\n")
        for args in (["symbols", lst], ["build", lst], ["import", lst]):
            with self.subTest(command=args[0]):
                self.assertEqual(run(*args, "-o", "/proc/version")[0::2],
                                 (1, b"eptable: Cannot create file /proc/version: the temporary "
                                     b"file /proc/.ept.XXXXXX beside it cannot be made: No such "
                                     b"file or directory\n"))

    def test_an_import_beyond_a_table_warns(self):
        tsv = self.write("many.tsv", b"".join(b"%05X\tN%d\n" % (i % 0x100000, i)
                                              for i in range(61605)))
        code, out, err = run("import", tsv, "-o", self.path("many.a"))
        self.assertEqual(code, 0, err)
        self.assertIn(b"The table of these 61605 entries would take at least", err)
        self.assertIn(b"the list is written, but no build can make a table of it", err)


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

    def test_a_symbol_left_out_names_the_file_line_of_its_entry(self):
        # The line is that of the file, past the lines that are no entry line and those the
        # options leave out; where several lines give the same entry, the first of them.
        cases = [
            (b"=A EQU #00001\n= X #00003\n= Y #00003\n", [], [2, 2]),
            (b"* comment\n=A EQU #1\n\n= X #3\n= Y #4\n", [], [4, 5]),
            (b"=W EQU #123456\n=B EQU #1\n= X #00003\n", ["--skip-out-of-range"], [3]),
            (b"=P EQU #0000B1\n=Q EQU #1\n= X #3\n", ["--skip-pointers"], [3]),
            (b"= X #3\n=B EQU #1\n=B EQU #1\n= Y #3\n", ["--pick", "last"], [1, 1]),
        ]
        for data, options, lines in cases:
            with self.subTest(data=data, options=options):
                src = self.write("l.a", data)
                code, _, err = run("symbols", src, "-o", self.path("l.o"), *options)
                self.assertEqual(code, 0, err)
                named = [int(line[len(f"eptable: warning: {src}:"):].split(b":")[0])
                         for line in err.splitlines() if line.endswith(b"; symbol left out")]
                self.assertEqual(named, lines, err)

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


def entries_of_list(data):
    """The (name, address) of every entry line of a list, as a build reads it."""
    return sorted(cli_test.entry_of(line) for line in data.splitlines() if line.startswith(b"="))


class SymbolImportTest(Scratch):
    """The symbol file reads back as the list it was written from."""

    def round_trip(self, source, *options):
        code, _, err = run("symbols", source, "-o", self.path("s.o"), *options)
        self.assertEqual(code, 0, err)
        code, out, err = run("import", self.path("s.o"), "-o", self.path("back.a"))
        self.assertEqual(code, 0, err)
        self.assertTrue(out.startswith(f"{self.path('s.o')}: read as a debugger symbol file (a "
                                       "Saturn3 object), recognised from its content\n"
                                       .encode()), out)
        # The entries of the list, each name as a table keeps it, those a symbol cannot carry
        # (an empty name) aside.
        code, dump, err = run("build", source, "-o", "-", "-q", *options)
        self.assertEqual(code, 0, err)
        table = self.write("t.hp", dump)
        code, listed, err = run("dump", table)
        self.assertEqual(code, 0, err)
        want = [e for e in entries_of_list(listed) if e[0]]
        self.assertEqual(entries_of_list(self.read("back.a")), want)

    def test_symbols_then_import_gives_the_lists_entries(self):
        for seed in (4, 5, 6):
            with self.subTest(seed=seed):
                self.round_trip(self.write("l.a", random_list(seed, 2000)))
        for seed in (7, 8):
            with self.subTest(seed=seed):
                self.round_trip(self.write("g.a", cli_test.generated_list(seed, 1500)[0]))

    @unittest.skipUnless(os.path.exists(os.path.join(SHARED_DATA, "SUPROM39.A")),
                         "../shared/data/SUPROM39.A is not there")
    def test_the_real_rom_list_without_its_wide_lines(self):
        self.round_trip(os.path.join(SHARED_DATA, "SUPROM39.A"), "--skip-out-of-range")

    def test_build_and_diff_take_a_symbol_file_and_say_it_was_converted(self):
        lst = self.write("l.a", b"=DUP EQU #03188\n=SWAP EQU #03223\n=^C EQU #12005\n")
        self.assertEqual(run("symbols", lst, "-o", self.path("s.o"))[0], 0)
        note = (f"eptable: {self.path('s.o')}: converted from a debugger symbol file: 3 entries, "
                "0 pointers (values of 6 digits or more) left out\n").encode()
        self.assertEqual(run("build", self.path("s.o"), "-q"), (0, b"", note))
        self.assertEqual(run("build", lst, "-q", "-o", self.path("l.hp"))[0], 0)
        self.assertEqual(run("diff", self.path("s.o"), self.path("l.hp")),
                         (0, b"0 added, 0 removed, 0 moved\n", note))
        self.assertEqual(run("getadr", self.path("s.hp"), "^C")[1], b"00125\n")

    def test_standard_input_and_the_pointer_rule(self):
        tsv = self.write("p.tsv", b"03188\tDUP\n1170F2\t~xTmax\n")
        self.assertEqual(run("import", tsv, "--keep-pointers", "-o", self.path("k.a"))[0], 0)
        code, _, err = run("symbols", self.path("k.a"), "-o", self.path("k.o"),
                           "--skip-out-of-range")
        self.assertEqual(code, 0, err)
        # The writer keeps no value above FFFFF; another one may: the second record's value.
        data = bytearray(self.read("k.o"))
        self.assertEqual(data[13:15], b"\0\1")
        data[13:15] = b"\0\2"
        data[256 + 4 + 42:256 + 4 + 84] = (b"~xTmax".ljust(36) + b"\x80\0" +
                                           (0x1170F2).to_bytes(4, "big"))
        wide = bytes(data)
        code, out, err = run("import", "-", stdin=wide)
        self.assertEqual((code, out), (0, b"=DUP EQU #03188\r\n"), err)
        self.assertIn(b"1 entry written to standard output, 1 pointer (values of 6 digits or more) "
                      b"left out (--keep-pointers keeps them)\n", err)
        code, out, err = run("import", "-", "--keep-pointers", stdin=wide)
        self.assertEqual((code, out), (0, b"=DUP EQU #03188\r\n=~xTmax EQU #1170F2\r\n"), err)
        self.assertIn(b", 1 pointer kept: a build reads each as the 5-nibble address of its "
                      b"value\n", err)

    def test_an_object_that_is_no_symbol_file_is_refused_by_what_it_holds(self):
        lst = self.write("l.a", b"=DUP EQU #03188\n")
        self.assertEqual(run("symbols", lst, "-o", self.path("s.o"))[0], 0)
        good = self.read("s.o")
        cases = [
            ("code.o", good[:9] + b"\0\0\4\0" + good[13:],
             "the object holds 1024 nibbles of code: a debugger symbol file has no code pages"),
            ("refs.o", good[:15] + b"\0\2" + good[17:],
             "the object has 2 references to resolve: a debugger symbol file holds resolved "
             "symbols only"),
            ("count.o", good[:13] + b"\0\x09" + good[15:],
             "the header counts 9 symbols, which take 2 symbol pages, but the file has 1"),
            ("short.o", good[:400],
             "the header gives 2 pages of 256 bytes, but the file holds 400 bytes"),
        ]
        for name, data, reason in cases:
            path = self.write(name, data)
            for command in (["import", path], ["build", path, "-o", self.path("x.hp")],
                            ["diff", path, lst]):
                with self.subTest(name=name, command=command[0]):
                    code, out, err = run(*command)
                    self.assertEqual((code, out), (2 if command[0] == "diff" else 1, b""))
                    self.assertEqual(err.decode(), f"eptable: {path}: {reason}\n")
        self.assertFalse(os.path.exists(self.path("x.hp")))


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
