"""The editing canvas's crop by real mouse input on a full-screen capture of the
pattern (pattern.exe: red x, green y, blue from both high bytes), so every
cropped pixel has a known value: the band dragged in either direction and held
on the picture, Enter applying it, the question a pending crop asks before the
capture changes, and the hot keys and copies around a band."""

import os
import subprocess
import unittest

from harness import (IDCANCEL, IDNO, IDYES, LIBRARY_CLASS, PICTURE_TOP, SCREEN, E2ETestCase, identify,
                     pattern_mismatches, pattern_pixel, read_bmp, wait_until)

APPLY_ID = 1151  # the apply button of the edit toolbar's Panel1


class CropTest(E2ETestCase):
    def open_pattern_capture(self, older=()):
        """F12 over the pattern with the output action Tools: the library shows
        the new capture current. Returns its path."""
        self.show_pattern()
        self.preset_captures(older, 64, 48)
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 7)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        self.start_app()
        self.capture_full_screen()
        return self.show_new_capture(f"{len(older)}.bmp")

    def drag(self, start, end):
        """A drag between picture pixels; the end may lie off the picture."""
        left, top, _, _ = self.area
        self.driver.drag(*self.screen_point(*start), left + end[0], top + PICTURE_TOP + end[1])

    def edit_buttons(self):
        return self.driver.toolbar(LIBRARY_CLASS, 1)

    def choose_crop(self):
        button = next(b for b in self.edit_buttons() if b["text"] == "Crop")
        left, top, right, bottom = button["rect"]
        self.display.click((left + right) // 2, (top + bottom) // 2)

    def panel_shown(self):
        return any(b["id"] == APPLY_ID for b in self.edit_buttons())

    def deny_new_files(self, folder):
        """Makes the folder refuse new files, also to root (immutable); returns
        what allows them again, which also runs when the test ends."""
        if os.geteuid() != 0:
            folder.chmod(0o555)
            command = None
        else:
            result = subprocess.run(["chattr", "+i", str(folder)], capture_output=True, text=True)
            if result.returncode != 0:
                self.skipTest(f"a folder cannot be made read-only for root here: {result.stderr.strip()}")
            command = ["chattr", "-i", str(folder)]

        def allow():
            if command:
                subprocess.run(command, capture_output=True)
            folder.chmod(0o755)

        self.addCleanup(allow)
        return allow

    def wait_cropped(self, path, size):
        wait_until(lambda: identify(path)["width"] == size[0], 60, interval=0.3, what="the cropped file")
        decoded = identify(path)
        self.assertEqual((decoded["width"], decoded["height"]), size, decoded)
        return read_bmp(path)

    def assert_pattern_from(self, bmp, origin):
        """The bitmap is the pattern from column, row origin (but where Wine's tray window covered it)."""
        ox, oy = origin
        wrong = [(x, y, bmp.pixel(x, y), pattern_pixel(x + ox, y + oy))
                 for y in range(bmp.height) for x in range(bmp.width)
                 if bmp.pixel(x, y) != pattern_pixel(x + ox, y + oy)
                 and not any(l <= x + ox < r and t <= y + oy < b for l, t, r, b in self.tray)]
        self.assertEqual(wrong[:3], [], f"{len(wrong)} pixels differ from the pattern from {origin}")

    def test_band_dragged_up_and_left_is_cropped_by_enter(self):
        path = self.open_pattern_capture()
        self.choose_crop()

        self.drag((200, 150), (50, 40))
        wait_until(self.panel_shown, 30, interval=0.3, what="the apply button")
        self.driver.key("enter")

        bmp = self.wait_cropped(path, (150, 110))
        self.assert_pattern_from(bmp, (50, 40))
        self.assertEqual(self.driver.list_view()[0].texts[3], "150 x 110")
        wait_until(lambda: not self.panel_shown(), 30, interval=0.3, what="the apply button to hide")

    def test_band_dragged_past_the_left_edge_crops_inside_the_picture(self):
        path = self.open_pattern_capture()
        self.choose_crop()

        self.drag((120, 100), (-40, 30))
        wait_until(self.panel_shown, 30, interval=0.3, what="the apply button")
        self.driver.key("enter")

        bmp = self.wait_cropped(path, (120, 70))
        self.assert_pattern_from(bmp, (0, 30))

    def test_a_failed_write_ends_the_crop_and_keeps_the_file(self):
        path = self.open_pattern_capture()
        before = path.read_bytes()
        # No new file can be made in the capture folder, so the capture cannot be rewritten.
        allow_writes = self.deny_new_files(self.temp_dir)
        self.choose_crop()
        self.drag((200, 150), (50, 40))
        wait_until(self.panel_shown, 30, interval=0.3, what="the apply button")
        self.driver.key("enter")

        box = self.expect_box(f'Cannot create file "{self.windows_capture_path(path.name)}"', startswith=True)
        self.assertEqual(path.read_bytes(), before)
        self.assertFalse(self.panel_shown(), "the crop is still pending after the failed write")
        self.assertEqual(self.driver.list_view()[0].texts[3], "1280 x 800", box)
        # Nothing pending: the hot keys take captures again.
        allow_writes()
        self.capture_full_screen()
        self.wait_file(self.temp_dir / "1.bmp")

    def test_copy_right_after_a_small_band_copies_the_capture_alone(self):
        self.open_pattern_capture()
        rc, out = self.driver.run("clipboard-clear")
        self.assertEqual(rc, 0, out)
        self.choose_crop()

        self.drag((100, 100), (110, 108))
        self.driver.key("ctrl+c")

        copied = self.prefix.drive_c / "clipboard.bmp"
        copied.unlink(missing_ok=True)
        wait_until(lambda: self.driver.run("clipboard-dib", self.prefix.windows_path(copied))[0] == 0, 60,
                   interval=0.5, what="a bitmap on the clipboard")
        bmp = read_bmp(copied)
        self.assertEqual((bmp.width, bmp.height), SCREEN)
        count, first = pattern_mismatches(bmp, self.tray)
        self.assertEqual(count, 0, f"{count} pixels of the copy differ from the screen, the first {first}")

    def test_a_click_in_crop_mode_leaves_the_hot_keys_working(self):
        self.open_pattern_capture()
        self.choose_crop()
        self.display.click(*self.screen_point(300, 100))

        self.capture_full_screen()
        self.wait_file(self.temp_dir / "1.bmp")

    def test_a_pending_crop_asks_before_another_capture_is_chosen(self):
        path = self.open_pattern_capture(older=["0.bmp"])
        before = path.read_bytes()
        self.choose_crop()
        self.drag((60, 50), (200, 150))
        wait_until(self.panel_shown, 30, interval=0.3, what="the apply button")
        older = self.driver.list_view()[0]

        # Cancel: nothing changes, the capture stays current and alone selected.
        self.click_item(older)
        box = self.expect_box("Crop the Image?", caption="Save the Image", dismiss=False)
        self.assertEqual(set(box.buttons), {IDYES, IDNO, IDCANCEL}, box)
        self.dismiss(box, button=IDCANCEL)
        wait_until(lambda: [i.selected for i in self.driver.list_view()] == [False, True], 30, interval=0.3,
                   what="the selection to stay on the current capture")
        self.assertTrue(self.driver.status_bar()[4].endswith("1.bmp"))
        self.assertTrue(self.panel_shown())
        self.assertEqual(path.read_bytes(), before)

        # Yes: cropped, then the other capture is chosen.
        self.click_item(older)
        self.dismiss(self.expect_box("Crop the Image?", caption="Save the Image", dismiss=False), button=IDYES)
        self.assert_pattern_from(self.wait_cropped(path, (140, 100)), (60, 50))
        wait_until(lambda: self.driver.status_bar()[4].endswith("0.bmp"), 30, interval=0.3,
                   what="the other capture to be current")


if __name__ == "__main__":
    unittest.main()
