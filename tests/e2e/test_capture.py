"""Full-screen capture: the file it stores, its name in the temporary folder, its
entry in the capture library, a full folder and an output action out of its range.

The screen shows pattern.exe, whose pixels are a formula of x and y, so a capture
is checked pixel by pixel; only Wine's own tray window is left out."""

import unittest

from harness import CHOOSER_CLASS, SCREEN, E2ETestCase, pattern_mismatches, read_bmp


def size_text(size):
    """The list's size text: megabytes with two decimals, rounded half up."""
    hundredths = (size * 100 + 524288) // 1048576
    return f"{hundredths // 100}.{hundredths % 100:02d} MB"


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


class CaptureTest(E2ETestCase):
    def start_for_capture(self, output=6):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", output)
        return self.start_app()

    def test_capture_is_the_whole_screen_without_the_toolbar(self):
        self.show_pattern()
        self.start_for_capture()
        toolbar = self.driver.window().rect

        self.capture_full_screen()

        self.assertEqual(self.capture_names(), ["0.bmp"])
        bmp = read_bmp(self.temp_dir / "0.bmp")
        self.assertEqual((bmp.width, bmp.height), SCREEN)
        # The screen's own depth: Xvfb's 24-bit visual has 32 bits per pixel.
        self.assertEqual(bmp.bits, 32)
        exclude = self.tray_rects()
        self.assertFalse(any(overlaps(tray, toolbar) for tray in exclude),
                         f"the tray window {exclude} hides the toolbar {toolbar}")
        # The pattern everywhere, the toolbar's place included: it was hidden.
        count, first = pattern_mismatches(bmp, exclude, region=toolbar)
        self.assertEqual(count, 0, f"the toolbar {toolbar} is in the capture; first wrong pixel {first}")
        count, first = pattern_mismatches(bmp, exclude)
        self.assertEqual(count, 0, f"{count} pixels differ from the screen, the first {first}")

        items = self.driver.list_view()
        self.assertEqual(len(items), 1, items)
        caption, _, size, properties, path = items[0].texts
        self.assertEqual((caption, properties, path), ("1", "1280 x 800", self.windows_capture_path("0.bmp")))
        self.assertEqual(size, size_text((self.temp_dir / "0.bmp").stat().st_size))
        self.assertTrue(items[0].selected)

    def test_free_name_is_reused_and_the_capture_listed_last(self):
        self.preset_captures(["0.bmp", "2.bmp"])
        self.start_for_capture()
        self.assertEqual(len(self.driver.list_view()), 2)

        self.capture_full_screen()

        self.assertEqual(self.capture_names(), ["0.bmp", "1.bmp", "2.bmp"])
        items = self.driver.list_view()
        self.assertEqual([item.caption for item in items], ["1", "2", "3"])
        last = items[-1]
        # The caption counts the items; it is not the number in the file name.
        self.assertEqual(last.path, self.windows_capture_path("1.bmp"))
        self.assertEqual([item.selected for item in items], [False, False, True])
        self.assertEqual(last.texts[3], "1280 x 800")
        panels = self.driver.status_bar()
        self.assertEqual(panels[0], "3/3")
        self.assertEqual(panels[1:5], last.texts[1:], "status bar panels 1..4 are not the new item's texts")
        self.assertEqual(panels[5], "100 %", "the last panel shows the zoom")

    def test_full_folder_gives_the_file_creation_error(self):
        names = [f"{n}.bmp" for n in range(999)]
        self.preset_captures(names, width=1, height=1)
        app = self.start_for_capture()
        self.assertEqual(len(self.driver.list_view()), 999)

        self.driver.key("F12")
        self.expect_box("Cannot create file", startswith=True)

        self.assertEqual(sorted(f.name for f in self.temp_dir.iterdir()), sorted(names),
                         "the folder changed (a new or temporary file)")
        self.assertEqual(len(self.driver.list_view()), 999)
        self.assertTrue(app.running)

    def test_output_action_outside_0_to_7_is_told_and_asks_as_the_default_does(self):
        for output in (9, -1):
            with self.subTest(OutPut=output):
                self.fresh_start()
                self.start_for_capture(output)
                box = self.expect_box("Some settings could not be used:", startswith=True)
                self.assertIn(f'key OutPut = "{output}"', box.text)
                # No capture vanishes: it is stored, and the chooser asks what to do with it.
                self.driver.key("F12")
                self.wait_file(self.temp_dir / "0.bmp")
                self.driver.wait_window(CHOOSER_CLASS)
                self.assertEqual(len(self.driver.list_view()), 1)


if __name__ == "__main__":
    unittest.main()
