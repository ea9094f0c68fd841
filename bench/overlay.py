#!/usr/bin/env python3
"""The shape command's overlay under Wine: from the end of the command's waits to
the frozen screen on the display, against a bare BitBlt into a window, at
1280x800 and 1920x1080.

In one prefix per screen size on a private Xvfb display of that size, the screen
showing pattern.exe, overlay_bench.exe (bench/win) alternates in one process:
  program  TCaptureForm::ShowFrozenScreen: the screen copied into ScreenImage,
           the overlay's canvas filled, the overlay shown and painted
  bare     BitBlt of the screen into a memory bitmap, a plain topmost popup
           shown, BitBlt of the bitmap into it
each until the picture is on the display (handed to the X server and one screen
pixel read back). The first pair of every process is not counted. Prints the
medians and the ratio program/bare (goal: at most 2).

Usage: bench/overlay.py [--runs N] [--rounds R] [--sizes 1280x800,1920x1080]
(after scripts/build.sh; BUILD_DIR and DIST_DIR as there)
"""

import argparse
import shutil
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))

import harness  # noqa: E402

GOAL_RATIO = 2.0
EXE = "overlay_bench.exe"


def timed_pairs(prefix, runs):
    """(program ms, bare ms) of each pair the exe prints, the first left out."""
    status, out, err = harness.run_wine(["wine", str(prefix.program_dir / EXE), str(runs + 1)], prefix.env,
                                        harness.scaled(600), cwd=prefix.program_dir)
    pairs = [dict(field.split("=", 1) for field in line.split()) for line in out.splitlines()
             if line.startswith("program_ms=")]
    if status != 0 or not pairs:
        sys.exit(f"{EXE} failed ({status}): {out}{err}")
    return [(float(p["program_ms"]), float(p["bare_ms"])) for p in pairs[1:]]


def bench_size(size, runs, rounds):
    display = harness.Display(size=size).start()
    prefix = None
    try:
        prefix = harness.Prefix(display, f"bench-overlay-{size[0]}x{size[1]}")
        prefix.install()
        for exe in (EXE, "pattern.exe"):
            shutil.copy2(harness.HELPERS_DIR / exe, prefix.program_dir / exe)
        prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        prefix.reset_wine()
        artifacts = harness.WORK_DIR / "bench-artifacts"
        pattern = harness.App(prefix, artifacts, "pattern", command=["wine", str(prefix.program_dir / "pattern.exe")])
        prefix.driver.wait_window(harness.PATTERN_CLASS, "--visible")
        pairs = []
        for _ in range(rounds):
            pairs += timed_pairs(prefix, runs)
        pattern.kill()
        return pairs
    finally:
        if prefix:
            prefix.remove()
        display.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=10, help="counted pairs per process (default 10)")
    parser.add_argument("--rounds", type=int, default=2, help="processes (default 2)")
    parser.add_argument("--sizes", default="1280x800,1920x1080", help="screen sizes (default 1280x800,1920x1080)")
    args = parser.parse_args()
    for exe in (EXE, "pattern.exe", "driver.exe"):
        if not (harness.HELPERS_DIR / exe).exists():
            sys.exit(f"{harness.HELPERS_DIR / exe} is missing: build first (scripts/build.sh)")

    for text in args.sizes.split(","):
        size = tuple(int(v) for v in text.split("x"))
        pairs = bench_size(size, args.runs, args.rounds)
        print(f"{size[0]}x{size[1]}:")
        medians = {}
        for index, name in enumerate(("program", "bare")):
            values = [pair[index] for pair in pairs]
            medians[name] = statistics.median(values)
            print(f"  {name:8} median {medians[name]:7.1f} ms  min {min(values):6.1f}  max {max(values):6.1f}"
                  f"  ({len(values)} runs)")
        ratio = medians["program"] / medians["bare"]
        verdict = "within" if ratio <= GOAL_RATIO else "over"
        print(f"  ratio {ratio:.2f} ({verdict} the goal of {GOAL_RATIO:g}x)")


if __name__ == "__main__":
    main()
