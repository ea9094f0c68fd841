"""The editing canvas's crop by real mouse input on a full-screen capture of the
pattern (pattern.exe: red x, green y, blue from both high bytes), so every
cropped pixel has a known value: the band dragged in either direction and held
on the picture, Enter and a double click applying it, Esc, Delete and the
discard button dropping it, the question a pending crop asks before the
capture changes, a failed write, and the hot keys and copies around a band."""

import functools
import os
import subprocess
import tempfile
import time
import unittest

import test_text
import test_transforms

from harness import (IDCANCEL, IDNO, IDYES, LIBRARY_CLASS, PICTURE_TOP, SCREEN, E2ETestCase, identify,
                     pattern_mismatches, pattern_pixel, read_bmp, wait_until)

DISCARD_ID, APPLY_ID = 1150, 1151  # the discard and apply buttons of the edit toolbar's Panel1
INVERSE = bytes(255 - value for value in range(256))  # a translation table: each byte inverted


@functools.lru_cache(maxsize=None)
def read_only_problem():
    """Why a folder cannot be made to refuse new files here, or None when it can:
    root ignores permissions, so it needs chattr's immutable flag, which some
    file systems and containers refuse. Asked once, before any test needs it."""
    if os.geteuid() != 0:
        return None
    with tempfile.TemporaryDirectory() as folder:
        result = subprocess.run(["chattr", "+i", folder], capture_output=True, text=True)
        if result.returncode != 0:
            return f"a folder cannot be made read-only for root here: {result.stderr.strip()}"
        subprocess.run(["chattr", "-i", folder], capture_output=True)
    return None


class CropTest(E2ETestCase):
    # The text box, as the text suite draws it.
    draw_box = test_text.TextTest.draw_box
    type_text = test_text.TextTest.type_text
    click_edit_button_where = test_text.TextTest.click_edit_button_where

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

    def need_read_only(self):
        """Skips the test, before it checks anything, where deny_new_files cannot work."""
        problem = read_only_problem()
        if problem:
            self.skipTest(problem)

    def deny_new_files(self, path):
        """Makes the folder refuse new files, or the file refuse writes, also to
        root (immutable); returns what allows them again, which also runs when
        the test ends. The test calls need_read_only first."""
        if os.geteuid() != 0:
            path.chmod(0o555 if path.is_dir() else 0o444)
            command = None
        else:
            result = subprocess.run(["chattr", "+i", str(path)], capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, f"chattr +i {path}: {result.stderr.strip()}")
            command = ["chattr", "-i", str(path)]

        def allow():
            if command:
                subprocess.run(command, capture_output=True)
            path.chmod(0o755 if path.is_dir() else 0o644)

        self.addCleanup(allow)
        return allow

    def copied_size(self):
        """The size of the picture Ctrl+C puts on the clipboard: the picture the library holds."""
        copied = self.prefix.drive_c / "clipboard.bmp"
        copied.unlink(missing_ok=True)
        rc, out = self.driver.run("clipboard-clear")
        self.assertEqual(rc, 0, out)
        self.driver.key("ctrl+c")
        wait_until(lambda: self.driver.run("clipboard-dib", self.prefix.windows_path(copied))[0] == 0, 60,
                   interval=0.5, what="a bitmap on the clipboard")
        bmp = read_bmp(copied)
        return bmp.width, bmp.height

    def pending_band(self, start, end):
        """Crop mode and a band dragged between picture pixels, until it is pending."""
        self.choose_crop()
        self.drag(start, end)
        wait_until(self.panel_shown, 30, interval=0.3, what="the apply button")

    def click_panel_button(self, ident):
        button = next(b for b in self.edit_buttons() if b["id"] == ident)
        left, top, right, bottom = button["rect"]
        self.display.click((left + right) // 2, (top + bottom) // 2)

    def double_click_picture(self, x, y):
        """A double click at a picture pixel; the pointer rests there first, as a
        click in the instant it lands may be lost."""
        point = self.screen_point(x, y)
        self.display.move(*point)
        time.sleep(0.3)
        self.driver.click(*point, count=2)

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
        self.need_read_only()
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

    def test_a_capture_taken_while_a_failed_edit_is_reported_stays_as_taken(self):
        self.need_read_only()
        for edit in ("crop", "text"):
            with self.subTest(edit):
                self.fresh_start()
                path = self.open_pattern_capture()
                # Rotated first, so the edited picture (800 x 1280) and the next capture (1280 x 800) differ.
                test_transforms.TransformsTest.click_edit_button(self, test_transforms.ROTATE)
                wait_until(lambda: identify(path)["width"] == SCREEN[1], 60, interval=0.3, what="the rotated file")
                rotated = path.read_bytes()
                allow_writes = self.deny_new_files(self.temp_dir)
                if edit == "crop":
                    self.pending_band((200, 150), (50, 40))
                    self.driver.key("enter")
                else:
                    self.type_text(self.draw_box((60, 50, 260, 190)), "Lost")
                    self.click_panel_button(APPLY_ID)
                box = self.expect_box(f'Cannot create file "{self.windows_capture_path(path.name)}"',
                                      startswith=True, dismiss=False)

                # F12 while the box is up: the new capture becomes current.
                allow_writes()
                self.capture_full_screen()
                new_capture = self.wait_file(self.temp_dir / "1.bmp")
                wait_until(lambda: self.driver.status_bar()[4].endswith("1.bmp"), 30, interval=0.3,
                           what="the new capture to be current")
                self.dismiss(box)
                # The command's end gave the toolbar the foreground; the user goes back to the library.
                self.driver.focus(LIBRARY_CLASS)

                # Closing the box put nothing of the edited picture over the new capture:
                # the library holds it as taken, and the next edit inverts it as taken.
                self.assertEqual(self.copied_size(), SCREEN)
                taken = read_bmp(new_capture)
                test_transforms.TransformsTest.click_edit_button(self, test_transforms.INVERT)
                wait_until(lambda: new_capture.read_bytes() != taken.data, 60, interval=0.3,
                           what="the inverted capture")
                inverted = read_bmp(new_capture)
                self.assertEqual((inverted.width, inverted.height), SCREEN)
                self.assertTrue(inverted.rgb() == taken.rgb().translate(INVERSE), "the inverted capture is not "
                                "the capture as taken, inverted")
                self.assertEqual(path.read_bytes(), rotated)

    def test_esc_delete_and_the_discard_button_drop_the_band_a_double_click_applies_it(self):
        path = self.open_pattern_capture(older=["0.bmp"])
        before = path.read_bytes()
        for way in ("esc", "delete", "discard button"):
            with self.subTest(way):
                self.pending_band((60, 50), (200, 150))
                if way == "discard button":
                    self.click_panel_button(DISCARD_ID)
                else:
                    self.driver.key(way)
                wait_until(lambda: not self.panel_shown(), 30, interval=0.3, what="the band to go")
                # Delete dropped the band only: both captures stay, the file untouched.
                self.assertEqual(self.capture_names(), ["0.bmp", "1.bmp"])
                self.assertEqual(len(self.driver.list_view()), 2)
                self.assertEqual(path.read_bytes(), before)
                self.assertFalse(self.driver.dialogs())

        # A double click inside the band applies it.
        self.pending_band((60, 50), (200, 150))
        self.double_click_picture(130, 100)
        self.assert_pattern_from(self.wait_cropped(path, (140, 100)), (60, 50))
        wait_until(lambda: not self.panel_shown(), 30, interval=0.3, what="the apply button to hide")

        # "Crop the Image?" answered No: the band goes uncropped and the other capture is chosen.
        cropped = path.read_bytes()
        self.pending_band((10, 10), (100, 80))
        self.click_item(self.driver.list_view()[0])
        self.dismiss(self.expect_box("Crop the Image?", caption="Save the Image", dismiss=False), button=IDNO)
        wait_until(lambda: self.driver.status_bar()[4].endswith("0.bmp"), 30, interval=0.3,
                   what="the other capture to be current")
        self.assertFalse(self.panel_shown())
        self.assertEqual(path.read_bytes(), cropped)


if __name__ == "__main__":
    unittest.main()
