"""At 150 %: the prefix's per-user LogPixels set to 144 (in this suite's own
copy of the prefix; the other suites keep 96). The program is aware of the
scale of each monitor, so its toolbar grows by half and its pictures are drawn
at that size, while captures stay in the screen's physical pixels.

The screen shows pattern.exe, whose pixels are a formula of x and y."""

import unittest

from harness import CHOOSER_CLASS, MAIN_CLASS, E2ETestCase, pattern_pixel, read_bmp, wait_until
from harness_pictures import decode_rgb, identify

DESKTOP_KEY = r"HKCU\Control Panel\Desktop"
OVERLAY_CLASS = "TCaptureForm"
PANEL_CLASS = "TCaptureFormPanel"
WM_COMMAND = 0x111
RECTANGLE_ITEM = 202
RIM = 3
# Buttons with a drop-down arrow beside the picture, which the toolbar draws at its own size: Shape and Mail.
DROP_DOWN = {("toolbar", 103), ("chooser", 4)}


class Screenshot:
    def __init__(self, path):
        info = identify(path)
        self.width = info["width"]
        self.rgb = decode_rgb(path)

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.rgb[at:at + 3])


def picture_box(shot, rect):
    """(width, height) of the picture at the top of a toolbar button: the first
    run of rows from the top holding pixels other than the button's face colour,
    and the columns those rows use. The rim, where a button under the pointer
    has its frame, is left out."""
    left, top, right, bottom = (rect[0] + RIM, rect[1] + RIM, rect[2] - RIM, rect[3] - RIM)
    face = shot.pixel(left, top)
    rows = []
    for y in range(top, bottom):
        columns = [x for x in range(left, right) if shot.pixel(x, y) != face]
        if columns:
            rows.append((y, min(columns), max(columns)))
        elif rows:
            break  # the gap between the picture and its caption
    if not rows:
        return 0, 0
    return max(r for _, _, r in rows) - min(l for _, l, _ in rows) + 1, rows[-1][0] - rows[0][0] + 1


class ScaleTest(E2ETestCase):
    def start_at(self, dpi, output=6):
        """The pattern, then the program at that scale with the output action
        (default: keep in the temporary folder) and no sound."""
        self.fresh_start()
        self.prefix.reg_add(DESKTOP_KEY, "LogPixels", dpi)
        self.show_pattern()
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", output)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        return self.start_app()

    def bar_look(self, cls, name):
        """The buttons of the window's toolbar (separators left out) and the
        picture box of each, with the pointer resting off the bar: measured
        until two screenshots agree, so no button is caught under the pointer."""
        buttons = [b for b in self.driver.toolbar(cls) if b["id"]]
        self.display.rest_at(self.display.size[0] - 5, 5)
        shot_path = self.artifacts / f"{name}.png"
        self.artifacts.mkdir(parents=True, exist_ok=True)
        measured = [None]

        def steady():
            self.assertTrue(self.display.screenshot(shot_path))
            shot = Screenshot(shot_path)
            boxes = [picture_box(shot, b["rect"]) for b in buttons]
            same, measured[0] = boxes == measured[0], boxes
            return same

        wait_until(steady, 30, interval=0.3, what=f"the pictures of {cls} to stop changing")
        return buttons, measured[0]

    def looks(self, dpi):
        """At that scale: the main toolbar's look, then the output chooser's after a capture."""
        app = self.start_at(dpi, output=0)
        toolbar = self.bar_look(MAIN_CLASS, f"toolbar-{dpi}")
        self.driver.key("F12")
        self.driver.wait_window(CHOOSER_CLASS, "--visible")
        chooser = self.bar_look(CHOOSER_CLASS, f"chooser-{dpi}")
        self.driver.close(CHOOSER_CLASS)
        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.quit_app(app)
        return {"toolbar": toolbar, "chooser": chooser}

    def test_toolbar_and_chooser_buttons_and_pictures_grow_by_half(self):
        at96, at144 = self.looks(96), self.looks(144)
        for bar in ("toolbar", "chooser"):
            buttons96, boxes96 = at96[bar]
            buttons144, boxes144 = at144[bar]
            self.assertEqual([b["id"] for b in buttons144], [b["id"] for b in buttons96])
            self.assert_grown_by_half(bar, buttons96, buttons144, boxes96, boxes144)

    def assert_grown_by_half(self, bar, buttons96, buttons144, boxes96, boxes144):
        for small, large, box96, box144 in zip(buttons96, buttons144, boxes96, boxes144):
            with self.subTest(bar=bar, button=small["text"]):
                l, t, r, b = small["rect"]
                L, T, R, B = large["rect"]
                # Buttons: their captions need not grow in the exact ratio, and
                # the toolbar keeps its own margins.
                self.assertAlmostEqual(B - T, (b - t) * 1.5, delta=(b - t) * 0.1 + 2)
                self.assertAlmostEqual(R - L, (r - l) * 1.5, delta=(r - l) * 0.1 + 2)
                # Pictures drawn at 1.5 times the size (48 rather than 32 pixels),
                # the art's own margins included.
                self.assertGreater(box96[1], 16, box96)
                self.assertAlmostEqual(box144[1], box96[1] * 1.5, delta=2.5)
                if (bar, small["id"]) not in DROP_DOWN:
                    self.assertAlmostEqual(box144[0], box96[0] * 1.5, delta=2.5)

    def test_rectangle_is_in_physical_pixels(self):
        self.start_at(144)
        first, second = (200, 150), (700, 520)
        self.driver.post(WM_COMMAND, RECTANGLE_ITEM)
        self.driver.wait_window(OVERLAY_CLASS, "--visible")
        overlay = self.driver.window(OVERLAY_CLASS)
        self.assertEqual(overlay.rect, (0, 0) + self.display.size, "the overlay covers the screen's pixels")
        wait_until(lambda: self.driver.window(OVERLAY_CLASS).fields.get("foreground") == "1", 30,
                   what="the overlay in the foreground")
        self.display.click(*first)
        self.display.rest_at(*second)
        # The overlay's panel at the monitor's scale: 198 x 313 at 100 %, its border outside the client area.
        left, top, right, bottom = self.driver.child_rect(OVERLAY_CLASS, PANEL_CLASS)
        self.assertEqual((right - left, bottom - top), (297 - 2, 470 - 2))
        self.display.click(*second)
        self.driver.wait_window(OVERLAY_CLASS, "--hidden")
        self.driver.wait_window()
        bmp = read_bmp(self.wait_file(self.temp_dir / "0.bmp"))
        self.assertEqual((bmp.width, bmp.height), (second[0] - first[0], second[1] - first[1]))
        wrong = [(x, y) for y in range(0, bmp.height, 2) for x in range(0, bmp.width, 2)
                 if bmp.pixel(x, y) != pattern_pixel(first[0] + x, first[1] + y)]
        self.assertEqual(wrong[:3], [], f"{len(wrong)} pixels differ from the screen")


if __name__ == "__main__":
    unittest.main()
