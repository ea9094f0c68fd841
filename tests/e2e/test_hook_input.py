"""Picks, scroll stops and hot keys with modifiers, driven by real input that
reaches the program only through the hook library.

The other pick suites post 1124/1125 to the program exactly as CapHook.dll
would; here nothing is posted: clicks and keys are injected with SendInput
from the driver, so a capture proves that the command asked the hook library
for click reports (SetMouse), that the library reported them, and that it
kept the clicks from the window under the pointer."""

import time
import unittest

from harness import BUTTON_DIALOG_CLASS, MAIN_CLASS, PICK_SETTLE, SCREEN, E2ETestCase, read_bmp, scaled, wait_until

BROWSER_CLASS = "BrowserTarget"
HTCLOSE = 20
DIALOG_X, DIALOG_Y = 300, 200
# The browser stand-in: its view at (X, Y + 30), document row y coloured (y & 255, y >> 8, 0x80).
X, Y, WIDTH = 200, 40, 400
MARGIN = 2
PAGE = 696
TOOLBAR_X, TOOLBAR_Y = 620, 700


class PickThroughHookTest(E2ETestCase):
    def start_program(self, scroll_time=50):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        self.prefix.preset_ini("Config.ini", "OutPut", "ScrollTime", scroll_time)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        app = self.start_app()
        # Below the targets, which show above it.
        self.driver.move(TOOLBAR_X, TOOLBAR_Y)
        return app

    def hit_test(self, x, y):
        rc, out = self.driver.run("hit-test", x, y)
        self.assertEqual(rc, 0, out)
        return {k: v for k, _, v in (line.partition("=") for line in out.splitlines())}

    def close_box(self, layout):
        """A point of the dialog's close box: the title bar's right end, where the window says HTCLOSE."""
        left, top, right, _ = layout["window"]
        _, caption_y, _ = layout["caption"]
        frame = layout["client"][0] - left
        for inset in range(frame + 4, frame + 40, 3):
            if int(self.hit_test(right - inset, caption_y)["hit"]) == HTCLOSE:
                return right - inset, caption_y
        self.fail(f"no close box found on the title bar of the dialog at {layout['window']}")

    def start_command(self, caption):
        """A real click on the toolbar button; returns once the pick listens for clicks."""
        self.click_button(caption)
        self.driver.wait_window(MAIN_CLASS, "--hidden")
        time.sleep(scaled(PICK_SETTLE))

    def test_window_pick_by_a_real_click_takes_the_window_and_keeps_the_click_from_it(self):
        self.start_program()
        layout = self.start_button_dialog(DIALOG_X, DIALOG_Y)
        close = self.close_box(layout)
        # The pointer rests away from the dialog: the click brings it there.
        self.display.park_pointer()

        self.start_command("Window")
        self.driver.click(*close)

        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.assertEqual(self.capture_names(), ["0.bmp"])
        bmp = read_bmp(self.temp_dir / "0.bmp")
        w_left, w_top, w_right, w_bottom = layout["window"]
        # A click on the title bar takes the whole window, frame and all.
        self.assertEqual((bmp.width, bmp.height), (w_right - w_left, w_bottom - w_top))
        c_left, c_top, c_right, c_bottom = (a - b for a, b in zip(layout["client"], (w_left, w_top) * 2))
        for x, y in ((c_left + 5, c_top + 5), (c_right - 6, c_bottom - 6), (c_left + 5, c_bottom - 6)):
            self.assertEqual(bmp.pixel(x, y), layout["parent"], f"client pixel ({x}, {y}) of the capture")
        b_left, b_top, b_right, b_bottom = (a - b for a, b in zip(layout["button"], (w_left, w_top) * 2))
        self.assertEqual(bmp.pixel((b_left + b_right) // 2, (b_top + b_bottom) // 2), layout["face"])
        # The hook library kept the press and its release from the close box.
        self.assertTrue(self.driver.window(BUTTON_DIALOG_CLASS).visible, "the pick's click closed the dialog")

        # With the pick over, the same click reaches the close box and takes nothing.
        self.driver.click(*close)
        self.driver.wait_window(BUTTON_DIALOG_CLASS, "--gone")
        self.assertEqual(self.capture_names(), ["0.bmp"])
        self.assertTrue(self.driver.window().visible)

    def start_browser(self):
        helper = self.start_helper("browser_target", 3000, PAGE, X, Y, WIDTH, 0)
        self.driver.wait_window(BROWSER_CLASS, "--visible")
        return helper

    @staticmethod
    def output_lines(helper):
        return helper.stdout_path.read_text(errors="replace").splitlines() if helper.stdout_path.exists() else []

    def scrolls(self, helper):
        return [line.strip() for line in self.output_lines(helper) if line.startswith("scroll ")]

    def assert_document(self, bmp, width):
        """Every row of the capture is the document's row of that number, columns 0..width."""
        step = bmp.step
        for y in range(bmp.height):
            row = bmp.row(y)[:width * step]
            expected = (bytes([y & 255]) * width, bytes([(y >> 8) & 255]) * width, b"\x80" * width)
            if (row[2::step], row[1::step], row[0::step]) != expected:
                self.fail(f"capture row {y} is not document row {y}: {bmp.pixel(0, y)} at column 0")

    def test_scroll_capture_started_by_a_real_click_stops_at_the_next_real_click_or_esc(self):
        for stop in ("click", "esc"):
            with self.subTest(stop=stop):
                self.fresh_start()
                # Two seconds a page: time to stop it after the second page.
                self.start_program(scroll_time=2000)
                target = self.start_browser()
                bar = next(line.split() for line in self.output_lines(target) if line.startswith("bar "))
                width = WIDTH - 2 * MARGIN - int(bar[2])
                inside = (X + 50, Y + 100)

                self.start_command("Scroll")
                self.driver.click(*inside)
                wait_until(lambda: len(self.scrolls(target)) >= 2, 60, what="the scroll to the second page")
                if stop == "click":
                    self.driver.click(*inside)
                else:
                    self.driver.key("esc")

                path = self.wait_file(self.temp_dir / "0.bmp", timeout=120)
                self.driver.wait_window(MAIN_CLASS, "--visible", timeout=120)
                self.assertEqual(self.capture_names(), ["0.bmp"])
                bmp = read_bmp(path)
                scrolls = self.scrolls(target)
                # Stopped at the check before a page: the pages so far, not the 3000-row document.
                self.assertIn(scrolls, (["scroll 0 0", "scroll 0 696"],
                                        ["scroll 0 0", "scroll 0 696", "scroll 0 1392"]))
                self.assertEqual((bmp.width, bmp.height), (width, PAGE * len(scrolls)))
                self.assert_document(bmp, width)


class ModifierHotKeyTest(E2ETestCase):
    """HotKey.ini slot 0 (Full Screen) set to Ctrl+Shift+K: HotKey0 is the key's
    code as a character, CASKey0 its modifier set (Ctrl 1 + Alt 2 + Shift 4)."""

    def press_with(self, modifiers, key, until=None):
        """Presses key while the modifiers are held, and releases them once until() holds."""
        if modifiers:
            self.driver.key(modifiers, "--down")
        try:
            self.driver.key(key)
            if until:
                wait_until(until, 60, what=f"the hot key {modifiers}+{key} to act")
        finally:
            if modifiers:
                self.driver.key(modifiers, "--up")

    def test_hot_key_with_modifiers_fires_only_with_exactly_them(self):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        self.prefix.preset_ini("HotKey.ini", "HotKey", "HotKey0", "K")
        self.prefix.preset_ini("HotKey.ini", "HotKey", "CASKey0", 5)
        app = self.start_app()

        # Keys are handled in the order they arrive: the Video Record bar of F8
        # proves every key before it was handled, and took nothing.
        for modifiers in ("", "ctrl", "shift", "ctrl+alt+shift", "ctrl+alt"):
            with self.subTest(modifiers=modifiers):
                self.press_with(modifiers, "k")
                self.driver.key("F8")
                self.expect_video_bar()
                self.assertEqual(self.capture_names(), [], f"{modifiers}+K took a capture")
        # Nor does the key slot 0 has by default.
        self.driver.key("F12")
        self.driver.key("F8")
        self.expect_video_bar()
        self.assertEqual(self.capture_names(), [], "F12 took a capture")

        # As a person presses it: Ctrl and Shift held until the capture is there.
        self.press_with("ctrl+shift", "k", until=lambda: (self.temp_dir / "0.bmp").exists())
        wait_until(lambda: self.driver.window().visible, 60, what="the toolbar to come back")
        self.assertEqual(self.capture_names(), ["0.bmp"])
        bmp = read_bmp(self.temp_dir / "0.bmp")
        self.assertEqual((bmp.width, bmp.height), SCREEN)
        self.assertTrue(app.running)


if __name__ == "__main__":
    unittest.main()
