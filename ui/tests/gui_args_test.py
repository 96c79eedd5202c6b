#!/usr/bin/env python3
"""eptable-gui --version and --help print and exit without opening the window: they run with no
display to open one on, where the window's start would fail."""
import os
import subprocess
import sys

VERSION = sys.argv[2]
CASES = [
    (["--version"], "eptable-gui %s\n" % VERSION),
    (["--help"], None),  # starts with the usage line
]


def main():
    gui = sys.argv[1]
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    failures = []
    for args, expected in CASES:
        run = subprocess.run([gui] + args, env=env, capture_output=True, text=True, timeout=30)
        if run.returncode != 0 or run.stderr:
            failures.append("%s: status %d, stderr %r" % (args, run.returncode, run.stderr))
        elif expected is not None and run.stdout != expected:
            failures.append("%s printed %r, not %r" % (args, run.stdout, expected))
        elif expected is None and not run.stdout.startswith("Usage: eptable-gui [--help | --version]\n"):
            failures.append("%s printed %r" % (args, run.stdout))
    # Without them the program does try to open its window, and fails for want of a display.
    run = subprocess.run([gui], env=env, capture_output=True, text=True, timeout=30)
    if run.returncode == 0:
        failures.append("with no display and no option the program ended well")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
