"""Paths, the program's names and messages, and the time-out helpers every part
of the end-to-end harness uses."""

import os
import sys
import time
from pathlib import Path


REPO = Path(__file__).resolve().parents[2]
BUILD_DIR = Path(os.environ.get("BUILD_DIR") or REPO / "build").resolve()
DIST_DIR = Path(os.environ.get("DIST_DIR") or REPO / "dist").resolve()
HELPERS_DIR = BUILD_DIR / "win"
WORK_DIR = BUILD_DIR / "e2e"
ARTIFACTS_DIR = WORK_DIR / "artifacts"

MAIN_CLASS = "Harrowmede Screen Capture"
LIBRARY_CLASS = "HarrowmedeCaptureLibrary"
PICTURE_CLASS = "HarrowmedePictureBox"  # the library's picture area
PICTURE_TOP = 4  # the picture sits 4 pixels below the top of the picture area
CHOOSER_CLASS = "HarrowmedeOutputChooser"
VIDEO_BAR_CLASS = "HarrowmedeVideoRecord"
# Wine's stand-alone tray window and the windows of its icons, from the top left of its client area.
TRAY_CLASS = "__winex11_standalone_tray"
TRAY_ICON_CLASS = "__winex11_tray_icon"
TRAY_ICON_INSET = 8
# Wine's tray shows a balloon 2 s after it is asked for and keeps it 10 to 30 s.
BALLOON_APPEARS_WITHIN = 20
PATTERN_CLASS = "HarrowmedePattern"
APP_TITLE = "Harrowmede Screen Capture"
EXE_NAME = "ScreenCapture.exe"
HOOK_DLL = "CapHook.dll"
PROGRAM_FOLDER = r"C:\Program Files\Harrowmede\Screen Capture"
SETTINGS_FILES = ("Config.ini", "HotKey.ini", "Frame.ini", "Text.ini")

MSG_HOOK_KEY = 1124
MSG_HOOK_MOUSE = 1125
MSG_SHOW_TOOLBAR = 1126
MSG_QUIT = 1132
VK = {"F7": 0x76, "F8": 0x77, "F9": 0x78, "F10": 0x79, "F11": 0x7A, "F12": 0x7B, "ESC": 0x1B}
WM_COMMAND = 0x111
# Command numbers of the main window's buttons and menu items are 100 + the command.
TOOLS_COMMAND_ID = 106
# Message box buttons.
IDOK, IDCANCEL, IDYES, IDNO = 1, 2, 6, 7

SCREEN = (1280, 800)
TIMEOUT_SCALE = float(os.environ.get("HSC_E2E_TIMEOUT_SCALE", "1") or 1)

# What the tests give a pick to get under way before they report a click: the
# program asks for click reports 500 ms after the toolbar hides.
PICK_SETTLE = 1.5
# How long a test watches for something that must not happen (a box, a capture,
# a window that shows or hides, a helper started). Absence can only be shown by
# looking for a while, and never for less time than the positive checks give the
# same thing to get under way.
QUIET_SECONDS = 3
assert QUIET_SECONDS >= PICK_SETTLE


def scaled(seconds):
    return seconds * TIMEOUT_SCALE


def log(text):
    print(text, file=sys.stderr, flush=True)


def wait_until(condition, timeout, interval=0.1, what="condition"):
    """Polls condition() until it returns a true value, which is returned."""
    deadline = time.monotonic() + scaled(timeout)
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"timed out after {scaled(timeout):.0f} s waiting for {what}")
        time.sleep(interval)
