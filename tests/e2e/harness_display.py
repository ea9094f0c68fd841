"""The private X display the end-to-end tests run on."""

import contextlib
import os
import subprocess
import time
from pathlib import Path

from harness_base import SCREEN, WORK_DIR, scaled



class Display:
    """A private Xvfb display, 1280x800x24 unless told, on the first free display number."""

    def __init__(self, first=100, last=299, size=SCREEN):
        self.first, self.last = first, last
        self.size = tuple(size)
        self.number = None
        self.process = None
        self.log_path = None
        # watch_move(x, y, move): runs move() and returns once the platform's input
        # has carried the pointer's move to (x, y). The running test sets it (its
        # prefix's driver): clicks wait for it.
        self.watch_move = None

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

    def rest_at(self, x, y):
        """Moves the pointer to (x, y) and lets it rest there until the platform's
        input has carried the move: the window there has the move before any
        click that follows. A click in the very instant the pointer lands can be lost."""
        if self.watch_move is None:
            raise RuntimeError("no test has set how the pointer's moves are watched (Display.watch_move)")
        if self.pointer() == (x, y):
            # The pointer is there already, with no move left to watch for: step off first.
            self.xdotool("mousemove", "--sync", x - 1 if x > 0 else x + 1, y)
        self.watch_move(x, y, lambda: self.xdotool("mousemove", "--sync", x, y))

    def click(self, x, y, button=1):
        self.rest_at(x, y)
        return self.xdotool("click", button)

    def park_pointer(self):
        """Moves the pointer to a corner where no window of the program is."""
        self.xdotool("mousemove", self.size[0] - 1, self.size[1] - 1)


# Wine 8 lists one monitor per RandR output that is on. Xvfb has a single
# output; Xorg with the dummy video driver has sixteen (DUMMY0..DUMMY15), each
# of which xrandr can give a mode and a place. X places outputs at
# non-negative coordinates only; Wine puts the primary output at (0, 0), so an
# output left of it is a monitor at negative x for the program.
_DUMMY_CONF = """Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
{modelines}EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual {width} {height}
  EndSubSection
EndSection
Section "ServerLayout"
  Identifier "layout"
  Screen "screen"
EndSection
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
EndSection
"""


def _modeline(width, height):
    # A 60 Hz CVT-like timing; the dummy driver accepts any timing in its ranges.
    h_total, v_total = width + 400, height + 31
    clock = h_total * v_total * 60 / 1e6
    return (f'  Modeline "{width}x{height}" {clock:.2f} {width} {width + 72} {width + 200} {h_total} '
            f'{height} {height + 3} {height + 9} {v_total}\n')


class MonitorsDisplay(Display):
    """A private Xorg display with the dummy driver and one RandR output per
    monitor. monitors: (x, y, width, height) in X coordinates (non-negative), the
    first one primary. Xorg needs root (or a set-uid wrapper)."""

    def __init__(self, monitors, first=300, last=399):
        right = max(x + w for x, y, w, h in monitors)
        bottom = max(y + h for x, y, w, h in monitors)
        super().__init__(first, last, (right, bottom))
        self.monitors = [tuple(m) for m in monitors]
        # What Wine reports as the screen once the display is published: the primary monitor.
        self.primary_size = tuple(self.monitors[0][2:])

    def windows_rects(self):
        """The monitors as the program sees them: moved so the primary is at (0, 0)."""
        px, py = self.monitors[0][:2]
        return [(x - px, y - py, x - px + w, y - py + h) for x, y, w, h in self.monitors]

    def start(self):
        WORK_DIR.mkdir(parents=True, exist_ok=True)
        sizes = sorted({(w, h) for x, y, w, h in self.monitors})
        conf_text = _DUMMY_CONF.format(modelines="".join(_modeline(w, h) for w, h in sizes),
                                       width=max(self.size[0], 1024), height=max(self.size[1], 768))
        for n in range(self.first, self.last + 1):
            if not self._free(n):
                continue
            conf = WORK_DIR / f"xorg-{n}.conf"
            conf.write_text(conf_text)
            self.log_path = WORK_DIR / f"xorg-{n}.log"
            with open(WORK_DIR / f"xorg-{n}.out", "wb") as out:
                process = subprocess.Popen(
                    ["Xorg", f":{n}", "-config", str(conf), "-logfile", str(self.log_path), "-noreset",
                     "-nolisten", "tcp"], stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
            socket = Path(f"/tmp/.X11-unix/X{n}")
            deadline = time.monotonic() + scaled(30)
            while process.poll() is None and not socket.exists() and time.monotonic() < deadline:
                time.sleep(0.05)
            if process.poll() is None and socket.exists():
                self.number, self.process = n, process
                self._arrange()
                return self
            with contextlib.suppress(ProcessLookupError):
                process.kill()
            process.wait()
        raise RuntimeError(f"no free X display in :{self.first}..:{self.last}")

    def _xrandr(self, *args):
        return subprocess.run(["xrandr", *map(str, args)], env={**os.environ, **self.env()}, capture_output=True,
                              text=True, timeout=60)

    def _arrange(self):
        deadline = time.monotonic() + scaled(20)
        while self._xrandr("--query").returncode != 0:
            if time.monotonic() > deadline:
                raise RuntimeError("the Xorg display does not answer xrandr")
            time.sleep(0.1)
        args = ["--fb", f"{self.size[0]}x{self.size[1]}"]
        for i, (x, y, w, h) in enumerate(self.monitors):
            self._xrandr("--addmode", f"DUMMY{i}", f"{w}x{h}")
            args += ["--output", f"DUMMY{i}", "--mode", f"{w}x{h}", "--pos", f"{x}x{y}"]
            if i == 0:
                args.append("--primary")
        result = self._xrandr(*args)
        listed = self._xrandr("--listmonitors").stdout
        if result.returncode != 0 or f"Monitors: {len(self.monitors)}" not in listed:
            raise RuntimeError(f"xrandr could not lay out the monitors: {result.stderr} {listed}")
