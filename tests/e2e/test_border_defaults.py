"""The border dialog's "Save these settings as the defaults" when Frame.ini
cannot be written: the failure is reported and the border the user accepted
still frames the capture."""

import unittest

import test_crop
import test_transforms
from harness import APP_TITLE, E2ETestCase, wait_until, write_ini_value


class BorderDefaultsTest(E2ETestCase):
    open_capture = test_transforms.TransformsTest.open_capture
    click_edit_button = test_transforms.TransformsTest.click_edit_button
    wait_rewritten = test_transforms.TransformsTest.wait_rewritten
    assert_rows = test_transforms.TransformsTest.assert_rows
    need_read_only = test_crop.CropTest.need_read_only
    deny_new_files = test_crop.CropTest.deny_new_files

    def setUp(self):
        super().setUp()
        # The pattern capture of the transforms suite, whose rows the framed picture holds.
        self.rows = test_transforms.pattern_rows(*test_transforms.SIZE)
        self.capture = self.temp_dir / "0.bmp"
        test_transforms.write_rows_bmp(self.capture, self.rows)

    def test_a_failed_save_of_the_defaults_is_reported_and_the_border_applies(self):
        self.need_read_only()
        frame = self.prefix.user_file("Frame.ini")
        for key, value in (("Effect Size", 1), ("Shadow Size", 3), ("Back Size", 2), ("Back Color", 0xFFFFFF)):
            write_ini_value(frame, "Bolder", key, value)
        self.open_capture()
        defaults = frame.read_bytes()
        self.deny_new_files(frame)
        self.deny_new_files(frame.parent)

        before = self.capture.read_bytes()
        self.click_edit_button("Border")
        self.wait_dialog_titled("BorderForm")
        for key in ("alt+s", "enter"):  # "Save these settings as the defaults", then OK
            self.driver.key(key)
        box = wait_until(lambda: next((d for d in self.driver.dialogs() if d.caption == APP_TITLE), None), 60,
                         interval=0.3, what="the error box")
        self.assertIn("Frame.ini", box.text, box)
        self.dismiss(box)

        bmp = self.wait_rewritten(before, "the border")
        margin = 3 + 2
        self.assertEqual((bmp.width, bmp.height), (test_transforms.SIZE[0] + 2 * margin,
                                                   test_transforms.SIZE[1] + 2 * margin))
        self.assert_rows(bmp, self.rows, "the framed picture", origin=(2, 2))
        self.assertEqual(self.driver.list_view()[0].texts[3], f"{bmp.width} x {bmp.height}")
        self.assertEqual(frame.read_bytes(), defaults)


if __name__ == "__main__":
    unittest.main()
