#!/usr/bin/env python3
"""Undo and redo of an edit of a 1920x1080 capture, against writing its BMP, in
the same process.

undo_bench.exe (bench/win/undo_bench.cpp, linked with the program's code)
shows the library, stores a 1920x1080 capture and inverts it, then per run
times writing the picture's BMP as every stored edit does (EncodeBmp +
WriteFileAtomically: the baseline), the library's Undo and its Redo. R
processes of N counted runs each; prints per process the medians, then the
medians over every run, their spread (min-max) and the ratios to the write
(each run's own undo/write and redo/write), and the parts of a step timed alone:
reading the file, decoding it, writing it back, the thumbnail.

Goal: undo and redo each at most 1.5x the write.

Usage: bench/undo.py [--rounds R] [--runs N]   (after scripts/build.sh; BUILD_DIR/DIST_DIR as there)
"""

import argparse
import shutil
import statistics
import sys

from benchkit import captures_prefix, harness, require_helpers

GOAL_RATIO = 1.5
# The edits undone, as undo_bench.exe names them.
EDITS = {"invert": "an inversion", "text": "a text box", "color": "a colour balance", "crop": "a crop"}
# The parts of a step, each timed alone on the capture's file.
SPLIT = {"read_ms": "read the file", "decode_ms": "decode it", "rewrite_ms": "write it back",
         "thumbnail_ms": "thumbnail"}


def spread(values):
    return f"median {statistics.median(values):8.2f}  (min {min(values):.2f}, max {max(values):.2f})"


def measure(edit, rounds, runs_per_round):
    """The runs of one edit: (write, undo, redo) per run, and the parts timed alone."""
    runs = []
    split = {}
    with captures_prefix("bench-undo", "undo_bench.exe") as (prefix, captures):
        for round_number in range(rounds):
            shutil.rmtree(captures, ignore_errors=True)
            captures.mkdir()
            status, out, err = harness.run_wine(
                ["wine", str(prefix.program_dir / "undo_bench.exe"), str(runs_per_round), edit], prefix.env,
                harness.scaled(1800), cwd=prefix.program_dir)
            lines = [dict(item.split("=", 1) for item in line.split() if "=" in item) for line in out.splitlines()]
            counted = [tuple(float(f[k]) for k in ("write_ms", "undo_ms", "redo_ms")) for f in lines if "redo_ms" in f]
            for f in lines:
                for key in SPLIT:
                    if key in f:
                        split.setdefault(key, []).append(float(f[key]))
            if status != 0 or len(counted) != runs_per_round:
                sys.exit(f"undo_bench {edit} failed ({status}): {out}{err}")
            runs += counted
            print(f"  {edit:6} round {round_number + 1}: write {statistics.median(r[0] for r in counted):7.2f} ms   "
                  f"undo {statistics.median(r[1] for r in counted):7.2f} ms   "
                  f"redo {statistics.median(r[2] for r in counted):7.2f} ms", flush=True)
    return runs, split


def report(edit, runs, split, rounds):
    print(f"undo and redo of {EDITS[edit]} of a 1920x1080 capture, {len(runs)} runs in {rounds} processes")
    print(f"  write BMP (baseline)  {spread([r[0] for r in runs])} ms")
    print(f"  undo                  {spread([r[1] for r in runs])} ms")
    print(f"  redo                  {spread([r[2] for r in runs])} ms")
    for key, name in SPLIT.items():
        print(f"    part: {name:16}{spread(split[key])} ms")
    met = True
    for name, column in (("undo", 1), ("redo", 2)):
        ratios = [r[column] / r[0] for r in runs]
        ratio = statistics.median(r[column] for r in runs) / statistics.median(r[0] for r in runs)
        met = met and ratio <= GOAL_RATIO
        print(f"  {name} / write          {ratio:8.2f}x  (per run min {min(ratios):.2f}, max {max(ratios):.2f})  "
              f"{'met' if ratio <= GOAL_RATIO else 'MISSED'} (goal <= {GOAL_RATIO}x)")
    return met


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=3, help="processes per edit (default 3)")
    parser.add_argument("--runs", type=int, default=10, help="counted runs in each (default 10)")
    parser.add_argument("--edits", default=",".join(EDITS), help=f"edits to time (default {','.join(EDITS)})")
    args = parser.parse_args()
    edits = args.edits.split(",")
    unknown = [edit for edit in edits if edit not in EDITS]
    if unknown:
        sys.exit(f"unknown edits: {unknown}; known: {list(EDITS)}")
    require_helpers("undo_bench.exe")

    results = {edit: measure(edit, args.rounds, args.runs) for edit in edits}
    met = [report(edit, runs, split, args.rounds) for edit, (runs, split) in results.items()]
    print(f"goal {'met' if all(met) else 'MISSED'} for {sum(met)} of {len(met)} edits")


if __name__ == "__main__":
    main()
