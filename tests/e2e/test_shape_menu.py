"""The toolbar's Shape button: a real click on its drop-down arrow opens the shape
menu, and choosing "Ellipse" there starts the overlay with the ellipse, which
the button itself keeps using afterwards. Every step is a real click on the X
display; the screen shows pattern.exe, so the capture is checked against it."""

import time
import unittest

from harness import MAIN_CLASS, E2ETestCase, pattern_pixel, read_bmp, wait_until
from test_overlay import WHITE, ellipse_side

MENU_CLASS = "#32768"
OVERLAY_CLASS = "TCaptureForm"
SHAPES = ["Rectangle", "Ellipse", "Polygon"]


class ShapeMenuTest(E2ETestCase):
    def program_menus(self):
        pid = int(self.driver.window().fields["pid"])
        return [m for m in self.driver.windows_of_class(MENU_CLASS) if m["pid"] == pid]

    def click(self, x, y):
        self.display.click(x, y)
        time.sleep(0.2)

    def ellipse_capture(self, number, left, top, right, bottom):
        """Two clicks on the overlay; returns capture number n once it is stored."""
        self.driver.wait_window(OVERLAY_CLASS, "--visible")
        wait_until(lambda: self.driver.window(OVERLAY_CLASS).fields.get("foreground") == "1", 30,
                   what="the overlay in the foreground")
        self.click(left, top)
        self.display.xdotool("mousemove", "--sync", right, bottom)
        time.sleep(0.2)
        self.click(right, bottom)
        self.driver.wait_window(OVERLAY_CLASS, "--hidden")
        self.driver.wait_window(MAIN_CLASS, "--visible")
        path = self.wait_file(self.temp_dir / f"{number}.bmp")
        self.assertEqual(self.capture_names(), [f"{i}.bmp" for i in range(number + 1)])
        return read_bmp(path)

    def assert_ellipse(self, bmp, left, top, size):
        """Well inside the ellipse the screen from (left, top); well outside it white."""
        self.assertEqual((bmp.width, bmp.height), size)
        side = ellipse_side(*size)
        wrong, counts = [], {1: 0, -1: 0}
        for y in range(bmp.height):
            for x in range(bmp.width):
                where = side(x, y)
                if where:
                    counts[where] += 1
                    expected = pattern_pixel(left + x, top + y) if where > 0 else WHITE
                    if bmp.pixel(x, y) != expected:
                        wrong.append((x, y, bmp.pixel(x, y), expected))
        self.assertEqual(wrong[:3], [], f"{len(wrong)} pixels wrong")
        self.assertTrue(counts[1] > 100 and counts[-1] > 100, counts)

    def test_ellipse_chosen_from_the_drop_down_arrow(self):
        self.show_pattern()
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        self.start_app()

        self.click_button("Shape", arrow=True)
        menu = wait_until(lambda: next(iter(self.program_menus()), None), 30, interval=0.2, what="the shape menu")
        # No command yet: the menu only.
        self.assertFalse(self.driver.window(OVERLAY_CLASS).visible)
        left, top, right, bottom = menu["rect"]
        # Three items of one height: the middle of the menu is the middle item's.
        self.assertEqual(SHAPES[1], "Ellipse")
        self.click((left + right) // 2, (top + bottom) // 2)

        bmp = self.ellipse_capture(0, 400, 300, 500, 350)
        self.assertEqual(self.program_menus(), [])
        self.assert_ellipse(bmp, 400, 300, (100, 50))

        # The choice stays: the button itself now takes an ellipse.
        self.click_button("Shape")
        bmp = self.ellipse_capture(1, 600, 200, 680, 320)
        self.assert_ellipse(bmp, 600, 200, (80, 120))


if __name__ == "__main__":
    unittest.main()
