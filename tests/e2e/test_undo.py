"""Undo and redo of the library's edits by real keys, on a full-screen capture
of the pattern: Ctrl+Z and Ctrl+Y walk the capture's file back and forth
through a rotate and a crop byte for byte, with the picture and the list texts
following; a refused write leaves everything as it was; a new edit after an
undo drops the steps that could have been redone."""

import unittest

import test_crop
import test_transforms
from harness import SCREEN, E2ETestCase, identify, read_bmp, wait_until

ROTATE, INVERT = test_transforms.ROTATE, test_transforms.INVERT


class UndoTest(E2ETestCase):
    # The pattern capture and the edit toolbar, as the crop and transform suites drive them.
    open_pattern_capture = test_crop.CropTest.open_pattern_capture
    drag = test_crop.CropTest.drag
    edit_buttons = test_crop.CropTest.edit_buttons
    choose_crop = test_crop.CropTest.choose_crop
    panel_shown = test_crop.CropTest.panel_shown
    deny_new_files = test_crop.CropTest.deny_new_files
    click_edit_button = test_transforms.TransformsTest.click_edit_button

    def state(self):
        """The capture's file bytes and its Size and Image Properties, as the list and the status bar show them."""
        texts = self.driver.list_view()[0].texts[2:4]
        self.assertEqual(self.driver.status_bar()[2:4], texts, "the status bar does not show the list's texts")
        return self.path.read_bytes(), texts

    def edit(self, start, what):
        """Starts an edit and waits for its file; returns the new state."""
        before = self.path.read_bytes()
        start()
        wait_until(lambda: self.path.read_bytes() != before, 60, interval=0.2, what=f"{what} to rewrite the file")
        return self.state()

    def step(self, key, expected, what):
        """A key that must bring the capture to the expected state."""
        self.driver.key(key)
        wait_until(lambda: self.path.read_bytes() == expected[0], 60, interval=0.2,
                   what=f"{what} to write the file back")
        wait_until(lambda: self.state() == expected, 30, interval=0.3, what=f"the texts after {what}")

    def assert_no_step(self, key, what):
        kept = self.state()
        self.driver.key(key)
        self.assert_quiet(lambda: self.path.read_bytes() == kept[0], f"{key} changed the file {what}")
        self.assertEqual(self.state(), kept)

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

    def crop(self):
        self.choose_crop()
        self.drag((200, 150), (50, 40))
        wait_until(self.panel_shown, 30, interval=0.3, what="the apply button")
        self.driver.key("enter")

    def test_undo_and_redo_walk_through_rotate_and_crop_byte_for_byte(self):
        self.path = self.open_pattern_capture()
        original = self.state()
        rotated = self.edit(lambda: self.click_edit_button(ROTATE), "rotate right")
        self.assertEqual(rotated[1][1], f"{SCREEN[1]} x {SCREEN[0]}")
        cropped = self.edit(self.crop, "the crop")
        self.assertEqual(cropped[1][1], "150 x 110")
        # Each state's texts differ from the others', so a text left behind shows.
        texts = [tuple(state[1]) for state in (original, rotated, cropped)]
        self.assertEqual(len(set(texts)), 3, texts)

        self.step("ctrl+z", rotated, "undoing the crop")
        self.step("ctrl+z", original, "undoing the rotation")
        self.assertEqual(self.copied_size(), SCREEN)
        self.assert_no_step("ctrl+z", "with nothing left to undo")
        decoded = identify(self.path)
        self.assertEqual((decoded["width"], decoded["height"]), SCREEN, decoded)

        self.step("ctrl+y", rotated, "redoing the rotation")
        # A write the folder refuses says so and moves nothing: the next Ctrl+Y still redoes the crop.
        allow_writes = self.deny_new_files(self.temp_dir)
        self.driver.key("ctrl+y")
        self.expect_box(f'Cannot create file "{self.windows_capture_path(self.path.name)}"', startswith=True)
        self.assertEqual(self.state(), rotated)
        allow_writes()
        self.step("ctrl+y", cropped, "redoing the crop")
        self.assertEqual(self.copied_size(), (150, 110))
        self.assert_no_step("ctrl+y", "with nothing left to redo")

        # A new edit after an undo: what was undone cannot come back, the new edit can be undone.
        self.step("ctrl+z", rotated, "undoing the crop again")
        self.edit(lambda: self.click_edit_button(INVERT), "invert")
        self.assert_no_step("ctrl+y", "after a new edit")
        self.step("ctrl+z", rotated, "undoing the inversion")
        self.step("ctrl+z", original, "undoing the rotation again")


if __name__ == "__main__":
    unittest.main()
