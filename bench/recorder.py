#!/usr/bin/env python3
"""Screen recorder under Wine: a recording of the whole screen while a window
covering it moves its picture every 25 ms, at 10 and 20 frames per second.

Each run is record_bench.exe (bench/win/record_bench.cpp, linked with the
program's code) in its own process, on a private Xvfb display of each size, in a
prefix of its own. It prints the written frames and dropped slots, the time per
written frame split into grab (screen copy and pointer), marks (asking the
user-interface thread for the corner marks), encode (Video 1) and write (AVI
library), the Stop latency (stopRecording to WaitUntilStopped returning), and
GDI objects and memory at a tenth of the recording and at its end. The baseline
in the same run is the grab alone, which no recorder can go below: its share of
a pass says what the recorder adds. Prints the median and range over the runs.

Usage: bench/recorder.py [--runs N] [--seconds S] [--sizes 1280x800,1920x1080]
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


def run_once(prefix, env, fps, seconds):
    exe = harness.HELPERS_DIR / "record_bench.exe"
    status, out, err = harness.run_wine(["wine", str(exe), str(fps), str(seconds), r"C:\record_bench.avi"], env,
                                        harness.scaled(seconds + 120))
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
    parser.add_argument("--sizes", default="1280x800,1920x1080", help="screen sizes (default 1280x800,1920x1080)")
    args = parser.parse_args()
    if not (harness.HELPERS_DIR / "record_bench.exe").exists():
        sys.exit("record_bench.exe is missing: build first (scripts/build.sh)")
    for size in [tuple(int(v) for v in text.split("x")) for text in args.sizes.split(",")]:
        display = harness.Display(size=size).start()
        prefix = harness.copy_prefix(display, harness.WORK_DIR / "prefixes" / f"bench-recorder-{size[0]}x{size[1]}")
        env = harness.wine_env(prefix, display)
        try:
            for fps in (10, 20):
                runs = [run_once(prefix, env, fps, args.seconds) for _ in range(args.runs)]
                slots = [run["frames"] + run["dropped"] for run in runs]
                dropped = [100 * run["dropped"] / max(s, 1) for run, s in zip(runs, slots)]
                per_pass = [run["grab"] + run["marks"] + run["encode"] + run["write"] for run in runs]
                grab_share = [100 * run["grab"] / p for run, p in zip(runs, per_pass)]
                print(f"{size[0]}x{size[1]} at {fps}/s, {args.seconds} s, {args.runs} runs: median [min..max]")
                print(f"  frames {summary(runs, 'frames')}  dropped slots {summary(runs, 'dropped')}"
                      f" ({statistics.median(dropped):.2f} %, goal <= 1 % at 10/s)  failed grabs {summary(runs, 'failed')}")
                print(f"  ms per frame: grab {summary(runs, 'grab')}  marks {summary(runs, 'marks')}"
                      f"  encode {summary(runs, 'encode')}  write {summary(runs, 'write')}"
                      f"  (baseline, the grab alone: {statistics.median(grab_share):.0f} % of a pass;"
                      f" slot {1000 / fps:.0f} ms)")
                print(f"  stop latency ms {summary(runs, 'stop')}  file bytes {summary(runs, 'bytes')}")
                print(f"  GDI objects {summary(runs, 'gdi_first')} -> {summary(runs, 'gdi_end')}"
                      f"  memory KB {summary(runs, 'mem_first')} -> {summary(runs, 'mem_end')}")
        finally:
            harness.wineserver_kill(prefix)
            display.stop()


if __name__ == "__main__":
    main()
