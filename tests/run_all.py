#!/usr/bin/env python3
"""Runs the test levels and ends with one line "N passed, N failed, N skipped".

Levels, in this order:
  unit  native GoogleTest over the logic (BUILD_DIR/native/unit_tests)
  fuzz  the libFuzzer targets of tests/fuzz (tests/fuzz/run.sh), FUZZ_SECONDS (20) s each
        after replaying their kept crash inputs; one test per target, passed without a crash
  win   the mingw GoogleTest exe (BUILD_DIR/win/win_tests.exe) under Wine, in a copy
        of the base Wine prefix, on a private Xvfb display
  e2e   the end-to-end suites tests/e2e/test_*.py against DIST_DIR/ScreenCapture.exe

Usage: tests/run_all.py [LEVEL ...] [-k PATTERN]
  LEVEL       run only these levels (default: all)
  -k PATTERN  select tests whose name contains PATTERN: passed to the e2e suites as
              unittest -k, and to the GoogleTest levels as --gtest_filter=*PATTERN*
              (may be repeated)

BUILD_DIR and DIST_DIR move the build and program folders as for scripts/build.sh
(defaults build/ and dist/ in the repository). Results, logs and e2e artifacts
(screenshots, program output) go to BUILD_DIR/test-results and BUILD_DIR/e2e.
Each level has a time-out; a level that times out is killed and counts as a failure.
A level also fails when its exit status is not 0 although no failed test was
recorded, when every test it ran was skipped, and when it ran no test: with -k, a
level named on the command line must run at least one selected test (with no level
named, at least one level must). Skipped tests, and e2e program starts and driver
runs that were retried, are listed by name.
"""

import argparse
import json
import os
import selectors
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
BUILD_DIR = Path(os.environ.get("BUILD_DIR") or REPO / "build").resolve()
DIST_DIR = Path(os.environ.get("DIST_DIR") or REPO / "dist").resolve()
RESULTS = BUILD_DIR / "test-results"
LEVELS = ("unit", "fuzz", "win", "e2e")
TIMEOUT_SCALE = float(os.environ.get("HSC_E2E_TIMEOUT_SCALE", "1") or 1)
# Generous: the machines are shared and slow at times, but a hung Wine must not
# hold CI for ever.
TIMEOUTS = {"unit": 900, "fuzz": 900, "win": 900, "e2e": 3600}

sys.path.insert(0, str(REPO / "tests" / "e2e"))
import harness  # noqa: E402  (the display and Wine prefixes, shared with the e2e suites)


class LevelResult:
    def __init__(self, name):
        self.name = name
        self.passed = 0
        self.failed = 0
        self.skipped = 0
        self.failures = []  # names of failed tests
        self.skips = []  # names of skipped tests, with the reason
        self.retries = []  # e2e program starts and driver runs that were tried again, with why
        self.notes = []  # where to look
        self.seconds = 0.0

    def fail(self, name):
        self.failed += 1
        self.failures.append(name)

    def skip(self, name, reason=""):
        self.skipped += 1
        self.skips.append(f"{name}: {reason}" if reason else name)

    @property
    def ran(self):
        return self.passed + self.failed + self.skipped


def check_exit_status(result, status, log_path):
    """A level's exit status counts even when its report looks clean: a crash
    after the report was written (a sanitizer's leak report, a Wine fault on the
    way out) is a failure too."""
    if status not in (None, 0) and not result.failed:
        result.fail(f"{result.name}: exit status {status} with no failed test recorded (see log)")
        result.notes.append(f"log: {log_path}")


def run_logged(command, log_path, timeout, env=None, cwd=None):
    """Runs a command with its output in log_path; kills its whole process group
    on time-out. Returns the exit status, or None after a time-out."""
    with open(log_path, "wb") as log:
        process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                   env=env, cwd=cwd, start_new_session=True)
        try:
            return process.wait(timeout=timeout * TIMEOUT_SCALE)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            return None


def gtest_filter(patterns):
    return ["--gtest_filter=" + ":".join(f"*{p}*" for p in patterns)] if patterns else []


def read_gtest_json(result, json_path, status, log_path):
    """Counts from GoogleTest's JSON report; no report, or a failing exit status
    with no failed test in the report, is a failure of the level itself."""
    if status is None:
        result.fail(f"{result.name}: timed out after {TIMEOUTS[result.name] * TIMEOUT_SCALE:.0f} s")
    if not json_path.exists():
        if status is not None:
            result.fail(f"{result.name}: no test report (exit status {status}; crashed?)")
        result.notes.append(f"log: {log_path}")
        return
    try:
        report = json.loads(json_path.read_text(errors="replace"))
    except ValueError:
        result.fail(f"{result.name}: unreadable test report {json_path}")
        result.notes.append(f"log: {log_path}")
        return
    for suite in report.get("testsuites", []):
        for test in suite.get("testsuite", []):
            # Filtered out by -k, or disabled: not run at all.
            if test.get("status") == "NOTRUN" or test.get("result") == "SUPPRESSED":
                continue
            name = f"{suite.get('name')}.{test.get('name')}"
            if test.get("failures"):
                result.fail(name)
            elif test.get("result") == "SKIPPED":
                messages = [s.get("message", "") for s in test.get("skipped", []) if isinstance(s, dict)]
                result.skip(name, " ".join(m.strip() for m in messages if m.strip()))
            else:
                result.passed += 1
    if result.failed:
        result.notes.append(f"log: {log_path}")
    check_exit_status(result, status, log_path)


def run_unit(patterns):
    result = LevelResult("unit")
    exe = BUILD_DIR / "native" / "unit_tests"
    json_path = RESULTS / "unit.json"
    log_path = RESULTS / "unit.log"
    json_path.unlink(missing_ok=True)
    if not exe.exists():
        result.fail(f"unit: {exe} is missing (build first)")
        return result
    status = run_logged([str(exe), f"--gtest_output=json:{json_path}", *gtest_filter(patterns)],
                        log_path, TIMEOUTS["unit"])
    read_gtest_json(result, json_path, status, log_path)
    return result


# Suites that run in a process of their own. The stand-in mail provider is
# chosen by a DLL override set while the test runs; after the recorder's tests
# Wine loads its own mapi32 in spite of it (seen with Wine 8.0), so the mail
# tests start in a fresh process.
WIN_OWN_PROCESS_SUITES = ["FakeMailProvider"]


def win_runs(patterns):
    """(name, GoogleTest filter) of each win_tests.exe process: the tests the
    patterns choose, without the suites that run alone, then each of those."""
    chosen = ":".join(f"*{p}*" for p in patterns) if patterns else "*"
    runs = [("win", chosen + "-" + ":".join(f"{s}.*" for s in WIN_OWN_PROCESS_SUITES))]
    for suite in WIN_OWN_PROCESS_SUITES:
        name = f"{suite}."
        parts = [f"{name}*" if not patterns or any(p in name for p in patterns) else ""]
        parts += [f"{name}*{p}*" for p in patterns if p not in name]
        runs.append((f"win-{suite}", ":".join(part for part in parts if part)))
    return runs


def run_win(patterns):
    result = LevelResult("win")
    exe = BUILD_DIR / "win" / "win_tests.exe"
    if not exe.exists():
        result.fail(f"win: {exe} is missing (build first)")
        return result
    display = harness.Display().start()
    prefix = None
    try:
        prefix = harness.copy_prefix(display, harness.WORK_DIR / "prefixes" / f"win-tests-{os.getpid()}")
        env = harness.wine_env(prefix, display)
        env["HOME"] = str(harness.null_sound_home(prefix))
        for name, test_filter in win_runs(patterns):
            json_path = RESULTS / f"{name}.json"
            log_path = RESULTS / f"{name}.log"
            json_path.unlink(missing_ok=True)
            # The report is written in the results folder, the working folder of the run.
            status = run_logged(["wine", str(exe), f"--gtest_output=json:{json_path.name}",
                                 f"--gtest_filter={test_filter}"], log_path, TIMEOUTS["win"], env=env, cwd=RESULTS)
            read_gtest_json(result, json_path, status, log_path)
    finally:
        if prefix:
            harness.wineserver_kill(prefix)
            shutil.rmtree(prefix, ignore_errors=True)
        display.stop()
    return result


def run_e2e(patterns):
    result = LevelResult("e2e")
    json_path = RESULTS / "e2e.json"
    log_path = RESULTS / "e2e.log"
    json_path.unlink(missing_ok=True)
    command = [sys.executable, str(REPO / "tests" / "e2e" / "harness.py"), "--json", str(json_path)]
    for pattern in patterns:
        command += ["-k", pattern]
    env = dict(os.environ, BUILD_DIR=str(BUILD_DIR), DIST_DIR=str(DIST_DIR))
    # The suites' own output is the most useful live view of a long level, so it
    # goes to the console as well as to the log.
    started = time.monotonic()
    with open(log_path, "wb") as log:
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL, env=env, start_new_session=True)
        deadline = started + TIMEOUTS["e2e"] * TIMEOUT_SCALE
        status = _tee(process, log, deadline)
    if status is None:
        _kill_e2e_leftovers()
        result.fail(f"e2e: timed out after {TIMEOUTS['e2e'] * TIMEOUT_SCALE:.0f} s")
    if json_path.exists():
        report = json.loads(json_path.read_text())
        for test in report.get("tests", []):
            if test["outcome"] == "passed":
                result.passed += 1
            elif test["outcome"] == "failed":
                result.fail(test["name"])
            elif test["outcome"] == "skipped":
                result.skip(test["name"], test.get("detail", ""))
            result.retries += [f"{test['name']}: {why}" for why in test.get("retries", [])]
        # With nothing selected the harness ends with 1; the selection check in
        # main() reports that.
        if report.get("selected", 1):
            check_exit_status(result, status, log_path)
    elif status is not None:
        result.fail(f"e2e: no test report (exit status {status})")
    if result.failed:
        result.notes.append(f"log: {log_path}")
        artifacts = BUILD_DIR / "e2e" / "artifacts"
        if artifacts.exists():
            result.notes.append(f"screenshots and program output: {artifacts}/<test>/")
    return result


def _tee(process, log, deadline):
    selector = selectors.DefaultSelector()
    selector.register(process.stdout, selectors.EVENT_READ)
    while True:
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            return None
        if selector.select(timeout=min(remaining, 5)):
            chunk = os.read(process.stdout.fileno(), 65536)
            if not chunk:
                return process.wait()
            log.write(chunk)
            log.flush()
            sys.stdout.buffer.write(chunk)
            sys.stdout.flush()


def _kill_e2e_leftovers():
    harness.remove_stale_prefixes()


FUZZ_TARGETS = ("avi", "bmp", "settings", "wav")


def run_fuzz(patterns):
    """Each target's short run in fuzz-TARGET.log; fuzz.log keeps libFuzzer's last
    lines of every run. The time-out covers the first build of the targets too."""
    result = LevelResult("fuzz")
    seconds = os.environ.get("FUZZ_SECONDS", "20")
    env = dict(os.environ, BUILD_DIR=str(BUILD_DIR))
    with open(RESULTS / "fuzz.log", "w") as summary:
        for target in FUZZ_TARGETS:
            if patterns and not any(p in target for p in patterns):
                continue
            log_path = RESULTS / f"fuzz-{target}.log"
            status = run_logged([str(REPO / "tests" / "fuzz" / "run.sh"), seconds, target], log_path,
                                TIMEOUTS["fuzz"], env=env)
            # The suggested dictionary is noise here; the stats and any crash report are not.
            lines = [line for line in log_path.read_text(errors="replace").splitlines()
                     if not line.startswith(('"', "######"))]
            summary.write(f"== fuzz.{target}: exit status {status}\n" + "\n".join(lines[-30:]) + "\n")
            if status == 0:
                result.passed += 1
            else:
                result.fail(f"fuzz.{target}" + (" (timed out)" if status is None else ""))
                result.notes.append(f"log: {log_path}")
    if result.failed:
        result.notes.append(f"last lines of each run: {RESULTS / 'fuzz.log'}")
    return result


RUNNERS = {"unit": run_unit, "fuzz": run_fuzz, "win": run_win, "e2e": run_e2e}


def _write_summary(results):
    """What the console showed, per level, for CI and for later reading."""
    summary = {r.name: {"passed": r.passed, "failed": r.failed, "skipped": r.skipped, "failures": r.failures,
                        "skips": r.skips, "retries": r.retries, "seconds": round(r.seconds, 1)} for r in results}
    (RESULTS / "summary.json").write_text(json.dumps(summary, indent=1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog=__doc__.split("\n\n", 1)[1])
    parser.add_argument("levels", nargs="*", metavar="LEVEL", help="unit, fuzz, win, e2e (default: all)")
    parser.add_argument("-k", dest="patterns", action="append", default=[], metavar="PATTERN",
                        help="select tests whose name contains PATTERN")
    args = parser.parse_args()
    unknown = [level for level in args.levels if level not in LEVELS]
    if unknown:
        parser.error(f"unknown level {', '.join(unknown)}; levels are {', '.join(LEVELS)}")
    levels = [level for level in LEVELS if not args.levels or level in args.levels]
    RESULTS.mkdir(parents=True, exist_ok=True)

    results = []
    selection = " ".join(f"-k {p}" for p in args.patterns)
    for level in levels:
        print(f"== {level}", flush=True)
        started = time.monotonic()
        try:
            result = RUNNERS[level](args.patterns)
        except Exception as e:  # a broken level must not hide the others' results
            result = LevelResult(level)
            result.fail(f"{level}: {type(e).__name__}: {e}")
        result.seconds = time.monotonic() - started
        # A level that ran nothing proves nothing. With -k and no level named,
        # only the whole run must select something (checked below).
        if not result.ran and not result.failed and (args.levels or not args.patterns):
            result.fail(f"{level}: {selection} matched no test" if selection else f"{level}: no test ran")
        # Nor does one whose every test was skipped: the skips are listed below.
        if result.ran and result.skipped == result.ran:
            result.fail(f"{level}: every test skipped ({result.skipped})")
        results.append(result)
        print(f"== {level}: {result.passed} passed, {result.failed} failed, {result.skipped} skipped "
              f"({result.seconds:.1f} s)", flush=True)
        for name in result.failures:
            print(f"   FAILED {name}")
        for name in result.skips:
            print(f"   SKIPPED {name}")
        for retry in result.retries:
            print(f"   RETRIED {retry}")
        for note in result.notes:
            print(f"   {note}")
    if selection and not args.levels and not any(r.ran for r in results):
        nothing = LevelResult("selection")
        nothing.fail(f"{selection} matched no test in any level")
        results.append(nothing)
        print(f"   FAILED {nothing.failures[0]}")
    _write_summary(results)

    passed = sum(r.passed for r in results)
    failed = sum(r.failed for r in results)
    skipped = sum(r.skipped for r in results)
    print(f"{passed} passed, {failed} failed, {skipped} skipped", flush=True)
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
