"""The library's drawing tools by real mouse input on a full-screen capture of
the pattern: each drawing drawn, grabbed by a handle and applied changes the
pixels its shape says (anti-aliased edges aside) and no others; Pixelate leaves
only block averages; undo gives back the file byte for byte; a pending drawing
asks before the capture changes; steps count up."""

import math
import time
import unittest

import test_crop

from harness import IDCANCEL, IDYES, PICTURE_TOP, E2ETestCase, read_bmp, wait_until

RED = (255, 0, 0)


def segment_distance(a, b, p):
    (ax, ay), (bx, by), (px, py) = a, b, p
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(ax + t * vx - px, ay + t * vy - py)


def triangle_depth(tri, p):
    """How far p lies inside the triangle (negative: outside)."""
    depth = math.inf
    for i in range(3):
        (ax, ay), (bx, by) = tri[i], tri[(i + 1) % 3]
        cx, cy = tri[(i + 2) % 3]
        nx, ny = by - ay, ax - bx
        length = math.hypot(nx, ny)
        side = ((p[0] - ax) * nx + (p[1] - ay) * ny) / length
        if ((cx - ax) * nx + (cy - ay) * ny) < 0:
            side = -side
        depth = min(depth, side)
    return depth


def arrow_shape(start, end, width):
    """The arrow's stroke and head as the program draws them: a head 3 widths
    + 8 pixels long and as wide, the shaft stopping half way into it."""
    (x0, y0), (x1, y1) = start, end
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    head = min(3 * width + 8, length)
    base = (x1 - ux * head, y1 - uy * head)
    half = head / 2
    tri = [(x1, y1), (base[0] - uy * half, base[1] + ux * half), (base[0] + uy * half, base[1] - ux * half)]
    shaft_end = (x1 - ux * head / 2, y1 - uy * head / 2)

    def depth(p):
        """How far inside the arrow the point is (negative: outside)."""
        return max(width / 2 - segment_distance(start, shaft_end, p), triangle_depth(tri, p))
    return depth


def stroke_shape(start, end, width):
    """A straight stroke with round ends, as Line and a straight Pen draw it."""
    return lambda p: width / 2 - segment_distance(start, end, p)


def ellipse_shape(box, width, filled):
    """The ellipse in the box drawn with a pen of the width centred on it, filled
    inside or not; the distance to the curve taken to first order, close enough
    within a few pixels of it."""
    left, top, right, bottom = box
    cx, cy, rx, ry = (left + right) / 2, (top + bottom) / 2, (right - left) / 2, (bottom - top) / 2

    def depth(p):
        dx, dy = (p[0] - cx) / rx, (p[1] - cy) / ry
        f = math.hypot(dx, dy)
        if f == 0:
            return math.inf if filled else -math.inf
        outward = (f - 1) * f / math.hypot(dx / rx, dy / ry)
        return width / 2 - (outward if filled else abs(outward))
    return depth


def box_blur(line, radius):
    """One box pass over a line, the pixels beyond its ends counting as the end pixel."""
    n = len(line)
    padded = [line[0]] * radius + line + [line[-1]] * radius
    total = sum(padded[:2 * radius + 1])
    out = []
    for i in range(n):
        out.append(total / (2 * radius + 1))
        if i + 1 < n:
            total += padded[i + 2 * radius + 1] - padded[i]
    return out


def blurred(before, area, radius, passes=3):
    """The area after the blur, in real numbers: passes of a box of the radius
    along rows then columns; {(x, y): (r, g, b)}."""
    left, top, right, bottom = area
    planes = []
    for c in range(3):
        v = [[before.pixel(x, y)[c] for x in range(left, right)] for y in range(top, bottom)]
        for _ in range(passes):
            v = [box_blur(row, radius) for row in v]
            columns = [box_blur([row[x] for row in v], radius) for x in range(right - left)]
            v = [[columns[x][y] for x in range(right - left)] for y in range(bottom - top)]
        planes.append(v)
    return {(left + x, top + y): tuple(planes[c][y][x] for c in range(3))
            for y in range(bottom - top) for x in range(right - left)}


def multiplied(pixel, colour):
    """A channel under the marker: multiplied by the colour's over 255, rounded."""
    return tuple(int(p * k / 255 + 0.5) for p, k in zip(pixel, colour))


class DrawTest(E2ETestCase):
    open_pattern_capture = test_crop.CropTest.open_pattern_capture
    drag = test_crop.CropTest.drag
    edit_buttons = test_crop.CropTest.edit_buttons
    panel_shown = test_crop.CropTest.panel_shown

    def choose_tool(self, caption):
        button = next(b for b in self.edit_buttons() if b["text"] == caption)
        left, top, right, bottom = button["rect"]
        x, y = (left + right) // 2, (top + bottom) // 2
        self.display.move(x, y)
        time.sleep(0.3)  # a click in the instant the pointer lands may be lost
        self.display.click(x, y)

    def click_picture(self, x, y):
        point = self.screen_point(x, y)
        self.display.move(*point)
        time.sleep(0.3)
        self.display.click(*point)

    def wait_written(self, path, before, what):
        wait_until(lambda: path.read_bytes() != before, 60, interval=0.2, what=f"{what} to rewrite the file")
        wait_until(lambda: not self.panel_shown(), 30, interval=0.3, what="the apply button to hide")
        return read_bmp(path)

    def assert_shape(self, before, after, depth, region, what):
        """Pixels at least a pixel inside the shape are red, at least 1.5 pixels
        outside it are as they were; only the edge between is free."""
        wrong = []
        for y in range(after.height):
            for x in range(after.width):
                inside = region[0] - 3 <= x < region[2] + 3 and region[1] - 3 <= y < region[3] + 3
                d = depth((x + 0.5, y + 0.5)) if inside else -math.inf
                if d >= 1 and after.pixel(x, y) != RED:
                    wrong.append((x, y, after.pixel(x, y), "red"))
                elif d <= -1.5 and after.pixel(x, y) != before.pixel(x, y):
                    wrong.append((x, y, after.pixel(x, y), before.pixel(x, y)))
        self.assertEqual(wrong[:3], [], f"{what}: {len(wrong)} pixels wrong")

    def assert_pixelated(self, before, after, area, block):
        """Inside the area only block averages of the pixels before; outside it nothing changed."""
        wrong = []
        for y in range(after.height):
            for x in range(after.width):
                if not (area[0] <= x < area[2] and area[1] <= y < area[3]) and after.pixel(x, y) != before.pixel(x, y):
                    wrong.append((x, y))
        self.assertEqual(wrong[:3], [], f"{len(wrong)} pixels outside the rectangle changed")
        for top in range(area[1], area[3], block):
            for left in range(area[0], area[2], block):
                cells = [(x, y) for y in range(top, min(top + block, area[3])) for x in range(left, min(left + block, area[2]))]
                mean = tuple(int(sum(before.pixel(x, y)[c] for x, y in cells) / len(cells) + 0.5) for c in range(3))
                found = {after.pixel(x, y) for x, y in cells}
                self.assertEqual(found, {mean}, f"block at {left}, {top}")

    def assert_area(self, before, after, area, expected, tolerance, what):
        """Inside the area each channel within tolerance of expected(x, y);
        outside it nothing changed."""
        wrong = []
        for y in range(after.height):
            for x in range(after.width):
                found = after.pixel(x, y)
                if area[0] <= x < area[2] and area[1] <= y < area[3]:
                    want = expected(x, y)
                    if any(abs(f - w) > tolerance for f, w in zip(found, want)):
                        wrong.append((x, y, found, want))
                elif found != before.pixel(x, y):
                    wrong.append((x, y, found, before.pixel(x, y)))
        self.assertEqual(wrong[:3], [], f"{what}: {len(wrong)} pixels wrong")

    def assert_highlighted(self, before, after, area):
        self.assert_area(before, after, area, lambda x, y: multiplied(before.pixel(x, y), (255, 255, 0)), 0,
                         "highlight")

    def assert_blurred(self, before, after, area):
        """The three box passes of the default strength (rounding at each pass
        allows 3 levels, as the native test does), and the sharp step of the
        pattern's red at x = 256 spread so no neighbours keep its contrast."""
        expected = blurred(before, area, 12)
        self.assert_area(before, after, area, lambda x, y: expected[(x, y)], 3, "blur")
        jumps = [before.pixel(x, y)[0] - before.pixel(x + 1, y)[0] for y in range(area[1], area[3])
                 for x in range(area[0], area[2] - 1)]
        self.assertGreater(max(jumps), 200, "no sharp edge under the blur to hide")
        steps = [abs(after.pixel(x, y)[0] - after.pixel(x + 1, y)[0]) for y in range(area[1], area[3])
                 for x in range(area[0], area[2] - 1)]
        self.assertLessEqual(max(steps), 255 // 25 + 3, "an edge still sharp under the blur")

    def draw_each_and_undo(self, cases):
        """Each case drawn by its first drag, changed by the others (a handle,
        an end, or the drawing grabbed and moved), applied with Enter and
        checked, then undone: the file comes back byte for byte before the next."""
        path = self.open_pattern_capture()
        original = path.read_bytes()
        before = read_bmp(path)
        for caption, drags, check in cases:
            with self.subTest(caption):
                self.choose_tool(caption)
                self.drag(*drags[0])
                wait_until(self.panel_shown, 30, interval=0.3, what="the apply button")
                for drag in drags[1:]:
                    self.drag(*drag)
                self.driver.key("enter")
                check(before, self.wait_written(path, original, caption))
                self.driver.key("ctrl+z")
                wait_until(lambda: path.read_bytes() == original, 60, interval=0.2,
                           what=f"undo of the {caption} to give the file back")

    def test_line_ellipse_pen_highlight_and_blur_change_their_pixels_and_undo_back(self):
        def shape(depth, region, what):
            return lambda before, after: self.assert_shape(before, after, depth, region, what)
        self.draw_each_and_undo([
            ("Line", [((50, 60), (150, 60)), ((150, 60), (170, 110))],
             shape(stroke_shape((50, 60), (170, 110), 4), (46, 56, 174, 114), "line")),
            ("Ellipse", [((60, 50), (160, 120)), ((160, 120), (200, 150))],
             shape(ellipse_shape((60, 50, 200, 150), 4, False), (58, 48, 202, 152), "ellipse")),
            # Drawn through (100, 100), where it is grabbed and moved by (20, 10).
            ("Pen", [((40, 130), (160, 70)), ((100, 100), (120, 110))],
             shape(stroke_shape((60, 140), (180, 80), 4), (56, 76, 184, 144), "pen")),
            ("Highlight", [((40, 30), (120, 90)), ((120, 90), (136, 102))],
             lambda before, after: self.assert_highlighted(before, after, (40, 30, 136, 102))),
            ("Blur", [((226, 30), (280, 80)), ((280, 80), (290, 90))],
             lambda before, after: self.assert_blurred(before, after, (226, 30, 290, 90))),
        ])

    def test_a_filled_ellipse_is_filled_with_the_colour(self):
        self.prefix.preset_ini("Draw.ini", "Draw", "Fill", 1)
        self.draw_each_and_undo([
            ("Ellipse", [((60, 50), (160, 120)), ((160, 120), (200, 150))],
             lambda before, after: self.assert_shape(before, after, ellipse_shape((60, 50, 200, 150), 4, True),
                                                     (58, 48, 202, 152), "filled ellipse")),
        ])

    def test_pixelate_leaves_block_averages_and_undo_gives_the_file_back(self):
        path = self.open_pattern_capture()
        original = path.read_bytes()
        before = read_bmp(path)
        self.choose_tool("Pixelate")
        self.drag((40, 30), (136, 102))
        wait_until(self.panel_shown, 30, interval=0.3, what="the apply button")
        self.driver.key("enter")
        after = self.wait_written(path, original, "Pixelate")

        self.assert_pixelated(before, after, (40, 30, 136, 102), 12)
        self.driver.key("ctrl+z")
        wait_until(lambda: path.read_bytes() == original, 60, interval=0.2, what="undo to give the file back")

    def test_zoomed_to_200_percent_a_drag_takes_picture_pixels(self):
        path = self.open_pattern_capture()
        original = path.read_bytes()
        before = read_bmp(path)
        left, top, right, bottom = self.area
        self.choose_tool("Pixelate")  # the library has the keyboard from here on
        # Zoomed around the picture's top-left pixel, which stays where it is.
        self.display.move(left, top + PICTURE_TOP)
        time.sleep(0.3)
        for _ in range(2):
            self.driver.key("ctrl+vk107")  # the keypad's plus
        wait_until(lambda: self.driver.status_bar()[5] == "200 %", 30, interval=0.3, what="200 % in the status bar")
        self.driver.drag(left + 80, top + PICTURE_TOP + 60, left + 272, top + PICTURE_TOP + 204)
        wait_until(self.panel_shown, 30, interval=0.3, what="the apply button")
        self.driver.key("enter")
        self.assert_pixelated(before, self.wait_written(path, original, "Pixelate"), (40, 30, 136, 102), 12)

        self.driver.key("ctrl+0")
        fit = max(25, min(800, (right - left) * 100 // before.width, (bottom - top) * 100 // before.height))
        wait_until(lambda: self.driver.status_bar()[5] == f"{fit} %", 30, interval=0.3, what="the fitted zoom")
        self.driver.key("ctrl+1")
        wait_until(lambda: self.driver.status_bar()[5] == "100 %", 30, interval=0.3, what="100 %")

    def test_an_arrow_drawn_and_moved_by_its_end_is_drawn_there(self):
        path = self.open_pattern_capture()
        original = path.read_bytes()
        before = read_bmp(path)
        self.choose_tool("Arrow")
        self.drag((50, 60), (150, 60))
        wait_until(self.panel_shown, 30, interval=0.3, what="the apply button")
        self.drag((150, 60), (180, 100))  # its head end, grabbed
        self.driver.key("enter")
        after = self.wait_written(path, original, "the arrow")
        self.assert_shape(before, after, arrow_shape((50, 60), (180, 100), 4), (36, 46, 195, 115), "arrow")

    def test_a_pending_box_asks_before_another_capture_and_yes_draws_it(self):
        path = self.open_pattern_capture(older=["0.bmp"])
        original = path.read_bytes()
        before = read_bmp(path)
        self.choose_tool("Box")
        self.drag((60, 50), (160, 120))
        wait_until(self.panel_shown, 30, interval=0.3, what="the apply button")
        self.drag((160, 120), (200, 150))  # the bottom-right handle
        self.click_item(self.driver.list_view()[0])
        self.dismiss(self.expect_box("Apply the drawing?", caption="Save the Image", dismiss=False), button=IDCANCEL)
        self.assertTrue(self.panel_shown())
        self.assertEqual(path.read_bytes(), original)
        self.click_item(self.driver.list_view()[0])
        self.dismiss(self.expect_box("Apply the drawing?", caption="Save the Image", dismiss=False), button=IDYES)
        after = self.wait_written(path, original, "the box")

        def depth(p):  # a 4 pixel pen along the rectangle's edges
            inside = min(p[0] - 60, 200 - p[0], p[1] - 50, 150 - p[1])
            return 2 - abs(inside) if inside > -2 else inside + 2
        self.assert_shape(before, after, depth, (58, 48, 202, 152), "box")

    def test_steps_count_up_each_click_applying_the_last(self):
        path = self.open_pattern_capture()
        original = path.read_bytes()
        self.choose_tool("Step")
        self.click_picture(60, 100)
        wait_until(self.panel_shown, 30, interval=0.3, what="the apply button")
        self.click_picture(140, 100)  # applies step 1, places step 2
        wait_until(lambda: path.read_bytes() != original, 60, interval=0.2, what="step 1 to be written")
        first = path.read_bytes()
        self.driver.key("enter")
        after = self.wait_written(path, first, "step 2")
        for centre in (60, 140):
            # The disc (32 pixels across at width 4) is red beside its number, which is white.
            self.assertEqual(after.pixel(centre - 12, 100), RED)
            self.assertEqual(after.pixel(centre + 12, 100), RED)
            whites = [(x, y) for y in range(92, 109) for x in range(centre - 6, centre + 7)
                      if after.pixel(x, y) == (255, 255, 255)]
            self.assertTrue(whites, f"no number drawn in the step at {centre}")
        self.driver.key("ctrl+z")
        wait_until(lambda: path.read_bytes() == first, 60, interval=0.2, what="undo of step 2")


if __name__ == "__main__":
    unittest.main()
