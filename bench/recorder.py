#!/usr/bin/env python3
"""Screen recorder under Wine: a recording of the whole screen while a window
covering it scrolls a page of text every slot (or, --content cells, flips cells
and moves a bar every 25 ms), at 20, 30 and 60 frames per second.

Each run is record_bench.exe (bench/win/record_bench.cpp, linked with the
program's code) in its own process, on a private Xvfb display of each size, in a
prefix of its own. It prints the written frames and dropped slots, the time per
written frame split into grab (screen copy and pointer), marks (asking the
user-interface thread for the corner marks), encode (Video 1) and write (AVI
library), the Stop latency (stopRecording to WaitUntilStopped returning), and
GDI objects and memory at a tenth of the recording and at its end. The baseline
in the same run is the grab alone, which no recorder can go below: its share of
a pass says what the recorder adds. Prints the median and range over the runs.
With sound (the default), the stereo 44.1 kHz sound of Wine's null input is
interleaved; that device delivers about ten times real time, so the sound
written is ten times what a real input gives.

The dropped slots are the share of the recording's slots with no frame of their
own (goal: at most 1 % at 30 per second; 60 per second is the stretch goal).

Usage: bench/recorder.py [--runs N] [--seconds S] [--sizes 1920x1080] [--rates 20,30,60]
                         [--content scroll|cells] [--no-sound]
(after scripts/build.sh; BUILD_DIR as there)
"""

import argparse
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
import harness  # noqa: E402

FIELDS = ("frames", "dropped", "failed", "grab", "marks", "encode", "write", "stop", "gdi_first", "gdi_end",
          "mem_first", "mem_end", "bytes")


def run_once(prefix, env, fps, seconds, content, sound):
    exe = harness.HELPERS_DIR / "record_bench.exe"
    status, out, err = harness.run_wine(["wine", str(exe), str(fps), str(seconds), r"C:\record_bench.avi", content,
                                         "sound" if sound else "silent"], env, harness.scaled(seconds + 120))
    lines = [line for line in out.splitlines() if line.startswith("fps=")]
    if status != 0 or not lines:
        sys.exit(f"record_bench.exe failed ({status}): {out}{err}")
    return {key: float(value) for key, value in (field.split("=", 1) for field in lines[-1].split())}


def summary(runs, key):
    values = [run[key] for run in runs]
    return f"{statistics.median(values):.3g} [{min(values):.3g}..{max(values):.3g}]"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=3, help="recordings of each kind (default 3)")
    parser.add_argument("--seconds", type=int, default=60, help="length of each recording (default 60)")
    parser.add_argument("--sizes", default="1920x1080", help="screen sizes (default 1920x1080)")
    parser.add_argument("--rates", default="20,30,60", help="frames per second (default 20,30,60)")
    parser.add_argument("--content", default="scroll", choices=("scroll", "cells"),
                        help="what moves on the screen (default scroll)")
    parser.add_argument("--no-sound", dest="sound", action="store_false", help="record no sound")
    args = parser.parse_args()
    if not (harness.HELPERS_DIR / "record_bench.exe").exists():
        sys.exit("record_bench.exe is missing: build first (scripts/build.sh)")
    for size in [tuple(int(v) for v in text.split("x")) for text in args.sizes.split(",")]:
        display = harness.Display(size=size).start()
        prefix = harness.copy_prefix(display, harness.WORK_DIR / "prefixes" / f"bench-recorder-{size[0]}x{size[1]}")
        env = harness.wine_env(prefix, display)
        env["HOME"] = str(harness.null_sound_home(prefix))
        try:
            for fps in [int(rate) for rate in args.rates.split(",")]:
                runs = [run_once(prefix, env, fps, args.seconds, args.content, args.sound) for _ in range(args.runs)]
                slots = [run["frames"] + run["dropped"] for run in runs]
                dropped = [100 * run["dropped"] / max(s, 1) for run, s in zip(runs, slots)]
                per_pass = [run["grab"] + run["marks"] + run["encode"] + run["write"] for run in runs]
                grab_share = [100 * run["grab"] / p for run, p in zip(runs, per_pass)]
                print(f"{size[0]}x{size[1]} at {fps}/s, {args.content}, {'with' if args.sound else 'no'} sound,"
                      f" {args.seconds} s, {args.runs} runs:"
                      " median [min..max]")
                print(f"  frames {summary(runs, 'frames')}  dropped slots {summary(runs, 'dropped')}"
                      f" ({statistics.median(dropped):.2f} % [{min(dropped):.2f}..{max(dropped):.2f}],"
                      f" goal <= 1 % at 30/s)  failed grabs {summary(runs, 'failed')}")
                print(f"  ms per frame: grab {summary(runs, 'grab')}  marks {summary(runs, 'marks')}"
                      f"  encode {summary(runs, 'encode')}  write {summary(runs, 'write')}"
                      f"  (baseline, the grab alone: {statistics.median(grab_share):.0f} %"
                      f" [{min(grab_share):.0f}..{max(grab_share):.0f}] of a pass"
                      f" of {statistics.median(per_pass):.1f} ms; slot {1000 / fps:.1f} ms)")
                print(f"  stop latency ms {summary(runs, 'stop')}  file bytes {summary(runs, 'bytes')}")
                print(f"  GDI objects {summary(runs, 'gdi_first')} -> {summary(runs, 'gdi_end')}"
                      f"  memory KB {summary(runs, 'mem_first')} -> {summary(runs, 'mem_end')}")
        finally:
            harness.wineserver_kill(prefix)
            display.stop()


if __name__ == "__main__":
    main()
