"""The driver helper (driver.exe) run in a suite's prefix, and what its answers
are read into."""

import os
import re
import subprocess
import tempfile

from harness_base import EXE_NAME, HELPERS_DIR, LIBRARY_CLASS, MAIN_CLASS, log, scaled, wait_until
from harness_wine import run_wine



class DriverError(RuntimeError):
    """driver.exe itself failed (Wine did not run it, it crashed, timed out or was
    misused): its answer says nothing about the program."""


def _unescape(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "r": "\r"}.get(m.group(1), m.group(1)), text)


class Dialog:
    def __init__(self, fields):
        self.hwnd = fields.get("hwnd", [""])[0]
        self.caption = _unescape(fields.get("caption", [""])[0])
        self.texts = [_unescape(t) for t in fields.get("text", [])]
        self.buttons = {}
        for button in fields.get("button", []):
            ident, _, caption = button.partition(":")
            self.buttons[int(ident)] = _unescape(caption)

    @property
    def text(self):
        return "\n".join(t for t in self.texts if t)

    def __repr__(self):
        return f"Dialog(caption={self.caption!r}, text={self.text!r}, buttons={self.buttons})"


class WindowState:
    def __init__(self, fields):
        self.fields = fields
        self.hwnd = fields.get("hwnd")
        self.visible = fields.get("visible") == "1"
        self.topmost = fields.get("topmost") == "1"
        self.toolwindow = fields.get("toolwindow") == "1"
        self.exstyle = int(fields.get("exstyle", "0"), 16)
        self.rect = tuple(int(v) for v in fields.get("rect", "0,0,0,0").split(","))
        self.client = tuple(int(v) for v in fields.get("client", "0,0,0,0").split(","))
        self.dpi = int(fields.get("dpi", "96") or 96)
        self.title = _unescape(fields.get("title", ""))

    @property
    def width(self):
        return self.rect[2] - self.rect[0]

    @property
    def height(self):
        return self.rect[3] - self.rect[1]

    def __repr__(self):
        return f"WindowState({self.fields})"


class Driver:
    """Runs driver.exe in the suite's prefix; every call is logged for the artifacts."""

    def __init__(self, prefix):
        self.prefix = prefix
        self.exe = HELPERS_DIR / "driver.exe"
        self.history = []
        # Runs tried again, with why: the running test points this at its own
        # list of retries, which its report lists.
        self.retries = []

    def run(self, *args, timeout=60):
        # Now and then Wine's launcher drops a start: exit status 1 with nothing
        # printed, where the driver always says why it fails. That start ran no
        # command, so it is run once more.
        for last_try in (False, True):
            status, out, err = run_wine(["wine", str(self.exe), *map(str, args)], self.prefix.env,
                                        scaled(timeout) + 30)
            rc = -1 if status is None else status
            self.history.append(f"$ driver {' '.join(map(str, args))}\n{out}{err}[rc={rc}]\n")
            if last_try or rc != 1 or out.strip() or err.strip():
                return rc, out
            why = f"driver {' '.join(map(str, args))} ended with exit status 1, printing nothing; run again"
            self.retries.append(why)
            log(f"harness: RETRY {why}")

    def watch_pointer(self, x, y, move, timeout=30):
        """Runs move(), which puts the X pointer at (x, y), while watch-pointer
        hooks the mouse, and returns once the platform's input has carried a move
        to (x, y): the window there has the move in its input before anything sent
        afterwards. Raises TimeoutError when no such move comes."""
        args = ["watch-pointer", x, y, int(scaled(timeout) * 1000)]
        for last_try in (False, True):
            with tempfile.TemporaryFile() as out:
                def said():
                    return os.pread(out.fileno(), 1 << 16, 0).decode("utf-8", errors="replace").replace("\r\n", "\n")

                process = subprocess.Popen(["wine", str(self.exe), *map(str, args)], env=self.prefix.env,
                                           stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
                try:
                    wait_until(lambda: "ready=1" in said() or process.poll() is not None, 60, interval=0.05,
                               what="watch-pointer to hook the mouse")
                    if "ready=1" in said():
                        move()
                    rc = process.wait(timeout=scaled(timeout) + 30)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
                text = said()
            self.history.append(f"$ driver {' '.join(map(str, args))}\n{text}[rc={rc}]\n")
            if rc == 0:
                return self._fields(text)
            if rc == 1 and "error=timed out" in text:
                raise TimeoutError(f"the platform's input carried no pointer move to ({x}, {y}): {text.strip()}")
            if last_try or rc != 1 or text.strip():
                raise DriverError(f"driver {' '.join(map(str, args))} failed with status {rc}: {text.strip()[-500:]}")
            why = f"driver {' '.join(map(str, args))} ended with exit status 1, printing nothing; run again"
            self.retries.append(why)
            log(f"harness: RETRY {why}")

    def query(self, *args, absent, timeout=60):
        """Runs a command that answers "not there" with exit status 1 and the line
        absent; returns (found, output). Any other failure raises DriverError, so
        a driver that did not run never reads as "nothing there"."""
        rc, out = self.run(*args, timeout=timeout)
        if rc == 0:
            return True, out
        if rc == 1 and any(line.startswith(absent) for line in out.splitlines()):
            return False, out
        raise DriverError(f"driver {' '.join(map(str, args))} failed with status {rc}: {out.strip()[-500:]}")

    @staticmethod
    def _fields(out):
        fields = {}
        for line in out.splitlines():
            key, sep, value = line.partition("=")
            if sep:
                fields[key] = value
        return fields

    @staticmethod
    def _blocks(out):
        blocks, current = [], {}
        for line in out.splitlines():
            if not line.strip():
                if current:
                    blocks.append(current)
                current = {}
                continue
            key, sep, value = line.partition("=")
            if sep:
                current.setdefault(key, []).append(value)
        if current:
            blocks.append(current)
        return blocks

    def window(self, cls=MAIN_CLASS):
        """The state of the first top-level window of the class, or None when there is none."""
        found, out = self.query("window", cls, absent="error=no window of class")
        return WindowState(self._fields(out)) if found else None

    def wait_window(self, cls=MAIN_CLASS, state="--visible", timeout=60):
        found, out = self.query("wait-window", cls, state, int(scaled(timeout) * 1000), timeout=timeout,
                                absent="error=timed out")
        if not found:
            raise TimeoutError(f"window of class {cls!r} not {state.lstrip('-')} within {scaled(timeout):.0f} s")
        return WindowState(self._fields(out)) if state != "--gone" else None

    def wait_screen(self, size, timeout=30):
        """Waits until Wine gives the primary screen that (width, height)."""
        found, out = self.query("wait-screen", *size, int(scaled(timeout) * 1000), timeout=timeout,
                                absent="error=the screen is still")
        if not found:
            raise TimeoutError(f"Wine does not give the screen size {size}: {out.strip()}")

    def windows_of_class(self, cls, visible=True):
        """Top-level windows of a class in any process: dicts of hwnd, pid, visible,
        style (int), rect (tuple) and title."""
        _, out = self.query("find-class", cls, *(["--visible"] if visible else []), absent="count=0")
        found = []
        for line in out.splitlines():
            if not line.startswith("window="):
                continue
            head, _, title = line.partition(" title=")
            fields = dict(part.split("=", 1) for part in head.split())
            found.append({"hwnd": fields["window"], "pid": int(fields["pid"]), "visible": fields["visible"] == "1",
                          "style": int(fields["style"], 16),
                          "rect": tuple(int(v) for v in fields["rect"].split(",")), "title": _unescape(title)})
        return found

    def dialogs(self, exe=EXE_NAME):
        """The visible dialogs (#32770) of processes named exe; [] only when the driver says there are none."""
        _, out = self.query("dialogs", exe, absent="count=0")
        return [Dialog(b) for b in self._blocks(out) if "hwnd" in b]

    def wait_dialog(self, exe=EXE_NAME, timeout=60):
        found, out = self.query("wait-dialog", exe, int(scaled(timeout) * 1000), timeout=timeout,
                                absent="error=timed out")
        if not found:
            raise TimeoutError(f"no message box of {exe} within {scaled(timeout):.0f} s")
        return [Dialog(b) for b in self._blocks(out) if "hwnd" in b]

    def press(self, target, button):
        rc, out = self.run("press", target, button)
        if rc != 0:
            raise RuntimeError(f"cannot press {button!r} in {target}: {out.strip()}")

    def key(self, combo, *flags):
        rc, out = self.run("key", *flags, combo)
        if rc != 0:
            raise RuntimeError(f"SendInput of {combo} failed: {out.strip()}")

    def post(self, msg, wparam=0, lparam=0, cls=MAIN_CLASS):
        rc, out = self.run("post", cls, msg, wparam, lparam)
        if rc != 0:
            raise RuntimeError(f"cannot post {msg} to {cls!r}: {out.strip()}")

    def click(self, x, y, count=1):
        """count left clicks at (x, y) through SendInput, stamped as they are queued."""
        rc, out = self.run("click", x, y, count)
        if rc != 0:
            raise RuntimeError(f"cannot click at {x}, {y}: {out.strip()}")

    def drag(self, x1, y1, x2, y2, steps=8):
        """A left-button drag through SendInput from (x1, y1) to (x2, y2) in steps."""
        rc, out = self.run("drag", x1, y1, x2, y2, steps)
        if rc != 0:
            raise RuntimeError(f"cannot drag from {x1}, {y1} to {x2}, {y2}: {out.strip()}")

    def control_rect(self, dialog, ident):
        """The screen rectangle (left, top, right, bottom) of a dialog's control, shown or not."""
        rc, out = self.run("control-rect", dialog, ident)
        if rc != 0:
            raise RuntimeError(f"no control {ident} in {dialog}: {out.strip()}")
        return tuple(int(v) for v in self._fields(out)["rect"].split(","))

    def child_rect(self, cls, child_cls):
        """The screen rectangle (left, top, right, bottom) of the client area of the
        window's first visible child of that class."""
        rc, out = self.run("child-rect", cls, child_cls)
        if rc != 0:
            raise RuntimeError(f"no child {child_cls!r} in {cls!r}: {out.strip()}")
        return tuple(int(v) for v in self._fields(out)["client"].split(","))

    def hook_key(self, vk, release=False, cls=MAIN_CLASS):
        """Posts 1124 exactly as the hook library reports a key event."""
        rc, out = self.run("hook-key", vk, *(["--up"] if release else []), cls)
        if rc != 0:
            raise RuntimeError(f"cannot post the hook key {vk}: {out.strip()}")
        return int(self._fields(out)["lparam"], 16)

    def close(self, cls=MAIN_CLASS):
        rc, out = self.run("close", cls)
        if rc != 0:
            raise RuntimeError(f"cannot close {cls!r}: {out.strip()}")

    def move(self, x, y, cls=MAIN_CLASS):
        rc, out = self.run("move", cls, x, y)
        if rc != 0:
            raise RuntimeError(f"cannot move {cls!r}: {out.strip()}")
        return WindowState(self._fields(out))

    def focus(self, cls=MAIN_CLASS):
        return self.run("focus", cls)[0] == 0

    def launch_time(self, exe_windows_path, cls, quit_msg=16, timeout=60):
        rc, out = self.run("launch-time", exe_windows_path, cls, "--quit-msg", quit_msg,
                           "--timeout", int(scaled(timeout) * 1000), timeout=timeout + 15)
        fields = self._fields(out)
        if rc != 0 or "ms" not in fields:
            raise RuntimeError(f"launch-time of {exe_windows_path} failed: {out.strip()}")
        return float(fields["ms"])

    def toolbar(self, cls=MAIN_CLASS, index=0):
        """Visible buttons of the window's toolbar (index: 0 the first visible one): dicts of id, enabled, rect, text."""
        rc, out = self.run("toolbar", cls, index)
        if rc != 0:
            raise RuntimeError(f"no toolbar in {cls!r}: {out.strip()}")
        buttons = []
        for line in out.splitlines():
            if line.startswith("button="):
                _, ident, hidden, enabled, rect, text = line[len("button="):].split("|", 5)
                if hidden == "0":
                    buttons.append({"id": int(ident), "enabled": enabled == "1",
                                    "rect": tuple(int(v) for v in rect.split(",")),
                                    "text": _unescape(text).strip()})
        return buttons

    def list_view(self, cls=LIBRARY_CLASS):
        """The items of the window's list view, shown or hidden."""
        rc, out = self.run("listview", cls)
        if rc != 0:
            raise RuntimeError(f"no list view in {cls!r}: {out.strip()}")
        fields = self._fields(out)
        items = [ListItem(line[len("item="):]) for line in out.splitlines() if line.startswith("item=")]
        if len(items) != int(fields["count"]):
            raise RuntimeError(f"list view read incompletely: {out}")
        return items

    def select_items(self, indices, cls=LIBRARY_CLASS):
        rc, out = self.run("lv-select", cls, *indices)
        if rc != 0:
            raise RuntimeError(f"cannot select {indices} in {cls!r}: {out.strip()}")

    def status_bar(self, cls=LIBRARY_CLASS):
        """Texts of the status bar panels, in order."""
        rc, out = self.run("statusbar", cls)
        if rc != 0:
            raise RuntimeError(f"no status bar in {cls!r}: {out.strip()}")
        return [_unescape(line.split("|", 1)[1]) for line in out.splitlines() if line.startswith("panel=")]

    def set_text(self, dialog, ident, text):
        rc, out = self.run("set-text", dialog, ident, text)
        if rc != 0:
            raise RuntimeError(f"cannot set the text of control {ident}: {out.strip()}")

    def get_text(self, dialog, ident):
        rc, out = self.run("get-text", dialog, ident)
        if rc != 0:
            raise RuntimeError(f"cannot read the text of control {ident}: {out.strip()}")
        return _unescape(self._fields(out)["text"])

    def combo_select(self, dialog, ident, index):
        rc, out = self.run("combo-select", dialog, ident, index)
        if rc != 0:
            raise RuntimeError(f"cannot choose entry {index} of combo box {ident}: {out.strip()}")

    def menu_choose(self, index, exe=EXE_NAME, timeout=30):
        """Picks an item of the pop-up menu the program has open, once it is open."""
        wait_until(lambda: self.run("menu-choose", exe, index)[0] == 0, timeout, interval=0.2,
                   what="an open pop-up menu")

    def key_cycle(self, key, cls=MAIN_CLASS, timeout=60):
        """Sends a key and waits for the window to hide and show again, as it does
        round a capture command; returns the driver's times."""
        rc, out = self.run("key-cycle", key, cls, int(scaled(timeout) * 1000), timeout=timeout)
        if rc != 0:
            raise TimeoutError(f"{cls!r} did not hide and show again after {key}: {out.strip()}")
        return {k: float(v) for k, v in self._fields(out).items() if k.endswith("_ms")}

    def answer_time(self, key, cls=MAIN_CLASS, timeout=60):
        """Presses key, waits for the window to hide, and returns the milliseconds the
        window then took to answer a sent message."""
        rc, out = self.run("answer-time", key, cls, int(scaled(timeout) * 1000), timeout=timeout + 15)
        fields = self._fields(out)
        if rc != 0 or "answer_ms" not in fields:
            raise RuntimeError(f"answer-time {key} {cls} failed: {out.strip()}")
        return float(fields["answer_ms"])

    def show_time(self, msg, wparam, lparam, target, sender=MAIN_CLASS, unix_pid=None, idle_ms=1500, timeout=600):
        """Posts a message and times the target window: visible, painted and, given
        the Linux process id of its program, that process idle; with its memory."""
        extra = ["--unix-pid", unix_pid] if unix_pid else []
        rc, out = self.run("show-time", sender, msg, wparam, lparam, target, *extra, "--idle", idle_ms,
                           "--timeout", int(timeout * 1000), timeout=timeout + 60)
        if rc != 0:
            raise RuntimeError(f"show-time failed: {out.strip()}")
        return {k: float(v) for k, v in self._fields(out).items()}


class ListItem:
    """A list view item as the driver reads it: caption and sub items in column order."""

    def __init__(self, line):
        parts = line.split("|")
        self.index = int(parts[0])
        self.selected = parts[1] == "1"
        self.texts = [_unescape(t) for t in parts[2:-1]]
        self.rect = tuple(int(v) for v in parts[-1].split(","))

    @property
    def caption(self):
        return self.texts[0]

    @property
    def path(self):
        return self.texts[4] if len(self.texts) > 4 else ""

    @property
    def name(self):
        return self.path.rsplit("\\", 1)[-1]

    @property
    def centre(self):
        left, top, right, bottom = self.rect
        return (left + right) // 2, (top + bottom) // 2

    def __repr__(self):
        return f"ListItem({self.index}, selected={self.selected}, {self.texts})"
