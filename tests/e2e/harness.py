#!/usr/bin/env python3
"""End-to-end harness: the real ScreenCapture.exe under Wine on a private Xvfb display.

One base Wine prefix is built per Wine version and cached in the build folder;
every suite (test class) works in its own copy, with the program installed in
"C:\\Program Files\\Harrowmede\\Screen Capture". Tests drive the program with the
driver helper (SendInput, posted messages, window and dialog queries) and xdotool,
and check files, INI values, registry values and window state. Every wait polls
its condition with a generous time-out.

Run directly to run the suites:  python3 tests/e2e/harness.py [-k PATTERN] [--json FILE]
Environment: BUILD_DIR, DIST_DIR (as scripts/build.sh), HSC_E2E_TIMEOUT_SCALE
(multiplies every time-out), HSC_E2E_KEEP_PREFIX=1 (keep suite prefixes).
"""

import argparse
import contextlib
import fcntl
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
BUILD_DIR = Path(os.environ.get("BUILD_DIR") or REPO / "build").resolve()
DIST_DIR = Path(os.environ.get("DIST_DIR") or REPO / "dist").resolve()
HELPERS_DIR = BUILD_DIR / "win"
WORK_DIR = BUILD_DIR / "e2e"
ARTIFACTS_DIR = WORK_DIR / "artifacts"

MAIN_CLASS = "Harrowmede Screen Capture"
LIBRARY_CLASS = "HarrowmedeCaptureLibrary"
CHOOSER_CLASS = "HarrowmedeOutputChooser"
PATTERN_CLASS = "HarrowmedePattern"
APP_TITLE = "Harrowmede Screen Capture"
EXE_NAME = "ScreenCapture.exe"
HOOK_DLL = "CapHook.dll"
PROGRAM_FOLDER = r"C:\Program Files\Harrowmede\Screen Capture"
SETTINGS_FILES = ("Config.ini", "HotKey.ini", "Frame.ini", "Text.ini")

MSG_HOOK_KEY = 1124
MSG_HOOK_MOUSE = 1125
MSG_SHOW_TOOLBAR = 1126
MSG_QUIT = 1132
VK = {"F7": 0x76, "F8": 0x77, "F9": 0x78, "F10": 0x79, "F11": 0x7A, "F12": 0x7B, "ESC": 0x1B}
WM_COMMAND = 0x111
# Command numbers of the main window's buttons and menu items are 100 + the command.
TOOLS_COMMAND_ID = 106
# Message box buttons.
IDOK, IDCANCEL, IDYES, IDNO = 1, 2, 6, 7

SCREEN = (1280, 800)
TIMEOUT_SCALE = float(os.environ.get("HSC_E2E_TIMEOUT_SCALE", "1") or 1)
# Bumped when the way the base prefix is made changes, so old caches are not reused.
BASE_RECIPE = 1


def scaled(seconds):
    return seconds * TIMEOUT_SCALE


def log(text):
    print(text, file=sys.stderr, flush=True)


def wait_until(condition, timeout, interval=0.1, what="condition"):
    """Polls condition() until it returns a true value, which is returned."""
    deadline = time.monotonic() + scaled(timeout)
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"timed out after {scaled(timeout):.0f} s waiting for {what}")
        time.sleep(interval)


# --- X display ---------------------------------------------------------------


class Display:
    """A private Xvfb display, 1280x800x24 unless told, on the first free display number."""

    def __init__(self, first=100, last=299, size=SCREEN):
        self.first, self.last = first, last
        self.size = tuple(size)
        self.number = None
        self.process = None
        self.log_path = None

    @property
    def name(self):
        return f":{self.number}"

    @staticmethod
    def _free(n):
        return not Path(f"/tmp/.X{n}-lock").exists() and not Path(f"/tmp/.X11-unix/X{n}").exists()

    def start(self):
        WORK_DIR.mkdir(parents=True, exist_ok=True)
        for n in range(self.first, self.last + 1):
            if not self._free(n):
                continue
            self.log_path = WORK_DIR / f"xvfb-{n}.log"
            with open(self.log_path, "wb") as out:
                process = subprocess.Popen(
                    ["Xvfb", f":{n}", "-screen", "0", f"{self.size[0]}x{self.size[1]}x24", "-nolisten", "tcp"],
                    stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
            socket = Path(f"/tmp/.X11-unix/X{n}")
            deadline = time.monotonic() + scaled(20)
            while process.poll() is None and not socket.exists() and time.monotonic() < deadline:
                time.sleep(0.05)
            if process.poll() is None and socket.exists():
                self.number, self.process = n, process
                return self
            # Lost a race for this number, or Xvfb failed: try the next one.
            with contextlib.suppress(ProcessLookupError):
                process.kill()
            process.wait()
        raise RuntimeError(f"no free X display in :{self.first}..:{self.last}")

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def env(self):
        return {"DISPLAY": self.name}

    def screenshot(self, path):
        result = subprocess.run(["/usr/bin/import", "-display", self.name, "-window", "root", str(path)],
                                capture_output=True, timeout=60)
        return result.returncode == 0 and Path(path).exists()

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env={**os.environ, **self.env()},
                              capture_output=True, text=True, timeout=60)

    def pointer(self):
        shape = self.xdotool("getmouselocation", "--shell").stdout
        values = dict(line.split("=", 1) for line in shape.splitlines() if "=" in line)
        return int(values.get("X", -1)), int(values.get("Y", -1))

    def move(self, x, y):
        # "mousemove --sync" waits for the pointer to move, which it never does
        # when it is there already.
        if self.pointer() != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, button=1):
        self.move(x, y)
        return self.xdotool("click", button)

    def park_pointer(self):
        """Moves the pointer to a corner where no window of the program is."""
        self.xdotool("mousemove", self.size[0] - 1, self.size[1] - 1)

    def window_rect(self, title):
        """(left, top, right, bottom) of the first visible X window of that title,
        or None: for windows of Wine itself, such as "Wine System Tray"."""
        found = self.xdotool("search", "--onlyvisible", "--name", f"^{re.escape(title)}$")
        for window in found.stdout.split():
            shape = self.xdotool("getwindowgeometry", "--shell", window)
            values = dict(line.split("=", 1) for line in shape.stdout.splitlines() if "=" in line)
            if {"X", "Y", "WIDTH", "HEIGHT"} <= values.keys():
                x, y = int(values["X"]), int(values["Y"])
                return x, y, x + int(values["WIDTH"]), y + int(values["HEIGHT"])
        return None


# --- Wine prefixes -------------------------------------------------------------


def wine_env(prefix, display):
    env = dict(os.environ)
    for name in ("WINESERVER", "WINELOADER", "WINEDLLPATH"):
        env.pop(name, None)
    env.update({
        "WINEPREFIX": str(prefix),
        "WINEARCH": "win64",
        "WINEDEBUG": "-all",
        # No Mono or Gecko install prompts.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
        "DISPLAY": display.name,
    })
    return env


def run_wine(command, env, timeout, cwd=None):
    """Runs a Wine command; returns (exit status or None after a time-out, stdout,
    stderr). Output goes through files, not pipes: Wine's background processes
    (services, explorer) inherit the output handles of the process that starts
    them and would keep a pipe open long after the command ends."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        try:
            status = subprocess.run(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                    timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            status = None
        texts = []
        for f in (out, err):
            f.seek(0)
            texts.append(f.read().decode("utf-8", errors="replace").replace("\r\n", "\n"))
        return status, texts[0], texts[1]


def wine_version():
    result = subprocess.run(["wine", "--version"], capture_output=True, text=True, timeout=60)
    return result.stdout.strip() or "unknown"


def _slug(text):
    return re.sub(r"[^A-Za-z0-9.]+", "-", text).strip("-")


def wineserver_kill(prefix):
    env = dict(os.environ, WINEPREFIX=str(prefix))
    run_wine(["wineserver", "-k"], env, 60)
    run_wine(["wineserver", "-w"], env, 60)


def base_prefix(display):
    """The cached base prefix for this Wine version, made when missing.

    A lock keeps two runs from making it at once; it is built in a temporary
    folder and renamed, so an interrupted build leaves nothing half made."""
    root = BUILD_DIR / "wine"
    root.mkdir(parents=True, exist_ok=True)
    base = root / f"base-{_slug(wine_version())}-r{BASE_RECIPE}"
    with open(root / "base.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if (base / ".hsc-ready").exists():
            return base
        for old in root.glob("base-*"):
            if old.is_dir():
                shutil.rmtree(old, ignore_errors=True)
        temp = root / f"tmp-{os.getpid()}"
        shutil.rmtree(temp, ignore_errors=True)
        log(f"harness: making the base Wine prefix in {base} (once per Wine version)")
        env = wine_env(temp, display)
        started = time.monotonic()
        try:
            status, out, err = run_wine(["wineboot", "-i"], env, scaled(600))
            if status != 0:
                raise RuntimeError(f"wineboot -i failed ({status}): {out}{err}")
            run_wine(["wineserver", "-w"], env, scaled(300))
            # Wine draws window frames itself, so title bars behave as on Windows.
            status, out, err = run_wine(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                                         "/t", "REG_SZ", "/d", "N", "/f"], env, scaled(300))
            if status != 0:
                raise RuntimeError(f"setting Managed=N failed ({status}): {out}{err}")
            # The registry reaches the files only when the server ends.
            run_wine(["wineserver", "-w"], env, scaled(300))
        except BaseException:
            wineserver_kill(temp)
            shutil.rmtree(temp, ignore_errors=True)
            raise
        (temp / ".hsc-ready").write_text(f"{wine_version()}\n")
        temp.rename(base)
        log(f"harness: base prefix ready in {time.monotonic() - started:.1f} s")
        return base


def remove_stale_prefixes():
    """Suite prefixes left by runs that were killed (named after their process id)."""
    for folder in (WORK_DIR / "prefixes").glob("*-*"):
        pid = folder.name.rsplit("-", 1)[1]
        if not pid.isdigit():
            continue
        try:
            os.kill(int(pid), 0)
            continue  # still running
        except ProcessLookupError:
            pass
        except PermissionError:
            continue
        wineserver_kill(folder)
        shutil.rmtree(folder, ignore_errors=True)


def copy_prefix(display, destination):
    """A private copy of the base prefix. A plain copy: hard links would let Wine's
    in-place writes (profile files, for one) reach the base; ext4 has no reflinks,
    and the kernel's copy of ~700 MB takes well under a second."""
    base = base_prefix(display)
    destination = Path(destination)
    if destination.exists():
        wineserver_kill(destination)
        shutil.rmtree(destination)
    destination.parent.mkdir(parents=True, exist_ok=True)
    # Shared lock: no run is rebuilding the base while it is copied, and no
    # wineserver runs on the base (it is only used while the exclusive lock is held).
    with open(BUILD_DIR / "wine" / "base.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_SH)
        subprocess.run(["cp", "-a", "--reflink=auto", str(base), str(destination)], check=True, timeout=scaled(600))
    return destination


# --- INI files -------------------------------------------------------------------


def _decode_ini(data):
    if data.startswith(b"\xff\xfe"):
        return data[2:].decode("utf-16-le", errors="replace"), "utf-16"
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8", errors="replace"), "utf-8-sig"
    # Without a mark the profile API reads the ANSI code page, 1252 under Wine here.
    return data.decode("cp1252", errors="replace"), "ansi"


def _encode_ini(text, encoding):
    if encoding == "utf-16":
        return b"\xff\xfe" + text.encode("utf-16-le")
    if encoding == "utf-8-sig":
        return b"\xef\xbb\xbf" + text.encode("utf-8")
    return text.encode("cp1252", errors="replace")


_SECTION = re.compile(r"^\s*\[([^\]]*)\]")


def read_ini(path):
    """{section: {key: value}} with lower-cased names, as the profile API reads:
    names compare without case, the first of two equal keys wins, and matching
    quotes round a value are dropped. A missing file reads as {}."""
    path = Path(path)
    if not path.exists():
        return {}
    text, _ = _decode_ini(path.read_bytes())
    sections, current = {}, None
    for line in text.splitlines():
        match = _SECTION.match(line)
        if match:
            current = sections.setdefault(match.group(1).strip().lower(), {})
            continue
        if current is None or "=" not in line or line.lstrip().startswith(";"):
            continue
        key, value = line.split("=", 1)
        key, value = key.strip().lower(), value.strip()
        if len(value) >= 2 and value[0] == value[-1] and value[0] in "\"'":
            value = value[1:-1]
        current.setdefault(key, value)
    return sections


def ini_value(path, section, key, default=None):
    return read_ini(path).get(section.lower(), {}).get(key.lower(), default)


def write_ini_value(path, section, key, value):
    """Sets (or, with value None, removes) one key, keeping the file's encoding and
    everything else in it, as WritePrivateProfileString does."""
    path = Path(path)
    if path.exists():
        text, encoding = _decode_ini(path.read_bytes())
    else:
        text, encoding = "", "ansi"
    lines = text.splitlines()
    start = end = None
    for i, line in enumerate(lines):
        match = _SECTION.match(line)
        if match:
            if start is not None:
                end = i
                break
            if match.group(1).strip().lower() == section.lower():
                start = i
    if start is not None and end is None:
        end = len(lines)
    new_line = None if value is None else f"{key}={value}"
    if start is None:
        if new_line is not None:
            if lines and lines[-1].strip():
                lines.append("")
            lines += [f"[{section}]", new_line]
    else:
        for i in range(start + 1, end):
            if "=" in lines[i] and lines[i].split("=", 1)[0].strip().lower() == key.lower():
                if new_line is None:
                    del lines[i]
                else:
                    lines[i] = new_line
                break
        else:
            if new_line is not None:
                # After the section's last non-blank line.
                at = end
                while at > start + 1 and not lines[at - 1].strip():
                    at -= 1
                lines.insert(at, new_line)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(_encode_ini("\r\n".join(lines) + "\r\n", encoding))


# --- pictures ------------------------------------------------------------------------


class Bmp:
    """A Windows bitmap file of 24 or 32 bits per pixel, read without a library."""

    def __init__(self, data):
        if data[:2] != b"BM" or len(data) < 54:
            raise ValueError("not a bitmap file")
        self.data = data
        self.offset = struct.unpack_from("<I", data, 10)[0]
        self.width, height = struct.unpack_from("<ii", data, 18)
        self.top_down = height < 0
        self.height = abs(height)
        self.bits = struct.unpack_from("<H", data, 28)[0]
        self.compression = struct.unpack_from("<I", data, 30)[0]
        if self.bits not in (24, 32) or self.compression != 0:
            raise ValueError(f"unsupported bitmap: {self.bits} bits, compression {self.compression}")
        self.step = self.bits // 8
        self.stride = (self.width * self.bits + 31) // 32 * 4
        if self.offset + self.stride * self.height > len(data):
            raise ValueError("bitmap file too short")

    def row(self, y):
        """Row y from the top, as stored: blue, green, red (and a fourth byte) per pixel."""
        stored = y if self.top_down else self.height - 1 - y
        start = self.offset + stored * self.stride
        return self.data[start:start + self.width * self.step]

    def pixel(self, x, y):
        row = self.row(y)
        b, g, r = row[x * self.step:x * self.step + 3]
        return r, g, b

    def rgb(self):
        """All pixels as red, green, blue bytes, rows from the top."""
        out = bytearray()
        for y in range(self.height):
            row = self.row(y)
            pixels = bytearray(self.width * 3)
            pixels[0::3] = row[2::self.step]
            pixels[1::3] = row[1::self.step]
            pixels[2::3] = row[0::self.step]
            out += pixels
        return bytes(out)


def read_bmp(path):
    return Bmp(Path(path).read_bytes())


def write_bmp(path, width, height, bits=24, colour=(255, 255, 255)):
    """A valid bottom-up bitmap file of one colour (red, green, blue)."""
    step = bits // 8
    stride = (width * bits + 31) // 32 * 4
    r, g, b = colour
    pixel = bytes([b, g, r, 0][:step])
    row = (pixel * width).ljust(stride, b"\0")
    image = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(image), 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(image), 3780, 3780, 0, 0)
    Path(path).parent.mkdir(parents=True, exist_ok=True)
    Path(path).write_bytes(header + image)


def pattern_pixel(x, y):
    """The colour pattern.exe shows at (x, y): red, green, blue."""
    return x & 255, y & 255, ((x >> 8) * 16 + (y >> 8)) & 255


def pattern_mismatches(bmp, exclude=(), region=None):
    """(count, first) of the pixels of the bitmap that differ from the pattern,
    inside region (left, top, right, bottom; default all) and outside every
    rectangle of exclude; first is (x, y, found, expected) or None."""
    left, top, right, bottom = region or (0, 0, bmp.width, bmp.height)
    reds = bytes(x & 255 for x in range(bmp.width))
    blues = {}
    count, first = 0, None
    for y in range(top, bottom):
        segments = [(left, right)]
        for ex_left, ex_top, ex_right, ex_bottom in exclude:
            if ex_top <= y < ex_bottom:
                segments = [piece for a, b in segments
                            for piece in ((a, min(b, ex_left)), (max(a, ex_right), b)) if piece[0] < piece[1]]
        row = bmp.row(y)
        if (y >> 8) not in blues:
            blues[y >> 8] = bytes(((x >> 8) * 16 + (y >> 8)) & 255 for x in range(bmp.width))
        green = bytes([y & 255]) * bmp.width
        step = bmp.step
        for a, b in segments:
            if (row[a * step + 2:b * step:step] == reds[a:b] and row[a * step + 1:b * step:step] == green[a:b]
                    and row[a * step:b * step:step] == blues[y >> 8][a:b]):
                continue
            for x in range(a, b):
                found = bmp.pixel(x, y)
                if found != pattern_pixel(x, y):
                    count += 1
                    if first is None:
                        first = (x, y, found, pattern_pixel(x, y))
    return count, first


def identify(path):
    """What ImageMagick decodes: dict of format, width, height, colours (unique)."""
    result = subprocess.run(["/usr/bin/identify", "-format", "%m %w %h %k\n", str(path)],
                            capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise AssertionError(f"identify cannot decode {path}: {result.stderr.strip()}")
    fmt, width, height, colours = result.stdout.splitlines()[0].split()
    return {"format": fmt, "width": int(width), "height": int(height), "colours": int(colours)}


def decode_rgb(path):
    """The pixels ImageMagick decodes, as red, green, blue bytes, rows from the top."""
    result = subprocess.run(["/usr/bin/convert", str(path), "-depth", "8", "rgb:-"], capture_output=True,
                            timeout=120)
    if result.returncode != 0:
        raise AssertionError(f"convert cannot decode {path}: {result.stderr.decode(errors='replace')}")
    return result.stdout


# --- the driver helper -----------------------------------------------------------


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

    def run(self, *args, timeout=60):
        status, out, err = run_wine(["wine", str(self.exe), *map(str, args)], self.prefix.env,
                                    scaled(timeout) + 30)
        rc = -1 if status is None else status
        self.history.append(f"$ driver {' '.join(map(str, args))}\n{out}{err}[rc={rc}]\n")
        return rc, out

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
        rc, out = self.run("window", cls)
        return WindowState(self._fields(out)) if rc == 0 else None

    def wait_window(self, cls=MAIN_CLASS, state="--visible", timeout=60):
        rc, out = self.run("wait-window", cls, state, int(scaled(timeout) * 1000), timeout=timeout)
        if rc != 0:
            raise TimeoutError(f"window of class {cls!r} not {state.lstrip('-')} within {scaled(timeout):.0f} s")
        return WindowState(self._fields(out)) if state != "--gone" else None

    def windows_of_class(self, cls, visible=True):
        """Top-level windows of a class in any process: dicts of hwnd, pid, visible,
        style (int), rect (tuple) and title."""
        rc, out = self.run("find-class", cls, *(["--visible"] if visible else []))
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
        rc, out = self.run("dialogs", exe)
        return [Dialog(b) for b in self._blocks(out) if "hwnd" in b]

    def wait_dialog(self, exe=EXE_NAME, timeout=60):
        rc, out = self.run("wait-dialog", exe, int(scaled(timeout) * 1000), timeout=timeout)
        if rc != 0:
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

    def toolbar(self, cls=MAIN_CLASS):
        """Visible buttons of the first toolbar of the window: dicts of id, rect, text."""
        rc, out = self.run("toolbar", cls)
        if rc != 0:
            raise RuntimeError(f"no toolbar in {cls!r}: {out.strip()}")
        buttons = []
        for line in out.splitlines():
            if line.startswith("button="):
                index, ident, hidden, rect, text = line[len("button="):].split("|", 4)
                if hidden == "0":
                    buttons.append({"id": int(ident), "rect": tuple(int(v) for v in rect.split(",")),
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


# --- a suite's prefix with the program installed --------------------------------------


class Prefix:
    def __init__(self, display, name):
        self.display = display
        self.path = copy_prefix(display, WORK_DIR / "prefixes" / f"{name}-{os.getpid()}")
        self.env = wine_env(self.path, display)
        self.driver = Driver(self)
        self._user = None

    # Folders, Linux side.
    @property
    def drive_c(self):
        return self.path / "drive_c"

    @property
    def program_dir(self):
        return self.drive_c / "Program Files" / "Harrowmede" / "Screen Capture"

    @property
    def wine_user(self):
        if self._user is None:
            users = [p.name for p in (self.drive_c / "users").iterdir() if p.is_dir() and p.name != "Public"]
            self._user = users[0]
        return self._user

    @property
    def user_data_dir(self):
        return self.drive_c / "users" / self.wine_user / "AppData" / "Local" / "Harrowmede" / "screen capture"

    def user_file(self, name):
        """A file of the user data folder, found without regard to case."""
        folder = self.user_data_dir
        if folder.is_dir():
            for entry in folder.iterdir():
                if entry.name.lower() == name.lower():
                    return entry
        return folder / name

    def install(self, without=()):
        """Lays the program folder out afresh from dist/, less the named files."""
        if not (DIST_DIR / EXE_NAME).exists():
            raise FileNotFoundError(f"{DIST_DIR / EXE_NAME} is missing: build first (scripts/build.sh)")
        shutil.rmtree(self.program_dir, ignore_errors=True)
        self.program_dir.mkdir(parents=True)
        skip = {name.lower() for name in without}
        for entry in DIST_DIR.iterdir():
            if entry.is_file() and entry.name.lower() not in skip:
                shutil.copy2(entry, self.program_dir / entry.name)

    def reset_user_data(self):
        shutil.rmtree(self.user_data_dir.parent, ignore_errors=True)

    def preset_ini(self, name, section, key, value):
        """Writes a value into a settings file of the user data folder before a start.
        The program's default file is laid there first, as the program would, so
        the other values stay the defaults."""
        target = self.user_file(name)
        if not target.exists():
            target.parent.mkdir(parents=True, exist_ok=True)
            default = self.program_dir / name
            if default.exists():
                shutil.copy2(default, target)
        write_ini_value(target, section, key, value)

    def ini(self, name, section, key, default=None):
        return ini_value(self.user_file(name), section, key, default)

    # Registry, through reg.exe in this prefix (the running server sees the values at once).
    def _reg(self, *args):
        status, out, err = run_wine(["wine", "reg", *args], self.env, scaled(120))
        return subprocess.CompletedProcess(args, -1 if status is None else status, out, err)

    def reg_query(self, key, name):
        """(type, value) of a value, or None when the key or value is missing.
        REG_DWORD values come back as int."""
        result = self._reg("query", key, "/v", name)
        if result.returncode != 0:
            return None
        for line in result.stdout.splitlines():
            parts = re.split(r"\s{4}", line.strip())
            if len(parts) >= 2 and parts[0].lower() == name.lower():
                kind = parts[1]
                data = parts[2] if len(parts) > 2 else ""
                if kind == "REG_DWORD":
                    return kind, int(data, 16)
                return kind, data
        return None

    def reg_key_exists(self, key):
        return self._reg("query", key).returncode == 0

    def reg_add(self, key, name=None, value=None, kind="REG_DWORD"):
        args = ["add", key, "/f"]
        if name is not None:
            args += ["/v", name, "/t", kind, "/d", str(value)]
        result = self._reg(*args)
        if result.returncode != 0:
            raise RuntimeError(f"reg add {key} {name} failed: {result.stdout}{result.stderr}")

    def reg_delete(self, key, name=None):
        args = ["delete", key, "/f"] + (["/v", name] if name is not None else [])
        self._reg(*args)

    def start(self, artifacts, name="app", env=None):
        """Starts the installed program as a user would: working folder = program folder.
        env: variables added to the prefix's environment for this process."""
        return App(self, artifacts, name, env)

    def windows_path(self, path):
        """The Windows path of a file inside drive_c."""
        return "C:\\" + "\\".join(Path(path).relative_to(self.drive_c).parts)

    def unix_pids(self, exe=EXE_NAME):
        """Linux process ids of the Wine processes of this prefix running exe."""
        found = []
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                environ = (entry / "environ").read_bytes().split(b"\0")
                command = (entry / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
            except OSError:
                continue
            if f"WINEPREFIX={self.path}".encode() in environ and exe.lower() in command.lower():
                found.append(int(entry.name))
        return found

    def reset_wine(self):
        """Ends every Wine process of the prefix, then starts a persistent server:
        processes started while a server is still coming up or going down can
        stall for a minute and more, and a warm server starts each one faster."""
        wineserver_kill(self.path)
        run_wine(["wineserver", "-p"], self.env, scaled(60))
        # Bring up the desktop and the services now rather than with the first test step.
        self.driver.run("find-class", "#32770")

    def remove(self):
        wineserver_kill(self.path)
        if os.environ.get("HSC_E2E_KEEP_PREFIX") != "1":
            shutil.rmtree(self.path, ignore_errors=True)


class App:
    """A running ScreenCapture.exe: its process, exit code and output files."""

    def __init__(self, prefix, artifacts, name, env=None, command=None):
        self.prefix = prefix
        artifacts.mkdir(parents=True, exist_ok=True)
        self.stdout_path = artifacts / f"{name}.stdout.txt"
        self.stderr_path = artifacts / f"{name}.stderr.txt"
        command = command or ["wine", PROGRAM_FOLDER + "\\" + EXE_NAME]
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(command, cwd=prefix.program_dir, env={**prefix.env, **(env or {})},
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=err)

    @property
    def running(self):
        return self.process.poll() is None

    @property
    def exit_code(self):
        return self.process.poll()

    def wait_exit(self, timeout=60):
        try:
            return self.process.wait(timeout=scaled(timeout))
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"{EXE_NAME} still running after {scaled(timeout):.0f} s") from None

    def stderr(self):
        return self.stderr_path.read_text(errors="replace") if self.stderr_path.exists() else ""

    def kill(self):
        if self.running:
            with contextlib.suppress(ProcessLookupError):
                self.process.send_signal(signal.SIGKILL)
            with contextlib.suppress(subprocess.TimeoutExpired):
                self.process.wait(timeout=30)


# --- the test case base ----------------------------------------------------------------


_display = None


def shared_display():
    """One display for the whole run, stopped at exit."""
    global _display
    if _display is None:
        _display = Display().start()
        import atexit
        atexit.register(_display.stop)
    return _display


class E2ETestCase(unittest.TestCase):
    """A suite: one prefix copy per test class. Each test starts with the program
    folder laid out afresh, no user data folder and no Wine process running."""

    prefix = None
    display = None

    @classmethod
    def setUpClass(cls):
        cls.display = shared_display()
        cls.prefix = Prefix(cls.display, cls.__name__)

    @classmethod
    def tearDownClass(cls):
        if cls.prefix:
            cls.prefix.remove()

    def setUp(self):
        self.prefix.reset_wine()
        self.prefix.reset_user_data()
        self.prefix.install()
        self.driver = self.prefix.driver
        self.driver.history.clear()
        self.artifacts = ARTIFACTS_DIR / self.id()
        shutil.rmtree(self.artifacts, ignore_errors=True)
        self.apps = []
        self.display.park_pointer()

    def tearDown(self):
        if self._failed():
            self.keep_artifacts()
        else:
            shutil.rmtree(self.artifacts, ignore_errors=True)
        for app in self.apps:
            app.kill()
        wineserver_kill(self.prefix.path)

    def _failed(self):
        """Whether this test has failed so far (tearDown runs before the outcome is
        final). Python 3.11 reports failures at once; older ones collect them."""
        outcome = self._outcome
        result = getattr(outcome, "result", None)
        if result is not None:
            for test, _ in list(result.failures) + list(result.errors):
                if test is self or getattr(test, "test_case", None) is self:
                    return True
        return any(exc_info for _, exc_info in getattr(outcome, "errors", []))

    def fresh_start(self):
        """For a table of cases in one test: no program running and no user data."""
        self.prefix.reset_wine()
        self.prefix.reset_user_data()

    def keep_artifacts(self, label=None):
        """Keeps the screen, the driver's log, the program's output and the user
        data folder of a failed test (or subtest: label), and prints where."""
        self.artifacts.mkdir(parents=True, exist_ok=True)
        shot = self.artifacts / (f"screen-{_slug(label)}.png" if label else "screen.png")
        self.display.screenshot(shot)
        (self.artifacts / "driver.log").write_text("".join(self.driver.history))
        if self.prefix.user_data_dir.exists():
            shutil.copytree(self.prefix.user_data_dir, self.artifacts / "user data", dirs_exist_ok=True,
                            ignore=shutil.ignore_patterns("*.bmp", "*.avi", "*.wav"))
        log(f"\n  artifacts of {self.id()}{' ' + label if label else ''}: {self.artifacts}")
        log(f"    screenshot: {shot}")
        for app in self.apps:
            log(f"    program stderr: {app.stderr_path}")

    @contextlib.contextmanager
    def subTest(self, msg=None, **params):
        """A subtest that keeps a screenshot at the moment it fails, while the
        program is still in the failing state."""
        context = super().subTest(msg, **params) if msg is not None else super().subTest(**params)
        with context:
            try:
                yield
            except unittest.SkipTest:
                raise
            except Exception:
                words = ([str(msg)] if msg is not None else []) + [f"{k}={v}" for k, v in params.items()]
                self.keep_artifacts(" ".join(words))
                raise

    # Helpers for the tests.
    def start_app(self, wait_visible=True, timeout=60, env=None):
        for last_try in (False, True):
            app = self.prefix.start(self.artifacts, f"app{len(self.apps) + 1}", env)
            self.apps.append(app)
            if not wait_visible or self.wait_main_window(app, timeout=timeout, launch_may_fail=not last_try):
                return app
            # Now and then Wine's launcher gives up at once; the program itself never
            # ends silently before its window shows. One more start tells them apart.
            print(f"harness: {EXE_NAME} ended at once with exit code {app.exit_code} and no output; "
                  "starting it again", file=sys.stderr, flush=True)

    def wait_main_window(self, app, timeout=60, launch_may_fail=False):
        """Waits for the toolbar to show and returns its state; fails at once if the
        program ends instead, or with launch_may_fail returns None when it ended
        with an error code and no output."""
        deadline = time.monotonic() + scaled(timeout)
        while True:
            state = self.driver.window()
            if state and state.visible:
                return state
            if not app.running:
                if launch_may_fail and app.exit_code != 0 and not app.stderr().strip():
                    return None
                self.fail(f"{EXE_NAME} ended with exit code {app.exit_code} before its window showed; "
                          f"stderr: {app.stderr()[-2000:]}")
            if time.monotonic() >= deadline:
                self.fail(f"no visible window of class {MAIN_CLASS!r} within {scaled(timeout):.0f} s; "
                          f"window: {state}; message boxes: {self.driver.dialogs()}")
            time.sleep(0.2)

    def quit_app(self, app, timeout=60):
        self.driver.post(MSG_QUIT)
        return app.wait_exit(timeout)

    def expect_box(self, text, caption=APP_TITLE, dismiss=True, timeout=60, startswith=False):
        """Waits for exactly one message box of the program with this text (or
        beginning with it) and closes it."""
        dialogs = self.driver.wait_dialog(timeout=timeout)
        self.assertEqual(len(dialogs), 1, f"expected one message box, found {dialogs}")
        box = dialogs[0]
        if startswith:
            self.assertTrue(box.text.startswith(text), f"message box {box}")
        else:
            self.assertEqual(box.text, text, f"message box {box}")
        if caption is not None:
            self.assertEqual(box.caption, caption, f"message box {box}")
        if dismiss:
            self.dismiss(box)
        return box

    def dismiss(self, box, timeout=30, button=None):
        button = button if button is not None else next(iter(box.buttons), 1)
        self.driver.press(box.hwnd, button)
        wait_until(lambda: not any(d.hwnd == box.hwnd for d in self.driver.dialogs()), timeout,
                   what="the message box to close")

    def wait_dialog_titled(self, caption, timeout=60):
        """The program's dialog (#32770) of that caption, once it is there."""
        return wait_until(lambda: next((d for d in self.driver.dialogs() if d.caption == caption), None), timeout,
                          interval=0.2, what=f"the {caption!r} dialog")

    # The pattern window, the captures and the capture library.
    def show_pattern(self):
        """Covers the screen with pattern.exe (below every other window)."""
        helper = App(self.prefix, self.artifacts, f"pattern{len(self.apps) + 1}",
                     command=["wine", str(HELPERS_DIR / "pattern.exe")])
        self.apps.append(helper)
        self.driver.wait_window(PATTERN_CLASS, "--visible")
        return helper

    @property
    def temp_dir(self):
        """The temporary capture folder (the default TempFolder)."""
        return self.prefix.user_data_dir / "Temp"

    def capture_names(self):
        """Names of the capture files, by number."""
        if not self.temp_dir.is_dir():
            return []
        names = [f.name for f in self.temp_dir.iterdir() if f.is_file() and f.suffix.lower() == ".bmp"]
        return sorted(names, key=lambda n: (len(n), n))

    def windows_capture_path(self, name):
        return self.prefix.windows_path(self.temp_dir / name)

    def preset_captures(self, names, width=4, height=3):
        """Small valid capture files in the temporary folder before a start."""
        for i, name in enumerate(names):
            write_bmp(self.temp_dir / name, width, height, colour=(40 * i % 256, 80, 160))

    def wait_file(self, path, timeout=60):
        path = Path(path)
        wait_until(lambda: path.is_file() and path.stat().st_size > 0, timeout, what=f"{path}")
        return path

    def capture_full_screen(self):
        """F12, as a user presses it; returns when the toolbar is back (the
        command has ended). Needs ShowToolsBar set, as it is by default."""
        return self.driver.key_cycle("F12", MAIN_CLASS)

    def click_button(self, caption, cls=MAIN_CLASS, arrow=False):
        """Clicks a toolbar button of the window, or the arrow of a drop-down button."""
        buttons = self.driver.toolbar(cls)
        button = next((b for b in buttons if b["text"] == caption), None)
        self.assertIsNotNone(button, f"no button {caption!r} in {cls!r}: {buttons}")
        left, top, right, bottom = button["rect"]
        # Left of the middle: clear of the arrow part of a drop-down button.
        x = right - 4 if arrow else left + (right - left) * 2 // 5
        self.display.click(x, (top + bottom) // 2)

    def open_library(self):
        """Tools on the toolbar: the library shows; returns its items."""
        self.click_button("Tools")
        self.driver.wait_window(LIBRARY_CLASS, "--visible")
        return self.driver.list_view()

    def click_item(self, item, double=False):
        """Clicks a list item of the library, which makes it the current capture."""
        x, y = item.centre
        if double:
            # Wine stamps X clicks when the program reads them, so a slow first
            # click could part a double click made with xdotool; and a click in
            # the instant the pointer lands may be lost, so it rests there first.
            self.display.move(x, y)
            time.sleep(0.3)
            self.driver.click(x, y, count=2)
        else:
            self.display.click(x, y)


# --- running the suites ------------------------------------------------------------------


class _JsonResult(unittest.TextTestResult):
    """Also keeps one record per test for the JSON report; a test with a failed
    subtest is one failed test."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.records = []
        self._current = {}

    def startTest(self, test):
        self._current = {"name": test.id(), "outcome": None, "detail": [], "started": time.monotonic()}
        super().startTest(test)

    def stopTest(self, test):
        super().stopTest(test)
        self._finish(test)

    def _finish(self, test):
        current, self._current = self._current, {}
        if not current or current["outcome"] is None:
            return
        self.records.append({"name": current["name"], "outcome": current["outcome"],
                             "seconds": round(time.monotonic() - current["started"], 1),
                             "detail": "\n".join(current["detail"])})

    def _set(self, test, outcome, detail=""):
        if not self._current or self._current["name"] != test.id():
            # Errors of a class or module set-up arrive outside any test.
            self._current = {"name": test.id(), "outcome": None, "detail": [], "started": time.monotonic()}
            self._set(test, outcome, detail)
            self._finish(test)
            return
        if self._current["outcome"] != "failed":
            self._current["outcome"] = outcome
        if detail:
            self._current["detail"].append(detail)

    def addSuccess(self, test):
        super().addSuccess(test)
        self._set(test, "passed")

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._set(test, "failed", self._exc_info_to_string(err, test))

    def addError(self, test, err):
        super().addError(test, err)
        self._set(test, "failed", self._exc_info_to_string(err, test))

    def addSubTest(self, test, subtest, err):
        super().addSubTest(test, subtest, err)
        if err is not None:
            self._set(test, "failed", f"{subtest.id()}: " + self._exc_info_to_string(err, test))

    def addSkip(self, test, reason):
        super().addSkip(test, reason)
        self._set(test, "skipped", reason)

    def addExpectedFailure(self, test, err):
        super().addExpectedFailure(test, err)
        self._set(test, "passed")

    def addUnexpectedSuccess(self, test):
        super().addUnexpectedSuccess(test)
        self._set(test, "failed", "unexpected success")


def main(argv=None):
    parser = argparse.ArgumentParser(description="Runs the end-to-end suites (tests/e2e/test_*.py).")
    parser.add_argument("-k", dest="patterns", action="append", default=[],
                        help="only tests whose name contains this text (unittest -k)")
    parser.add_argument("--json", help="write the results to this file")
    args = parser.parse_args(argv)

    shutil.rmtree(ARTIFACTS_DIR, ignore_errors=True)
    remove_stale_prefixes()
    loader = unittest.TestLoader()
    loader.testNamePatterns = [p if "*" in p else f"*{p}*" for p in args.patterns] or None
    suite = loader.discover(str(Path(__file__).resolve().parent), pattern="test_*.py",
                            top_level_dir=str(Path(__file__).resolve().parent))
    runner = unittest.TextTestRunner(verbosity=2, resultclass=_JsonResult, stream=sys.stderr)
    try:
        result = runner.run(suite)
    finally:
        if _display:
            _display.stop()
    if args.json:
        Path(args.json).write_text(json.dumps({"tests": result.records}, indent=1))
    return 0 if result.wasSuccessful() and result.testsRun else 1


if __name__ == "__main__":
    # Run as the module the suites import, so they share its state (the display).
    sys.path.insert(0, str(Path(__file__).resolve().parent))
    import harness

    sys.exit(harness.main())
