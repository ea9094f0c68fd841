#!/usr/bin/env python3
"""The shape command's overlay under Wine: from the end of the command's waits to
the frozen screen on the display, against a bare BitBlt into a window, at
1280x800, 1920x1080 and on two full-HD monitors side by side.

In one prefix per screen on a private display of that size (Xvfb; for several
monitors an Xorg display with the dummy driver, one RandR output per monitor,
as the end-to-end tests of monitors use), the screen showing pattern.exe,
overlay_bench.exe (bench/win) alternates in one process:
  program  TCaptureForm::ShowFrozenScreen: the desktop copied into ScreenImage,
           the overlay's canvas filled, the overlay shown and painted
  bare     BitBlt of the same desktop rectangle into a memory bitmap, a plain
           topmost popup over it shown, BitBlt of the bitmap into it
each until the picture is on the display (handed to the X server and one screen
pixel read back). The first pair of every process is not counted. Prints the
medians and the ratio program/bare (goal: at most 2 on one monitor, 1.5 on two).

Usage: bench/overlay.py [--runs N] [--rounds R] [--sizes 1280x800,1920x1080,2x1920x1080]
(NxWxH: N monitors of W x H side by side; after scripts/build.sh; BUILD_DIR and
DIST_DIR as there)
"""

import statistics
import sys

from benchkit import harness, pattern_screen, require_helpers, screen_options

GOAL_RATIO = 2.0
GOAL_RATIO_MONITORS = 1.5
EXE = "overlay_bench.exe"
TWO_FULL_HD = (2, 1920, 1080)


def timed_pairs(prefix, runs):
    """(program ms, bare ms) of each pair the exe prints, the first left out."""
    status, out, err = harness.run_wine(["wine", str(prefix.program_dir / EXE), str(runs + 1)], prefix.env,
                                        harness.scaled(600), cwd=prefix.program_dir)
    pairs = [dict(field.split("=", 1) for field in line.split()) for line in out.splitlines()
             if line.startswith("program_ms=")]
    if status != 0 or not pairs:
        sys.exit(f"{EXE} failed ({status}): {out}{err}")
    screens = {line for line in out.splitlines() if line.startswith("screen=")}
    return [(float(p["program_ms"]), float(p["bare_ms"])) for p in pairs[1:]], screens


def bench_size(size, runs, rounds):
    settings = [("Config.ini", "Interface", "PlaySound", 0)]
    screen = (pattern_screen("bench-overlay", size[1:], [EXE], settings, monitors=size[0]) if len(size) == 3
              else pattern_screen("bench-overlay", size, [EXE], settings))
    with screen as prefix:
        pairs, screens = [], set()
        for _ in range(rounds):
            counted, seen = timed_pairs(prefix, runs)
            pairs += counted
            screens |= seen
        return pairs, screens


def main():
    args = screen_options(__doc__, "counted pairs per process", "processes")
    require_helpers(EXE, "pattern.exe", "driver.exe")

    if "--sizes" not in " ".join(sys.argv) and TWO_FULL_HD not in args.sizes:
        args.sizes.append(TWO_FULL_HD)
    for size in args.sizes:
        pairs, screens = bench_size(size, args.runs, args.rounds)
        print("x".join(str(v) for v in size) + (" (monitors side by side)" if len(size) == 3 else "") + ":",
              "the desktop the program saw:", ", ".join(sorted(s[len("screen="):] for s in screens)))
        medians = {}
        for index, name in enumerate(("program", "bare")):
            values = [pair[index] for pair in pairs]
            medians[name] = statistics.median(values)
            print(f"  {name:8} median {medians[name]:7.1f} ms  min {min(values):6.1f}  max {max(values):6.1f}"
                  f"  ({len(values)} runs)")
        ratio = medians["program"] / medians["bare"]
        goal = GOAL_RATIO_MONITORS if len(size) == 3 else GOAL_RATIO
        verdict = "within" if ratio <= goal else "over"
        print(f"  ratio {ratio:.2f} ({verdict} the goal of {goal:g}x)")


if __name__ == "__main__":
    main()
