#!/usr/bin/env python3
"""Pictures of the program's windows for its help file, taken from the running
program: ScreenCapture.exe from the program folder, in a fresh Wine prefix on a
private Xvfb display, driven as the end-to-end tests drive it (their harness in
tests/e2e does the prefix, the display and the driver).

usage: help_pictures.py OUT_DIR
Environment: BUILD_DIR and DIST_DIR as for the end-to-end tests (the build
folder with the test helpers, and the program folder).

Each picture is a PNG of one window, cut from the screen once the window has
stopped changing. A window that does not show is an error: a help file with a
missing picture is not made."""

import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))

from harness import (CHOOSER_CLASS, IDCANCEL, LIBRARY_CLASS, MAIN_CLASS, TRAY_CLASS, VIDEO_BAR_CLASS,  # noqa: E402
                     WM_COMMAND, E2ETestCase, log, stop_shared_display, wait_until, wineserver_kill)

# Command numbers of the main window's buttons and menu items: 100 + the command.
SHAPE_COMMAND, VIDEO_COMMAND, AUDIO_COMMAND, OPTIONS_COMMAND = 103, 104, 105, 107
VIDEO_REGION_CLASS = "HarrowmedeVideoRegion"
AUDIO_CLASS = "HarrowmedeAudioRecord"
OVERLAY_CLASS, OVERLAY_PANEL_CLASS = "TCaptureForm", "TCaptureFormPanel"
MENU_CLASS = "#32768"
# The tray icon's callback (WM_APP + 1 with the icon's id) and the shell's report of a right click.
TRAY_CALLBACK, TRAY_ICON_ID, WM_RBUTTONUP = 0x8001, 1, 0x205
WM_KEYDOWN, VK_ESCAPE = 0x100, 0x1B
# The Options dialog's tabs and Cancel, the Text window's Close, the edit toolbar's apply button.
OPTIONS_TABS, OPTIONS_CANCEL = 100, 102
OPTIONS_PAGES = ["interface", "hotkeys", "output", "video", "audio"]
TEXT_CLOSE = 162
APPLY_ID = 1151


def centre(rect):
    left, top, right, bottom = rect
    return (left + right) // 2, (top + bottom) // 2


class HelpPictures(E2ETestCase):
    """One session of the program, shown window by window."""

    def runTest(self):  # not a test: the session runs through make()
        pass

    def tearDown(self):
        for app in self.apps:
            app.kill()
        wineserver_kill(self.prefix.path)

    # Pictures.
    def grab(self, rect, path):
        left, top, right, bottom = rect
        width, height = self.display.size
        left, top, right, bottom = max(left, 0), max(top, 0), min(right, width), min(bottom, height)
        subprocess.run(["/usr/bin/import", "-display", self.display.name, "-window", "root", "-crop",
                        f"{right - left}x{bottom - top}+{left}+{top}", "+repage", str(path)],
                       check=True, capture_output=True, timeout=60)
        return path.read_bytes()

    def shoot(self, name, rect):
        """The screen inside rect as OUT/name.png, once two grabs in a row agree
        (the window has finished drawing)."""
        path = self.out / f"{name}.png"
        previous = [None]

        def settled():
            now = self.grab(rect, path)
            same, previous[0] = now == previous[0], now
            return same

        wait_until(settled, 30, interval=0.3, what=f"the picture {name} to stop changing")
        self.made.append(path)
        log(f"help pictures: {path.name} {rect[2] - rect[0]} x {rect[3] - rect[1]} "
            f"({time.monotonic() - self.started:.1f} s)")

    def dialog(self, title):
        """(hwnd, screen rectangle) of the program's visible dialog of that title."""
        found = wait_until(lambda: next((w for w in self.driver.windows_of_class("#32770")
                                         if w["title"] == title and w["visible"]), None), 60, interval=0.2,
                           what=f"the {title!r} window")
        return found["hwnd"], found["rect"]

    def window_rect(self, cls):
        return self.driver.wait_window(cls, "--visible").rect

    def command(self, ident):
        self.driver.post(WM_COMMAND, ident)

    def click_edit_button(self, caption=None, ident=None):
        button = next(b for b in self.driver.toolbar(LIBRARY_CLASS, 1)
                      if b["text"] == caption or b["id"] == ident)
        self.display.click(*centre(button["rect"]))

    # The session.
    def make(self, out):
        self.out = Path(out)
        self.out.mkdir(parents=True, exist_ok=True)
        self.made = []
        self.started = time.monotonic()
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 0)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        self.show_pattern()
        self.start_app()
        log(f"help pictures: the program is up ({time.monotonic() - self.started:.1f} s)")
        self.driver.move(200, 120)
        # Wine's own tray window goes to a corner where no picture is taken.
        self.driver.move(self.display.size[0] - 160, self.display.size[1] - 60, TRAY_CLASS)
        self.shoot("toolbar", self.window_rect(MAIN_CLASS))
        self.tray_menu()
        self.chooser_and_library()
        self.options()
        self.video()
        self.audio()
        self.shape()
        return self.made

    def tray_menu(self):
        # The menu opens at the pointer, as it does for a right click on the icon.
        self.display.move(560, 700)
        self.driver.post(TRAY_CALLBACK, TRAY_ICON_ID, WM_RBUTTONUP)
        pid = int(self.driver.window().fields["pid"])
        menu = wait_until(lambda: next((m for m in self.driver.windows_of_class(MENU_CLASS) if m["pid"] == pid),
                                       None), 30, interval=0.2, what="the tray menu")
        self.shoot("tray-menu", menu["rect"])
        self.driver.post(WM_KEYDOWN, VK_ESCAPE, 0, cls=menu["hwnd"])
        wait_until(lambda: not any(m["pid"] == pid for m in self.driver.windows_of_class(MENU_CLASS)), 30,
                   what="the tray menu to close")

    def chooser_and_library(self):
        self.driver.key("F12")
        self.shoot("chooser", self.window_rect(CHOOSER_CLASS))
        self.click_button("Tools", CHOOSER_CLASS)
        self.show_new_capture("0.bmp")
        self.driver.move(150, 30, LIBRARY_CLASS)
        self.shoot("library", self.window_rect(LIBRARY_CLASS))

        self.click_edit_button("Border")
        hwnd, rect = self.dialog("BorderForm")
        self.shoot("border", rect)
        self.driver.press(hwnd, IDCANCEL)
        wait_until(lambda: not any(d.caption == "BorderForm" for d in self.driver.dialogs()), 30,
                   what="the border window to close")

        # A callout on the capture, opened for editing as a user does: a drag, then a double click in it.
        self.area = self.driver.child_rect(LIBRARY_CLASS, "HarrowmedePictureBox")
        self.click_edit_button("Text")
        self.driver.drag(*self.screen_point(330, 200), *self.screen_point(140, 80))
        wait_until(lambda: any(b["id"] == APPLY_ID for b in self.driver.toolbar(LIBRARY_CLASS, 1)), 30,
                   interval=0.3, what="the apply button")
        x, y = self.screen_point(235, 140)
        self.display.rest_at(x, y)
        self.driver.click(x, y, count=2)
        hwnd, rect = self.dialog("Text")
        self.shoot("text", rect)
        self.shoot("library-text", self.window_rect(LIBRARY_CLASS))
        self.driver.press(hwnd, TEXT_CLOSE)
        self.click_edit_button(ident=APPLY_ID)
        wait_until(lambda: not any(b["id"] == APPLY_ID for b in self.driver.toolbar(LIBRARY_CLASS, 1)), 30,
                   interval=0.3, what="the callout to be applied")

    def options(self):
        self.command(OPTIONS_COMMAND)
        hwnd, rect = self.dialog("Options")
        for index, page in enumerate(OPTIONS_PAGES):
            rc, out = self.driver.run("tab-rect", hwnd, OPTIONS_TABS, index)
            fields = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
            if rc != 0:
                raise RuntimeError(f"no tab {index} in the Options window: {out}")
            self.display.click(*centre(tuple(int(v) for v in fields["rect"].split(","))))

            def selected():
                rc, out = self.driver.run("tab-rect", hwnd, OPTIONS_TABS, 0)
                return rc == 0 and f"selected={index}" in out.splitlines()

            wait_until(selected, 30, interval=0.2, what=f"the Options page {page}")
            self.shoot(f"options-{page}", rect)
        self.driver.press(hwnd, OPTIONS_CANCEL)
        wait_until(lambda: not any(d.caption == "Options" for d in self.driver.dialogs()), 30,
                   what="the Options window to close")

    def video(self):
        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.command(VIDEO_COMMAND)
        self.shoot("video-bar", self.window_rect(VIDEO_BAR_CLASS))
        bar, region = self.window_rect(VIDEO_BAR_CLASS), self.window_rect(VIDEO_REGION_CLASS)
        both = (min(bar[0], region[0]) - 8, min(bar[1], region[1]) - 8, max(bar[2], region[2]) + 8,
                max(bar[3], region[3]) + 8)
        self.shoot("video-region", both)
        self.driver.close(VIDEO_BAR_CLASS)
        self.driver.wait_window(VIDEO_BAR_CLASS, "--hidden")

    def audio(self):
        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.command(AUDIO_COMMAND)
        self.shoot("audio", self.window_rect(AUDIO_CLASS))
        self.driver.close(AUDIO_CLASS)
        self.driver.wait_window(AUDIO_CLASS, "--hidden")

    def shape(self):
        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.display.move(700, 450)
        self.command(SHAPE_COMMAND)
        self.driver.wait_window(OVERLAY_CLASS, "--visible")
        panel = wait_until(lambda: self._panel(), 30, interval=0.2, what="the selection panel")
        self.shoot("shape-panel", (panel[0] - 2, panel[1] - 2, panel[2] + 2, panel[3] + 2))
        self.driver.key("esc")
        self.driver.wait_window(OVERLAY_CLASS, "--hidden")

    def _panel(self):
        rc, out = self.driver.run("child-rect", OVERLAY_CLASS, OVERLAY_PANEL_CLASS)
        if rc != 0:
            return None
        fields = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return tuple(int(v) for v in fields["client"].split(","))


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    started = time.monotonic()
    HelpPictures.setUpClass()
    log(f"help pictures: display and prefix ready ({time.monotonic() - started:.1f} s)")
    session = HelpPictures()
    try:
        session.setUp()
        log(f"help pictures: program folder laid out ({time.monotonic() - started:.1f} s)")
        try:
            made = session.make(argv[1])
        except BaseException:
            session.artifacts.mkdir(parents=True, exist_ok=True)
            session.display.screenshot(session.artifacts / "screen.png")
            (session.artifacts / "driver.log").write_text("".join(session.driver.history))
            log(f"help pictures: failed; the screen and the driver's log are in {session.artifacts}")
            raise
        finally:
            session.tearDown()
    finally:
        HelpPictures.tearDownClass()
        stop_shared_display()
    log(f"help pictures: {len(made)} pictures in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
