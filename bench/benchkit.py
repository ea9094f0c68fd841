"""What the benchmarks under Wine share: the harness of the end-to-end tests, the
helper programs they need, and the options of those run at several screen sizes."""

import argparse
import contextlib
import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))

import harness  # noqa: E402,F401  (re-exported for the benchmarks)


def require_helpers(*exes):
    """Stops with a clear message when a program of the build is missing."""
    for exe in exes:
        if not (harness.HELPERS_DIR / exe).exists():
            sys.exit(f"{harness.HELPERS_DIR / exe} is missing: build first (scripts/build.sh)")


def screen_options(doc, runs_help, rounds_help):
    """--runs, --rounds and --sizes; args.sizes is a list of (width, height)."""
    parser = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=10, help=f"{runs_help} (default 10)")
    parser.add_argument("--rounds", type=int, default=2, help=f"{rounds_help} (default 2)")
    parser.add_argument("--sizes", default="1280x800,1920x1080", help="screen sizes (default 1280x800,1920x1080)")
    args = parser.parse_args()
    args.sizes = [tuple(int(v) for v in text.split("x")) for text in args.sizes.split(",")]
    return args


ARTIFACTS = harness.WORK_DIR / "bench-artifacts"


@contextlib.contextmanager
def captures_prefix(name, exe):
    """A private display and a prefix of its own in which the program is
    installed with exe beside it and TempFolder preset to an empty folder
    C:\\captures; gives the prefix and that folder (the caller empties it again
    between rounds)."""
    display = harness.Display().start()
    prefix = None
    try:
        prefix = harness.Prefix(display, name)
        prefix.install()
        shutil.copy2(harness.HELPERS_DIR / exe, prefix.program_dir)
        captures = prefix.drive_c / "captures"
        prefix.preset_ini("Config.ini", "OutPut", "TempFolder", prefix.windows_path(captures) + "\\")
        prefix.reset_wine()
        yield prefix, captures
    finally:
        if prefix:
            prefix.remove()
        display.stop()


@contextlib.contextmanager
def pattern_screen(name, size, exes, settings, monitors=1):
    """A private display showing pattern.exe, from a prefix of its own in which the
    program is installed with the exes beside it and the settings (file, section,
    key, value) preset; gives the prefix. One monitor is an Xvfb display of that
    size; more are that many monitors of that size side by side."""
    width, height = size
    display = (harness.Display(size=size) if monitors == 1 else
               harness.MonitorsDisplay([(i * width, 0, width, height) for i in range(monitors)])).start()
    prefix = pattern = None
    try:
        prefix = harness.Prefix(display, f"{name}-{monitors}x{width}x{height}")
        prefix.install()
        for exe in (*exes, "pattern.exe"):
            shutil.copy2(harness.HELPERS_DIR / exe, prefix.program_dir / exe)
        for file, section, key, value in settings:
            prefix.preset_ini(file, section, key, value)
        prefix.reset_wine()
        pattern = harness.App(prefix, ARTIFACTS, "pattern", command=["wine", str(prefix.program_dir / "pattern.exe")])
        prefix.driver.wait_window(harness.PATTERN_CLASS, "--visible")
        yield prefix
    finally:
        if pattern:
            pattern.kill()
        if prefix:
            prefix.remove()
        display.stop()
