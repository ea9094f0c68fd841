"""Scroll capture of a browser document: the scroll command on browser_target.exe,
a window of the browser document class that hands out an HTML object model of
its own through "WM_HTML_GETOBJECT" and shows document row y in the colour
(y & 255, y >> 8, 0x80) from (2, 2) of its view, scrolled by that model."""

import time
import unittest

from harness import MAIN_CLASS, MSG_HOOK_MOUSE, PICK_SETTLE, VK, WM_COMMAND, E2ETestCase, read_bmp, scaled, \
    wait_until

TARGET_CLASS = "BrowserTarget"
SCROLL_COMMAND_ID = 102
LEFT_DOWN = 0x201
X, Y, WIDTH = 200, 40, 400
MARGIN = 2


class BrowserScrollTest(E2ETestCase):
    def start_target(self, height, visible, top=0):
        helper = self.start_helper("browser_target", height, visible, X, Y, WIDTH, top)
        self.driver.wait_window(TARGET_CLASS, "--visible")
        # The pointer rests inside the document view, below the popup's 30-row strip.
        self.display.xdotool("mousemove", "--sync", X + 50, Y + 100)
        return helper

    def target_output(self, helper):
        return helper.stdout_path.read_text(errors="replace").split("\n")

    def scrolls(self, helper):
        return [line.strip() for line in self.target_output(helper) if line.startswith("scroll ")]

    def visible_width(self, helper):
        """The columns the capture takes from the document: right of them lies the
        scroll bar allowance (its arrow height) and the right margin."""
        bar = next(line.split() for line in self.target_output(helper) if line.startswith("bar "))
        return WIDTH - 2 * MARGIN - int(bar[2])

    def start_for_pick(self, scroll_time):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        self.prefix.preset_ini("Config.ini", "OutPut", "ScrollTime", scroll_time)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        return self.start_app()

    def pick_for_scroll(self):
        """The scroll command on the toolbar, then a left click on the target as
        the hook library reports it once the pick is under way."""
        self.driver.post(WM_COMMAND, SCROLL_COMMAND_ID)
        self.driver.wait_window(MAIN_CLASS, "--hidden")
        time.sleep(scaled(PICK_SETTLE))
        self.driver.post(MSG_HOOK_MOUSE, LEFT_DOWN)

    def wait_capture(self):
        path = self.wait_file(self.temp_dir / "0.bmp", timeout=120)
        self.driver.wait_window(MAIN_CLASS, "--visible", timeout=120)
        self.assertEqual(self.capture_names(), ["0.bmp"])
        return read_bmp(path)

    def assert_document(self, bmp, rows, width):
        """Rows 0..rows of the capture, columns 0..width, are the document's rows."""
        step = bmp.step
        bad = []
        for y in range(rows):
            row = bmp.row(y)[:width * step]
            if (row[2::step], row[1::step], row[0::step]) != (bytes([y & 255]) * width,
                                                              bytes([(y >> 8) & 255]) * width, b"\x80" * width):
                bad.append(y)
        if bad:
            y = bad[0]
            seen = [bmp.pixel(x, y) for x in (0, width // 2, width - 1)]
            self.fail(f"{len(bad)} rows differ from the document, first {bad[:5]}; "
                      f"row {y} has {seen} at columns 0, {width // 2}, {width - 1}")

    def capture_whole_document(self, top):
        self.start_for_pick(scroll_time=300)
        target = self.start_target(3000, 696, top)
        width = self.visible_width(target)

        self.pick_for_scroll()

        bmp = self.wait_capture()
        # The document's scroll width by its scroll height, in the screen's depth.
        self.assertEqual((bmp.width, bmp.height), (width, 3000))
        self.assertEqual(bmp.bits, 32)
        # From the top: three more pages below the first, then the end, whose last
        # 216 rows complete the document.
        self.assertEqual(self.scrolls(target),
                         ["scroll 0 0", "scroll 0 696", "scroll 0 1392", "scroll 0 2088", "scroll 0 3000"])
        self.assert_document(bmp, 3000, width)

    def test_document_is_captured_page_by_page_to_its_full_height(self):
        self.capture_whole_document(top=0)

    def test_document_scrolled_before_the_pick_is_captured_from_its_top(self):
        self.capture_whole_document(top=1000)

    def test_esc_stops_at_a_page_boundary_with_the_pages_so_far(self):
        self.start_for_pick(scroll_time=2000)
        target = self.start_target(3000, 696)
        width = self.visible_width(target)

        self.pick_for_scroll()
        wait_until(lambda: len(self.scrolls(target)) >= 2, 60, what="the first page scroll")
        self.driver.hook_key(VK["ESC"])

        bmp = self.wait_capture()
        scrolls = self.scrolls(target)
        # The stop is seen at the check before a page; no page after it is scrolled to.
        self.assertIn(scrolls, (["scroll 0 0", "scroll 0 696"], ["scroll 0 0", "scroll 0 696", "scroll 0 1392"]))
        self.assertEqual((bmp.width, bmp.height), (width, 696 * len(scrolls)))
        self.assert_document(bmp, bmp.height, width)


if __name__ == "__main__":
    unittest.main()
