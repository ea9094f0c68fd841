#!/usr/bin/env python3
"""Objects and memory of ScreenCapture.exe over 500 full-screen captures in a row
with the output action "Temp folder only" (OutPut=6), the capture folder empty at
the start.

Each capture is F12 sent by the driver (key-cycle: the toolbar hides and comes
back). After 50 and after 500 captures, once the captures are on disk and the
process has settled, process_counts.exe (bench/win/process_counts.cpp) reads
from outside the process:
  gdi, user    GetGuiResources (Windows; Wine answers 0)
  gdi table    the GDI objects in the process's own handle table (what Wine
               counts), stock objects left out
  windows      the process's windows, top-level and child
  private      PrivateUsage of GetProcessMemoryInfo (Windows; Wine answers 0)
  anonymous    the resident anonymous memory of the program's Linux process
               (RssAnon in /proc), what private memory is under Wine
The baseline is the same process after 50 captures: the library keeps, for each
capture, its thumbnail twice and its list entry, about 79 KB.

Goals: every object count the same after 500 as after 50; private memory grows
by at most those 79 KB a capture between them.

Usage: bench/leaks.py [--captures N] [--early N] [--runs R]   (after scripts/build.sh)
"""

import argparse
import shutil
import statistics
import sys
import time

from benchkit import harness, require_helpers

# What the library keeps for each capture: its 100 x 100 thumbnail twice (32-bit,
# in the list's image list and in the thumbnail cache) and its list entry's texts.
PER_CAPTURE_KB = (2 * 100 * 100 * 4 + 1024) / 1024
COUNTS = ("gdi", "user", "gdi_table", "windows")


def anonymous_kb(unix_pid):
    for line in open(f"/proc/{unix_pid}/status"):
        if line.startswith("RssAnon:"):
            return int(line.split()[1])
    sys.exit(f"no RssAnon for Linux process {unix_pid}")


def private_kb(reading):
    """Private memory: Windows' own figure where it gives one, else the Linux process's."""
    return reading["private_bytes"] / 1024 if reading["private_bytes"] else reading["anonymous_kb"]


def counts(prefix, pid):
    status, out, err = harness.run_wine(["wine", str(harness.HELPERS_DIR / "process_counts.exe"), str(pid)],
                                        prefix.env, harness.scaled(60))
    fields = dict(item.split("=", 1) for line in out.splitlines() for item in line.split() if "=" in item)
    if status != 0 or "private_bytes" not in fields:
        sys.exit(f"process_counts failed ({status}): {out}{err}")
    return {key: int(value) for key, value in fields.items()}


def settled(prefix, pid, unix_pid, temp, expected):
    """The counts once the captures are on disk and two readings a second apart agree."""
    harness.wait_until(lambda: len(list(temp.glob("*.bmp"))) == expected, 60, what=f"{expected} captures on disk")
    last = counts(prefix, pid)
    for _ in range(10):
        time.sleep(1)
        now = counts(prefix, pid)
        if all(now[key] == last[key] for key in COUNTS):
            break
        last = now
    last["anonymous_kb"] = anonymous_kb(unix_pid)
    return last


def run_once(args, artifacts):
    display = harness.Display().start()
    prefix = app = None
    try:
        prefix = harness.Prefix(display, "bench-leaks")
        prefix.install()
        prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        temp = prefix.user_data_dir / "Temp"
        shutil.rmtree(temp, ignore_errors=True)
        temp.mkdir(parents=True)
        prefix.reset_wine()
        app = prefix.start(artifacts, "app")
        prefix.driver.wait_window(harness.MAIN_CLASS, "--visible")
        rc, out = prefix.driver.run("pids", harness.EXE_NAME)
        pids = [int(line[4:]) for line in out.splitlines() if line.startswith("pid=")]
        if rc != 0 or len(pids) != 1:
            sys.exit(f"expected one {harness.EXE_NAME}: {out}")
        unix_pids = prefix.unix_pids()
        if len(unix_pids) != 1:
            sys.exit(f"expected one Linux process of the program, found {unix_pids}")
        readings = {}
        started = time.monotonic()
        for n in range(1, args.captures + 1):
            prefix.driver.key_cycle("F12", harness.MAIN_CLASS)
            if n in (args.early, args.captures):
                readings[n] = settled(prefix, pids[0], unix_pids[0], temp, n)
                print(f"  after {n:4} captures ({time.monotonic() - started:5.0f} s): "
                      + "  ".join(f"{key} {readings[n][key]}" for key in COUNTS)
                      + f"  private {readings[n]['private_bytes'] / 2**20:.1f} MB"
                      + f"  anonymous {readings[n]['anonymous_kb'] / 1024:.1f} MB", flush=True)
        prefix.driver.post(harness.MSG_QUIT)
        app.wait_exit()
        app = None
        return readings
    finally:
        if app:
            app.kill()
        if prefix:
            prefix.remove()
        display.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--captures", type=int, default=500, help="captures in a row (default 500)")
    parser.add_argument("--early", type=int, default=50, help="the baseline reading after this many (default 50)")
    parser.add_argument("--runs", type=int, default=1, help="program runs (default 1; each takes some minutes)")
    args = parser.parse_args()
    require_helpers("process_counts.exe", "driver.exe")
    artifacts = harness.WORK_DIR / "bench-artifacts"

    growths, flat = [], True
    for run in range(args.runs):
        print(f"run {run + 1}", flush=True)
        readings = run_once(args, artifacts)
        early, late = readings[args.early], readings[args.captures]
        for key in COUNTS:
            if late[key] != early[key]:
                flat = False
        growth_kb = (private_kb(late) - private_kb(early)) / (args.captures - args.early)
        growths.append(growth_kb)
        print(f"  private memory grew {growth_kb:.1f} KB a capture from {args.early} to {args.captures}", flush=True)

    print(f"{args.captures} full-screen captures with OutPut=6, {args.runs} run(s)")
    print(f"  object counts flat from {args.early} to {args.captures}: {'met' if flat else 'MISSED'}")
    spread = f" (min {min(growths):.1f}, max {max(growths):.1f})" if len(growths) > 1 else ""
    median = statistics.median(growths)
    print(f"  private memory a capture: median {median:.1f} KB{spread}  "
          f"{'met' if median <= PER_CAPTURE_KB else 'MISSED'} (goal <= {PER_CAPTURE_KB:.0f} KB)")


if __name__ == "__main__":
    main()
