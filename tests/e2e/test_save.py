"""Saving the current capture through the real save dialog in each format, with the
extension forced to the chosen type, and the JPEG quality setting.

Every written file is decoded by ImageMagick; the lossless formats are compared
pixel for pixel with the stored capture."""

import unittest

from harness import IDOK, LIBRARY_CLASS, SCREEN, E2ETestCase, decode_rgb, identify, read_bmp

# Controls of the Explorer-style file dialog.
FILE_NAME_BOX = 0x47C  # cmb13; older dialogs have an edit control edt1 (0x480)
FILE_NAME_EDIT = 0x480
FILE_TYPE_BOX = 0x470  # cmb1
TYPES = {1: "Bmp", 2: "Jpg", 3: "Png", 4: "Gif"}


class SaveTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.out_dir = self.empty_folder("saved")

    def save_dialog(self):
        dialog = self.wait_dialog_titled("Save As")
        rc, _ = self.driver.run("get-text", dialog.hwnd, FILE_NAME_BOX)
        return dialog, FILE_NAME_BOX if rc == 0 else FILE_NAME_EDIT

    def fill_and_save(self, name, type_index, name_first=False):
        """Types the name and picks the type (in either order), then Save. Returns
        what the name box held just before Save."""
        dialog, name_box = self.save_dialog()
        path = self.prefix.windows_path(self.out_dir) + "\\" + name
        if name_first:
            self.driver.set_text(dialog.hwnd, name_box, path)
            self.driver.combo_select(dialog.hwnd, FILE_TYPE_BOX, type_index - 1)
        else:
            self.driver.combo_select(dialog.hwnd, FILE_TYPE_BOX, type_index - 1)
            self.driver.set_text(dialog.hwnd, name_box, path)
        typed = self.driver.get_text(dialog.hwnd, name_box)
        self.driver.press(dialog.hwnd, IDOK)
        return typed

    def test_save_in_each_format(self):
        self.show_pattern()
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 7)
        self.start_app()
        self.capture_full_screen()
        self.driver.wait_window(LIBRARY_CLASS, "--visible")
        capture = read_bmp(self.temp_dir / "0.bmp")
        capture_rgb = capture.rgb()

        # (type, name typed, typed before the type is chosen, file expected, format)
        cases = [
            (1, "plain", False, "plain.bmp", "BMP"),
            (2, "photo.png", False, "photo.jpg", "JPEG"),
            (3, "my.shot.bmp", False, "my.shot.png", "PNG"),
            # Choosing the type rewrites a typed extension in the name box.
            (4, "anim.bmp", True, "anim.gif", "GIF"),
        ]
        for type_index, name, name_first, expected, fmt in cases:
            with self.subTest(type=TYPES[type_index], name=name):
                self.click_button("Save", LIBRARY_CLASS)
                typed = self.fill_and_save(name, type_index, name_first)
                if name_first:
                    self.assertTrue(typed.endswith("\\" + expected), f"name box after the type change: {typed!r}")
                written = self.wait_file(self.out_dir / expected)
                self.driver.wait_window(LIBRARY_CLASS, "--visible")
                self.assertFalse(any(d.caption == "Save As" for d in self.driver.dialogs()))

                decoded = identify(written)
                self.assertIn(decoded["format"], (fmt, "BMP3") if fmt == "BMP" else (fmt,))
                self.assertEqual((decoded["width"], decoded["height"]), SCREEN)
                if fmt == "BMP":
                    saved = read_bmp(written)
                    self.assertEqual(saved.bits, 24)
                    self.assertTrue(saved.rgb() == capture_rgb, "the saved BMP differs from the capture")
                elif fmt == "PNG":
                    self.assertTrue(decode_rgb(written) == capture_rgb, "the PNG differs from the capture")
                elif fmt == "GIF":
                    self.assertLessEqual(decoded["colours"], 256)
        # Nothing but the files asked for.
        self.assertEqual(sorted(f.name for f in self.out_dir.iterdir()),
                         sorted(case[3] for case in cases))

    def test_jpeg_quality_follows_the_setting(self):
        sizes = {}
        for quality in (10, 95):
            self.fresh_start()
            self.show_pattern()
            # Output action Save: the save dialog follows the capture at once.
            self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 1)
            self.prefix.preset_ini("Config.ini", "OutPut", "Jpg", quality)
            app = self.start_app()
            self.driver.key("F12")
            self.fill_and_save(f"q{quality}.jpg", 2)
            written = self.wait_file(self.out_dir / f"q{quality}.jpg")
            self.assertEqual(self.quit_app(app), 0)
            decoded = identify(written)
            self.assertEqual((decoded["format"], decoded["width"], decoded["height"]), ("JPEG",) + SCREEN)
            sizes[quality] = written.stat().st_size
        self.assertGreater(sizes[95], 2 * sizes[10], f"JPEG sizes by quality: {sizes}")


if __name__ == "__main__":
    unittest.main()
