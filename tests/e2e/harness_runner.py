"""Runs the suites (tests/e2e/test_*.py) and writes the JSON report."""

import argparse
import json
import shutil
import sys
import time
import unittest
from pathlib import Path

import harness_case
from harness_base import ARTIFACTS_DIR
from harness_wine import remove_stale_prefixes



class _JsonResult(unittest.TextTestResult):
    """Also keeps one record per test for the JSON report; a test with a failed
    subtest is one failed test."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.records = []
        self._current = {}

    def startTest(self, test):
        self._current = {"name": test.id(), "outcome": None, "detail": [], "started": time.monotonic()}
        super().startTest(test)

    def stopTest(self, test):
        super().stopTest(test)
        self._finish(test)

    def _finish(self, test):
        current, self._current = self._current, {}
        if not current or current["outcome"] is None:
            return
        self.records.append({"name": current["name"], "outcome": current["outcome"],
                             "seconds": round(time.monotonic() - current["started"], 1),
                             "detail": "\n".join(current["detail"]),
                             "retries": list(getattr(test, "retries", []))})

    def _set(self, test, outcome, detail=""):
        # A subtest's outcome is its test's: a skipped subtest after a failed one
        # must not replace the test's record.
        test = getattr(test, "test_case", test)
        if not self._current or self._current["name"] != test.id():
            # Errors of a class or module set-up arrive outside any test.
            self._current = {"name": test.id(), "outcome": None, "detail": [], "started": time.monotonic()}
            self._set(test, outcome, detail)
            self._finish(test)
            return
        ranks = {None: 0, "skipped": 1, "passed": 2, "failed": 3}
        if ranks[outcome] > ranks[self._current["outcome"]]:
            self._current["outcome"] = outcome
        if detail:
            self._current["detail"].append(detail)

    def addSuccess(self, test):
        super().addSuccess(test)
        self._set(test, "passed")

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._set(test, "failed", self._exc_info_to_string(err, test))

    def addError(self, test, err):
        super().addError(test, err)
        self._set(test, "failed", self._exc_info_to_string(err, test))

    def addSubTest(self, test, subtest, err):
        super().addSubTest(test, subtest, err)
        if err is not None:
            self._set(test, "failed", f"{subtest.id()}: " + self._exc_info_to_string(err, test))

    def addSkip(self, test, reason):
        super().addSkip(test, reason)
        self._set(test, "skipped", f"{test.id()}: {reason}" if hasattr(test, "test_case") else reason)

    def addExpectedFailure(self, test, err):
        super().addExpectedFailure(test, err)
        self._set(test, "passed")

    def addUnexpectedSuccess(self, test):
        super().addUnexpectedSuccess(test)
        self._set(test, "failed", "unexpected success")


def main(argv=None):
    parser = argparse.ArgumentParser(description="Runs the end-to-end suites (tests/e2e/test_*.py).")
    parser.add_argument("-k", dest="patterns", action="append", default=[],
                        help="only tests whose name contains this text (unittest -k)")
    parser.add_argument("--json", help="write the results to this file")
    args = parser.parse_args(argv)

    shutil.rmtree(ARTIFACTS_DIR, ignore_errors=True)
    remove_stale_prefixes()
    loader = unittest.TestLoader()
    loader.testNamePatterns = [p if "*" in p else f"*{p}*" for p in args.patterns] or None
    suite = loader.discover(str(Path(__file__).resolve().parent), pattern="test_*.py",
                            top_level_dir=str(Path(__file__).resolve().parent))
    runner = unittest.TextTestRunner(verbosity=2, resultclass=_JsonResult, stream=sys.stderr)
    try:
        result = runner.run(suite)
    finally:
        harness_case.stop_shared_display()
    if args.json:
        report = {"selected": suite.countTestCases(), "tests": result.records}
        Path(args.json).write_text(json.dumps(report, indent=1))
    return 0 if result.wasSuccessful() and result.testsRun else 1
