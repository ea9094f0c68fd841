"""A capture saved as JPEG carries the configured quality (Config.ini [OutPut] Jpg)
and the picture that was captured.

The screen shows pattern.exe; each capture is saved through the save dialog
that the output action Save (OutPut=1) opens straight after the capture. The
file is read by ImageMagick: the quality it estimates from the file's
quantisation tables, and its pixels, compared with the pattern channel by
channel, so a wrong picture, size or channel order fails."""

import subprocess
import unittest

from harness import IDOK, SCREEN, E2ETestCase, decode_rgb, identify, pattern_pixel

FILE_NAME_BOX = 0x47C  # cmb13; older dialogs have an edit control edt1 (0x480)
FILE_NAME_EDIT = 0x480
FILE_TYPE_BOX = 0x470  # cmb1
JPEG_TYPE = 2
# Mean absolute difference from the pattern, per channel, that each quality must keep
# within: measured 1.3 to 2.2 at 95 and about 4.6 at 25; swapped red and blue differ by ~100.
MEAN_ERROR_LIMIT = {95: 4.0, 25: 8.0}


def recorded_quality(path):
    result = subprocess.run(["/usr/bin/identify", "-format", "%Q", str(path)], capture_output=True, text=True,
                            timeout=120)
    if result.returncode != 0:
        raise AssertionError(f"identify cannot read {path}: {result.stderr.strip()}")
    return int(result.stdout.strip())


def mean_errors(rgb, width, height, exclude):
    """Mean absolute difference from the pattern of red, green and blue, outside
    the rectangles of exclude."""
    sums, count = [0, 0, 0], 0
    for y in range(height):
        skip = [(l, r) for l, t, r, b in exclude if t <= y < b]
        base = y * width * 3
        for x in range(width):
            if any(l <= x < r for l, r in skip):
                continue
            expected = pattern_pixel(x, y)
            at = base + x * 3
            for c in range(3):
                sums[c] += abs(rgb[at + c] - expected[c])
            count += 1
    return [s / count for s in sums]


class JpegTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.out_dir = self.empty_folder("saved")

    def capture_as_jpeg(self, quality):
        """F12 with Jpg=quality; the save dialog that follows gets a .jpg name and the JPEG type."""
        self.fresh_start()
        self.show_pattern()
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 1)
        self.prefix.preset_ini("Config.ini", "OutPut", "Jpg", quality)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        app = self.start_app()
        self.driver.key("F12")
        dialog = self.wait_dialog_titled("Save As")
        rc, _ = self.driver.run("get-text", dialog.hwnd, FILE_NAME_BOX)
        name_box = FILE_NAME_BOX if rc == 0 else FILE_NAME_EDIT
        self.driver.combo_select(dialog.hwnd, FILE_TYPE_BOX, JPEG_TYPE - 1)
        self.driver.set_text(dialog.hwnd, name_box, self.prefix.windows_path(self.out_dir) + f"\\q{quality}.jpg")
        self.driver.press(dialog.hwnd, IDOK)
        written = self.wait_file(self.out_dir / f"q{quality}.jpg")
        self.assertEqual(self.quit_app(app), 0)
        return written

    def test_saved_jpeg_has_the_configured_quality_and_the_captured_pixels(self):
        sizes, errors = {}, {}
        for quality in MEAN_ERROR_LIMIT:
            with self.subTest(quality=quality):
                path = self.capture_as_jpeg(quality)
                decoded = identify(path)
                self.assertEqual((decoded["format"], decoded["width"], decoded["height"]), ("JPEG",) + SCREEN)
                self.assertEqual(recorded_quality(path), quality)

                rgb = decode_rgb(path)
                self.assertEqual(len(rgb), SCREEN[0] * SCREEN[1] * 3)
                errors[quality] = mean_errors(rgb, *SCREEN, self.tray_rects())
                sizes[quality] = path.stat().st_size
                for channel, error in zip("RGB", errors[quality]):
                    self.assertLess(error, MEAN_ERROR_LIMIT[quality],
                                    f"{channel}: mean difference from the pattern {errors[quality]}")
        # Lower quality: a smaller file that strays further from the picture.
        self.assertLess(sizes[25], sizes[95], f"sizes by quality: {sizes}")
        self.assertGreater(sum(errors[25]), sum(errors[95]), f"mean differences by quality: {errors}")


if __name__ == "__main__":
    unittest.main()
