#!/usr/bin/env python3
"""Showing the capture library with 999 captures of 1920x1080 (32-bit BMPs), against
decoding every file in full with the program's own decoder.

The captures are generated once (about 8.3 GB) in BUILD_DIR/bench/. The program
starts with its TempFolder on an empty folder, so nothing is read at start-up;
then TempFolder is pointed at the 999 captures and the page cache dropped (cold),
and Tools is posted to the toolbar. The driver (show-time) measures, inside Wine,
from the post to:
  visible   the library window shown
  painted   no paint pending in it or any of its children (first paint)
  ready     every thumbnail made: the program's Linux process has used no CPU and
            read no file for 2 s; the time of its last CPU use or read is taken
and the memory of the process with the 999 listed (Wine's working set and the
Linux resident set). Then the library is closed and shown again (second show).
Baseline, same run: decode_bench.exe (bench/win) reads and fully decodes every
file with LoadBmpFile, cold (page cache dropped) and warm; for reference also the
thumbnail route alone (MakeThumbnailFromFile), cold and warm.

Goals: first paint at most 100 ms; second show (to ready) at least 10x faster
than the warm full decode; cold first show (to ready) at least 3x faster than
the cold full decode; working set under 150 MB.

Dropping the page cache needs root (/proc/sys/vm/drop_caches); without it the
cold figures are warm ones and are marked so.

Usage: bench/library.py [--count N] [--shows-only]   (after scripts/build.sh; BUILD_DIR/DIST_DIR as there)
--shows-only measures the program alone, without the decode baselines, for
repeating the first-paint figure quickly.
"""

import argparse
import shutil
import struct
import subprocess
import sys
import time
from pathlib import Path

from benchkit import harness, require_helpers

WIDTH, HEIGHT = 1920, 1080
GOALS = {"first_paint_ms": 100, "second_speedup": 10, "cold_speedup": 3, "working_set_mb": 150}


def generate(folder, count):
    """count distinct 32-bit bottom-up BMPs 0.bmp.. of WIDTH x HEIGHT, made once."""
    marker = folder / ".ready"
    recipe = f"{count} {WIDTH}x{HEIGHT} 32\n"
    if marker.exists() and marker.read_text() == recipe:
        return
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    print(f"generating {count} captures of {WIDTH}x{HEIGHT} in {folder} (once)", flush=True)
    started = time.monotonic()
    stride = WIDTH * 4
    header = struct.pack("<2sIHHI", b"BM", 54 + stride * HEIGHT, 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 32, 0, stride * HEIGHT, 3780, 3780, 0, 0)
    pixels = bytearray()
    for y in range(HEIGHT):
        pixels += bytes((x * 7 + y * 3) & 255 for x in range(stride))
    for n in range(count):
        # Each file its own first row, so no two files are the same.
        pixels[:stride] = bytes((x + n) & 255 for x in range(stride))
        (folder / f"{n}.bmp").write_bytes(header + pixels)
    subprocess.run(["sync"], check=False)
    marker.write_text(recipe)
    print(f"  generated in {time.monotonic() - started:.0f} s", flush=True)


def drop_caches():
    """True when the page cache was dropped."""
    subprocess.run(["sync"], check=False)
    try:
        Path("/proc/sys/vm/drop_caches").write_text("3\n")
        return True
    except OSError:
        return False


def decode_all(prefix, folder, mode):
    status, out, err = harness.run_wine(["wine", str(prefix.program_dir / "decode_bench.exe"), folder, mode],
                                        prefix.env, harness.scaled(1800), cwd=prefix.program_dir)
    fields = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    if status != 0 or "ms" not in fields:
        sys.exit(f"decode_bench failed ({status}): {out}{err}")
    return float(fields["ms"]), int(fields["files"])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--count", type=int, default=999, help="captures in the folder (default 999)")
    parser.add_argument("--shows-only", action="store_true", help="the program's figures without the baselines")
    args = parser.parse_args()
    require_helpers("decode_bench.exe", "driver.exe")

    folder = harness.BUILD_DIR / "bench" / f"library-{args.count}x{WIDTH}x{HEIGHT}"
    generate(folder, args.count)
    windows_folder = "Z:" + str(folder).replace("/", "\\") + "\\"

    display = harness.Display().start()
    prefix = None
    results = {}
    try:
        prefix = harness.Prefix(display, "bench-library")
        prefix.install()
        shutil.copy2(harness.HELPERS_DIR / "decode_bench.exe", prefix.program_dir)
        empty = prefix.drive_c / "no-captures"
        empty.mkdir(exist_ok=True)
        prefix.preset_ini("Config.ini", "OutPut", "TempFolder", prefix.windows_path(empty) + "\\")
        prefix.reset_wine()
        artifacts = harness.WORK_DIR / "bench-artifacts"
        app = prefix.start(artifacts, "app")
        prefix.driver.wait_window(harness.MAIN_CLASS, "--visible")
        pids = prefix.unix_pids()
        if len(pids) != 1:
            sys.exit(f"expected one Linux process of the program, found {pids}")
        # The library reads TempFolder anew each time it is shown.
        prefix.preset_ini("Config.ini", "OutPut", "TempFolder", windows_folder)

        cold = drop_caches()
        for show in ("first", "second"):
            results[show] = prefix.driver.show_time(harness.WM_COMMAND, harness.TOOLS_COMMAND_ID, 0,
                                                    harness.LIBRARY_CLASS, unix_pid=pids[0], idle_ms=2000)
            listed = len(prefix.driver.list_view())
            if listed != args.count:
                sys.exit(f"the library lists {listed} captures, not {args.count}")
            prefix.driver.close(harness.LIBRARY_CLASS)
            prefix.driver.wait_window(harness.LIBRARY_CLASS, "--hidden")
        prefix.driver.post(harness.MSG_QUIT)
        app.wait_exit()

        for mode in () if args.shows_only else ("full", "thumbnail", "headers"):
            drop_caches()
            results[f"{mode}_cold"], _ = decode_all(prefix, windows_folder, mode)
            results[f"{mode}_warm"], files = decode_all(prefix, windows_folder, mode)
            if files != args.count:
                sys.exit(f"decode_bench read {files} files, not {args.count}")
    finally:
        if prefix:
            prefix.remove()
        display.stop()

    first, second = results["first"], results["second"]
    note = "" if cold else " (page cache NOT dropped: not root)"
    print(f"library with {args.count} captures of {WIDTH}x{HEIGHT}{note}")
    for name, show in (("first show, cold", first), ("second show", second)):
        print(f"  {name:17} visible {show['visible_ms']:8.1f} ms  painted {show['painted_ms']:8.1f} ms"
              f"  thumbnails ready {show['idle_ms']:8.1f} ms")
    if args.shows_only:
        print(f"  first paint (cold) {first['painted_ms']:.1f} ms "
              f"{'met' if first['painted_ms'] <= GOALS['first_paint_ms'] else 'MISSED'} "
              f"(goal <= {GOALS['first_paint_ms']} ms)")
        return
    print(f"  straightforward   full decode cold {results['full_cold']:8.1f} ms   warm {results['full_warm']:8.1f} ms")
    print(f"  thumbnail route   alone       cold {results['thumbnail_cold']:8.1f} ms   warm "
          f"{results['thumbnail_warm']:8.1f} ms")
    print(f"  headers alone                 cold {results['headers_cold']:8.1f} ms   warm "
          f"{results['headers_warm']:8.1f} ms")
    working_set_mb = second["working_set"] / 2**20
    checks = [
        ("first paint (cold)", f"{first['painted_ms']:.1f} ms", first["painted_ms"] <= GOALS["first_paint_ms"],
         f"<= {GOALS['first_paint_ms']} ms"),
        ("second show speed-up", f"{results['full_warm'] / second['idle_ms']:.1f}x",
         results["full_warm"] / second["idle_ms"] >= GOALS["second_speedup"], f">= {GOALS['second_speedup']}x"),
        ("cold show speed-up", f"{results['full_cold'] / first['idle_ms']:.1f}x",
         results["full_cold"] / first["idle_ms"] >= GOALS["cold_speedup"], f">= {GOALS['cold_speedup']}x"),
        ("working set", f"{working_set_mb:.0f} MB (Linux RSS {second.get('rss_kb', 0) / 1024:.0f} MB)",
         working_set_mb < GOALS["working_set_mb"], f"< {GOALS['working_set_mb']} MB"),
    ]
    for name, value, met, goal in checks:
        print(f"  {name:21} {value:32} {'met' if met else 'MISSED'} (goal {goal})")


if __name__ == "__main__":
    main()
