"""The main toolbar takes ButtonSize and ShowCaption from the stored settings at start-up,
and the window fits the toolbar."""

import unittest

from harness import E2ETestCase

# ButtonSize: picture size and the least button width with captions (96-DPI pixels).
SIZES = {1: (24, 41), 2: (32, 49), 3: (48, 58)}
# Room around a picture without a caption.
MARGIN = 8
# Tags of the main toolbar's buttons are command 100 + tag; Shape (3) has a drop-down arrow.
SHAPE_ID = 103


class ToolbarLookTest(E2ETestCase):
    def test_button_size_and_captions_shape_the_main_toolbar(self):
        heights = {}
        for size, (image, least_width) in SIZES.items():
            for caption in (1, 0):
                with self.subTest(size=size, caption=caption):
                    self.fresh_start()
                    self.prefix.preset_ini("Config.ini", "Interface", "ButtonSize", size)
                    self.prefix.preset_ini("Config.ini", "Interface", "ShowCaption", caption)
                    app = self.start_app()
                    buttons = self.driver.toolbar()
                    self.assertEqual(len(buttons), 9, buttons)
                    widths = [b["rect"][2] - b["rect"][0] for b in buttons]
                    height = buttons[0]["rect"][3] - buttons[0]["rect"][1]
                    plain = [w for b, w in zip(buttons, widths) if b["id"] != SHAPE_ID]
                    if caption:
                        self.assertTrue(all(least_width <= w <= 90 for w in plain), widths)
                        self.assertGreater(height, image + 10, "no room for the caption under the picture")
                    else:
                        self.assertEqual(set(plain), {image + MARGIN}, widths)
                        self.assertTrue(image <= height <= image + 12, height)
                    heights[(size, caption)] = height
                    # The window is the toolbar plus its frame.
                    state = self.driver.window()
                    self.assertEqual(state.client[2] - state.client[0], sum(widths), (state, widths))
                    self.assertEqual(state.client[3] - state.client[1], height, state)
                    self.quit_app(app)
        if len(heights) == 6:
            for caption in (1, 0):
                self.assertLess(heights[(1, caption)], heights[(2, caption)], heights)
                self.assertLess(heights[(2, caption)], heights[(3, caption)], heights)
            for size in SIZES:
                self.assertGreater(heights[(size, 1)], heights[(size, 0)], heights)


if __name__ == "__main__":
    unittest.main()
