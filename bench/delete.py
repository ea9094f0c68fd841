#!/usr/bin/env python3
"""Deleting 999 selected captures from the library, against deleting one, in the
same process.

delete_bench.exe (bench/win/delete_bench.cpp, linked with the program's code)
shows the library over a folder of 1000 captures, lets the thumbnails finish,
then times the library's Delete with the first capture selected (every other
item is numbered anew: the baseline), then with the 999 left all selected. The
captures are generated once (COUNT + 1 distinct 24-bit BMPs of 320x200) and each
round lists hard links to them, so a round deletes links only. Prints per round
both times and their ratio, then the medians and spread.

Goal: the 999 at once in at most a few seconds (3 s), whatever one costs.

Usage: bench/delete.py [--rounds R] [--count N]   (after scripts/build.sh; BUILD_DIR/DIST_DIR as there)
"""

import argparse
import os
import shutil
import statistics
import struct
import sys

from benchkit import captures_prefix, harness, require_helpers

WIDTH, HEIGHT = 320, 200
GOAL_ALL_MS = 3000


def generate(folder, count):
    """count distinct 24-bit bottom-up BMPs 0.bmp.. of WIDTH x HEIGHT, made once."""
    marker = folder / ".ready"
    recipe = f"{count} {WIDTH}x{HEIGHT} 24\n"
    if marker.exists() and marker.read_text() == recipe:
        return
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    stride = WIDTH * 3
    header = struct.pack("<2sIHHI", b"BM", 54 + stride * HEIGHT, 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, stride * HEIGHT, 3780, 3780, 0, 0)
    rows = bytes((x * 5) & 255 for x in range(stride)) * HEIGHT
    for n in range(count):
        (folder / f"{n}.bmp").write_bytes(header + bytes([n & 255, n >> 8]) + rows[2:])
    marker.write_text(recipe)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=5, help="processes, each deleting one then the rest (default 5)")
    parser.add_argument("--count", type=int, default=999, help="captures deleted at once (default 999)")
    args = parser.parse_args()
    require_helpers("delete_bench.exe")

    master = harness.BUILD_DIR / "bench" / f"delete-{args.count + 1}x{WIDTH}x{HEIGHT}"
    generate(master, args.count + 1)

    rounds = []
    with captures_prefix("bench-delete", "delete_bench.exe") as (prefix, captures):
        for round_number in range(args.rounds):
            shutil.rmtree(captures, ignore_errors=True)
            captures.mkdir()
            for source in master.glob("*.bmp"):
                os.link(source, captures / source.name)
            status, out, err = harness.run_wine(["wine", str(prefix.program_dir / "delete_bench.exe")], prefix.env,
                                                harness.scaled(1800), cwd=prefix.program_dir)
            fields = dict(item.split("=", 1) for line in out.splitlines() for item in line.split() if "=" in item)
            if status != 0 or "all_ms" not in fields:
                sys.exit(f"delete_bench failed ({status}): {out}{err}")
            if (int(fields["listed"]), int(fields["left"]), int(fields["left_after"])) != (args.count + 1, args.count, 0):
                sys.exit(f"delete_bench did not delete as asked: {out}")
            if any(captures.iterdir()):
                sys.exit(f"files left after deleting them all: {sorted(p.name for p in captures.iterdir())[:10]}")
            one, every = float(fields["one_ms"]), float(fields["all_ms"])
            rounds.append((one, every))
            print(f"  round {round_number + 1}: one {one:8.1f} ms   all {args.count} {every:8.1f} ms   "
                  f"ratio {every / one:6.1f}", flush=True)

    ones = [one for one, _ in rounds]
    alls = [every for _, every in rounds]
    ratios = [every / one for one, every in rounds]
    median_all = statistics.median(alls)
    print(f"deleting from {args.count + 1} captures of {WIDTH}x{HEIGHT}, {len(rounds)} rounds")
    print(f"  one selected        median {statistics.median(ones):8.1f} ms  (min {min(ones):.1f}, max {max(ones):.1f})")
    print(f"  {args.count} selected        median {median_all:8.1f} ms  (min {min(alls):.1f}, max {max(alls):.1f})")
    print(f"  ratio               median {statistics.median(ratios):8.1f}x  (min {min(ratios):.1f}, max {max(ratios):.1f})")
    print(f"  {args.count} at once {'met' if median_all <= GOAL_ALL_MS else 'MISSED'} (goal <= {GOAL_ALL_MS} ms)")


if __name__ == "__main__":
    main()
