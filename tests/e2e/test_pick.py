"""Window pick: the window and scroll commands, driven by the click reports the
hook library posts (1125), with the pointer resting on scroll_target.exe, a
window whose document row y has the colour (y & 255, y >> 8, 0x80), or on
button_dialog.exe, a window with a title bar holding a push button."""

import time
import unittest

from harness import MAIN_CLASS, MSG_HOOK_MOUSE, PICK_SETTLE, VK, WM_COMMAND, E2ETestCase, read_bmp, scaled, \
    wait_until

TARGET_CLASS = "ScrollTarget"
WINDOW_COMMAND_ID = 101
SCROLL_COMMAND_ID = 102
LEFT_DOWN, RIGHT_DOWN = 0x201, 0x204
LEFT_DOWN_NON_CLIENT = 0xA1
HTCAPTION = 2
X, Y, WIDTH = 200, 150, 400
DIALOG_X, DIALOG_Y = 300, 200


def row_colour(y):
    return (y & 255, (y >> 8) & 255, 0x80)


class PickTest(E2ETestCase):
    def start_target(self, step, page, range_):
        helper = self.start_helper("scroll_target", step, page, range_, X, Y, WIDTH)
        self.driver.wait_window(TARGET_CLASS, "--visible")
        # The pointer rests inside the document area.
        self.display.xdotool("mousemove", "--sync", X + 50, Y + 50)
        return helper

    def start_for_pick(self, scroll_time=50):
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
        time.sleep(scaled(PICK_SETTLE))
        self.driver.post(MSG_HOOK_MOUSE, code)

    def assert_document_rows(self, bmp, first_row, rows, columns):
        for y in range(rows):
            for x in columns:
                self.assertEqual(bmp.pixel(x, y), row_colour(first_row + y), f"pixel ({x}, {y})")

    def pixels_where(self, bmp, matches, region=None):
        """(x, y) of the pixels inside region (left, top, right, bottom; default
        all) whose colour matches."""
        left, top, right, bottom = region or (0, 0, bmp.width, bmp.height)
        return [(x, y) for y in range(top, bottom) for x in range(left, right) if matches(bmp.pixel(x, y))]

    def assert_button(self, bmp, left, top, layout):
        """The button lies in the picture at (left, top): its face fills its
        middle, well inside the edges and the focus mark."""
        b_left, b_top, b_right, b_bottom = layout["button"]
        width, height = b_right - b_left, b_bottom - b_top
        self.assertEqual(bmp.pixel(left + width // 2, top + height // 2), layout["face"], "the button's centre")
        inset = 6
        inner = (left + inset, top + inset, left + width - inset, top + height - inset)
        wrong = self.pixels_where(bmp, lambda p: p != layout["face"], inner)
        self.assertEqual(wrong[:5], [], f"{len(wrong)} pixels of the button's middle are not its face colour")

    def test_window_command_on_a_button_captures_the_button_alone(self):
        self.start_for_pick()
        layout = self.start_button_dialog(DIALOG_X, DIALOG_Y)
        left, top, right, bottom = layout["button"]
        self.display.move((left + right) // 2, (top + bottom) // 2)

        self.pick(WINDOW_COMMAND_ID)

        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.assertEqual(self.capture_names(), ["0.bmp"])
        bmp = read_bmp(self.temp_dir / "0.bmp")
        # The control's own window rectangle, not its dialog's.
        self.assertEqual((bmp.width, bmp.height), (right - left, bottom - top))
        self.assert_button(bmp, 0, 0, layout)
        # Taken from the right place: the dialog round the button shows nowhere,
        # and the red frame of the pick is gone.
        parent = self.pixels_where(bmp, lambda p: p == layout["parent"])
        self.assertEqual(parent[:5], [], f"{len(parent)} pixels of the dialog in the capture")
        red = self.pixels_where(bmp, lambda p: p == (255, 0, 0))
        self.assertEqual(red[:5], [], f"{len(red)} pixels of the red frame in the capture")

    def test_window_command_on_a_title_bar_captures_the_whole_window(self):
        self.start_for_pick()
        layout = self.start_button_dialog(DIALOG_X, DIALOG_Y)
        x, y, hit = layout["caption"]
        self.assertEqual(hit, HTCAPTION, f"({x}, {y}) is not on the title bar")
        self.display.move(x, y)

        self.pick(WINDOW_COMMAND_ID, LEFT_DOWN_NON_CLIENT)

        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.assertEqual(self.capture_names(), ["0.bmp"])
        bmp = read_bmp(self.temp_dir / "0.bmp")
        w_left, w_top, w_right, w_bottom = layout["window"]
        self.assertEqual((bmp.width, bmp.height), (w_right - w_left, w_bottom - w_top))
        # The frame and title bar above and round the client area, which shows the
        # dialog's colour everywhere but under the button.
        c_left, c_top, c_right, c_bottom = (a - b for a, b in zip(layout["client"], (w_left, w_top) * 2))
        self.assertGreater(c_top, 0)
        title = self.pixels_where(bmp, lambda p: p == layout["parent"], (0, 0, bmp.width, c_top))
        self.assertEqual(title[:5], [], f"{len(title)} pixels of the dialog's colour above its client area")
        b_left, b_top, b_right, b_bottom = (a - b for a, b in zip(layout["button"], (w_left, w_top) * 2))
        around = [(x, y) for x, y in self.pixels_where(bmp, lambda p: p != layout["parent"],
                                                       (c_left, c_top, c_right, c_bottom))
                  if not (b_left <= x < b_right and b_top <= y < b_bottom)]
        self.assertEqual(around[:5], [], f"{len(around)} pixels of the client area round the button differ")
        self.assert_button(bmp, b_left, b_top, layout)

    def test_esc_while_no_scroll_command_is_current_does_nothing(self):
        self.start_for_pick()
        self.start_target(20, 300, 1000)
        target = self.driver.window(TARGET_CLASS).rect

        # As the hook library reports Esc pressed while the program is idle.
        self.driver.hook_key(VK["ESC"])
        self.assert_quiet(lambda: self.driver.window().visible, "the toolbar hid after Esc")
        self.assertEqual(self.capture_names(), [])

        # Still idle: the window command runs. Esc during its pick does not end the
        # pick either; the click that follows takes the window.
        self.driver.post(WM_COMMAND, WINDOW_COMMAND_ID)
        self.driver.wait_window(MAIN_CLASS, "--hidden")
        self.driver.hook_key(VK["ESC"])
        self.assert_quiet(lambda: not self.driver.window().visible, "Esc ended the window pick")
        self.assertEqual(self.capture_names(), [])
        self.driver.post(MSG_HOOK_MOUSE, LEFT_DOWN)
        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.assertEqual(self.capture_names(), ["0.bmp"])
        bmp = read_bmp(self.temp_dir / "0.bmp")
        self.assertEqual((bmp.width, bmp.height), (target[2] - target[0], target[3] - target[1]))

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
