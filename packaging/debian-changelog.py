#!/usr/bin/env python3
"""Writes the Debian changelog of a package from CHANGELOG.md: one entry for each
"## VERSION (YYYY-MM-DD)" section, its "- " items as the entry's lines.

Usage: debian-changelog.py CHANGELOG.md PACKAGE MAINTAINER OUTPUT
"""

import email.utils
import re
import sys
import textwrap
from datetime import datetime, timezone

HEADING = re.compile(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)\s*$")


def entries(text):
    current = None
    for line in text.splitlines():
        match = HEADING.match(line)
        if match:
            current = (match.group(1), match.group(2), [])
            yield current
        elif current is not None and line.startswith("- "):
            current[2].append(line[2:].strip())
        elif current is not None and line.startswith("  ") and current[2]:
            current[2][-1] += " " + line.strip()


def main():
    source, package, maintainer, output = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        found = list(entries(f.read()))
    if not found:
        sys.exit(f"{source}: no section '## VERSION (YYYY-MM-DD)'")
    out = []
    for version, date, items in found:
        if not items:
            sys.exit(f"{source}: version {version} lists no change")
        when = datetime.strptime(date, "%Y-%m-%d").replace(tzinfo=timezone.utc)
        out.append(f"{package} ({version}) unstable; urgency=medium\n\n")
        for item in items:
            item = item.replace("`", "")
            out.append(textwrap.fill(item, 78, initial_indent="  * ",
                                     subsequent_indent="    ") + "\n")
        out.append(f"\n -- {maintainer}  {email.utils.format_datetime(when)}\n\n")
    with open(output, "w", encoding="utf-8") as f:
        f.write("".join(out).rstrip("\n") + "\n")


if __name__ == "__main__":
    main()
