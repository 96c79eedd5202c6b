#!/usr/bin/env python3
"""The real eptable-gui on a real X server with a window manager, driven as a user drives it.

Under Xvfb and openbox, with xdotool for the mouse and keys: loads SUPROM39.A, builds and reads
the error box that names its bad lines (through the box's Ctrl+C copy), deletes each bad line
that the window selects after a failed build, saves the fixed list, builds it with "keep the
first name" in one step and compares the table with `eptable build --pick first` of the saved
list. Screenshots go to the screenshot folder.

usage: gui_e2e.py EPTABLE_GUI EPTABLE SCREENSHOT_DIR
Exits 77 (skipped) when the sample data or a tool it needs is missing.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
NOT_MAIN = "(?!entry point table creator$).+"
UNCOPIED = "(nothing copied yet)"
# Generous: CI machines are shared, and a sanitized program starts slowly.
TIMEOUT = 60.0


def skip(why):
    print("SKIP: " + why)
    sys.exit(SKIP)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Desktop:
    """An X server with openbox, and the xdotool calls the test needs."""

    def __init__(self, work):
        self.work = work
        self.processes = []
        read, write = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp"], pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write)
        # Xvfb writes the number and its newline in two writes, and ends when the second one
        # finds the pipe closed: read up to the newline.
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 64)
            if not chunk:
                break
            number += chunk
        os.close(read)
        number = number.decode().strip()
        check(number.isdigit(), "Xvfb gave no display")
        self.env = dict(os.environ, DISPLAY=":" + number, HOME=work, QT_QPA_PLATFORM="xcb",
                        XDG_RUNTIME_DIR=work, LC_ALL="C.UTF-8")
        self.env.pop("QT_QPA_PLATFORMTHEME", None)
        # Under the sanitizers: the X keyboard library hands strndup a buffer without a NUL,
        # which is legal but what strict string checks report. Our code is checked by every
        # other test with them on.
        if "ASAN_OPTIONS" in self.env:
            self.env["ASAN_OPTIONS"] = self.env["ASAN_OPTIONS"].replace(
                "strict_string_checks=1", "strict_string_checks=0")
        # On a loaded machine openbox has been seen to end at start-up without a word: it is
        # started again, later each time, five times at the most.
        for attempt in range(5):
            time.sleep(attempt)
            openbox_log = os.path.join(work, "openbox-%d.log" % attempt)
            openbox = self.start(["openbox"], log=openbox_log)
            try:
                self.wait_for(lambda: openbox.poll() is not None or self.run(
                    "xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                    check_ok=False).find("window id") >= 0, "openbox did not start")
            except Failure:
                break
            if openbox.poll() is None:
                return
            with open(openbox_log, "rb") as log:
                sys.stdout.write("openbox ended with status %d: %s\n" % (
                    openbox.returncode, log.read()[-2000:].decode("utf-8", "replace")))
        raise Failure("openbox did not start")

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()

    def start(self, args, log=None):
        """Starts a program on the desktop; what it prints goes to `log` when given."""
        err = open(log, "wb") if log else subprocess.DEVNULL
        process = subprocess.Popen(args, env=self.env, cwd=self.work,
                                   stdout=err, stderr=subprocess.STDOUT if log else err)
        if log:
            err.close()
        self.processes.append(process)
        return process

    def run(self, *args, check_ok=True):
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=30)
        if check_ok and result.returncode != 0:
            raise Failure(" ".join(args) + ": " + result.stderr.strip())
        return result.stdout

    @staticmethod
    def wait_for(probe, what, timeout=TIMEOUT):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = probe()
            if value:
                return value
            time.sleep(0.05)
        raise Failure("timed out: " + what)

    def active(self):
        out = self.run("xdotool", "getactivewindow", check_ok=False).strip()
        return int(out) if out.isdigit() else None

    def title(self, window):
        return self.run("xdotool", "getwindowname", str(window), check_ok=False).strip()

    def visible_windows(self):
        """The mapped windows, with their titles."""
        out = self.run("xdotool", "search", "--onlyvisible", "--name", "", check_ok=False)
        return [(int(w), self.title(w)) for w in out.split() if w.isdigit()]

    def active_titled(self, pattern, what):
        """Waits for a window whose whole title matches `pattern` to be the active one. One
        that is shown but not given the focus (a loaded window manager has been seen to leave
        it behind) is activated, once a second at the most."""
        last_push = [time.monotonic()]

        def probe():
            window = self.active()
            if window is not None and re.fullmatch(pattern, self.title(window)):
                return window
            if time.monotonic() - last_push[0] >= 1.0:
                last_push[0] = time.monotonic()
                for shown, title in self.visible_windows():
                    if shown != window and re.fullmatch(pattern, title):
                        print("activating %r: %r had the focus" % (
                            title, self.title(window) if window is not None else None))
                        self.run("xdotool", "windowactivate", str(shown), check_ok=False)
                        break
            return None
        return self.wait_for(probe, what)

    def describe(self):
        """What the screen shows, for a failure's report."""
        window = self.active()
        lines = ["active window: %r" % (self.title(window) if window is not None else None)]
        lines += ["shown: %d %r" % shown for shown in self.visible_windows()]
        return "\n".join(lines)

    def key(self, *keys):
        self.run("xdotool", "key", "--clearmodifiers", *keys)

    def type(self, text):
        self.run("xdotool", "type", "--clearmodifiers", "--delay", "2", text)

    def click(self, x, y):
        self.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")

    def origin(self, window):
        """The screen place of the window's top left pixel (xdotool's counts the frame twice)."""
        out = self.run("xwininfo", "-id", str(window))
        x = re.search(r"Absolute upper-left X: +(-?\d+)", out).group(1)
        y = re.search(r"Absolute upper-left Y: +(-?\d+)", out).group(1)
        return int(x), int(y)

    def screenshot(self, window, path):
        self.run("import", "-window", str(window), path)

    def pixels(self, window):
        """The window's picture: (width, height, rgb bytes)."""
        data = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=self.env,
                              capture_output=True, timeout=30, check=True).stdout
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        width, height = int(fields[1]), int(fields[2])
        return width, height, data[pos + 1:]

    def clipboard(self):
        return self.run("xclip", "-o", "-selection", "clipboard", check_ok=False)

    def set_clipboard(self, text):
        # xclip stays to serve the text until another program takes the clipboard.
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text, text=True,
                       env=self.env, timeout=30, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def allowed_actions(self, window):
        return self.run("xprop", "-id", str(window), "_NET_WM_ALLOWED_ACTIONS")


def menu_items(desktop, window, row):
    """The x centres of the items of menu row `row` (0 or 1) in window coordinates, and the row's
    y centre: runs of text separated by wider gaps than words are."""
    width, height, rgb = desktop.pixels(window)
    row_height = 18
    top = row * row_height + 2
    inked = []
    for x in range(2, width - 2):
        dark = False
        for y in range(top, top + row_height - 4):
            i = (y * width + x) * 3
            if sum(rgb[i:i + 3]) < 300:
                dark = True
                break
        inked.append(dark)
    items = []
    start = None
    gap = 0
    for x, dark in enumerate(inked + [False] * 12):
        if dark:
            if start is None:
                start = x
            gap = 0
            last = x
        elif start is not None:
            gap += 1
            if gap > 9:
                items.append(2 + (start + last) // 2)
                start = None
    return items, top + (row_height - 4) // 2


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    # The program runs in a folder of its own: the paths given are read from here.
    gui, eptable, shots = (os.path.abspath(a) for a in sys.argv[1:])
    data = os.environ.get("EPT_SHARED_DATA_DIR") or os.path.join(
        os.path.dirname(__file__), "..", "..", "..", "..", "shared", "data")
    sample = os.path.join(data, "SUPROM39.A")
    if not os.path.isfile(sample):
        skip("the shared sample data is absent: " + data)
    for tool in ("Xvfb", "openbox", "xdotool", "xclip", "xprop", "xwininfo", "import"):
        if shutil.which(tool) is None:
            skip(tool + " is not installed (scripts/setup installs it)")
    os.makedirs(shots, exist_ok=True)

    with open(sample, "rb") as f:
        entry_lines = [l for l in re.split(rb"\r\n|\r|\n", f.read()) if l.startswith(b"=")]
    bad = []
    for number, line in enumerate(entry_lines, 1):
        address = line.split()[2][1:]
        if int(address, 16) > 0xFFFFF:
            bad.append(number)

    with tempfile.TemporaryDirectory(prefix="ept-gui-e2e-") as work:
        desktop = Desktop(work)
        try:
            run(desktop, gui, eptable, shots, work, sample, entry_lines, bad)
        except Failure:
            desktop.screenshot("root", os.path.join(shots, "e2e-failure.png"))
            print(desktop.describe())
            app_log = os.path.join(work, "eptable-gui.log")
            if os.path.exists(app_log):
                with open(app_log, "rb") as log:
                    print("eptable-gui printed: " +
                          log.read()[-3000:].decode("utf-8", "replace"))
            raise
        finally:
            desktop.close()
    print("PASS")
    return 0


def run(desktop, gui, eptable, shots, work, sample, entry_lines, bad):
    app_log = os.path.join(work, "eptable-gui.log")
    app = desktop.start([gui], log=app_log)
    main_window = desktop.active_titled("entry point table creator", "the main window")
    actions = desktop.allowed_actions(main_window)
    print("main window frame: " + actions.strip())
    check("_NET_WM_ACTION_CLOSE" in actions and "MAXIMIZE" not in actions,
          "the main window's frame: " + actions)
    x0, y0 = desktop.origin(main_window)
    row0, y_row0 = menu_items(desktop, main_window, 0)
    row1, y_row1 = menu_items(desktop, main_window, 1)
    check(len(row0) == 3 and len(row1) == 2, "menu rows %s and %s" % (row0, row1))
    load_list, save_table, shared = ((x0 + x, y0 + y_row0) for x in row0)
    save_list = (x0 + row1[1], y0 + y_row1)

    def file_dialog(where, name, title):
        desktop.click(*where)
        dialog = desktop.active_titled(title, "the file dialog")
        check(desktop.title(dialog) in ("Open", "Save As"), "a file dialog: " +
              desktop.title(dialog))
        time.sleep(0.3)  # the dialog gives its name field the focus once shown
        # The name field is read back through the clipboard before the dialog is accepted:
        # keys typed before it had the focus are lost. Alt+N ("File name:") gives it the focus.
        for attempt in range(4):
            if attempt:
                print("the file name field held %r: typed again" % typed)
                desktop.key("alt+n")
                time.sleep(0.3 * attempt)
            desktop.key("ctrl+a")
            desktop.type(name)
            time.sleep(0.2)
            desktop.key("ctrl+a", "ctrl+c")
            time.sleep(0.1)
            typed = desktop.clipboard()
            if typed == name:
                break
        check(typed == name, "the file dialog's name field holds %r" % typed)
        desktop.key("Return")

    def copy_text(box, what):
        """The box's message, copied with Ctrl+C after a click into its first line."""
        desktop.set_clipboard(UNCOPIED)
        x, y = desktop.origin(box)
        desktop.click(x + 90, y + 12)  # into the message's first line, which takes the focus
        desktop.key("ctrl+a", "ctrl+c")
        return desktop.wait_for(lambda: (lambda t: t if t and t != UNCOPIED else None)(
            desktop.clipboard()), what)

    def error_text():
        box = desktop.active_titled("eptable-gui", "the error box")
        return box, copy_text(box, "the copied error text")

    # Load the sample list; the first build names its bad lines.
    file_dialog(load_list, sample, NOT_MAIN)
    time.sleep(0.3)
    table = os.path.join(work, "suprom39.hp")
    file_dialog(save_table, table, NOT_MAIN)
    box, text = error_text()
    desktop.screenshot("root", os.path.join(shots, "e2e-bad-lines.png"))
    named = re.findall(r"Line (\d+): ", text)
    check([int(n) for n in named] == bad[:20], "the lines named: %s" % named)
    more = re.search(r"and (\d+) more lines that cannot be read", text)
    check(more is not None and len(named) + int(more.group(1)) == len(bad) == 47,
          "the count of bad lines: " + text)
    check("Line 3864: ~NullMenuKey at 12F0F2: the address does not fit in 5 nibbles" in text,
          "the first line's message: " + text)
    print("first build: %d lines named, %s more" % (len(named), more.group(1)))

    # Each failed build selects the first bad line left; Delete takes it out.
    for k, number in enumerate(bad):
        desktop.key("Return")  # closes the error box
        desktop.wait_for(lambda: desktop.active() == main_window, "the main window again")
        desktop.key("Delete")
        if k + 1 == len(bad):
            break
        file_dialog(save_table, table, NOT_MAIN)
        _, text = error_text()
        first = re.search(r"Line (\d+): ", text)
        check(first is not None and int(first.group(1)) == bad[k + 1] - (k + 1),
              "after %d deletions the first bad line: %s" % (k + 1, text.splitlines()[:4]))

    fixed = os.path.join(work, "fixed.a")
    file_dialog(save_list, fixed, NOT_MAIN)
    time.sleep(0.5)
    with open(fixed, "rb") as f:
        saved = f.read()
    expected = b"".join(l + b"\r\n" for i, l in enumerate(entry_lines, 1) if i not in bad)
    check(saved == expected, "the saved list differs from the list without its bad lines")

    # "keep the first name", then one build: the information and the summary only.
    desktop.click(*shared)
    time.sleep(0.5)
    desktop.screenshot("root", os.path.join(shots, "e2e-shared-addresses-menu.png"))
    desktop.key("Down", "Down", "Return")
    file_dialog(save_table, table, NOT_MAIN)
    desktop.active_titled("information", "the information box")
    desktop.key("Return")
    summary = copy_text(desktop.active_titled("sumary", "the summary box"), "the summary text")
    desktop.key("Return")
    desktop.wait_for(lambda: os.path.exists(table), "the table file")
    time.sleep(0.5)
    desktop.screenshot("root", os.path.join(shots, "e2e-built-window.png"))
    check(desktop.title(main_window) == "write crc index", "caption " + desktop.title(main_window))
    check("5018 : entries" in summary, "summary: " + summary)

    reference = os.path.join(work, "cli.hp")
    subprocess.run([eptable, "build", "--pick", "first", "-q", fixed, "-o", reference],
                   check=True)
    with open(table, "rb") as a, open(reference, "rb") as b:
        check(a.read() == b.read(), "the window's table differs from eptable build --pick first")
    print("table identical to eptable build --pick first: %d bytes" % os.path.getsize(table))

    desktop.run("xdotool", "windowactivate", "--sync", str(main_window), check_ok=False)
    desktop.key("alt+F4")
    desktop.wait_for(lambda: app.poll() is not None, "the program's end")
    if app.returncode != 0:
        with open(app_log, "rb") as log:
            sys.stdout.write(log.read()[-4000:].decode("utf-8", "replace"))
    check(app.returncode == 0, "exit status %d" % app.returncode)


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print("FAIL: %s" % failure)
        sys.exit(1)
