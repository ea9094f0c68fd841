#!/usr/bin/env python3
"""Start-up time of ScreenCapture.exe against a bare Win32 window under Wine.

Both programs run in the same prefix, in the same run, with the Wine server kept
warm; each time is from CreateProcess to the first visible top-level window of the
program's class, measured inside Wine by the driver helper. Prints both medians
and their ratio (goal: at most 1.3).

Usage: bench/startup.py [--runs N]   (after scripts/build.sh; BUILD_DIR/DIST_DIR as there)
"""

import argparse
import shutil
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))

import harness  # noqa: E402

BARE_CLASS = "BareWindow"
GOAL_RATIO = 1.3


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=7, help="measured starts of each program (default 7)")
    args = parser.parse_args()

    bare = harness.HELPERS_DIR / "BareWindow.exe"
    for needed in (bare, harness.HELPERS_DIR / "driver.exe", harness.DIST_DIR / harness.EXE_NAME):
        if not needed.exists():
            sys.exit(f"{needed} is missing: build first (scripts/build.sh)")

    display = harness.Display().start()
    prefix = None
    try:
        prefix = harness.Prefix(display, "bench-startup")
        prefix.install()
        shutil.copy2(bare, prefix.program_dir / bare.name)
        prefix.reset_wine()  # leaves a persistent, warmed-up server
        programs = {
            "ScreenCapture.exe": (harness.PROGRAM_FOLDER + "\\" + harness.EXE_NAME, harness.MAIN_CLASS,
                                  harness.MSG_QUIT),
            "BareWindow.exe": (harness.PROGRAM_FOLDER + "\\" + bare.name, BARE_CLASS, 0x10),  # WM_CLOSE
        }
        times = {name: [] for name in programs}
        # One start each first, not counted: the program's first start also lays out
        # its user data folder, and both fill the file cache.
        for round_ in range(args.runs + 1):
            for name, (path, cls, quit_msg) in programs.items():
                ms = prefix.driver.launch_time(path, cls, quit_msg=quit_msg)
                if round_:
                    times[name].append(ms)
        medians = {name: statistics.median(values) for name, values in times.items()}
        for name, values in times.items():
            runs = " ".join(f"{v:.0f}" for v in values)
            print(f"{name:18} median {medians[name]:7.1f} ms   runs: {runs}")
        ratio = medians["ScreenCapture.exe"] / medians["BareWindow.exe"]
        verdict = "within" if ratio <= GOAL_RATIO else "over"
        print(f"ratio {ratio:.2f} ({verdict} the goal of {GOAL_RATIO:g}x)")
    finally:
        if prefix:
            prefix.remove()
        display.stop()


if __name__ == "__main__":
    main()
