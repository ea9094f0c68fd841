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
