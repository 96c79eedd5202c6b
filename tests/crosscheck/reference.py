#!/usr/bin/env python3
"""A second, independent model of the entry point table and of `eptable build`.

It is written from the description of the format alone, in plain Python, so that its files can
be compared byte for byte with those of the C++ build. Nothing here is shared with the C++ code.

From list bytes to the table file:

1. The file's text ends at its first NUL byte. A line ends at CR LF, at a lone CR or at a lone
   LF; text after the last line end is a line only when it is not empty. Lines are counted from
   1 (the file line numbers that messages give).
2. The lines that begin with "=" are kept, in order; pane line k (from 0) is kept line k.
3. Each kept line becomes an entry: name (first word without its first byte, cut to 33 bytes),
   address (third word without its first byte, hexadecimal, low 32 bits as a signed value, then
   the caret rule for names that begin with "^"), crc (byte sum of the name AND 0x7F).
   Refused, with the file line: digits that are not hexadecimal; an address outside
   00000..FFFFF. Refused for the whole list: no entry line; a table object of 0x100000 nibbles
   or more.
4. byName, the 128 crc tables and byAdr are sorted with the one quicksort; every run of entries
   that share an address keeps one survivor (the first or the last of the run), and the places
   after the survivors repeat the survivor of the highest address.
5. The body (positions counted from the first nibble after the length field):

     0                 N                      5 nibbles
     5                 10N + 1285             distance from this field to the database
     10 + 5k           crc table pointer k    distance from the slot to crc list k
     650 + 5i          address index slot i   distance from the slot's END to the record
     5N + 650          crc lists 0..127       one slot per entry (distance from the slot),
                                              then a 0 end slot
     10N + 1290        records in name order  adr (5), name length (2), name bytes (2 each)
     17N + 2S + 1290   end mark               7 zero nibbles

   The object is the prolog 0x02BEE, a length field (body + 5) and the body; the file is
   "HPHP48-X" and the object's nibbles two to a byte, the first of each pair in the low half.

Usable as a module (`build`, `prepare`, `finish`) and as a command:
    python3 reference.py build LIST [-o TABLE] [--pick first|last]
"""

import argparse
import decimal
import fractions
import os
import sys

HP48_HEADER = b"HPHP48-X"
PROLOG = 0x02BEE
NAME_MAX = 33
CRC_TABLES = 128
MAX_ADDRESS = 0xFFFFF
OBJECT_LIMIT = 0x100000  # an object of this many nibbles or more does not fit the 5-nibble fields
HEX_DIGITS = {c: int(chr(c), 16) for c in b"0123456789abcdefABCDEF"}


class BuildError(Exception):
    """A refused build. `kind` is "hex", "range", "size" or "empty"; `file_line` is the 1-based
    line of the list file at fault, or None when the fault is the whole list's."""

    def __init__(self, kind, message, file_line=None, name=None, adr=None, digits=None):
        super().__init__(message)
        self.kind = kind
        self.message = message  # bytes: names and digits are bytes of the list
        self.file_line = file_line
        self.name = name
        self.adr = adr
        self.digits = digits
        self.lines = [self] if file_line is not None else []  # every bad line, this one first


# The command line names this many bad lines, then says how many more there are.
LINES_SHOWN = 20


def refusal_tail(lines):
    """What the command line says after the bad lines it names: how many more there are, and
    how to leave out the lines out of range."""
    tail = []
    more = len(lines) - LINES_SHOWN
    if more > 0:
        tail.append(b"eptable: and %d more line%s that cannot be read" % (more, b"s" * (more > 1)))
    if any(e.kind == "range" for e in lines):
        tail.append(b"eptable: use --skip-out-of-range to leave them out")
    return tail


def refusal_text(e):
    """The command line's standard error for a refused build (range faults without the range
    that eptable adds in parentheses)."""
    shown = e.lines[:LINES_SHOWN] or [e]
    return b"".join(b"eptable: " + x.message + b"\n" for x in shown) + b"".join(
        t + b"\n" for t in refusal_tail(e.lines))


class HexError(Exception):
    def __init__(self, digits):
        super().__init__(digits)
        self.digits = digits


# ---------------------------------------------------------------------------------------------
# The list text


def split_file_lines(data):
    """The lines of a list file's bytes: the text stops at its first NUL; CR LF, lone CR and
    lone LF each end a line; a last line without a line end counts only if it is not empty."""
    if data.startswith(b"\xef\xbb\xbf"):  # a UTF-8 byte order mark is no part of a line
        data = data[3:]
    nul = data.find(b"\0")
    if nul >= 0:
        data = data[:nul]
    # CR LF pairs are taken first and never overlap, so after this every remaining CR is a lone
    # one, and each line end has become a single LF.
    text = data.replace(b"\r\n", b"\n").replace(b"\r", b"\n")
    lines = text.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    return lines


def read_entry_lines(data):
    """The kept lines (those that begin with "=") with their 1-based file line numbers."""
    return [(number, line)
            for number, line in enumerate(split_file_lines(data), start=1)
            if line[:1] == b"="]


# ---------------------------------------------------------------------------------------------
# The entry record; positions are 0-based here (the text routines' 1-based positions minus 1).


def skip_blanks(s, i):
    while i < len(s) and s[i] <= 32:
        i += 1
    return i


def skip_word(s, i):
    while i < len(s) and s[i] > 32:
        i += 1
    return i


def nth_word(s, n):
    start = skip_blanks(s, 0)
    for _ in range(n - 1):
        start = skip_blanks(s, skip_word(s, start))
    return s[start:skip_word(s, start)]


def hex_to_int64(s):
    acc = 0
    for c in s:
        value = HEX_DIGITS.get(c)
        if value is None:
            raise HexError(s)
        acc = (acc * 16 + value) & 0xFFFFFFFFFFFFFFFF
    return acc


def to_int32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def trunc_div(a, b):
    """Integer division truncating toward zero, as 32-bit signed division does."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


class Entry:
    __slots__ = ("adr", "name", "crc", "data_pos", "line_no", "digits")

    def __init__(self, line, line_no):
        end = skip_word(line, 0)
        self.name = line[1:end][:NAME_MAX] if end > 1 else b""
        word = nth_word(line, 3)
        adr = to_int32(hex_to_int64(word[1:]))
        # The digits as written, upper case, without leading zeros: what a range fault shows.
        self.digits = word[1:].lstrip(b"0").upper() or b"0"
        if self.name[:1] == b"^":
            q = trunc_div(adr, 256)
            adr = (q & 0xFFFF0) + (adr & 0xF)
        self.adr = adr
        self.crc = sum(self.name) & 0x7F
        self.data_pos = 0
        self.line_no = line_no

    def __repr__(self):
        return "Entry(%r, %05X)" % (self.name, self.adr & 0xFFFFFFFF)


# ---------------------------------------------------------------------------------------------
# Orders and the quicksort


def compare_names(a, b):
    x, y = a.name, b.name
    return (x > y) - (x < y)  # bytes order: byte by byte, a prefix before the longer name


def compare_len_name(a, b):
    d = len(a.name) - len(b.name)
    return d if d else compare_names(a, b)


def compare_adr(a, b):
    return to_int32(a.adr - b.adr)


def quick_sort_entries(a, lo, hi, compare):
    """The in-place quicksort whose steps fix the order of equal entries.

    Each partition recurses into its left part and goes on with its right part. The two parts
    are disjoint ranges and a range's result depends on its content alone, so the pending left
    parts are kept on a list instead of the call stack (deep inputs would exhaust Python's)."""
    pending = [(lo, hi)] if hi >= lo else []
    while pending:
        lo, hi = pending.pop()
        while True:
            i, j = lo, hi
            p = a[(lo + hi) // 2]  # held by reference while the partition runs
            while True:
                while compare(a[i], p) < 0:
                    i += 1
                while compare(a[j], p) > 0:
                    j -= 1
                if i <= j:
                    a[i], a[j] = a[j], a[i]
                    i += 1
                    j -= 1
                if i > j:
                    break
            if lo < j:
                pending.append((lo, j))
            lo = i
            if i >= hi:
                break


# ---------------------------------------------------------------------------------------------
# Nibbles


def write_nibbles(nibbles, count, value):
    for _ in range(count):
        nibbles.append(value & 15)
        value >>= 4  # arithmetic: a negative value goes on with 15s


def poke_nibbles(nibbles, position, count, value):
    assert 0 <= position and position + count <= len(nibbles)
    for k in range(count):
        nibbles[position + k] = (value >> (4 * k)) & 15


def hp_file_image(nibbles):
    if len(nibbles) % 2:
        nibbles = nibbles + [0]
    return HP48_HEADER + bytes(lo | (hi << 4) for lo, hi in zip(nibbles[0::2], nibbles[1::2]))


# ---------------------------------------------------------------------------------------------
# The summary


def format_general(x):
    """A non-negative value (Fraction or Decimal) in the general format: at most 15 significant
    digits, rounded to the nearest, without trailing zeros, '.' as the separator."""
    if x == 0:
        return "0"
    with decimal.localcontext() as ctx:
        ctx.prec = 15
        ctx.rounding = decimal.ROUND_HALF_EVEN
        if isinstance(x, fractions.Fraction):
            d = decimal.Decimal(x.numerator) / decimal.Decimal(x.denominator)
        else:
            d = +x
        # The builds here give values from 1/128 to a few hundred: plain notation only.
        if not decimal.Decimal("0.00001") <= d < decimal.Decimal(10) ** 15:
            raise ValueError("value outside the plain range of the general format: %s" % d)
        text = format(d, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def crc_statistics(counts):
    """Mean and sample standard deviation (divisor 127) of the 128 crc table sizes, exact up to
    the final rounding: the mean as a Fraction, the deviation as a 40-digit Decimal."""
    n = len(counts)
    total = sum(counts)
    mean = fractions.Fraction(total, n)
    squares = sum(c * c for c in counts)
    variance = (squares - fractions.Fraction(total * total, n)) / (n - 1)
    with decimal.localcontext() as ctx:
        ctx.prec = 40
        stdev = (decimal.Decimal(variance.numerator) / decimal.Decimal(variance.denominator)).sqrt()
    return mean, stdev


def summary_lines(n, data_start, end_position, by_adr, crc_tables):
    mean, stdev = crc_statistics([len(t) for t in crc_tables])
    return [
        "%d : entries" % n,
        "%d : bytes of data table" % ((end_position - data_start) // 2),
        "%d : bytes of index" % ((10 * n + 1049) // 2),
        "%05X : min entry" % by_adr[0].adr,
        "%05X : max entry" % by_adr[n - 1].adr,
        "%s : mean number of entry in each crc table" % format_general(mean),
        "%s : stdev number of entry in each crc table" % format_general(stdev),
    ]


# ---------------------------------------------------------------------------------------------
# The build


def object_nibbles(n, sigma):
    return 17 * n + 2 * sigma + 1307


class Prepared:
    """A list read and sorted: everything of the build that does not depend on the choices."""

    def __init__(self, entries, by_name, crc_tables, by_adr, pointer_warning=b""):
        self.pointer_warning = pointer_warning  # what the build warns of, on standard error
        self.entries = entries
        self.by_name = by_name
        self.crc_tables = crc_tables
        self.by_adr = by_adr


def address_fits(e):
    """Whether the entry's address fits a 5-nibble field. The value of the word counts, not its
    low 32 bits: a word of more than 8 significant digits never fits. A caret name's address is
    made of bits picked out of the word, so it always does."""
    if e.name[:1] != b"^" and len(e.digits) > 8:
        return False
    return 0 <= e.adr <= MAX_ADDRESS


def prepare(list_bytes, list_name):
    """Reads and sorts a list; raises BuildError for a list the build refuses."""
    label = os.fsencode(list_name)
    entries = []
    faults = []
    pointers = []
    for k, (file_line, line) in enumerate(read_entry_lines(list_bytes)):
        try:
            e = Entry(line, k)
        except HexError as h:
            faults.append(BuildError("hex", b"%s:%d: %s is Not an hex value" %
                                     (label, file_line, h.digits), file_line, digits=h.digits))
            continue
        if not address_fits(e):
            faults.append(BuildError(
                "range", b"%s:%d: %s at %s: the address does not fit in 5 nibbles" %
                (label, file_line, e.name, e.digits), file_line, name=e.name, adr=e.adr))
            continue
        entries.append(e)
        # A value of 6 or more digits on a name without the caret rule is a pointer that the
        # build takes for an address, and warns of once.
        if e.name[:1] != b"^" and len(nth_word(line, 3)) > 6:
            pointers.append((line[1:skip_word(line, 0)], nth_word(line, 3)[1:], e.adr))
    # Every bad line is named, the first one as the refusal.
    if faults:
        faults[0].lines = faults
        raise faults[0]
    n = len(entries)
    if n == 0:
        raise BuildError("empty", b"%s: no entry line (a line that begins with \"=\")" % label)
    size = object_nibbles(n, sum(len(e.name) for e in entries))
    if size >= OBJECT_LIMIT:
        raise BuildError("size", b"%s: the table would be %d nibbles, 0x100000 or more" %
                         (label, size))

    crc_tables = [[] for _ in range(CRC_TABLES)]
    for e in entries:
        crc_tables[e.crc].append(e)
    by_name = list(entries)
    by_adr = list(entries)
    quick_sort_entries(by_name, 0, n - 1, compare_names)
    for table in crc_tables:
        quick_sort_entries(table, 0, len(table) - 1, compare_len_name)
    quick_sort_entries(by_adr, 0, n - 1, compare_adr)
    warning = b""
    if list_bytes.startswith(b"\xef\xbb\xbf"):
        warning += b"eptable: warning: %s: the byte order mark at the start was skipped\n" % label
    if pointers:
        name, digits, adr = pointers[0]
        warning += (b"eptable: warning: %s: %d value%s of 6 or more digits %s read as 5-nibble "
                   b"addresses, such as %s %s read as %05X: such a value is a library or flash "
                   b"pointer, not a ROM address, and the table answers that address with its "
                   b"name; --skip-pointers leaves them out\n" %
                   (label, len(pointers), b"" if len(pointers) == 1 else b"s",
                    b"was" if len(pointers) == 1 else b"were", name, digits, adr))
    return Prepared(entries, by_name, crc_tables, by_adr, warning)


def resolve_shared_addresses(by_adr, pick):
    """Keeps one entry of each run that shares an address (pick "first": the first of the run
    in address order, "last": the last), fills the places after the survivors with the survivor
    of the highest address, and returns the number of entries discarded."""
    n = len(by_adr)
    i = s = 0
    while i < n:
        r = i
        while i + 1 < n and by_adr[i + 1].adr == by_adr[i].adr:
            i += 1
        m = i - r + 1
        by_adr[s] = by_adr[r] if pick == "first" else by_adr[r + m - 1]
        s += 1
        i += 1
    for place in range(s, n):
        by_adr[place] = by_adr[s - 1]
    return n - s


class Result:
    def __init__(self, status, table=None, stdout="", stderr=b"", error=None, body=None):
        self.status = status
        self.table = table  # the file's bytes, None when refused
        self.stdout = stdout
        self.stderr = stderr
        self.error = error  # the BuildError of a refused build
        self.body = body  # the body nibbles, for locating a difference


def finish(prepared, pick):
    """Resolves shared addresses with `pick`, writes the table and the report."""
    by_name, crc_tables = prepared.by_name, prepared.crc_tables
    by_adr = list(prepared.by_adr)
    n = len(by_adr)
    discarded = resolve_shared_addresses(by_adr, pick)

    body = []
    write_nibbles(body, 5, n)
    write_nibbles(body, 5, 10 * n + 1285)
    for _ in range(CRC_TABLES):
        write_nibbles(body, 5, 0)
    for _ in range(2 * n + CRC_TABLES):
        write_nibbles(body, 5, 0)
    data_start = len(body)
    data_pos = {}
    for e in by_name:
        write_nibbles(body, 5, e.adr)
        data_pos[id(e)] = len(body)
        write_nibbles(body, 2, len(e.name))
        for c in e.name:
            write_nibbles(body, 2, c)
    write_nibbles(body, 7, 0)
    end_position = len(body)

    for i, e in enumerate(by_adr):
        slot = 650 + 5 * i
        poke_nibbles(body, slot, 5, data_pos[id(e)] - slot - 5)  # measured from the slot's end
    d = 5 * n + 650
    for k, table in enumerate(crc_tables):
        poke_nibbles(body, 10 + 5 * k, 5, d - (10 + 5 * k))
        for j, e in enumerate(table):
            poke_nibbles(body, d + 5 * j, 5, data_pos[id(e)] - (d + 5 * j))
        d += 5 * len(table) + 5
    assert d == data_start == 10 * n + 1290

    obj = []
    write_nibbles(obj, 5, PROLOG)
    write_nibbles(obj, 5, len(body) + 5)
    obj.extend(body)
    image = hp_file_image(obj)

    sigma = sum(len(e.name) for e in by_name)
    assert len(obj) == object_nibbles(n, sigma) < OBJECT_LIMIT
    assert len(image) == 8 + (17 * n + 2 * sigma + 1308) // 2

    lines = ["There is %d entry discarded" % discarded]
    lines += summary_lines(n, data_start, end_position, by_adr, crc_tables)
    return Result(0, image, "".join(line + "\n" for line in lines), body=body,
                  stderr=prepared.pointer_warning)


def build(list_bytes, list_name, pick="first"):
    """The whole build of one list: a Result with status 0, or 1 and the refusal."""
    try:
        prepared = prepare(list_bytes, list_name)
    except BuildError as e:
        return Result(1, stderr=refusal_text(e), error=e)
    return finish(prepared, pick)


def main(argv=None):
    parser = argparse.ArgumentParser(prog="reference.py")
    commands = parser.add_subparsers(dest="command", required=True)
    build_parser = commands.add_parser("build")
    build_parser.add_argument("list")
    build_parser.add_argument("-o", "--output")
    build_parser.add_argument("--pick", choices=("first", "last"), default="first")
    args = parser.parse_args(argv)
    try:
        with open(args.list, "rb") as f:
            data = f.read()
    except OSError as e:
        print("eptable: Cannot read file %s: %s" % (args.list, e.strerror), file=sys.stderr)
        return 1
    result = build(data, args.list, args.pick)
    sys.stdout.write(result.stdout)
    sys.stdout.flush()
    if result.status:
        sys.stderr.buffer.write(result.stderr)
        return result.status
    output = args.output or os.path.splitext(args.list)[0] + ".hp"
    with open(output, "wb") as f:
        f.write(result.table)
    return 0


if __name__ == "__main__":
    sys.exit(main())
