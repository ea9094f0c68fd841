"""The shape command: the selection overlay over the frozen screen, and the
rectangle, ellipse and polygon captures it delivers, driven by real clicks and
keys on the X display.

The screen shows pattern.exe, whose pixels are a formula of x and y, so a
capture of any part of it is checked against the formula at its offset. With
the output action "keep in the temporary folder" (OutPut=6) every capture is
stored as the next n.bmp and the toolbar comes back, so one program start
serves a table of cases."""

import math
import time
import unittest

from harness import VK, E2ETestCase, pattern_pixel, read_bmp, wait_until

OVERLAY_CLASS = "TCaptureForm"
WM_COMMAND = 0x111
# The shape menu items: each selects its shape and runs the shape command.
SHAPE_ITEMS = {"rectangle": 202, "ellipse": 203, "polygon": 204}
WHITE = (255, 255, 255)
# Pixels this close to a shape's edge may be either side of it.
EDGE = 2.0


def ellipse_side(width, height):
    """For the ellipse filling a width x height box: +1 well inside, -1 well outside, 0 near the edge."""
    a, b = width / 2, height / 2

    def side(x, y):
        r = math.hypot((x + 0.5 - a) / a, (y + 0.5 - b) / b)
        margin = EDGE / min(a, b)
        return 1 if r < 1 - margin else -1 if r > 1 + margin else 0

    return side


def polygon_side(points):
    """The same for the polygon through points (pixel coordinates of the picture)."""
    edges = list(zip(points, points[1:] + points[:1]))

    def distance(px, py, a, b):
        (ax, ay), (bx, by) = a, b
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - ax - t * dx, py - ay - t * dy)

    def side(x, y):
        if min(distance(x, y, a, b) for a, b in edges) <= EDGE:
            return 0
        inside = False
        for (ax, ay), (bx, by) in edges:
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return 1 if inside else -1

    return side


class OverlayTest(E2ETestCase):
    def start_program(self):
        """The pattern, then the program with output "keep in the temporary folder" and no sound."""
        self.show_pattern()
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        self.start_app()

    def start_shape(self, shape):
        self.driver.post(WM_COMMAND, SHAPE_ITEMS[shape])
        self.wait_overlay()

    def wait_overlay(self):
        """The overlay shows and has the keyboard. No click or wait is spent on
        it: the first click of each case is part of the selection."""
        self.driver.wait_window(OVERLAY_CLASS, "--visible")
        wait_until(lambda: self.driver.window(OVERLAY_CLASS).fields.get("foreground") == "1", 30,
                   what="the overlay in the foreground")

    def move(self, x, y):
        self.display.xdotool("mousemove", "--sync", x, y)
        time.sleep(0.2)

    def click(self, x, y, button=1):
        self.display.click(x, y, button=button)
        time.sleep(0.2)

    def key(self, name):
        self.display.xdotool("key", name)

    def wait_closed(self):
        """The overlay has closed and the toolbar is back: the command has ended."""
        self.driver.wait_window(OVERLAY_CLASS, "--hidden")
        self.driver.wait_window()

    def wait_capture(self, number):
        """Capture number n of this start: exactly n + 1 stored, the last one read."""
        self.wait_closed()
        name = f"{number}.bmp"
        self.wait_file(self.temp_dir / name)
        self.assertEqual(self.capture_names(), [f"{i}.bmp" for i in range(number + 1)])
        return read_bmp(self.temp_dir / name)

    def assert_screen_at(self, bmp, left, top, region=None):
        """The picture shows the screen from (left, top): every pixel, or those of region (x0, y0, x1, y1)."""
        x0, y0, x1, y1 = region or (0, 0, bmp.width, bmp.height)
        wrong = [(x, y, bmp.pixel(x, y), pattern_pixel(left + x, top + y))
                 for y in range(y0, y1) for x in range(x0, x1)
                 if bmp.pixel(x, y) != pattern_pixel(left + x, top + y)]
        self.assertEqual(wrong[:3], [], f"{len(wrong)} pixels differ from the screen")

    def assert_shape(self, bmp, left, top, side):
        """Well inside the shape the screen from (left, top); well outside white."""
        wrong, counts = [], {1: 0, -1: 0}
        for y in range(bmp.height):
            for x in range(bmp.width):
                where = side(x, y)
                if not where:
                    continue
                counts[where] += 1
                expected = pattern_pixel(left + x, top + y) if where > 0 else WHITE
                if bmp.pixel(x, y) != expected:
                    wrong.append((x, y, "inside" if where > 0 else "outside", bmp.pixel(x, y), expected))
        self.assertEqual(wrong[:3], [], f"{len(wrong)} pixels wrong")
        self.assertTrue(counts[1] > 100 and counts[-1] > 100, f"too few pixels checked: {counts}")

    def test_rectangle_selections(self):
        self.start_program()
        number = 0

        # Two clicks give the area between them, in either order.
        for first, second in (((100, 100), (300, 200)), ((300, 200), (100, 100))):
            with self.subTest(clicks=(first, second)):
                self.start_shape("rectangle")
                self.click(*first)
                self.move(*second)
                self.click(*second)
                bmp = self.wait_capture(number)
                number += 1
                self.assertEqual((bmp.width, bmp.height, bmp.bits), (200, 100, 24))
                # The frozen screen, without the outline.
                self.assert_screen_at(bmp, 100, 100)

        # Shift held: a square whose side is the larger distance, in the quadrant of the drag.
        for end, side, corner in (((400, 150), 300, (100, 100)), ((50, 300), 200, (-100, 100))):
            with self.subTest(shift_to=end):
                self.start_shape("rectangle")
                self.click(100, 100)
                self.display.xdotool("keydown", "shift")
                try:
                    self.move(end[0] + 5, end[1] + 5)
                    self.click(*end)
                finally:
                    self.display.xdotool("keyup", "shift")
                bmp = self.wait_capture(number)
                number += 1
                self.assertEqual((bmp.width, bmp.height), (side, side))
                # Only the part on the screen is the screen.
                self.assert_screen_at(bmp, *corner, region=(-corner[0] if corner[0] < 0 else 0, 0, side, side))

        with self.subTest("right click moves the selection"):
            self.start_shape("rectangle")
            self.click(100, 100)
            self.move(300, 200)
            self.click(300, 200, button=3)
            self.move(500, 450)
            self.move(600, 500)
            self.click(600, 500)
            bmp = self.wait_capture(number)
            number += 1
            self.assertEqual((bmp.width, bmp.height), (200, 100))
            self.assert_screen_at(bmp, 400, 400)

        with self.subTest("enter takes the selection as it stands"):
            self.start_shape("rectangle")
            self.click(700, 300)
            self.move(760, 340)
            self.key("Return")
            bmp = self.wait_capture(number)
            number += 1
            self.assertEqual((bmp.width, bmp.height), (60, 40))
            self.assert_screen_at(bmp, 700, 300)

        with self.subTest("escape"):
            self.start_shape("rectangle")
            self.click(100, 100)
            self.move(300, 200)
            self.key("Escape")
            self.wait_closed()
            self.assert_quiet(lambda: self.capture_names() == [f"{i}.bmp" for i in range(number)],
                              "a capture was stored after Esc")
            # Ready for the next command: its first click counts again.
            self.start_shape("rectangle")
            self.click(500, 300)
            self.click(520, 330)
            bmp = self.wait_capture(number)
            self.assertEqual((bmp.width, bmp.height), (20, 30))
            self.assert_screen_at(bmp, 500, 300)

    def test_ellipse_and_polygon_are_white_outside(self):
        self.start_program()

        with self.subTest("ellipse"):
            self.start_shape("ellipse")
            self.click(400, 300)
            self.move(500, 350)
            self.click(500, 350)
            bmp = self.wait_capture(0)
            self.assertEqual((bmp.width, bmp.height, bmp.bits), (100, 50, 24))
            for corner in ((0, 0), (99, 0), (0, 49), (99, 49)):
                self.assertEqual(bmp.pixel(*corner), WHITE, f"corner {corner}")
            self.assert_shape(bmp, 400, 300, ellipse_side(100, 50))

        with self.subTest("polygon"):
            self.start_shape("polygon")
            for point in ((200, 200), (400, 200), (300, 400)):
                self.click(*point)
            # The right click ends it; the pointer's move there made the fourth vertex.
            self.move(260, 430)
            self.click(250, 450, button=3)
            bmp = self.wait_capture(1)
            # Vertices x 200..400, y 200..450.
            self.assertEqual((bmp.width, bmp.height, bmp.bits), (200, 250, 24))
            vertices = [(0, 0), (200, 0), (100, 200), (50, 250)]
            self.assert_shape(bmp, 200, 200, polygon_side(vertices))
            # Inside the fourth vertex's part only (below the triangle of the clicks).
            self.assertEqual(bmp.pixel(62, 220), pattern_pixel(262, 420))

    def test_held_shape_hot_key_starts_one_overlay(self):
        self.start_program()
        self.assertEqual(self.prefix.ini("HotKey.ini", "HotKey", "HotKey3"), chr(VK["F9"]))
        # F9 goes down and repeats, before and while the overlay shows, then comes up.
        for _ in range(3):
            self.driver.key("F9", "--down")
        self.wait_overlay()
        for _ in range(3):
            self.driver.key("F9", "--down")
        self.driver.key("F9", "--up")
        self.key("Escape")
        self.wait_closed()
        # No repeat started a second overlay once the first had closed.
        self.assert_quiet(lambda: not self.driver.window(OVERLAY_CLASS).visible and self.driver.window().visible,
                          "a repeat of F9 started a second overlay")
        self.assertEqual(self.capture_names(), [])

        # A new press starts the command again, and its first click counts.
        self.driver.key("F9")
        self.wait_overlay()
        self.click(600, 400)
        self.click(650, 420)
        bmp = self.wait_capture(0)
        self.assertEqual((bmp.width, bmp.height), (50, 20))
        self.assert_screen_at(bmp, 600, 400)


if __name__ == "__main__":
    unittest.main()
