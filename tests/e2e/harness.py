#!/usr/bin/env python3
"""End-to-end harness: the real ScreenCapture.exe under Wine on a private Xvfb display.

One base Wine prefix is built per Wine version and cached in the build folder;
every suite (test class) works in its own copy, with the program installed in
"C:\\Program Files\\Harrowmede\\Screen Capture". Tests drive the program with the
driver helper (SendInput, posted messages, window and dialog queries) and xdotool,
and check files, INI values, registry values and window state. Every wait polls
its condition with a generous time-out.

The harness is split into modules along its parts; this module gathers their
names, so suites import it alone:
  harness_base      paths, the program's names and messages, time-outs
  harness_display   the private Xvfb display
  harness_wine      the base Wine prefix and its copies
  harness_ini       INI files as the profile API reads and writes them
  harness_pictures  bitmap files, the pattern window, ImageMagick's decoders
  harness_driver    driver.exe and what its answers are read into
  harness_prefix    a suite's prefix with the program installed, the running program
  harness_case      E2ETestCase, the base class of the suites
  harness_runner    running the suites and the JSON report

Run directly to run the suites:  python3 tests/e2e/harness.py [-k PATTERN] [--json FILE]
Environment: BUILD_DIR, DIST_DIR (as scripts/build.sh), HSC_E2E_TIMEOUT_SCALE
(multiplies every time-out), HSC_E2E_KEEP_PREFIX=1 (keep suite prefixes).
"""

import sys

from harness_base import *  # noqa: F401,F403
from harness_display import *  # noqa: F401,F403
from harness_wine import *  # noqa: F401,F403
from harness_ini import *  # noqa: F401,F403
from harness_pictures import *  # noqa: F401,F403
from harness_driver import *  # noqa: F401,F403
from harness_prefix import *  # noqa: F401,F403
from harness_case import *  # noqa: F401,F403
from harness_runner import main

if __name__ == "__main__":
    sys.exit(main())
