#!/usr/bin/env python3
"""The program's Video 1 encoder against ffmpeg's (-c:v msvideo1) on the same frames, in the same run.

Usage: bench/video1.py [--runs N] [--frames F] [--quality Q] [--key-frames K]
                       [--sequences testsrc2,screen,still] [--against before,ffmpeg]

Two 1920 x 1080 sequences of F frames (default 50): ffmpeg's testsrc2 pattern and a
screen-like one (a static desktop with a window dragged across it and the pointer
moving; bench/native/programs/video1_bench.cpp). Each run encodes each sequence with
the program's encoder (quality Q, default the recorder's 6550, a key frame every K,
default the recorder's 5) and then with ffmpeg's, at the same key-frame interval
(-keyint_min K-1: its encoder starts a key frame after keyint_min + 1 frames). The
program's time is its encoder's own calls; ffmpeg's is the whole process less a pass
that only reads the frames and converts them to RGB555 (-c:v rawvideo to null), so
reading and converting count against neither. Frames per second, by processor time
(the machine is shared) and on the clock, are the median of the runs with their
spread (lowest..highest), with the ratio of each run's pair. PSNR (ffmpeg's psnr
filter on the decoded frames against the source) and file size are those of the last
run (both encoders are deterministic). Goals: at least 10x ffmpeg's frame rate, a
PSNR no lower than its, files at most 1.25x its size.

Against "before" (the encoder as it was before it reused the codes of unchanged
blocks in key frames and coded in bands on two threads, kept in
tests/unit/Video1Reference.h), in the same process, taking turns frame by frame, on
the same two sequences and on "still" (the screen sequence's desktop unchanged, a key
frame every frame): frames per second after the first frame (which has nothing to
reuse) on the clock and by processor time (both threads' time counts), the first
frame's ratio, and whether every sample is the same byte for byte (so the same
quality and size). Goal: key frames of the still desktop at least 5x faster on the
clock; the same bytes on every sequence.
"""

import argparse
import os
import re
import resource
import statistics
import subprocess
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
BUILD_DIR = Path(os.environ.get("BUILD_DIR") or REPO / "build").resolve()
PROGRAM = BUILD_DIR / "native" / "video1_bench"
WORK = BUILD_DIR / "bench" / "video1"
WIDTH, HEIGHT = 1920, 1080
RAW = ["-f", "rawvideo", "-pix_fmt", "bgr0", "-s", f"{WIDTH}x{HEIGHT}", "-r", "10"]


def ffmpeg(*args, capture=False):
    return subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "info" if capture else "error", "-y", *args],
                          check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE if capture else None,
                          text=True)


def make_sources(names, frames):
    WORK.mkdir(parents=True, exist_ok=True)
    sources = {}
    for name in names:
        path = WORK / f"{name}-{frames}.raw"
        if not path.exists():
            if name == "testsrc2":
                ffmpeg("-f", "lavfi", "-i", f"testsrc2=size={WIDTH}x{HEIGHT}:rate=10", "-frames:v", str(frames),
                       "-pix_fmt", "bgr0", "-f", "rawvideo", str(path))
            else:
                subprocess.run([str(PROGRAM), name, str(path), str(frames)], check=True)
        sources[name] = path
    return sources


def timed(command):
    """Runs a command; gives its seconds on the clock and of processor time (user and system)."""
    before, start = resource.getrusage(resource.RUSAGE_CHILDREN), time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    wall, after = time.perf_counter() - start, resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def ours(source, quality, key_frames, avi):
    """Frames per second of the program's encoder: (on the clock, of processor time)."""
    out = subprocess.run([str(PROGRAM), "encode", str(source), str(WIDTH), str(HEIGHT), str(quality),
                          str(key_frames), str(avi)], check=True, capture_output=True, text=True).stdout
    frames, wall, cpu = re.search(r"frames (\d+) seconds ([\d.]+) processor ([\d.]+)", out).groups()
    return int(frames) / float(wall), int(frames) / max(float(cpu), 1e-6)


def theirs(source, frames, key_frames, avi):
    """Frames per second of ffmpeg's encoder alone: (on the clock, of processor time). Its
    encoder makes a key frame after keyint_min + 1 frames."""
    base = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", *RAW, "-i", str(source)]
    total = timed([*base, "-c:v", "msvideo1", "-keyint_min", str(max(key_frames - 1, 0)), str(avi)])
    reading = timed([*base, "-pix_fmt", "rgb555le", "-c:v", "rawvideo", "-f", "null", "-"])
    return tuple(frames / max(t - r, 1e-6) for t, r in zip(total, reading))


def versus_before(source, quality, key_frames):
    """One run of the encoder against the one before, frame by frame in one process."""
    out = subprocess.run([str(PROGRAM), "versus", str(source), str(WIDTH), str(HEIGHT), str(quality),
                          str(key_frames)], check=True, capture_output=True, text=True).stdout
    fields = re.search(r"frames (\d+) first (\S+) (\S+) (\S+) (\S+) rest (\S+) (\S+) (\S+) (\S+) "
                       r"bytes (\d+) (\d+) different (\d+)", out).groups()
    frames = int(fields[0])
    first = [float(v) for v in fields[1:5]]  # ours clock, ours processor, before clock, before processor
    rest = [float(v) for v in fields[5:9]]
    return {"fps": [(frames - 1) / max(v, 1e-9) for v in rest], "first_ratio": first[2] / max(first[0], 1e-9),
            "bytes": (int(fields[9]), int(fields[10])), "different": int(fields[11]), "frames": frames}


def report_before(name, source, args):
    key_frames = 1 if name == "still" else args.key_frames
    runs = [versus_before(source, args.quality, key_frames) for _ in range(args.runs)]
    print(f"{name} against before, {args.frames} frames {WIDTH}x{HEIGHT}, quality {args.quality}, key frame every "
          f"{key_frames}, {args.runs} runs: median (lowest..highest)")
    for i, clock in enumerate(("on the clock", "processor time")):
        ours, before = [r["fps"][i] for r in runs], [r["fps"][i + 2] for r in runs]
        ratios = [o / b for o, b in zip(ours, before)]
        print(f"  frames/s after the first, {clock:14}  ours {spread(ours)}   before {spread(before)}"
              f"   ratio {spread(ratios)}" + ("   goal >= 5 on the clock" if name == "still" else ""))
    print(f"  first frame: ratio {spread([r['first_ratio'] for r in runs])}")
    ours_bytes, before_bytes = runs[-1]["bytes"]
    print(f"  samples different from before: {max(r['different'] for r in runs)} of {runs[-1]['frames']}"
          f"   bytes ours {ours_bytes}   before {before_bytes}   goal: the same")


def psnr(avi, source):
    log = ffmpeg("-i", str(avi), *RAW, "-i", str(source), "-lavfi", "[0:v]format=bgr0[a];[1:v]format=bgr0[b];[a][b]psnr",
                 "-f", "null", "-", capture=True).stderr
    return float(re.search(r"PSNR .*average:([\d.]+|inf)", log).group(1))


def spread(values):
    return f"{statistics.median(values):8.1f} ({min(values):.1f}..{max(values):.1f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=5, help="runs of each encoder per sequence (default 5)")
    parser.add_argument("--frames", type=int, default=50, help="frames per sequence (default 50)")
    parser.add_argument("--quality", type=int, default=6550, help="the program's quality, 0..10000 (default 6550)")
    parser.add_argument("--key-frames", type=int, default=5, help="a key frame every this many frames (default 5)")
    parser.add_argument("--sequences", default="testsrc2,screen,still",
                        help="which sequences (default testsrc2,screen,still; still only against before)")
    parser.add_argument("--against", default="before,ffmpeg", help="baselines (default before,ffmpeg)")
    args = parser.parse_args()
    if not PROGRAM.exists():
        sys.exit(f"{PROGRAM} is missing: build first (scripts/build.sh)")

    against = args.against.split(",")
    for name, source in make_sources(args.sequences.split(","), args.frames).items():
        if "before" in against:
            report_before(name, source, args)
        if "ffmpeg" not in against or name == "still":
            continue
        our_avi, their_avi = WORK / f"{name}-ours.avi", WORK / f"{name}-ffmpeg.avi"
        fps = {"ours": ([], []), "ffmpeg": ([], [])}  # per run: (on the clock, by processor time)
        for _ in range(args.runs):
            for who, result in (("ours", ours(source, args.quality, args.key_frames, our_avi)),
                                ("ffmpeg", theirs(source, args.frames, args.key_frames, their_avi))):
                for series, value in zip(fps[who], result):
                    series.append(value)
        our_psnr, their_psnr = psnr(our_avi, source), psnr(their_avi, source)
        our_size, their_size = our_avi.stat().st_size, their_avi.stat().st_size
        print(f"{name}, {args.frames} frames {WIDTH}x{HEIGHT}, quality {args.quality}, key frame every "
              f"{args.key_frames}, {args.runs} runs: median (lowest..highest)")
        for i, clock in enumerate(("on the clock", "processor time")):
            ratios = [o / t for o, t in zip(fps["ours"][i], fps["ffmpeg"][i])]
            print(f"  frames/s, {clock:14}  ours {spread(fps['ours'][i])}   ffmpeg {spread(fps['ffmpeg'][i])}"
                  f"   ratio {spread(ratios)}   goal >= 10")
        print(f"  PSNR dB   ours {our_psnr:.2f}   ffmpeg {their_psnr:.2f}   goal ours >= ffmpeg")
        print(f"  file      ours {our_size} B   ffmpeg {their_size} B   ratio {our_size / their_size:.3f}"
              f"   goal <= 1.25")


if __name__ == "__main__":
    main()
