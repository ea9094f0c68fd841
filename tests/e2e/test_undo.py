"""Undo and redo of the library's edits by real keys, on a full-screen capture
of the pattern: Ctrl+Z and Ctrl+Y walk the capture's file back and forth
through a rotate and a crop, and through text, colour balance, border and
resize, byte for byte, with the picture and the list texts following; a
refused write leaves everything as it was; a new edit after an undo drops the
steps that could have been redone; Ctrl+Z over a pending crop applies it and
undoes it; an edit that changes nothing makes no step; a deleted capture's
steps never reach a new capture of the same name; the Undo and Redo buttons of
the edit toolbar step as the keys do and are enabled exactly when there is a
step to take."""

import unittest

import test_crop
import test_transforms
from harness import LIBRARY_CLASS, SCREEN, E2ETestCase, identify, wait_until, write_ini_value

ROTATE, INVERT = test_transforms.ROTATE, test_transforms.INVERT


class UndoTest(E2ETestCase):
    # The pattern capture and the edit toolbar, as the crop and transform suites drive them.
    open_pattern_capture = test_crop.CropTest.open_pattern_capture
    drag = test_crop.CropTest.drag
    edit_buttons = test_crop.CropTest.edit_buttons
    choose_crop = test_crop.CropTest.choose_crop
    panel_shown = test_crop.CropTest.panel_shown
    deny_new_files = test_crop.CropTest.deny_new_files
    need_read_only = test_crop.CropTest.need_read_only
    copied_size = test_crop.CropTest.copied_size
    pending_band = test_crop.CropTest.pending_band
    click_panel_button = test_crop.CropTest.click_panel_button
    draw_box = test_crop.CropTest.draw_box
    type_text = test_crop.CropTest.type_text
    click_edit_button_where = test_crop.CropTest.click_edit_button_where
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

    def history_buttons(self):
        """Whether the edit toolbar's Undo and Redo buttons are enabled."""
        enabled = {b["text"]: b["enabled"] for b in self.edit_buttons()}
        return enabled["Undo"], enabled["Redo"]

    def click_step(self, caption, expected, buttons):
        """A click on Undo or Redo that must bring the capture to the expected
        state, the buttons then enabled as given."""
        self.click_edit_button(caption)
        wait_until(lambda: self.path.read_bytes() == expected[0], 60, interval=0.2,
                   what=f"the {caption} button to write the file back")
        wait_until(lambda: self.state() == expected, 30, interval=0.3, what=f"the texts after the {caption} button")
        wait_until(lambda: self.history_buttons() == buttons, 30, interval=0.3,
                   what=f"Undo and Redo enabled as {buttons} after the {caption} button")

    def assert_no_step(self, key, what):
        kept = self.state()
        self.driver.key(key)
        self.assert_quiet(lambda: self.path.read_bytes() == kept[0], f"{key} changed the file {what}")
        self.assertEqual(self.state(), kept)

    def crop(self):
        self.pending_band((200, 150), (50, 40))
        self.driver.key("enter")

    def assert_untouched(self, start, done, what):
        """Starts an edit that must leave the file alone, waits until done() says
        it is over, then watches the file: not rewritten, not even with its own bytes."""
        before, stamp = self.path.read_bytes(), self.path.stat().st_mtime_ns
        start()
        wait_until(done, 30, interval=0.3, what=f"{what} to be over")
        self.assert_quiet(lambda: self.path.read_bytes() == before and self.path.stat().st_mtime_ns == stamp,
                          f"{what} rewrote the capture's file")

    def dialog_keys(self, button, title, keys):
        """An edit toolbar button whose dialog opens, then keys typed into it."""
        self.click_edit_button(button)
        self.wait_dialog_titled(title)
        for key in keys:
            self.driver.key(key)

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
        self.step("ctrl+y", cropped, "redoing the crop")
        self.assertEqual(self.copied_size(), (150, 110))
        self.assert_no_step("ctrl+y", "with nothing left to redo")

        # A new edit after an undo: what was undone cannot come back, the new edit can be undone.
        self.step("ctrl+z", rotated, "undoing the crop again")
        self.edit(lambda: self.click_edit_button(INVERT), "invert")
        self.assert_no_step("ctrl+y", "after a new edit")
        self.step("ctrl+z", rotated, "undoing the inversion")
        self.step("ctrl+z", original, "undoing the rotation again")

    def test_a_refused_write_moves_nothing(self):
        self.need_read_only()
        self.path = self.open_pattern_capture()
        original = self.state()
        inverted = self.edit(lambda: self.click_edit_button(INVERT), "invert")
        self.step("ctrl+z", original, "undoing the inversion")
        # A write the folder refuses says so and moves nothing: the next Ctrl+Y still redoes the inversion.
        allow_writes = self.deny_new_files(self.temp_dir)
        self.driver.key("ctrl+y")
        self.expect_box(f'Cannot create file "{self.windows_capture_path(self.path.name)}"', startswith=True)
        self.assertEqual(self.state(), original)
        allow_writes()
        self.step("ctrl+y", inverted, "redoing the inversion")
        self.step("ctrl+z", original, "undoing the inversion again")

    def test_ctrl_z_over_a_pending_crop_drops_it_without_writing(self):
        self.path = self.open_pattern_capture()
        original = self.state()
        written = self.path.stat().st_mtime_ns
        self.pending_band((200, 150), (50, 40))
        self.driver.key("ctrl+z")
        wait_until(lambda: not self.panel_shown(), 30, interval=0.3, what="the band to go")
        self.assertEqual(self.state(), original)
        self.assertEqual(self.path.stat().st_mtime_ns, written, "the crop was written and then undone")
        # Nothing was applied, so there is nothing to redo.
        self.assert_no_step("ctrl+y", "after the dropped crop")

    def test_undo_restores_text_colour_border_and_resize_byte_for_byte(self):
        self.path = self.open_pattern_capture()
        states = [self.state()]

        def text():
            window = self.draw_box((60, 50, 260, 190))
            self.type_text(window, "Undo")
            self.click_panel_button(test_crop.APPLY_ID)

        states.append(self.edit(text, "the text"))
        # Brightness 20 typed into its spin edit; the border of Frame.ini's defaults; 50 %.
        states.append(self.edit(lambda: self.dialog_keys("Color", "Color balance", ("alt+b", "tab", "2", "0",
                                                                                     "enter")), "colour balance"))
        states.append(self.edit(lambda: self.dialog_keys("Border", "BorderForm", ("enter",)), "the border"))
        states.append(self.edit(lambda: self.dialog_keys("Resize", "ResizeForm", ("up", "enter")), "the resize"))
        texts = [tuple(state[1]) for state in states]
        self.assertEqual(len(set(state[0] for state in states)), len(states), "an edit left the file as it was")

        for what, state in zip(("resize", "border", "colour balance", "text"), reversed(states[:-1])):
            self.step("ctrl+z", state, f"undoing the {what}")
        self.assert_no_step("ctrl+z", "with nothing left to undo")
        self.assertEqual(self.copied_size(), SCREEN, texts)

    def test_edits_that_change_nothing_write_nothing_and_make_no_step(self):
        # A border of no shadow, background or outline.
        frame = self.prefix.user_file("Frame.ini")
        for key in ("Shadow Size", "Back Size", "Outline Size"):
            write_ini_value(frame, "Bolder", key, 0)
        write_ini_value(frame, "Bolder", "Effect Size", 1)
        self.path = self.open_pattern_capture()
        original = self.state()
        self.edit(lambda: self.click_edit_button(INVERT), "invert")

        self.assert_untouched(lambda: self.dialog_keys("Border", "BorderForm", ("enter",)),
                              lambda: not self.driver.dialogs(), "a border of zeros")
        # A text box of 18 x 18 pixels: pending, but too small for its figure.
        self.click_edit_button("Text")
        self.drag((118, 118), (100, 100))
        wait_until(self.panel_shown, 30, interval=0.3, what="the apply button")
        self.assert_untouched(lambda: self.driver.key("enter"), lambda: not self.panel_shown(),
                              "a text box too small to draw")

        # The one step is the inversion's.
        self.step("ctrl+z", original, "undoing the inversion")
        self.assert_no_step("ctrl+z", "with nothing left to undo")

    def test_undo_writes_nothing_after_its_capture_is_deleted_or_its_name_taken_again(self):
        self.path = self.open_pattern_capture()
        self.edit(lambda: self.click_edit_button(INVERT), "invert")
        self.driver.key("delete")
        wait_until(lambda: not self.path.exists(), 30, interval=0.3, what="the capture deleted")
        self.driver.key("ctrl+z")
        self.assert_quiet(lambda: not self.path.exists(), "Ctrl+Z wrote the deleted capture back")

        # A new capture takes the free name: the old capture's steps are not its own.
        self.capture_full_screen()
        self.wait_file(self.path)
        wait_until(lambda: self.driver.status_bar()[4].endswith(self.path.name), 30, interval=0.3,
                   what="the new capture to be current")
        self.driver.focus(LIBRARY_CLASS)
        taken = self.state()
        self.assert_no_step("ctrl+z", "of a new capture under a deleted one's name")
        # Its own edit is undone to the capture as taken.
        self.edit(lambda: self.click_edit_button(INVERT), "invert")
        self.step("ctrl+z", taken, "undoing the new capture's inversion")

    def test_the_undo_and_redo_buttons_step_and_follow_the_history(self):
        self.path = self.open_pattern_capture()
        original = self.state()
        wait_until(lambda: self.history_buttons() == (False, False), 30, interval=0.3,
                   what="Undo and Redo disabled for a capture without steps")
        rotated = self.edit(lambda: self.click_edit_button(ROTATE), "rotate right")
        wait_until(lambda: self.history_buttons() == (True, False), 30, interval=0.3,
                   what="Undo enabled after an edit")
        cropped = self.edit(self.crop, "the crop")
        self.click_step("Undo", rotated, (True, True))
        self.click_step("Undo", original, (False, True))
        # A disabled button does nothing.
        self.click_edit_button("Undo")
        self.assert_quiet(lambda: self.path.read_bytes() == original[0], "a disabled Undo changed the file")
        self.click_step("Redo", rotated, (True, True))
        self.click_step("Redo", cropped, (True, False))
        # The keys and the buttons walk one history.
        self.step("ctrl+z", rotated, "undoing the crop by key")
        wait_until(lambda: self.history_buttons() == (True, True), 30, interval=0.3,
                   what="Undo and Redo enabled after Ctrl+Z")
        # A new edit ends the steps that could have been redone.
        self.edit(lambda: self.click_edit_button(INVERT), "invert")
        wait_until(lambda: self.history_buttons() == (True, False), 30, interval=0.3,
                   what="Redo disabled after a new edit")


if __name__ == "__main__":
    unittest.main()
