#!/usr/bin/env python3
"""Entry point lists of many shapes for the byte-for-byte crosscheck of `eptable build`.

Every list is made from a seed derived from its name, so the same name always gives the same
bytes. `generate()` returns them all; as a command, `gen_lists.py DIR [NAME...]` writes them
(or the named ones) into DIR as NAME.a, to look at a case by hand.
"""

import random
import sys
import zlib
from pathlib import Path

# Blanks that may stand between words: every byte of code 1 to 32 but the two line ends.
BETWEEN_WORDS = bytes(c for c in range(1, 33) if c not in (10, 13))
NAME_BYTES = bytes(range(33, 256))
OBJECT_LIMIT = 0x100000


class ListCase:
    """One generated list. `large` marks the few big ones."""

    def __init__(self, name, data, large=False):
        self.name = name
        self.data = data
        self.large = large


_MAKERS = []


def maker(large=False):
    def register(function):
        _MAKERS.append((function, large))
        return function

    return register


def seeded(name):
    return random.Random(zlib.crc32(name.encode()))


def entry(name, address, middle=b"EQU", notes=b"", sep=b" "):
    """An entry line: "=" name, the second word, the address word, then optional notes."""
    line = b"=" + name + sep + middle + sep + address
    return line + (sep + notes if notes else b"")


def hex_word(value, digits=5, prefix=b"#"):
    return prefix + b"%0*X" % (digits, value)


def random_name(rng, low=1, high=20, alphabet=NAME_BYTES):
    return bytes(rng.choice(alphabet) for _ in range(rng.randint(low, high)))


def lines_to_bytes(lines, end=b"\r\n", last_end=True):
    text = end.join(lines)
    return text + end if last_end and lines else text


def random_entries(rng, n, name_len=(1, 20), addresses=None, alphabet=NAME_BYTES):
    """n entry lines with random names and addresses, taken from `addresses` when given."""
    lines = []
    for _ in range(n):
        adr = rng.choice(addresses) if addresses else rng.randrange(0x100000)
        lines.append(entry(random_name(rng, *name_len, alphabet=alphabet), hex_word(adr)))
    return lines


# ---------------------------------------------------------------------------------------------
# The examples of the description


@maker()
def worked_example(rng):
    # Its file begins with "HPHP48-X" EE 2B E0 53 00 02 00 90 51 00 8A 02.
    yield "worked_example", b"=AB EQU #12345\r\n=Z EQU #0ABCD\r\n"
    yield "single_entry", b"=A EQU #12345\r\n"


@maker()
def described_lines(rng):
    lines = [
        b"=FOO X #1F2E3", b"=FOO X #1f2e3", b"=FOO X #1F2E3 more words", b"=FOO X 1F2E3",
        b"=FOO", b"=FOO X", b"=FOO X #", b"=FOO X # 12", b"=FOO\tX\t#1F2E3",
        b"=^BAR X #12345", b"=^BAR X #80000F01",
        b"=^BAR X #FFFFFFFF", b"", b"  =FOO X #12", b"= FOO #12", b"FOO X #12",
        b"=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD X #1",
    ]
    yield "described_lines", lines_to_bytes(lines, b"\n")
    # The dialog order example: X2, X3, X1 in address order.
    yield "described_x1_x2_x3", b"=X1 EQU #20000\r\n=X2 EQU #10000\r\n=X3 EQU #20000\r\n"
    # Addresses 2, 1, 2, 1, 2 sort as d, b, e, a, c.
    yield "described_sort_by_address", lines_to_bytes(
        [entry(n, hex_word(a)) for n, a in zip([b"a", b"b", b"c", b"d", b"e"], [2, 1, 2, 1, 2])])
    yield "described_sort_by_name", lines_to_bytes(
        [entry(n, hex_word(a)) for n, a in zip([b"B", b"A", b"B", b"A"], [1, 2, 3, 4])])
    yield "described_len_name", lines_to_bytes(
        [entry(n, hex_word(7)) for n in [b"ABC", b"Z", b"AB", b"a", b"B"]])
    # 256 names, two in each crc table: mean 2, stdev 0.
    two_each = [entry(bytes([c]), hex_word(c)) for c in range(33, 161)]
    two_each += [entry(b"!" + bytes([c]), hex_word(c + 0x1000)) for c in range(33, 161)]
    yield "two_in_each_crc_table", lines_to_bytes(two_each)
    yield "one_hundred_entries", lines_to_bytes(random_entries(rng, 100))


# ---------------------------------------------------------------------------------------------
# Bytes: names, blanks, line ends, NUL


@maker()
def name_bytes(rng):
    for round_ in range(3):
        pool = list(NAME_BYTES) * 2
        rng.shuffle(pool)
        lines = []
        while pool:
            k = rng.randint(1, 40)
            lines.append(entry(bytes(pool[:k]), hex_word(rng.randrange(0x100000))))
            pool = pool[k:]
        yield "name_bytes_%d" % round_, lines_to_bytes(lines)
    # Bytes that look special elsewhere: "=", "^" and "#" inside names, DEL, 0xFF.
    special = [b"==", b"=^", b"A^", b"#", b"\x7f", b"\xff" * 33, b"\x80", b"^", b"^^", b"=^X"]
    yield "name_bytes_special", lines_to_bytes(
        [entry(n, hex_word(0x1234 + 7 * i, 8 if n.startswith(b"^") else 5))
         for i, n in enumerate(special)])


@maker()
def blanks(rng):
    for round_ in range(3):
        lines = []
        for _ in range(60):
            prefix = bytes([rng.choice(NAME_BYTES)])
            words = [b"=" + random_name(rng), random_name(rng, 1, 5),
                     hex_word(rng.randrange(0x100000), rng.randint(1, 5), prefix)]
            if rng.random() < 0.4:
                words.append(random_name(rng, 1, 10))
            line = b""
            for w in words:
                line += w + bytes(rng.choice(BETWEEN_WORDS) for _ in range(rng.randint(1, 4)))
            if rng.random() < 0.5:
                line = line.rstrip(BETWEEN_WORDS)
            lines.append(line)
        # A blank right after "=" leaves the name empty; a blank first drops the line.
        lines.append(b"=\tX\t#12")
        lines.append(b"\x01=DROPPED X #12")
        lines.append(b"=\x1fY #00013")
        yield "blanks_%d" % round_, lines_to_bytes(lines, rng.choice([b"\r\n", b"\n"]))


def _plain_lines(rng, n):
    lines = random_entries(rng, n, alphabet=bytes(range(33, 127)))
    for _ in range(n // 4):
        lines.insert(rng.randrange(len(lines) + 1),
                     rng.choice([b"* a note", b"", b"   ", b" =LEADING X #1"]))
    return lines


@maker()
def line_ends(rng):
    lines = _plain_lines(rng, 80)
    for label, end in [("lf", b"\n"), ("cr", b"\r"), ("crlf", b"\r\n")]:
        yield "line_ends_" + label, lines_to_bytes(lines, end)
        yield "line_ends_%s_no_last" % label, lines_to_bytes(lines, end, last_end=False)
    mixed = b""
    for line in lines:
        mixed += line + rng.choice([b"\n", b"\r", b"\r\n", b"\r\r\n", b"\n\r", b"\n\n"])
    yield "line_ends_mixed", mixed


@maker()
def byte_order_marks(rng):
    # A UTF-8 byte order mark in front of the first line is skipped; anywhere else it is bytes.
    lines = _plain_lines(rng, 20)
    yield "bom_first_line", b"\xef\xbb\xbf" + lines_to_bytes(lines)
    yield "bom_only", b"\xef\xbb\xbf=DUP EQU #03188"
    yield "bom_second_line", lines_to_bytes(lines[:1] + [b"\xef\xbb\xbf" + lines[1]] + lines[2:])
    yield "bom_in_name", b"=\xef\xbb\xbfDUP EQU #03188\r\n"


@maker()
def nul_bytes(rng):
    yield "nul_mid_line", b"=ABC EQU #12345\x00tail\r\n=DEF EQU #00001\r\n"
    yield "nul_in_name", b"=GHI EQU #00002\r\n=AB\x00C EQU #12345\r\n"
    yield "nul_between_words", b"=JKL EQU\x00 #12345\r\n=MNO EQU #00003\r\n"
    yield "nul_hides_bad_line", b"=PQR EQU #00004\n\x00=BAD EQU #XYZ\n"
    yield "nul_first", b"\x00=STU EQU #00005\r\n"
    data = lines_to_bytes(_plain_lines(rng, 40))
    yield "nul_random", data[:len(data) // 2] + b"\x00" + data[len(data) // 2:]


# ---------------------------------------------------------------------------------------------
# Fields


@maker()
def trailing_notes(rng):
    lines = []
    for _ in range(50):
        notes = b" ".join(random_name(rng, 1, 12) for _ in range(rng.randint(1, 4)))
        lines.append(entry(random_name(rng), hex_word(rng.randrange(0x100000)), notes=notes))
    lines.append(entry(b"NOTE", b"#00100", notes=b"#XYZ not an address"))
    lines.append(entry(b"NOTE2", b"#00100", notes=b"#FFFFFFFF"))
    yield "trailing_notes", lines_to_bytes(lines, b"\n")


@maker()
def caret_names(rng):
    words = [b"#12345", b"#1234567", b"#80000F01", b"#FFFFFFFF", b"#FFFFFFFFFFFFFFFF",
             b"#1" + b"0" * 15 + b"5", b"#0", b"#", b"#F", b"#FFFFF", b"#100000", b"#7FFFFFFF",
             b"#80000000", b"#80000001", b"#000001FF", b"$ABCDEF12", b"#deadbeef"]
    lines = [entry(b"^C%d" % i, w) for i, w in enumerate(words)]
    for _ in range(60):
        lines.append(entry(b"^" + random_name(rng, 0, 10),
                           hex_word(rng.randrange(1 << 32), rng.randint(1, 8))))
    lines.append(entry(b"^", b"#ABCDE"))
    yield "caret_names", lines_to_bytes(lines)


@maker()
def repeated_names(rng):
    base = random_entries(rng, 20, alphabet=bytes(range(65, 91)))
    lines = base + base[:10] + [entry(b"SAME", hex_word(a)) for a in (5, 1, 5, 9, 1)]
    rng.shuffle(lines)
    yield "repeated_names", lines_to_bytes(lines)
    # Different names that are the same once cut to 33 bytes.
    stem = b"L" * 33
    cut = [entry(stem + tail, hex_word(a))
           for tail, a in [(b"A", 3), (b"B", 1), (b"", 2), (b"C", 3)]]
    yield "names_equal_after_cut", lines_to_bytes(cut)


@maker()
def long_names(rng):
    lines = [entry(random_name(rng, 30, 100), hex_word(rng.randrange(0x100000))) for _ in range(60)]
    lines += [entry(b"N" * k, hex_word(k)) for k in (32, 33, 34, 40, 255)]
    yield "long_names", lines_to_bytes(lines)


@maker()
def shared_addresses(rng):
    def shared(n_low, n_mid, n_high):
        lines = [entry(random_name(rng), b"#00010") for _ in range(n_low)]
        lines += random_entries(rng, n_mid, addresses=list(range(0x100, 0x90000, 0x111)))
        lines += [entry(random_name(rng), b"#FFFF0") for _ in range(n_high)]
        rng.shuffle(lines)
        return lines_to_bytes(lines)

    yield "shared_lowest", shared(4, 30, 1)
    yield "shared_highest", shared(1, 30, 5)
    yield "shared_lowest_and_highest", shared(3, 30, 3)
    for n in (2, 3, 7, 40):
        yield "all_one_address_%d" % n, lines_to_bytes(
            [entry(random_name(rng), b"#ABCDE") for _ in range(n)])
    yield "all_zero_address", lines_to_bytes([entry(random_name(rng), b"#0") for _ in range(9)])
    yield "all_top_address", lines_to_bytes([entry(random_name(rng), b"#FFFFF") for _ in range(9)])
    for round_ in range(3):
        pool = [rng.randrange(0x100000) for _ in range(rng.randint(3, 40))]
        yield "many_runs_%d" % round_, lines_to_bytes(random_entries(rng, 300, addresses=pool))


@maker()
def mixed_lines(rng):
    others = [b"* comment", b"", b"   ", b"\t", b" =LEADING X #1", b"X=Y EQU #2", b"\t=TAB EQU #3",
              b"#12345", b"EQU", b"abc def ghi", b"==DOUBLE EQU #4", b"=", b"= ", b"=\t\t"]
    lines = random_entries(rng, 100)
    for _ in range(120):
        lines.insert(rng.randrange(len(lines) + 1), rng.choice(others))
    yield "mixed_lines", lines_to_bytes(lines)


@maker()
def word_counts(rng):
    lines = []
    for _ in range(90):
        name = b"=" + random_name(rng, 0, 8)
        shape = rng.randrange(6)
        if shape == 0:
            lines.append(name)
        elif shape == 1:
            lines.append(name + b" EQU")
        elif shape == 2:
            lines.append(name + b" EQU " + hex_word(rng.randrange(0x100000)))
        elif shape == 3:
            lines.append(name + b" EQU #")  # a third word of one byte
        elif shape == 4:
            lines.append(name + b" EQU # " + hex_word(rng.randrange(0x100000)))
        else:
            lines.append(name + b" EQU " + hex_word(rng.randrange(0x100000)) + b" x y z")
    yield "word_counts", lines_to_bytes(lines)


@maker()
def wide_digits(rng):
    # Leading zeros do not widen a value; a caret name takes its bits from a word of any width.
    words = [b"#0000000000012345", b"#00000000000000000000000000000001", b"#000000000FFFFF",
             b"#0000000000"]
    lines = [entry(b"W%d" % i, w) for i, w in enumerate(words)]
    lines += [entry(b"^C1", b"#FFFFFFFF00012345"), entry(b"^C2", b"#123456789000ABCDE")]
    yield "wide_digits", lines_to_bytes(lines)
    # A value beyond 32 bits is out of range, never cut down to its low bits.
    for label, word in [("wide_low_bits_fit", b"#1" + b"0" * 15 + b"5"),
                        ("wide_nine_digits", b"#100000005"),
                        ("wide_low_bits_fit_lower", b"#ffffffff00012345")]:
        lines = random_entries(rng, 6)
        lines.insert(3, entry(b"WIDE", word))
        yield label, lines_to_bytes(lines)


@maker()
def random_lists(rng):
    for n in (50, 500, 3000):
        pool = [rng.randrange(0x100000) for _ in range(n // 2)]
        lines = random_entries(rng, n, name_len=(0, 40), addresses=pool)
        yield "random_%d" % n, lines_to_bytes(lines, rng.choice([b"\r\n", b"\n", b"\r"]))


@maker()
def crc_spreads(rng):
    # Many small lists with different spreads over the crc tables: the standard deviation's
    # 15th digit is where a rounding of too little precision shows.
    for k in range(100):
        n = rng.randint(1, 400)
        lines = random_entries(rng, n, name_len=(1, 6), alphabet=bytes(range(48, 91)))
        yield "crc_spread_%d" % k, lines_to_bytes(lines, b"\n")

    # Crc tables holding 1, 2 or 3 entries in these numbers give standard deviations whose 15th
    # digit comes out wrong when worked out in double precision only.
    for ones, twos, threes in [(0, 1, 17), (0, 3, 4), (0, 6, 3)]:
        counts = [1] * ones + [2] * twos + [3] * threes
        lines = []
        for k, count in enumerate(counts):
            name = bytes([k + 128 if k < 33 else k])  # a one-byte name of crc k
            lines += [entry(name, hex_word(0x100 * k + j)) for j in range(count)]
        yield "crc_precision_%d_%d_%d" % (ones, twos, threes), lines_to_bytes(lines, b"\n")

# ---------------------------------------------------------------------------------------------
# Big lists, near the 0x100000 nibble limit of the object


def sized_list(rng, n, sigma, shared=0.1):
    """n entries whose names total sigma bytes, some addresses shared."""
    assert n <= sigma <= 33 * n
    lengths = [sigma // n] * n
    for i in range(sigma - sum(lengths)):
        lengths[i] += 1
    rng.shuffle(lengths)
    pool = [rng.randrange(0x100000) for _ in range(int(n * (1 - shared)))]
    lines = [entry(bytes(rng.choice(NAME_BYTES) for _ in range(k)), hex_word(rng.choice(pool)))
             for k in lengths]
    return lines_to_bytes(lines)


def limit_sigma(n, nibbles):
    """The name total that makes the object of n entries `nibbles` long."""
    rest = nibbles - 1307 - 17 * n
    assert rest % 2 == 0
    return rest // 2


@maker(large=True)
def large_lists(rng):
    yield "large_24000", sized_list(rng, 24000, 24000 * 8)
    # The largest object allowed: 0xFFFFF nibbles.
    yield "limit_largest", sized_list(rng, 24000, limit_sigma(24000, OBJECT_LIMIT - 1))
    # One nibble more: refused.
    yield "limit_over", sized_list(rng, 23999, limit_sigma(23999, OBJECT_LIMIT))
    # Long names reach the limit with fewer entries: 12618 names of 33 bytes.
    yield "limit_over_long_names", sized_list(rng, 12618, 12618 * 33)


# ---------------------------------------------------------------------------------------------
# Refused lists


@maker()
def bad_hex(rng):
    cases = {
        "bad_hex_g": b"#12G45", "bad_hex_0x": b"0x1F", "bad_hex_minus": b"#-1",
        "bad_hex_high_byte": b"#1\xe92", "bad_hex_long": b"#12345678901234567890Z",
        "bad_hex_dollar_twice": b"$$1", "bad_hex_caret_name": None,
    }
    for label, word in cases.items():
        lines = random_entries(rng, 5)
        if word is None:
            lines.insert(3, entry(b"^CARET", b"#12X45"))
        else:
            lines.insert(3, entry(b"BAD", word))
        yield label, lines_to_bytes(lines)
    yield "bad_hex_first_line", b"=BAD EQU #ZZ\r\n=OK EQU #00001\r\n"
    yield "bad_hex_last_line_no_end", b"=OK EQU #00001\n=BAD EQU #1.5"
    # The line number counts every line of the file, whatever its line end.
    lines = _plain_lines(rng, 30)
    lines.insert(20, entry(b"BAD", b"#12G45"))
    for label, end in [("lf", b"\n"), ("cr", b"\r"), ("crlf", b"\r\n")]:
        yield "bad_hex_after_notes_" + label, lines_to_bytes(lines, end)
    yield "bad_hex_after_empty_lines", b"\r\n\n\r* x\r\n=OK X #1\r\r=BAD X #G\n"


@maker()
def out_of_range(rng):
    words = {"range_100000": b"#100000", "range_minus_one": b"#FFFFFFFF",
             "range_int_min": b"#80000000", "range_seven_digits": b"#1234567",
             "range_described": b"#123456789", "range_wide": b"#FFFFFFFF00100000"}
    for label, word in words.items():
        lines = random_entries(rng, 6)
        lines.insert(2, entry(b"FAR", word))
        yield label, lines_to_bytes(lines)
    lines = _plain_lines(rng, 30)
    lines.insert(12, entry(b"FAR", b"#12F0F2"))
    for label, end in [("lf", b"\n"), ("cr", b"\r"), ("crlf", b"\r\n")]:
        yield "range_after_notes_" + label, lines_to_bytes(lines, end)
    # Two faults: the first line at fault is the one reported.
    yield "range_before_bad_hex", b"=A X #1\n=FAR X #100000\n=B X #2\n=BAD X #G\n"
    yield "bad_hex_before_range", b"=A X #1\n=BAD X #G\n=B X #2\n=FAR X #100000\n"


@maker()
def empty_lists(rng):
    yield "empty_file", b""
    yield "empty_no_entry_line", b"* nothing here\r\n\r\n  =LEADING X #1\r\nX=Y #2\r\n"
    yield "empty_blank_lines", b"\n\n\r\n\r"


def generate(include_large=True):
    cases = []
    for function, large in _MAKERS:
        if large and not include_large:
            continue
        rng = seeded(function.__name__)
        for name, data in function(rng):
            cases.append(ListCase(name, data, large))
    names = [c.name for c in cases]
    assert len(names) == len(set(names)), "two lists share a name"
    return cases


def main(argv):
    if not argv:
        print("usage: gen_lists.py DIR [NAME...]", file=sys.stderr)
        return 2
    folder = Path(argv[0])
    folder.mkdir(parents=True, exist_ok=True)
    wanted = set(argv[1:])
    for case in generate():
        if not wanted or case.name in wanted:
            (folder / (case.name + ".a")).write_bytes(case.data)
            print(folder / (case.name + ".a"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
