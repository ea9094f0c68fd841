#!/usr/bin/env python3
"""Still capture under Wine: the program's storing of a full-screen capture against
the least a capture can do, at 1280x800 and 1920x1080.

Measured from the end of the 500 ms settle to the BMP on disk and the list item
added, in one prefix per screen size on a private Xvfb display of that size, the
screen showing pattern.exe:
  program  capture_bench.exe (bench/win): the program's own windows and code;
           per run CaptureScreenRect + DeliverCapture with OutPut=6, which is
           the BMP written (temporary file, flush, move), the thumbnail and the
           list entry and status bar of the library; the main steps of the
           storing (EncodeBmp alone; EncodeBmp streamed through
           WriteFileAtomically, as stored; MakeThumbnail) are timed again one
           by one, off the clock, to show where the time goes
  bare     bare_capture.exe (tests/helpers): BitBlt + GetDIBits straight behind
           a BMP header, written the same way
Both alternate, each run in its own process, the first capture of every process
not counted. Also, for reference, the real program end to end: F12 through the
hook library until the toolbar is back (driver key-cycle), less the 500 ms settle.
Prints medians and the ratio program/bare (goal: at most 1.5).

Usage: bench/capture.py [--runs N] [--rounds R] [--sizes 1280x800,1920x1080]
(after scripts/build.sh; BUILD_DIR and DIST_DIR as there)
"""

import statistics
import sys

from benchkit import ARTIFACTS, harness, pattern_screen, require_helpers, screen_options

GOAL_RATIO = 1.5
SETTLE_MS = 500


def timed_runs(prefix, exe, *args):
    """ms of each run the exe prints, the first left out (it pays for first use)."""
    status, out, err = harness.run_wine(["wine", str(prefix.program_dir / exe), *map(str, args)], prefix.env,
                                        harness.scaled(600), cwd=prefix.program_dir)
    runs = [dict(field.split("=", 1) for field in line.split()) for line in out.splitlines()
            if line.startswith("ms=")]
    if status != 0 or not runs:
        sys.exit(f"{exe} failed ({status}): {out}{err}")
    return [{key: float(value) for key, value in run.items()} for run in runs[1:]]


def clear_captures(prefix):
    temp = prefix.user_data_dir / "Temp"
    if temp.is_dir():
        for f in temp.iterdir():
            f.unlink()


def bench_size(size, runs, rounds):
    settings = [("Config.ini", "OutPut", "OutPut", 6), ("Config.ini", "Interface", "PlaySound", 0)]
    with pattern_screen("bench-capture", size, ["capture_bench.exe", "bare_capture.exe"], settings) as prefix:
        scratch = prefix.drive_c / "bench"
        scratch.mkdir(exist_ok=True)
        times = {"program": [], "bare": []}
        for _ in range(rounds):
            times["bare"] += timed_runs(prefix, "bare_capture.exe", prefix.windows_path(scratch), runs + 1)
            clear_captures(prefix)
            times["program"] += timed_runs(prefix, "capture_bench.exe", runs + 1)

        # The real program, F12 to the toolbar back, less the settle.
        clear_captures(prefix)
        app = prefix.start(ARTIFACTS, "app")
        prefix.driver.wait_window(harness.MAIN_CLASS, "--visible")
        end_to_end = []
        for _ in range(runs + 1):
            cycle = prefix.driver.key_cycle("F12")
            end_to_end.append(cycle["shown_ms"] - cycle["hidden_ms"] - SETTLE_MS)
        prefix.driver.post(harness.MSG_QUIT)
        app.wait_exit()
        return times, end_to_end[1:]


def main():
    args = screen_options(__doc__, "counted captures per process", "processes of each kind")
    require_helpers("capture_bench.exe", "bare_capture.exe", "pattern.exe", "driver.exe")

    for size in args.sizes:
        times, end_to_end = bench_size(size, args.runs, args.rounds)
        medians = {name: statistics.median(run["ms"] for run in runs) for name, runs in times.items()}
        print(f"{size[0]}x{size[1]}:")
        for name, runs in times.items():
            values = [run["ms"] for run in runs]
            parts = "".join(f"  {key[:-3]} {statistics.median(run[key] for run in runs):.1f}"
                            for key in ("copy_ms", "store_ms", "encode_ms", "write_ms", "thumbnail_ms")
                            if key in runs[0])
            print(f"  {name:8} median {medians[name]:7.1f} ms  min {min(values):6.1f}  max {max(values):6.1f}"
                  f"  ({len(values)} runs){parts}")
        ratio = medians["program"] / medians["bare"]
        verdict = "within" if ratio <= GOAL_RATIO else "over"
        print(f"  ratio {ratio:.2f} ({verdict} the goal of {GOAL_RATIO}x)")
        print(f"  real program, F12 until the toolbar is back, less the settle: median "
              f"{statistics.median(end_to_end):.1f} ms ({len(end_to_end)} runs)")


if __name__ == "__main__":
    main()
