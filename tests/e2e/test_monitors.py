"""Several monitors, as Wine shows them: an Xorg display with the dummy video
driver and three RandR outputs (see harness_display.MonitorsDisplay). In X
coordinates the left monitor is at (0, 100), the primary at (1024, 0) and the
right one at (2304, 0); the program sees the primary at (0, 0) and the left
monitor at negative x. pattern.exe covers the whole desktop, its pixel (x, y)
counted from the desktop's top-left corner, which is X's (0, 0): a capture is
checked against the pattern at its X offset."""

import subprocess
import unittest

from harness import CHOOSER_CLASS, MAIN_CLASS, MSG_HOOK_MOUSE, E2ETestCase, read_bmp, wait_until
from harness_display import MonitorsDisplay
from harness_pictures import pattern_pixel
from harness_prefix import Prefix

OVERLAY_CLASS = "TCaptureForm"
TARGET_CLASS = "ScrollTarget"
WM_COMMAND = 0x111
RECTANGLE_ITEM = 202
WINDOW_COMMAND_ID = 101
SCROLL_COMMAND_ID = 102
PAGE, TARGET_WIDTH = 300, 400  # scroll_target.exe's page of rows and its client width
LEFT_DOWN = 0x201
RED = (255, 0, 0)
LAYOUT = [(1024, 0, 1280, 800), (2304, 0, 1024, 768), (0, 100, 1024, 768)]  # X: primary, right, left
ORIGIN = LAYOUT[0][:2]  # the primary's X position, Windows' (0, 0)
DESKTOP = (3328, 868)
# The monitors as the program sees them (left, top, right, bottom).
MONITORS = [(x - ORIGIN[0], y - ORIGIN[1], x - ORIGIN[0] + w, y - ORIGIN[1] + h) for x, y, w, h in LAYOUT]


def on_a_monitor(x, y):
    return any(mx <= x < mx + w and my <= y < my + h for mx, my, w, h in LAYOUT)


class MonitorsTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = MonitorsDisplay(LAYOUT).start()
        try:
            cls.prefix = Prefix(cls.display, cls.__name__)
        except BaseException:
            cls.display.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.display.stop()

    def setUp(self):
        super().setUp()
        # The platform's pointer is in the program's coordinates.
        self.display.watch_move = lambda x, y, move: self.driver.watch_pointer(x - ORIGIN[0], y - ORIGIN[1], move)

    def start_program(self, **output):
        self.show_pattern()
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        for key, value in output.items():
            self.prefix.preset_ini("Config.ini", "OutPut", key, value)
        self.start_app()

    def excluded(self):
        """Wine's tray window in X coordinates: it shows in captures of the primary."""
        return [(l + ORIGIN[0], t + ORIGIN[1], r + ORIGIN[0], b + ORIGIN[1]) for l, t, r, b in self.tray_rects()]

    def assert_desktop_at(self, bmp, left, top):
        """The picture is the desktop from X (left, top): the pattern on every
        monitor, black where no monitor is."""
        wrong, checked = [], 0
        hidden = self.excluded()
        for y in range(0, bmp.height, 3):
            for x in range(0, bmp.width, 3):
                sx, sy = left + x, top + y
                if any(l <= sx < r and t <= sy < b for l, t, r, b in hidden):
                    continue
                expected = pattern_pixel(sx, sy) if on_a_monitor(sx, sy) else (0, 0, 0)
                checked += 1
                if bmp.pixel(x, y) != expected:
                    wrong.append((sx, sy, bmp.pixel(x, y), expected))
        self.assertEqual(wrong[:3], [], f"{len(wrong)} of {checked} pixels differ from the desktop")

    def wait_capture(self, number):
        self.driver.wait_window(OVERLAY_CLASS, "--hidden")
        self.driver.wait_window()
        self.wait_file(self.temp_dir / f"{number}.bmp")
        return read_bmp(self.temp_dir / f"{number}.bmp")

    def test_rectangle_on_another_monitor_and_across_the_boundary(self):
        self.start_program()
        cases = [((2400, 100), (2600, 300)),  # on the right monitor
                 ((900, 300), (1200, 500))]  # from the left monitor onto the primary
        for number, (first, second) in enumerate(cases):
            with self.subTest(first=first, second=second):
                self.driver.post(WM_COMMAND, RECTANGLE_ITEM)
                self.driver.wait_window(OVERLAY_CLASS, "--visible")
                overlay = self.driver.window(OVERLAY_CLASS)
                self.assertEqual(overlay.rect, (-1024, 0, 2304, 868), "the overlay covers every monitor")
                wait_until(lambda: self.driver.window(OVERLAY_CLASS).fields.get("foreground") == "1", 30,
                           what="the overlay in the foreground")
                self.display.click(*first)
                self.display.rest_at(*second)
                self.display.click(*second)
                bmp = self.wait_capture(number)
                self.assertEqual((bmp.width, bmp.height), (second[0] - first[0], second[1] - first[1]))
                self.assert_desktop_at(bmp, *first)

    def test_full_screen_takes_the_chosen_screens(self):
        cases = [(0, (1024, 0, 1280, 800)), (1, (2304, 0, 1024, 768)), (2, (0, 0) + DESKTOP)]
        for setting, (left, top, width, height) in cases:
            with self.subTest(setting=setting):
                self.fresh_start()
                self.start_program(FullScreen=setting)
                # The pointer rests on the right monitor, off the toolbar.
                self.display.rest_at(3000, 600)
                self.capture_full_screen()
                bmp = read_bmp(self.temp_dir / "0.bmp")
                self.assertEqual((bmp.width, bmp.height), (width, height))
                self.assert_desktop_at(bmp, left, top)

    def screen_area(self, left, top, width, height):
        """The X display's pixels of the area (X coordinates), as rows of (r, g, b)."""
        path = self.artifacts / "area.png"
        self.artifacts.mkdir(parents=True, exist_ok=True)
        self.assertTrue(self.display.screenshot(path))
        data = subprocess.run(["/usr/bin/convert", str(path), "-crop", f"{width}x{height}+{left}+{top}", "+repage",
                               "-depth", "8", "rgb:-"], capture_output=True, timeout=120, check=True).stdout
        return [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
                for y in range(height)]

    def test_chooser_opens_on_the_monitor_under_the_pointer(self):
        self.start_program(OutPut=0)
        # X points on the right, the left and the primary monitor.
        for (x, y), monitor in (((3000, 400), MONITORS[1]), ((400, 600), MONITORS[2]), ((1500, 300), MONITORS[0])):
            with self.subTest(pointer=(x, y)):
                self.display.rest_at(x, y)
                self.driver.key("F12")
                chooser = self.driver.wait_window(CHOOSER_CLASS, "--visible")
                left, top, right, bottom = chooser.rect
                m_left, m_top, m_right, m_bottom = monitor
                self.assertTrue(m_left <= left and right <= m_right and m_top <= top and bottom <= m_bottom,
                                (chooser.rect, monitor))
                self.driver.close(CHOOSER_CLASS)
                self.driver.wait_window(CHOOSER_CLASS, "--hidden")
                self.driver.wait_window(MAIN_CLASS, "--visible")

    def pick_on_the_left_monitor(self, command_id):
        """scroll_target.exe (rows of the colour (y & 255, y >> 8, 0x80)) on the
        left monitor, picked with the command: its window state once the capture
        is stored, and the capture."""
        self.start_program()
        self.start_helper("scroll_target", 20, PAGE, 1000, -900, 300, TARGET_WIDTH)
        target = self.driver.wait_window(TARGET_CLASS, "--visible")
        left, top, right, bottom = target.rect
        self.assertTrue(left < 0 and MONITORS[2][0] <= left and right <= 0, target.rect)
        self.display.rest_at(left + ORIGIN[0] + 100, target.client[1] + ORIGIN[1] + 80)
        self.driver.post(WM_COMMAND, command_id)
        self.driver.wait_window(MAIN_CLASS, "--hidden")
        # The pick's red frame blinks round the window, where the window is.
        wait_until(lambda: self.screen_area(left + ORIGIN[0] + 1, (top + bottom) // 2 + ORIGIN[1], 1, 1)[0][0] == RED,
                   30, interval=0.2, what="the pick's frame round the window on the left monitor")
        self.driver.post(MSG_HOOK_MOUSE, LEFT_DOWN)
        path = self.wait_file(self.temp_dir / "0.bmp", timeout=120)
        self.driver.wait_window(MAIN_CLASS, "--visible", timeout=120)
        return target, read_bmp(path)

    def test_window_picked_on_the_left_monitor_gives_its_pixels(self):
        target, bmp = self.pick_on_the_left_monitor(WINDOW_COMMAND_ID)
        left, top, right, bottom = target.rect
        self.assertEqual((bmp.width, bmp.height), (right - left, bottom - top))
        # The client area, pixel for pixel as the screen shows it (the frame's
        # colours follow the activation, which has moved on since).
        c_left, c_top, c_right, c_bottom = target.client
        shown = self.screen_area(c_left + ORIGIN[0], c_top + ORIGIN[1], c_right - c_left, c_bottom - c_top)
        wrong = [(x, y) for y in range(c_bottom - c_top) for x in range(c_right - c_left)
                 if bmp.pixel(c_left - left + x, c_top - top + y) != shown[y][x]]
        self.assertEqual(wrong[:3], [], f"{len(wrong)} pixels of the client area differ from the screen")
        self.assertNotIn(RED, {bmp.pixel(x, y) for y in (0, 1, bmp.height - 2) for x in range(bmp.width)},
                         "the pick's frame is in the capture")

    def test_scroll_capture_on_the_left_monitor_takes_the_document(self):
        target, bmp = self.pick_on_the_left_monitor(SCROLL_COMMAND_ID)
        # The client area without its bar; Wine gives no scroll information of
        # another process's window, so there the capture is the first page.
        self.assertEqual(bmp.width, TARGET_WIDTH)
        self.assertIn(bmp.height, (PAGE, 1000))
        wrong = [(x, y) for y in range(bmp.height) for x in (0, TARGET_WIDTH // 2, TARGET_WIDTH - 1)
                 if bmp.pixel(x, y) != (y & 255, y >> 8, 0x80)]
        self.assertEqual(wrong[:3], [], f"{len(wrong)} pixels are not the document's rows")

    def test_toolbar_saved_on_a_monitor_that_is_gone_opens_on_the_primary(self):
        cases = [((1500, 200), (1500, 200)),  # on the right monitor: kept
                 ((-900, 300), (-900, 300)),  # on the left monitor, at negative x: kept
                 ((5000, 300), None)]  # on no monitor now: centred on the primary
        for saved, expected in cases:
            with self.subTest(saved=saved):
                self.fresh_start()
                self.prefix.preset_ini("Config.ini", "Other", "Left", saved[0])
                self.prefix.preset_ini("Config.ini", "Other", "Top", saved[1])
                self.start_app()
                rect = self.driver.window().rect
                if expected is None:
                    width, height = rect[2] - rect[0], rect[3] - rect[1]
                    expected = ((1280 - width) // 2, (800 - height) // 2)
                self.assertEqual(rect[:2], expected)


if __name__ == "__main__":
    unittest.main()
