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

import statistics
import sys

from benchkit import harness, pattern_screen, require_helpers, screen_options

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
    settings = [("Config.ini", "Interface", "PlaySound", 0)]
    with pattern_screen("bench-overlay", size, [EXE], settings) as prefix:
        pairs = []
        for _ in range(rounds):
            pairs += timed_pairs(prefix, runs)
        return pairs


def main():
    args = screen_options(__doc__, "counted pairs per process", "processes")
    require_helpers(EXE, "pattern.exe", "driver.exe")

    for size in args.sizes:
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
