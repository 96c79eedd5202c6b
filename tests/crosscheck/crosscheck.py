#!/usr/bin/env python3
"""Byte-for-byte crosscheck of `eptable build` against the Python model in reference.py.

    crosscheck.py EPTABLE [--no-large] [--only NAME...] [--keep]

For every list of gen_lists.py and both --pick values, it runs the real binary and the model
and compares the exit status, standard output (exactly), the table file (every byte) and, for a
refused list, the file and line of each bad line named (the first 20), and what follows them. A list that differs is kept in a
temporary folder, with both tables, and its first differing byte is shown with the nibble's
body position and the region of the table it falls in.

It also builds the sample list SUPROM39.A of the shared data folder ($EPT_SHARED_DATA_DIR, or
../shared/data beside the project) when it is there: as it stands the build must be refused,
naming line 3868 (~NullMenuKey at 12F0F2) first of its 47 lines whose address does not fit in 5
nibbles; without them it must build and match the model.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
PROJECT_ROOT = HERE.parent.parent
sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, str(HERE))

import gen_lists  # noqa: E402
import reference  # noqa: E402

PICKS = ("first", "last")

# Differences known and not yet mended in the C++ build: (list name, pick) -> what is wrong.
# A marked case that matches again is reported, so that its mark gets removed.
EXPECTED_FAILURES = {}

SAMPLE_LIST = "SUPROM39.A"
SAMPLE_REFUSED_LINE = 3868
SAMPLE_OUT_OF_RANGE_LINES = 47


# ---------------------------------------------------------------------------------------------
# Known answers for the model itself, from the format's own examples.


def read_slot(nibbles, position, count=5):
    return sum(nibbles[position + k] << (4 * k) for k in range(count))


def address_index_names(body):
    """The names that the address index slots designate, in slot order."""
    n = read_slot(body, 0)
    names = []
    for i in range(n):
        pos = 655 + 5 * i + read_slot(body, 650 + 5 * i)
        length = read_slot(body, pos, 2)
        names.append(bytes(read_slot(body, pos + 2 + 2 * k, 2) for k in range(length)))
    return names


def check_reference():
    """Problems of the model on the examples whose answers are known; [] when it is sound."""
    problems = []

    def expect(what, got, want):
        if got != want:
            problems.append("model: %s: got %r, want %r" % (what, got, want))

    entry_cases = [  # line, name, adr, crc
        (b"=FOO X #1F2E3", b"FOO", 0x1F2E3, 100), (b"=FOO X #1f2e3", b"FOO", 0x1F2E3, 100),
        (b"=FOO X #1F2E3 more words", b"FOO", 0x1F2E3, 100), (b"=FOO X 1F2E3", b"FOO", 0xF2E3, 100),
        (b"=FOO", b"FOO", 0, 100), (b"=FOO X", b"FOO", 0, 100), (b"=FOO X #", b"FOO", 0, 100),
        (b"=FOO X # 12", b"FOO", 0, 100), (b"=FOO X #123456789", b"FOO", 0x23456789, 100),
        (b"=FOO X #1" + b"0" * 15 + b"5", b"FOO", 5, 100), (b"=FOO X #FFFFFFFF", b"FOO", -1, 100),
        (b"=^BAR X #12345", b"^BAR", 0x125, 51), (b"=^BAR X #80000F01", b"^BAR", 0x11, 51),
        (b"=^BAR X #FFFFFFFF", b"^BAR", 0xF, 51), (b"", b"", 0, 0), (b"  =FOO X #12", b"", 0x12, 0),
        (b"= FOO #12", b"", 0x12, 0), (b"FOO X #12", b"OO", 0x12, 30),
        (b"=FOO\tX\t#1F2E3", b"FOO", 0x1F2E3, 100),
        (b"=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD X #1",
         b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", 1, 68),
    ]
    for line, name, adr, crc in entry_cases:
        e = reference.Entry(line, 0)
        expect("entry of %r" % line, (e.name, e.adr, e.crc), (name, adr, crc))
    for word, digits in [(b"0x1F", b"x1F"), (b"#12G45", b"12G45"), (b"#-1", b"-1")]:
        try:
            reference.Entry(b"=FOO X " + word, 0)
            problems.append("model: %r was read as an address" % word)
        except reference.HexError as h:
            expect("digits at fault in %r" % word, h.digits, digits)

    def sorted_names(names, adrs, compare):
        entries = [reference.Entry(b"=%s X #%X" % (n, a), 0) for n, a in zip(names, adrs)]
        tags = {id(e): t for e, t in zip(entries, b"abcde")}
        reference.quick_sort_entries(entries, 0, len(entries) - 1, compare)
        return bytes(tags[id(e)] for e in entries)

    five = [b"ABC", b"Z", b"AB", b"a", b"B"]
    expect("address sort",
           sorted_names([b"a"] * 5, [2, 1, 2, 1, 2], reference.compare_adr), b"dbeac")
    expect("name sort",
           sorted_names([b"B", b"A", b"B", b"A"], [0] * 4, reference.compare_names), b"dbac")
    expect("length-then-name sort",
           sorted_names(five, [0] * 5, reference.compare_len_name), b"ebdca")
    expect("name sort of the same names",
           sorted_names(five, [0] * 5, reference.compare_names), b"caebd")

    example = reference.build(b"=AB EQU #12345\r\n=Z EQU #0ABCD\r\n", "example.a")
    expect("worked example start", example.table[:20],
           b"HPHP48-X" + bytes.fromhex("EE 2B E0 53 00 02 00 90 51 00 8A 02"))
    expect("worked example size", len(example.table), 8 + (17 * 2 + 2 * 3 + 1308) // 2)
    expect("worked example address index", address_index_names(example.body), [b"Z", b"AB"])

    one = reference.build(b"=A EQU #12345\n", "one.a")
    expect("summary of one entry", one.stdout,
           "There is 0 entry discarded\n1 : entries\n8 : bytes of data table\n"
           "529 : bytes of index\n12345 : min entry\n12345 : max entry\n"
           "0.0078125 : mean number of entry in each crc table\n"
           "0.0883883476483184 : stdev number of entry in each crc table\n")
    low = reference.build(b"=A EQU #2A\n", "low.a")
    expect("five-digit address", low.stdout.splitlines()[4], "0002A : min entry")

    x123 = b"=X1 EQU #20000\n=X2 EQU #10000\n=X3 EQU #20000\n"
    for pick, names in [("first", [b"X2", b"X3", b"X3"]), ("last", [b"X2", b"X1", b"X1"])]:
        expect("address index, %s pick" % pick,
               address_index_names(reference.build(x123, "x.a", pick).body), names)

    cases = {c.name: c for c in gen_lists.generate(include_large=False)}
    two = reference.build(cases["two_in_each_crc_table"].data, "two.a").stdout.splitlines()
    expect("mean and stdev of two in each crc table", two[6:], [
        "2 : mean number of entry in each crc table",
        "0 : stdev number of entry in each crc table"])
    hundred = reference.build(cases["one_hundred_entries"].data, "hundred.a").stdout.splitlines()
    expect("index bytes of 100 entries", hundred[3], "1024 : bytes of index")
    return problems


# ---------------------------------------------------------------------------------------------
# Running and comparing


class Outcome:
    def __init__(self, status, stdout, stderr, table):
        self.status = status
        self.stdout = stdout
        self.stderr = stderr
        self.table = table


# What the table file holds before each run: a refused build must leave it so, and a build
# must replace it whole, also where the new table is shorter.
OLD_TABLE = b"an older file of the same name\n" * 100


def run_binary(binary, list_path, table_path, pick):
    table_path.write_bytes(OLD_TABLE)
    done = subprocess.run([binary, "build", str(list_path), "-o", str(table_path), "--pick", pick],
                          capture_output=True, timeout=120)
    table = table_path.read_bytes() if table_path.exists() else b""
    return Outcome(done.returncode, done.stdout, done.stderr, None if table == OLD_TABLE else table)


def body_region(position, n, sigma):
    """The region of the table that a body position falls in."""
    regions = [(-10, "prolog"), (-5, "length field"), (0, "entry count"), (5, "database offset"),
               (10, "crc table pointers"), (650, "address index"), (650 + 5 * n, "crc lists"),
               (1290 + 10 * n, "database"), (1290 + 17 * n + 2 * sigma, "end mark"),
               (1297 + 17 * n + 2 * sigma, "past the end")]
    name = regions[0][1]
    for start, label in regions:
        if position >= start:
            name = label
    return name


def first_difference(got, want, n, sigma):
    """Where two table files first differ, as a readable phrase."""
    size = min(len(got), len(want))
    offset = next((k for k in range(size) if got[k] != want[k]), size)
    if offset == size:
        return "the files agree on their first %d bytes; sizes %d (eptable) and %d (model)" % (
            size, len(got), len(want))
    if offset < 8:
        return "byte %d, in the file header" % offset
    low_same = offset < size and (got[offset] & 15) == (want[offset] & 15)
    nibble = 2 * (offset - 8) + (1 if low_same else 0)
    body = nibble - 10
    return "byte %d (0x%02X, model 0x%02X): object nibble %d, body position %d, in the %s" % (
        offset, got[offset], want[offset], nibble, body, body_region(body, n, sigma))


def compare(label, list_path, got, want):
    """The ways in which the binary's outcome differs from the model's; [] when they agree."""
    problems = []
    if got.status != want.status:
        problems.append("exit status %d, model %d" % (got.status, want.status))
    if got.stdout != want.stdout.encode():
        problems.append("standard output differs:\n--- eptable\n%s--- model\n%s" % (
            got.stdout.decode(errors="replace"), want.stdout))
    if want.status == 0:
        if got.stderr != want.stderr:
            problems.append("standard error %r, model %r" % (got.stderr, want.stderr))
        if got.table is None:
            problems.append("the table file was not replaced")
        elif got.table != want.table:
            n = read_slot(want.body, 0)
            sigma = (len(want.body) - 1297 - 17 * n) // 2
            problems.append("table differs: " + first_difference(got.table, want.table, n, sigma))
        return problems

    error = want.error
    if got.table is not None:
        problems.append("a refused build changed the table file")
    # One message line for each bad line named, then what the model says after them.
    faults = error.lines or [error]
    shown = faults[:reference.LINES_SHOWN]
    tail = reference.refusal_tail(error.lines)
    lines = got.stderr.split(b"\n")
    if lines[-1] != b"" or len(lines) - 1 != len(shown) + len(tail):
        problems.append("standard error is not %d message lines: %r" %
                        (len(shown) + len(tail), got.stderr))
        return problems
    if tail and lines[len(shown):-1] != tail:
        problems.append("standard error ends %r, model %r" % (lines[len(shown):-1], tail))
    for line, fault in zip(lines, shown):
        needed = [os.fsencode(str(list_path))]
        if fault.file_line is not None:
            needed = [b"eptable: %s:%d:" % (os.fsencode(str(list_path)), fault.file_line)]
        if fault.kind == "hex":
            needed.append(fault.digits + b" is Not an hex value")
        if fault.kind == "range":
            needed.append(fault.name)
        for text in needed:
            if text not in line:
                problems.append("the message %r lacks %r (model: %s)" % (line, text, fault.kind))
    return problems


def model_outcomes(data, list_path):
    """The model's outcome for both picks; the list is read and sorted once."""
    try:
        prepared = reference.prepare(data, str(list_path))
    except reference.BuildError as e:
        refused = reference.Result(1, stderr=reference.refusal_text(e), error=e)
        return {pick: refused for pick in PICKS}
    return {pick: reference.finish(prepared, pick) for pick in PICKS}


class Checker:
    def __init__(self, binary, work, keep):
        self.binary = binary
        self.work = work
        self.keep = keep
        self.failures = []  # (label, pick, problems)
        self.expected_seen = []
        self.unexpected_pass = []
        self.runs = 0

    def check(self, label, data):
        list_path = self.work / (label + ".a")
        list_path.write_bytes(data)
        wanted = model_outcomes(data, list_path)
        failed = False
        for pick in PICKS:
            table_path = self.work / ("%s.%s.hp" % (label, pick))
            got = run_binary(self.binary, list_path, table_path, pick)
            self.runs += 1
            problems = compare(label, list_path, got, wanted[pick])
            mark = EXPECTED_FAILURES.get((label, pick))
            if problems and mark:
                self.expected_seen.append((label, pick, mark))
            elif problems:
                failed = True
                self.failures.append((label, pick, problems))
                if wanted[pick].table is not None:
                    (self.work / ("%s.%s.model.hp" % (label, pick))).write_bytes(wanted[pick].table)
            elif mark:
                self.unexpected_pass.append((label, pick, mark))
            if not failed and not self.keep and table_path.exists():
                table_path.unlink()
        if not failed and not self.keep:
            list_path.unlink()
        return wanted


def shared_data_folder():
    configured = os.environ.get("EPT_SHARED_DATA_DIR")
    return Path(configured) if configured else PROJECT_ROOT.parent / "shared" / "data"


def check_sample_list(checker):
    """The real list of the shared data folder; returns problems, or None when it is absent."""
    path = shared_data_folder() / SAMPLE_LIST
    if not path.is_file():
        print("crosscheck: SKIP the sample list: %s is not there" % path)
        return None
    data = path.read_bytes()
    problems = []

    # As it stands: refused at the first address that does not fit.
    model = reference.build(data, str(path))
    error = model.error
    if not (model.status == 1 and error.kind == "range" and error.file_line == SAMPLE_REFUSED_LINE
            and error.name == b"~NullMenuKey" and error.adr == 0x12F0F2):
        problems.append("model: %s is not refused at line %d (~NullMenuKey at 12F0F2): %r" % (
            SAMPLE_LIST, SAMPLE_REFUSED_LINE, model.stderr))
    got = run_binary(checker.binary, path, checker.work / "sample.hp", "first")
    checker.runs += 1
    problems += ["%s as it stands: %s" % (SAMPLE_LIST, p)
                 for p in compare(SAMPLE_LIST, path, got, model)]

    # Without its addresses beyond FFFFF: builds. It has no NUL, so bytes.splitlines (CR, LF and
    # CR LF) cuts it exactly at the file's line ends.
    assert b"\0" not in data
    kept, dropped = [], 0
    for line in data.splitlines(keepends=True):
        body = line.rstrip(b"\r\n")
        if body[:1] == b"=" and not reference.address_fits(reference.Entry(body, 0)):
            dropped += 1
        else:
            kept.append(line)
    if dropped != SAMPLE_OUT_OF_RANGE_LINES:
        problems.append("%s has %d lines beyond FFFFF, not %d" % (SAMPLE_LIST, dropped,
                                                                   SAMPLE_OUT_OF_RANGE_LINES))
    before = len(checker.failures)
    if checker.check("SUPROM39-in-range", b"".join(kept))["first"].status != 0:
        problems.append("model: %s without its far addresses is refused" % SAMPLE_LIST)
    return problems + ["(see the failures of SUPROM39-in-range)"] * (len(checker.failures) > before)


def check_commands(checker):
    """reference.py as a command gives what the binary gives, also for the default table name
    (the list's name with the extension "hp")."""
    problems = []
    data = b"=X1 EQU #20000\n=X2 EQU #10000\n=X3 EQU #20000\n"
    for tool, command in [("eptable", [checker.binary]),
                          ("reference.py", [sys.executable, str(HERE / "reference.py")])]:
        folder = checker.work / ("command-" + tool)
        folder.mkdir()
        (folder / "list.a").write_bytes(data)
        for extra, table in [(["--pick", "last"], "list.hp"), (["-o", "out.hp"], "out.hp")]:
            done = subprocess.run(command + ["build", "list.a"] + extra, cwd=folder,
                                  capture_output=True, timeout=60)
            checker.runs += tool == "eptable"
            want = reference.build(data, "list.a", "last" if "last" in extra else "first")
            path = folder / table
            if (done.returncode, done.stdout, done.stderr) != (0, want.stdout.encode(), b""):
                problems.append("%s build list.a %s: status %d, output %r, errors %r" % (
                    tool, " ".join(extra), done.returncode, done.stdout, done.stderr))
            elif not path.is_file() or path.read_bytes() != want.table:
                problems.append("%s build list.a %s: %s is not the model's table" % (
                    tool, " ".join(extra), table))
        shutil.rmtree(folder)
    return problems


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("eptable", help="the eptable binary to check")
    parser.add_argument("--no-large", action="store_true", help="leave out the big lists")
    parser.add_argument("--only", nargs="+", metavar="NAME", help="check only these lists")
    parser.add_argument("--keep", action="store_true", help="keep every list and table")
    args = parser.parse_args(argv)

    problems = check_reference()
    if problems:
        print("\n".join(problems))
        print("crosscheck: FAILED: the model does not give the known answers")
        return 1

    work = Path(tempfile.mkdtemp(prefix="eptable-crosscheck-"))
    checker = Checker(os.path.abspath(args.eptable), work, args.keep)
    cases = gen_lists.generate(include_large=not args.no_large)
    if args.only:
        cases = [c for c in cases if c.name in args.only]
    for case in cases:
        checker.check(case.name, case.data)
    problems += check_commands(checker)
    sample = check_sample_list(checker) if not args.only else None
    problems += sample or []

    for label, pick, found in checker.failures:
        print("MISMATCH %s --pick %s (list kept as %s):" % (label, pick, work / (label + ".a")))
        for p in found:
            print("  " + p.replace("\n", "\n    "))
    for label, pick, mark in checker.expected_seen:
        print("expected failure %s --pick %s: %s" % (label, pick, mark))
    for label, pick, mark in checker.unexpected_pass:
        print("UNEXPECTED PASS %s --pick %s: remove its mark in EXPECTED_FAILURES (%s)" % (
            label, pick, mark))
    for p in problems:
        print("PROBLEM " + p)

    bad = checker.failures or checker.unexpected_pass or problems
    verdict = "FAILED" if bad else "all agree with the model"
    if checker.expected_seen:
        verdict += " (%d expected failures)" % len(checker.expected_seen)
    print("crosscheck: %d lists, %d runs of eptable: %s" % (
        len(cases) + (sample is not None), checker.runs, verdict))
    if bad or args.keep:
        print("crosscheck: lists and tables kept in %s" % work)
    else:
        shutil.rmtree(work)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
