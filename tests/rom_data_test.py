#!/usr/bin/env python3
"""Runs the real eptable on the commands that bring ROM data in and out: import, symbols, diff.

Usage: rom_data_test.py PATH_TO_EPTABLE
"""

import os
import subprocess
import sys
import tempfile
import unittest

EPTABLE = None
SHARED_DATA = os.environ.get("EPT_SHARED_DATA_DIR", "")


def run(*args, stdin=b""):
    p = subprocess.run([EPTABLE, *args], input=stdin, capture_output=True, timeout=60)
    return p.returncode, p.stdout, p.stderr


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


if __name__ == "__main__":
    EPTABLE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
