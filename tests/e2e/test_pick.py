"""Window pick: the window and scroll commands, driven by the click reports the
hook library posts (1125), with the pointer resting on scroll_target.exe, a
window whose document row y has the colour (y & 255, y >> 8, 0x80)."""

import time
import unittest

from harness import HELPERS_DIR, MAIN_CLASS, MSG_HOOK_MOUSE, WM_COMMAND, App, E2ETestCase, read_bmp, scaled

TARGET_CLASS = "ScrollTarget"
WINDOW_COMMAND_ID = 101
SCROLL_COMMAND_ID = 102
LEFT_DOWN, RIGHT_DOWN = 0x201, 0x204
X, Y, WIDTH = 200, 150, 400


def row_colour(y):
    return (y & 255, (y >> 8) & 255, 0x80)


class PickTest(E2ETestCase):
    def start_target(self, step, page, range_):
        helper = App(self.prefix, self.artifacts, f"target{len(self.apps) + 1}",
                     command=["wine", str(HELPERS_DIR / "scroll_target.exe"), str(step), str(page), str(range_),
                              str(X), str(Y), str(WIDTH)])
        self.apps.append(helper)
        self.driver.wait_window(TARGET_CLASS, "--visible")
        # The pointer rests inside the document area.
        self.display.xdotool("mousemove", "--sync", X + 50, Y + 50)
        return helper

    def start_for_pick(self, scroll_time=20):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        self.prefix.preset_ini("Config.ini", "OutPut", "ScrollTime", scroll_time)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        return self.start_app()

    def pick(self, command_id, code=LEFT_DOWN):
        """Starts the command, waits for the toolbar to hide and the pick to be
        under way, then reports a click as the hook library does."""
        self.driver.post(WM_COMMAND, command_id)
        self.driver.wait_window(MAIN_CLASS, "--hidden")
        # The pick asks for click reports 500 ms after the toolbar hides.
        time.sleep(scaled(1.5))
        self.driver.post(MSG_HOOK_MOUSE, code)

    def assert_document_rows(self, bmp, first_row, rows, columns):
        for y in range(rows):
            for x in columns:
                self.assertEqual(bmp.pixel(x, y), row_colour(first_row + y), f"pixel ({x}, {y})")

    def test_window_command_captures_the_window_under_the_cursor(self):
        self.start_for_pick()
        self.start_target(20, 300, 1000)
        target = self.driver.window(TARGET_CLASS).rect

        self.pick(WINDOW_COMMAND_ID)

        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.assertEqual(self.capture_names(), ["0.bmp"])
        bmp = read_bmp(self.temp_dir / "0.bmp")
        self.assertEqual((bmp.width, bmp.height), (target[2] - target[0], target[3] - target[1]))
        self.assertEqual(bmp.bits, 32)
        # The document as the window shows it, without a red frame left on it.
        self.assert_document_rows(bmp, 0, 300, (5, WIDTH // 2, WIDTH - 6))

    def test_right_click_cancels_without_a_capture(self):
        self.start_for_pick()
        self.start_target(20, 300, 1000)

        self.pick(WINDOW_COMMAND_ID, RIGHT_DOWN)

        self.driver.wait_window(MAIN_CLASS, "--visible")
        # A window command runs afterwards: the pick had ended and the program is idle.
        self.pick(WINDOW_COMMAND_ID)
        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.assertEqual(self.capture_names(), ["0.bmp"])

    def test_scroll_command_takes_the_client_area_of_a_window_with_a_scroll_bar(self):
        page, range_ = 300, 967
        self.start_for_pick()
        self.start_target(20, page, range_)

        self.pick(SCROLL_COMMAND_ID)

        path = self.wait_file(self.temp_dir / "0.bmp", timeout=120)
        self.driver.wait_window(MAIN_CLASS, "--visible", timeout=120)
        bmp = read_bmp(path)
        # The client area, not the window with its bar as a window capture takes it.
        self.assertEqual(bmp.width, WIDTH)
        # Wine gives no scroll information of another process's window, so there the
        # capture ends with the first page; elsewhere it joins the whole document
        # (the joining itself is tested in-process by win_tests' ScrollCaptureTest).
        self.assertIn(bmp.height, (page, range_))
        self.assert_document_rows(bmp, 0, bmp.height, (0, WIDTH - 1))


if __name__ == "__main__":
    unittest.main()
