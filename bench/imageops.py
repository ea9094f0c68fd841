#!/usr/bin/env python3
"""Picture operations of the capture library against writing the same BMP.

Runs the native ImageOps benchmarks (bench/native/ImageOpsBench.cpp) in several
processes and prints, per operation and size, the median time, its spread over
the rounds and the ratio to the BMP write of the same picture measured in the
same rounds. Times are CPU times of the benchmark process, so other work on a
shared machine does not count. Goals: at most 1.5x the write for the transforms and resize, the
border effect at 1920x1080 within 60 ms, a preview within 16 ms."""

import argparse
import json
import os
import statistics
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
EXE = Path(os.environ.get("BUILD_DIR", ROOT / "build")) / "native" / "benchmarks"
RATIO_GOAL = {"RotateRight", "RotateLeft", "Flip", "Mirror", "Invert", "ColorBalance", "Resize50", "Resize150"}
TIME_GOAL_MS = {"Border/1920/1080": 60, "BorderTorn/1920/1080": 60, "ColorPreview120": 16, "BorderPreview150": 16}


def one_round(repetitions, env):
    """Every benchmark's per-repetition times in ms, by name without the prefix."""
    out = subprocess.run(
        [str(EXE), "--benchmark_filter=^ImageOps/", f"--benchmark_repetitions={repetitions}", "--benchmark_format=json"],
        check=True, capture_output=True, text=True, env=env).stdout
    times = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type") != "iteration":
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
        times.setdefault(run["run_name"].removeprefix("ImageOps/"), []).append(run["cpu_time"] * scale)
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=3, help="benchmark processes (default 3)")
    parser.add_argument("--repetitions", type=int, default=5, help="repetitions in each (default 5)")
    parser.add_argument("--fresh-memory", action="store_true",
                        help="map every picture over 32 MB anew, each page faulted in (HSC_FRESH_MEMORY)")
    args = parser.parse_args()
    if not EXE.exists():
        sys.exit(f"{EXE} is missing: build first (scripts/build.sh, with Google Benchmark installed)")

    env = dict(os.environ, **({"HSC_FRESH_MEMORY": "1"} if args.fresh_memory else {}))
    rounds = [one_round(args.repetitions, env) for _ in range(args.rounds)]
    names = list(rounds[0])
    print(f"{'operation':28} {'median ms':>10} {'spread ms':>17} {'x write':>8} {'ratio spread':>13}  goal")
    for name in names:
        samples = [t for r in rounds for t in r[name]]
        op, _, size = name.partition("/")
        line = f"{name:28} {statistics.median(samples):10.3f} {min(samples):8.3f}-{max(samples):<8.3f}"
        # A resize is compared with writing the picture it makes (Write50, Write150).
        write = f"Write{op.removeprefix('Resize') if op.startswith('Resize') else ''}/{size}"
        if size and not op.startswith("Write"):
            per_round = [statistics.median(r[name]) / statistics.median(r[write]) for r in rounds]
            ratio = statistics.median(samples) / statistics.median(t for r in rounds for t in r[write])
            line += f" {ratio:8.2f} {min(per_round):6.2f}-{max(per_round):<6.2f}"
        else:
            line += " " * 23
        if op in RATIO_GOAL:
            line += "  <= 1.5x"
        if name in TIME_GOAL_MS:
            line += f"  <= {TIME_GOAL_MS[name]} ms"
        print(line)


if __name__ == "__main__":
    main()
