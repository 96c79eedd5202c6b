#!/usr/bin/env python3
"""The real eptable-gui on a real X server with a window manager, driven as a user drives it.

Under Xvfb and openbox, with xdotool for the keys: loads SUPROM39.A, checks it, takes its lines
out of range out in one step, saves the table asking for each shared address and answers "keep
the first name for the rest" at the first question; the table must be the bytes of `eptable build
--pick first` of the fixed list. It counts the user's actions and the dialogs. Then every other
command by keys alone, and a second program beside the first. Screenshots go to the screenshot
folder.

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
FILE_DIALOG = "Open|Save As"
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
        # What the program keeps for its next run goes into the scratch home, not the user's.
        self.env.pop("XDG_CONFIG_HOME", None)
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

    def shown_menus(self, owner, top_below):
        """The menus that the window `owner` shows from its menu bar: each is a window of its own,
        mapped while it is open, that the window manager does not frame (override-redirect),
        transient for `owner`, with its top on the menu bar, above the screen's y `top_below` (a
        tooltip stands at the pointer). Qt types the window as a drop-down menu only the first
        time it makes one, so the type is no guide."""
        out = self.run("xdotool", "search", "--onlyvisible", "--class", "eptable-gui",
                       check_ok=False)
        menus = []
        for window in (int(w) for w in out.split() if w.isdigit()):
            if window == owner:
                continue
            info = self.run("xwininfo", "-id", str(window), check_ok=False)
            top = re.search(r"Absolute upper-left Y: +(-?\d+)", info)
            if ("Override Redirect State: yes" not in info or not top or
                    int(top.group(1)) >= top_below):
                continue
            transient = self.run("xprop", "-id", str(window), "WM_TRANSIENT_FOR", check_ok=False)
            if re.search(r"# 0x0*%x\b" % owner, transient):
                menus.append(window)
        return menus

    def clipboard(self):
        return self.run("xclip", "-o", "-selection", "clipboard", check_ok=False)

    def allowed_actions(self, window):
        return self.run("xprop", "-id", str(window), "_NET_WM_ALLOWED_ACTIONS")


def menu_items(desktop, window, row):
    """The x centres of the items of menu row `row` (0, 1 or 2) in window coordinates, and the row's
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


class Counter:
    """The user's actions (a key, a typed text, a click) and the dialogs that came up."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.actions = 0
        self.dialogs = 0

    def key(self, *keys):
        self.actions += 1
        self.desktop.key(*keys)

    def type(self, text):
        self.actions += 1
        self.desktop.type(text)

    def click(self, x, y):
        self.actions += 1
        self.desktop.click(x, y)

    def dialog(self, pattern, what):
        self.dialogs += 1
        return self.desktop.active_titled(pattern, what)


def run(desktop, gui, eptable, shots, work, sample, entry_lines, bad):
    app_log = os.path.join(work, "eptable-gui.log")
    app = desktop.start([gui], log=app_log)
    main_window = desktop.active_titled("entry point table creator", "the main window")
    actions = desktop.allowed_actions(main_window)
    print("main window frame: " + actions.strip())
    check("_NET_WM_ACTION_CLOSE" in actions and "MAXIMIZE" not in actions,
          "the main window's frame: " + actions)
    x0, y0 = desktop.origin(main_window)
    row0, _ = menu_items(desktop, main_window, 0)
    row1, _ = menu_items(desktop, main_window, 1)
    row2, _ = menu_items(desktop, main_window, 2)
    # Three rows, each item whole: a row too narrow for its items would end in "»".
    check(len(row0) == 3 and len(row1) == 4 and len(row2) == 2,
          "menu rows %s, %s and %s" % (row0, row1, row2))
    desktop.screenshot(main_window, os.path.join(shots, "e2e-start-scale1.png"))
    user = Counter(desktop)

    def file_dialog(keys, name, title):
        """Opens a file dialog by `keys`, types `name` and accepts it."""
        user.key(keys)
        dialog = user.dialog(title, "the file dialog")
        time.sleep(0.3)  # the dialog gives its name field the focus once shown
        # The name field is read back through the clipboard before the dialog is accepted:
        # keys typed before it had the focus are lost. Alt+N ("File name:") gives it the focus.
        # Only the first typing counts as the user's.
        for attempt in range(4):
            if attempt:
                print("the file name field held %r: typed again" % typed)
                desktop.key("alt+n")
                time.sleep(0.3 * attempt)
            desktop.key("ctrl+a")
            if attempt:
                desktop.type(name)
            else:
                user.type(name)
            time.sleep(0.2)
            desktop.key("ctrl+a", "ctrl+c")
            time.sleep(0.1)
            typed = desktop.clipboard()
            if typed == name:
                break
        check(typed == name, "the file dialog's name field holds %r" % typed)
        user.key("Return")

    def caught_up():
        """Waits until the program has answered a request made now, so that it has handled every
        event before it: a key sent at once after a dialog has closed has been seen to go
        nowhere (one in three, under load) although the window had the focus back. The program
        holds the clipboard from the first file dialog on (its file name was copied there), and
        reading the clipboard is such a request."""
        desktop.clipboard()

    def back_to_main(what):
        desktop.wait_for(lambda: desktop.active() == main_window, what)
        caught_up()

    # A menu opened from the bar's three rows of 18 pixels has its top on them.
    shown_menus = lambda: desktop.shown_menus(main_window, y0 + 3 * 18 + 20)

    def menu_item(menu_keys, item_key, what, shot=None):
        """Opens a menu by `menu_keys` (its mnemonic) and takes one of its items by `item_key`:
        the item's key goes once the menu is on the screen, and the next key once it is gone.
        A loaded program opens its menu late, and a key that comes before goes elsewhere."""
        caught_up()
        user.key(menu_keys)
        menu = desktop.wait_for(lambda: (shown_menus() or [None])[0],
                                "the %s menu after %s" % (what, menu_keys))
        if shot:
            # Drawn: the items' text is on it.
            desktop.wait_for(lambda: min(desktop.pixels(menu)[2]) < 80,
                             "the %s menu's items drawn" % what)
            desktop.screenshot("root", shot)
        user.key(item_key)
        desktop.wait_for(lambda: not shown_menus(),
                         "the %s menu closed by %s" % (what, item_key))

    # SUPROM39.A in a handful of actions: load it, check it, take its lines out of range out
    # in one step, save the table asking for each shared address, and settle them all at the
    # first question.
    file_dialog("ctrl+o", sample, FILE_DIALOG)
    back_to_main("the main window after loading")
    user.key("ctrl+k")
    listing = user.dialog("bad lines", "the listing of bad lines")
    time.sleep(0.3)
    desktop.screenshot(listing, os.path.join(shots, "e2e-bad-lines.png"))
    user.key("alt+r")
    back_to_main("the main window after the removal")
    table = os.path.join(work, "suprom39.hp")
    file_dialog("ctrl+s", table, FILE_DIALOG)
    chooser = user.dialog("Choose an entry", "the choose-entry dialog")
    time.sleep(0.3)
    desktop.screenshot(chooser, os.path.join(shots, "e2e-choose-entry.png"))
    desktop.screenshot("root", os.path.join(shots, "e2e-choose-entry-screen.png"))
    print("choose-entry frame: " + desktop.allowed_actions(chooser).strip())
    # A click on the disabled main window gives the dialog the focus back.
    desktop.click(x0 + 100, y0 + 200)
    time.sleep(0.5)
    desktop.wait_for(lambda: desktop.active() == chooser, "the dialog's focus back")
    user.key("alt+f")
    user.dialog("information", "the information box")
    user.key("Return")
    user.dialog("sumary", "the summary box")
    desktop.screenshot("root", os.path.join(shots, "e2e-summary.png"))
    user.key("Return")
    desktop.wait_for(lambda: os.path.exists(table), "the table file")
    back_to_main("the main window after the build")
    time.sleep(0.5)
    desktop.screenshot(main_window, os.path.join(shots, "e2e-built-window.png"))
    check(desktop.title(main_window) == "write crc index", "caption " + desktop.title(main_window))
    print("SUPROM39.A fixed and built: %d actions, %d dialogs" % (user.actions, user.dialogs))
    check(user.dialogs == 6, "%d dialogs" % user.dialogs)

    fixed = os.path.join(work, "fixed.a")
    expected = b"".join(l + b"\r\n" for i, l in enumerate(entry_lines, 1) if i not in bad)
    with open(fixed, "wb") as f:
        f.write(expected)
    reference = os.path.join(work, "cli.hp")
    subprocess.run([eptable, "build", "--pick", "first", "-q", fixed, "-o", reference],
                   check=True)
    with open(table, "rb") as a, open(reference, "rb") as b:
        check(a.read() == b.read(), "the window's table differs from eptable build --pick first")
    print("table identical to eptable build --pick first: %d bytes" % os.path.getsize(table))

    # Every other command by keys alone.
    keys = Counter(desktop)
    user = keys
    saved = os.path.join(work, "saved.a")
    file_dialog("ctrl+shift+s", saved, FILE_DIALOG)
    desktop.wait_for(lambda: os.path.exists(saved), "the saved list")
    time.sleep(0.3)
    with open(saved, "rb") as f:
        check(f.read() == expected, "the saved list differs from the list without its bad lines")
    back_to_main("the main window after saving the list")
    user.key("ctrl+f")
    user.dialog("find", "the find question")
    user.type("NullMenu")
    user.key("Return")
    back_to_main("the main window after find")
    user.key("ctrl+g")
    user.dialog("go to line", "the go-to-line question")
    user.type("100")
    user.key("Return")
    back_to_main("the main window after go to line")
    # Alt alone enters the menu bar with its first item highlighted, Right moves the highlight,
    # Escape leaves the bar.
    row = lambda: (lambda p: p[2][:3 * p[0] * 18])(desktop.pixels(main_window))
    before = row()
    user.key("Alt_L")
    first = desktop.wait_for(lambda: (lambda r: r if r != before else None)(row()),
                             "a highlight in the menu bar after Alt", timeout=10)
    desktop.screenshot(main_window, os.path.join(shots, "e2e-alt-menu.png"))
    user.key("Right")
    desktop.wait_for(lambda: row() not in (before, first), "the highlight moved by Right",
                     timeout=10)
    user.key("Escape")
    desktop.wait_for(lambda: row() == before, "the menu bar left by Escape", timeout=10)
    # The menus by their mnemonics: "keep the last name", then the HP 49 header, then a build.
    menu_item("alt+h", "l", "shared addresses",
              shot=os.path.join(shots, "e2e-shared-addresses-menu.png"))
    menu_item("alt+e", "9", "edit")
    table49 = os.path.join(work, "last49.hp")
    file_dialog("ctrl+s", table49, FILE_DIALOG)
    user.dialog("information", "the information box")
    user.key("Return")
    user.dialog("sumary", "the summary box")
    user.key("Return")
    desktop.wait_for(lambda: os.path.exists(table49), "the HP 49 table")
    back_to_main("the main window after the HP 49 build")
    reference49 = os.path.join(work, "cli49.hp")
    subprocess.run([eptable, "build", "--pick", "last", "--header", "49", "-q", saved, "-o",
                    reference49], check=True)
    time.sleep(0.3)
    with open(table49, "rb") as a, open(reference49, "rb") as b:
        check(a.read() == b.read(), "the HP 49 table differs from eptable build")
    file_dialog("ctrl+shift+o", table49, FILE_DIALOG)
    user.dialog("sumary", "the summary of the table read")
    user.key("Return")
    back_to_main("the main window after loading the table")
    # Ctrl+1 opens the latest recent file, the table just read, again.
    user.key("ctrl+1")
    user.dialog("sumary", "the summary of the recent table")
    user.key("Return")
    back_to_main("the main window after the recent table")
    # The choices file's dialog says what it is for; Escape leaves the rule as it was.
    menu_item("alt+h", "c", "shared addresses")
    user.dialog("Choose the file of names preferred at shared addresses", "the choices dialog")
    user.key("Escape")
    back_to_main("the main window after the choices dialog")
    # F1: the help page, which Enter closes.
    user.key("F1")
    help_page = user.dialog("help", "the help page")
    time.sleep(0.3)
    desktop.screenshot(help_page, os.path.join(shots, "e2e-help.png"))
    user.key("Return")
    back_to_main("the main window after the help page")
    # The about box through the help menu's mnemonics.
    menu_item("alt+p", "a", "help")
    about = user.dialog("about eptable-gui", "the about box")
    time.sleep(0.3)
    desktop.screenshot(about, os.path.join(shots, "e2e-about.png"))
    user.key("Return")
    back_to_main("the main window after the about box")
    print("every other command by keys: %d actions, %d dialogs" % (user.actions, user.dialogs))

    # A second program opens beside the first, not over it.
    second = desktop.start([gui], log=os.path.join(work, "second.log"))
    def second_window():
        for shown, title in desktop.visible_windows():
            if shown != main_window and title == "entry point table creator":
                return shown
        return None
    other = desktop.wait_for(second_window, "the second program's window")
    check(desktop.origin(other) != desktop.origin(main_window),
          "the second window stands on the first at %s" % (desktop.origin(other),))
    desktop.run("xdotool", "windowactivate", "--sync", str(other), check_ok=False)
    desktop.key("alt+F4")
    desktop.wait_for(lambda: second.poll() is not None, "the second program's end")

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
